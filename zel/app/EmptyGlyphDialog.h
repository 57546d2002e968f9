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

    QRadioButton* simpleButton;
    QRadioButton* compositeButton;
    QPushButton* okButton;
    QPushButton* cancelButton;
    QPushButton* helpButton;
};

}  // namespace zel
