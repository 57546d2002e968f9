// "Empty glyph options": what an empty glyph becomes when the user opens it.
#pragma once

#include <QDialog>

class QPushButton;
class QRadioButton;

class EmptyGlyphDialog : public QDialog {
public:
    explicit EmptyGlyphDialog(QWidget* parent = nullptr);

    // True for "Composite Glyph", false for "Simple glyph".
    bool CompositeChosen() const;

    QRadioButton* SimpleButton;
    QRadioButton* CompositeButton;
    QPushButton* OKButton;
    QPushButton* CancelButton;
    QPushButton* helpButton;
};
