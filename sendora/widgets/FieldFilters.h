// Typing rules of the message windows' fields, as event filters: number boxes
// take digits, "+" and backspace; lists that must be picked from take no
// typing; some boxes select their whole text when they get the focus; Shift+F10
// opens a list's pop-up. Also the message box with its character count, which
// two windows show.
#pragma once

#include "UserDialogs.h"
#include "sendora/widgets/core/KeyFilters.h"

#include <QObject>

class QAbstractItemView;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace sendora::ui {

// The character code a key press types, 13 for Enter, 8 for backspace, 0
// for keys that type nothing (arrows, function keys).
int TypedKey(const QKeyEvent* e);

// Digits, "+" and backspace only, typed; a paste or a drop as
// KeepNumbersOnly says.
void AcceptNumbersOnly(QLineEdit* box, UserDialogs& dialogs, NumberKind kind = NumberKind::Telephone);
// Text that comes into the box other than by typed keys (a paste, a drop,
// the middle button) goes in without its blanks (and separators, see
// PastedNumberText); text with any other character is refused whole, the
// box keeps its text and the user is told why in a message box.
void KeepNumbersOnly(QLineEdit* box, UserDialogs& dialogs, NumberKind kind = NumberKind::Telephone);
// Every typed key is discarded (backspace too unless allowBackspace);
// the list is still opened and moved through with the arrow keys.
void DiscardTyping(QComboBox* box, bool allowBackspace = false);
// The whole text is selected whenever the box gets the focus.
void SelectAllOnFocus(QLineEdit* box);
// Shift+F10 opens the list's pop-up menu as the menu key does (the platform
// turns that key into a context-menu event itself): the list gets a
// keyboard context-menu event at its current item.
void OpenPopUpWithShiftF10(QAbstractItemView* list);

// Builds the "Message To Send:" frame and returns it: the message box (named
// name, with the tip) and its "Characters Used:" count over the total. The
// box, the count ("0") and the total ("/160") are handed to the caller's
// members text, counter and total. keys watches the box's key presses. A
// paste or a drop into the box takes no line breaks and stops at the total;
// what it leaves out, the user is told through dialogs.
QGroupBox* MakeMessagePanel(const char* name, const char* tip, QObject* keys, UserDialogs& dialogs,
                            QPlainTextEdit*& text, QLabel*& counter, QLabel*& total);

}  // namespace sendora::ui
