// The glyph picture of the dialogs: one glyph of a font drawn with the
// model's rasteriser, black on white, placed by PlacePreview.
#pragma once

#include "zel/model/GlyphTypes.h"

#include <QImage>
#include <QString>
#include <QSize>

#include <cstdint>

class QGroupBox;
class QLabel;
class QScrollBar;
class QWidget;

namespace zel {

class Font;

// A glyph outside the font gives a white picture. viewScale below 1 draws
// the glyph smaller.
QImage GlyphPreviewImage(const Font& font, GlyphId glyph, QSize size, double viewScale = 1.0);
// The same with the glyph's outline whole and centred in the picture (see
// FitPreview), wherever its points lie relative to its origin.
QImage FittedGlyphPreviewImage(const Font& font, GlyphId glyph, QSize size);

// The title of a dialog's glyph frame: the glyph ID, counted from 0 as the
// font file and the font tools count, " Glyph: 0 " for the first glyph.
QString GlyphGroupTitle(GlyphId glyph);

// The picture's size in the table dialogs.
inline constexpr int GlyphPreviewWidth = 137;
inline constexpr int GlyphPreviewHeight = 129;

// The glyph frame of the dialogs that step through glyphs: a group box
// (titled by the caller) holding the picture, of the given size, and a
// vertical scroll bar beside it that moves ten glyphs a page.
class GlyphPreviewFrame {
public:
    GlyphPreviewFrame(QWidget* parent, QSize size);

    QGroupBox* Group() const { return group_; }
    QLabel* Image() const { return image_; }
    QScrollBar* Scroll() const { return scroll_; }

private:
    QGroupBox* group_;
    QLabel* image_;
    QScrollBar* scroll_;
};

}  // namespace zel
