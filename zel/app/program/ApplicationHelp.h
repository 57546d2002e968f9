// The program's help: its bundled pages in the help window, opened by the
// Help menu and by the dialogs whose Help button shows it.
#pragma once

#include <QString>

class QPushButton;

namespace zel {

// Where the bundled pages are (loaded on first use).
QString ApplicationHelpRoot();

// Makes a dialog's Help button show the help: the page topic (a page file,
// optionally with "#anchor"), or the contents when topic is empty. The help
// window belongs to the dialog, so it can be used while the dialog is up.
void OfferApplicationHelp(QPushButton* help, const QString& topic = QString());
// The caption of every help window.
QString ApplicationHelpTitle();

}  // namespace zel
