// The Insert dialog: how many empty glyphs to insert, and where.
#pragma once

#include <QDialog>

class QLineEdit;
class QRadioButton;
class QPushButton;
class QToolButton;

class InsertDialog : public QDialog {
public:
    explicit InsertDialog(QWidget* parent = nullptr);

    QLineEdit* Edit1;
    QToolButton* UpButton;
    QToolButton* DownButton;
    QRadioButton* RadioButton1;  // At top
    QRadioButton* RadioButton2;  // After last glyph
    QRadioButton* RadioButton3;  // Before all selected glyphs
    QRadioButton* RadioButton4;  // After all selected glyphs
    QPushButton* OKButton;
    QPushButton* CancelButton;
    QPushButton* HelpBtn;

    // After OK: the count (1..10000) and the place (1..4).
    int Count() const { return count_; }
    int Place() const;

    void Edit1Enter();
    void Edit1Exit();

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Step(int delta);
    int count_ = 1;
};
