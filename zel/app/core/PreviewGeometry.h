// Where the table dialogs draw their glyph preview: the point size and the
// offsets of the glyph in a picture of the given size.
#pragma once

#include <cstdint>

struct PreviewPlacement {
    double pointSize = 0;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
};

// The size is the width times 10 / 23, rounded half to even; the glyph's
// box (1.5 times the size wide, the size high) is centred in the picture.
PreviewPlacement GlyphPreviewPlacement(int32_t width, int32_t height);
