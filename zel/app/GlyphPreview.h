// The glyph picture of the table dialogs: one glyph of a font drawn with
// the model's rasteriser, black on white, centred in a picture of the given
// size.
#pragma once

#include <QImage>
#include <QSize>

#include <cstdint>

class Font;

// glyph is a 0-based glyph ID; a glyph outside the font gives a white picture.
QImage GlyphPreviewImage(const Font& font, uint16_t glyph, QSize size);

// The picture's size in the dialogs.
inline constexpr int GlyphPreviewWidth = 137;
inline constexpr int GlyphPreviewHeight = 129;
