/*
 * Sizes the glyph from the width, viewScale and 10/23, then centres its box: width 230, height 200
 * and scale 1 give size 100 and offsets 40 and 50.
 */
#include "PreviewGeometry.h"

#include "DataTypes.h"

PreviewPlacement PlacePreview(int32_t width, int32_t height, double viewScale) {
    PreviewPlacement p;
    p.pointSize = static_cast<int32_t>(RoundHalfEven(width * viewScale * 10.0 / 23.0));
    p.offsetX = (width - static_cast<int32_t>(RoundHalfEven(1.5 * p.pointSize))) / 2;
    p.offsetY = (height - static_cast<int32_t>(RoundHalfEven((1.0 - viewScale) * 400.0 + p.pointSize))) / 2;
    return p;
}
