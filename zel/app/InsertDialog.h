// The Insert dialog: how many empty glyphs to insert, and where.
#pragma once

#include <QDialog>

class QLineEdit;
class QRadioButton;
class QPushButton;
class QToolButton;

namespace zel {

class InsertDialog : public QDialog {
public:
    explicit InsertDialog(QWidget* parent = nullptr);

    QLineEdit* countEdit;
    QToolButton* upButton;
    QToolButton* downButton;
    QRadioButton* atTopButton;           // At top
    QRadioButton* afterLastButton;       // After last glyph
    QRadioButton* beforeSelectedButton;  // Before all selected glyphs
    QRadioButton* afterSelectedButton;   // After all selected glyphs
    QPushButton* okButton;
    QPushButton* cancelButton;
    QPushButton* helpButton;

    // After OK: the count (1..10000) and the place (1..4).
    int Count() const { return count_; }
    int Place() const;

    // The count box was entered: its count (when it holds one) is what the
    // box falls back on.
    void RememberCount();
    // The count box was left: it shows its count limited to 1..10000, or
    // the remembered one for any other text.
    void CorrectCount();

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Step(int delta);
    int count_ = 1;
};

}  // namespace zel
