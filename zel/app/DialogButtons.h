// The OK, Cancel and Help row that closes the editor's dialogs.
#pragma once

class QDialog;
class QHBoxLayout;
class QPushButton;

namespace zel {

struct DialogButtons {
    QPushButton* ok = nullptr;      // the default button; accepts
    QPushButton* cancel = nullptr;  // rejects
    QPushButton* help = nullptr;    // disabled: a dialog whose Help shows the help offers it
    QHBoxLayout* row = nullptr;     // the three, right-aligned
};

DialogButtons MakeDialogButtons(QDialog* dialog);

}  // namespace zel
