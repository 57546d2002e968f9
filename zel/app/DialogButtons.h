// The OK, Cancel and Help row that closes the editor's dialogs.
#pragma once

class QDialog;
class QHBoxLayout;
class QPushButton;

namespace zel {

struct DialogButtons {
    QPushButton* OK = nullptr;      // the default button; accepts
    QPushButton* Cancel = nullptr;  // rejects
    QPushButton* Help = nullptr;    // disabled: a dialog whose Help shows the help offers it
    QHBoxLayout* Row = nullptr;     // the three, right-aligned
};

DialogButtons MakeDialogButtons(QDialog* dialog);

}  // namespace zel
