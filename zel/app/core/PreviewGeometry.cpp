#include "PreviewGeometry.h"

#include "DataTypes.h"

PreviewPlacement GlyphPreviewPlacement(int32_t width, int32_t height) {
    PreviewPlacement p;
    const int32_t size = static_cast<int32_t>(RoundHalfEven(width * 10.0 / 23.0));
    const int32_t boxWidth = static_cast<int32_t>(RoundHalfEven(1.5 * size));
    p.pointSize = size;
    p.offsetX = (width - boxWidth) / 2;
    p.offsetY = (height - size) / 2;
    return p;
}
