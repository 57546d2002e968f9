// The OK, Cancel and Help row that closes the editor's dialogs.
#pragma once

class QDialog;
class QHBoxLayout;
class QPushButton;

namespace zel {

class DialogButtons {
public:
    // Makes the three buttons as children of dialog and the row that holds
    // them; the dialog puts Row() into its layout.
    explicit DialogButtons(QDialog* dialog);

    QPushButton* Ok() const { return ok_; }          // the default button; accepts
    QPushButton* Cancel() const { return cancel_; }  // rejects
    QPushButton* Help() const { return help_; }      // disabled: a dialog whose Help shows the help offers it
    QHBoxLayout* Row() const { return row_; }        // the three, right-aligned

private:
    QPushButton* ok_;
    QPushButton* cancel_;
    QPushButton* help_;
    QHBoxLayout* row_;
};

}  // namespace zel
