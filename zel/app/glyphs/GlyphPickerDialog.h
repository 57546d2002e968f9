// "Add Glyph": picks the glyph to add as a component, one glyph at a time
// with a preview.
#pragma once

#include "zel/model/GlyphTypes.h"

#include <QDialog>

#include <cstdint>

class QGroupBox;
class QLabel;
class QPushButton;
class QScrollBar;

namespace zel {

class Font;

class GlyphPickerDialog : public QDialog {
public:
    // Starts at glyph ID 0.
    GlyphPickerDialog(const Font& font, QWidget* parent = nullptr);

    // The glyph shown.
    GlyphId Shown() const { return shown_; }
    void ShowGlyph(int32_t id);

    static constexpr int kPreviewWidth = 233, kPreviewHeight = 185;

private:
    const Font& font_;
    GlyphId shown_;
    QGroupBox* glyphGroup_;
    QLabel* glyphImage_;
    QScrollBar* glyphScrollBar_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
    QPushButton* helpButton_;
};

}  // namespace zel
