// Insert Text File of the message boxes (the main window's and the group
// window's): the user picks a text file, and its printable characters are
// appended to the message until the length limit shown after the "/" of
// the total label is reached.
#pragma once

#include "UserDialogs.h"

#include <QString>

class QPlainTextEdit;
class QWidget;

namespace sendora::ui {

void InsertTextFile(QWidget* parent, UserDialogs& dialogs, QPlainTextEdit& message, const QString& totalLabel,
                    const QString& startFolder);

}  // namespace sendora::ui
