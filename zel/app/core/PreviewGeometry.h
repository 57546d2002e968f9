// Where the dialogs draw a glyph preview: the point size and the offsets of
// the glyph in a picture of the given size.
#pragma once

#include <cstdint>

struct PreviewPlacement {
    int32_t pointSize = 0;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    bool operator==(const PreviewPlacement&) const = default;
};

// The size is the width times viewScale times 10 / 23, rounded half to
// even; the glyph's box (1.5 times the size wide, the size high) is centred
// in the picture, moved down by (1 - viewScale) * 200 when made smaller.
PreviewPlacement PlacePreview(int32_t width, int32_t height, double viewScale = 1.0);
