// "Empty glyph options": what an empty glyph becomes when the user opens it.
#pragma once

#include <QDialog>

class QPushButton;
class QRadioButton;

namespace zel {

class EmptyGlyphDialog : public QDialog {
public:
    explicit EmptyGlyphDialog(QWidget* parent = nullptr);

    // True for "Composite Glyph", false for "Simple glyph".
    bool CompositeChosen() const;

private:
    QRadioButton* simpleButton_;
    QRadioButton* compositeButton_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
    QPushButton* helpButton_;
};

}  // namespace zel
