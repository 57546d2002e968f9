// "View current font": sample text in the font being edited, at a size the
// user picks.
#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class QSpinBox;

class FontTestView : public QDialog {
public:
    // family: the family the font was registered under.
    explicit FontTestView(const QString& family, QWidget* parent = nullptr);

    QPlainTextEdit* Memo1;
    QSpinBox* SpinEdit1;
    QPushButton* OKButton;

protected:
    void showEvent(QShowEvent* event) override;
};
