// The program's help: its bundled pages in the help window, opened by the
// Help menu and by the dialogs whose Help button shows it.
#pragma once

#include <functional>

class QPushButton;
class QString;

// Where the bundled pages are (loaded on first use).
QString ApplicationHelpRoot();

// Shows the help: its contents, or its search. The main window installs
// what does it; without one nothing happens.
std::function<void(bool search)>& ApplicationHelp();

// Makes a dialog's Help button show the help's contents.
void OfferApplicationHelp(QPushButton* help);
