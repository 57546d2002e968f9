// "View current font": sample text in the font being edited, at a size the
// user picks. One view serves every test of a run, so the text and the size
// the user chose stay from one test to the next.
#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace zel {

class FontTestView : public QDialog {
public:
    // family: the family the font was registered under.
    explicit FontTestView(const QString& family, QWidget* parent = nullptr);
    // Shows the text in another family, at the size chosen.
    void SetFamily(const QString& family);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPlainTextEdit* sampleTextEdit_;
    QSpinBox* sizeSpinBox_;
    QPushButton* okButton_;
};

}  // namespace zel
