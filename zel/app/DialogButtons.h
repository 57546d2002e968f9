// The OK, Cancel and Help row that closes the editor's dialogs.
#pragma once

class QDialog;
class QHBoxLayout;
class QPushButton;

struct DialogButtons {
    QPushButton* OK = nullptr;      // the default button; accepts
    QPushButton* Cancel = nullptr;  // rejects
    QPushButton* Help = nullptr;    // disabled until help is installed
    QHBoxLayout* Row = nullptr;     // the three, right-aligned
};

DialogButtons MakeDialogButtons(QDialog* dialog);
