// The glyph picture of the dialogs: one glyph of a font drawn with the
// model's rasteriser, black on white, placed by PlacePreview.
#pragma once

#include <QImage>
#include <QSize>

#include <cstdint>

class Font;

// glyph is a 0-based glyph ID; a glyph outside the font (or -1) gives a
// white picture. viewScale below 1 draws the glyph smaller.
QImage GlyphPreviewImage(const Font& font, int32_t glyph, QSize size, double viewScale = 1.0);

// The picture's size in the table dialogs.
inline constexpr int GlyphPreviewWidth = 137;
inline constexpr int GlyphPreviewHeight = 129;
