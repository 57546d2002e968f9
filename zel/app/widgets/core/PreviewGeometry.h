// Where the dialogs draw a glyph preview: the point size and the offsets of
// the glyph in a picture of the given size.
#pragma once

#include <cstdint>

namespace zel {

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

// Where a picture of the given size shows a glyph whose outline spans
// xMin..xMax and yMin..yMax font units whole and centred, with a margin of
// a tenth of the picture on every side, as large as that room allows (a
// small accent as well as a wide ligature). pointSize is for unitsPerEm at
// dpi; the baseline lies at height / 2 + offsetY.
struct FittedPreview {
    double pointSize = 0;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
};
FittedPreview FitPreview(int32_t width, int32_t height, int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax,
                         int32_t unitsPerEm, int32_t dpi);

}  // namespace zel
