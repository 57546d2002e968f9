// The drawing surface the rasterisers fill: integer polygons, filled all
// together with the non-zero winding rule, antialiasing off.
//
// The model draws only through this interface; the application supplies an
// implementation over its own image type. Colours are 32-bit values with
// red in the low byte and blue in the high byte (0x00BBGGRR).
#pragma once

#include <cstddef>  // before GlyphTypes.h, which uses size_t

#include "GlyphTypes.h"

#include <cstdint>
#include <span>

namespace zel {

class PolygonCanvas {
public:
    virtual ~PolygonCanvas() = default;

    // Fills every polygon at once in the brush colour with the non-zero
    // winding rule; counts[i] points of points belong to polygon i, one after
    // another. Returns true when the fill was done; false when there was
    // nothing to fill or the surface could not be drawn on.
    virtual bool FillPolygons(std::span<const Point> points, std::span<const int32_t> counts) = 0;

    virtual uint32_t PenColor() const = 0;
    virtual void SetPenColor(uint32_t color) = 0;
    virtual uint32_t BrushColor() const = 0;
    virtual void SetBrushColor(uint32_t color) = 0;

    // Resolution in pixels per inch.
    virtual int32_t DpiX() const = 0;
    virtual int32_t DpiY() const = 0;

    // Size in pixels of the bitmap behind the canvas.
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
};

inline constexpr uint32_t kColorBlack = 0x000000;

}  // namespace zel
