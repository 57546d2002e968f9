/*
 * Works out the point size and offsets at which the dialogs draw a glyph. PlacePreview takes the
 * size from the picture's width alone. FitPreview scales the glyph's outline box into the middle
 * 80 percent of the picture and falls back to PlacePreview's size when the box has no extent.
 */
#include "PreviewGeometry.h"

#include "zel/model/TrueTypeValues.h"

#include <algorithm>

namespace zel {

PreviewPlacement PlacePreview(int32_t width, int32_t height, double viewScale) {
    PreviewPlacement p;
    // With the 137 x 129 picture: 137 * 10 / 23 = 59.57 rounds to 60; offsetX = (137 - 90) / 2 =
    // 23; offsetY = (129 - 60) / 2 = 34.
    p.pointSize = static_cast<int32_t>(RoundHalfEven(width * viewScale * 10.0 / 23.0));
    p.offsetX = (width - static_cast<int32_t>(RoundHalfEven(1.5 * p.pointSize))) / 2;
    p.offsetY = (height - static_cast<int32_t>(RoundHalfEven((1.0 - viewScale) * 400.0 + p.pointSize))) / 2;
    return p;
}

FittedPreview FitPreview(int32_t width, int32_t height, int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax,
                         int32_t unitsPerEm, int32_t dpi) {
    FittedPreview f;
    // A zero or negative input returns everything 0, and a point size of 0 draws nothing.
    if (unitsPerEm <= 0 || dpi <= 0 || width <= 0 || height <= 0) return f;
    // Pixels per font unit at a point size, and the point size PlacePreview uses.
    const double perPoint = dpi / (unitsPerEm * 72.0);
    const double roomX = width * 0.8, roomY = height * 0.8;
    double size = 0;
    if (xMax > xMin) size = roomX / ((double(xMax) - xMin) * perPoint);
    if (yMax > yMin) {
        const double fitY = roomY / ((double(yMax) - yMin) * perPoint);
        size = size > 0 ? std::min(size, fitY) : fitY;
    }
    // Both spans are empty (the box is a single point), so no size came out of the fit.
    if (size <= 0) size = PlacePreview(width, height).pointSize;  // a single point
    f.pointSize = size;
    const double zoom = size * perPoint;
    // The box's centre at the picture's centre.
    f.offsetX = static_cast<int32_t>(RoundHalfEven(width / 2.0 - (double(xMin) + xMax) / 2.0 * zoom));
    // The integer height / 2 is where the baseline lies, and height / 2.0 - height / 2 adds the
    // half pixel an odd height loses. Adding the box's mid-height moves the baseline down, so the
    // box's centre lands on the picture's centre.
    f.offsetY = static_cast<int32_t>(RoundHalfEven(height / 2.0 - height / 2 + (double(yMin) + yMax) / 2.0 * zoom));
    return f;
}

}  // namespace zel
