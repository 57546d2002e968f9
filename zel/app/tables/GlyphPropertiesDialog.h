// The glyph properties dialog: one glyph's PostScript name and type. A name
// of the font's own can be changed; OK stores it. Nothing is recorded for
// undo.
#pragma once

#include "zel/model/GlyphTypes.h"

#include <QDialog>

#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace zel {

class Font;
class UserPrompts;

class GlyphPropertiesDialog : public QDialog {
public:
    GlyphPropertiesDialog(Font& font, GlyphId glyph, UserPrompts& prompts, QWidget* parent = nullptr);

    void ShowFontValues();
    void done(int result) override;

private:
    const GlyphId glyph_;
    Font& font_;
    UserPrompts& prompts_;
    QTabWidget* pagesTab_;
    QLineEdit* glyphNameEdit_;
    QLabel* glyphTypeLabel_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
    QPushButton* helpButton_;
};

}  // namespace zel
