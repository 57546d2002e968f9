// The glyph editor's view: the mapping between font units and the pixels of
// the drawing surface, the zoom and the two scroll positions.
//
// W and H are the drawing surface's size, hpos and vpos the scroll
// positions (pixel offsets at the current zoom), Zoom the pixels per 1000
// font units:
//   px = x * Zoom / 1000 - hpos + W / 2      x = (hpos + px - W / 2) * 1000 / Zoom
//   py = -y * Zoom / 1000 - vpos + H / 2     y = -(vpos + py - H / 2) * 1000 / Zoom
// all in doubles, W / 2 and H / 2 as exact halves. Font y grows upwards.
//
// Plain values in, plain values out: the window owns its scroll bars, copies
// HorizontalRange()/VerticalRange() and the positions into them after every
// change, and reports the user's scrolling back with SetScrollPositions.
#pragma once

#include <cstddef>  // before GlyphTypes.h, which uses size_t

#include "zel/model/GlyphTypes.h"

#include <cstdint>

namespace zel {

// A glyph's bounding box in font units (the glyph header's box).
struct FontBox {
    double xMin = 0.0;
    double yMin = 0.0;
    double xMax = 0.0;
    double yMax = 0.0;
};

// A scroll bar's range. A disabled bar has Min = Max = 0 (and position 0).
struct ScrollRange {
    int32_t min = 0;
    int32_t max = 0;
    bool Enabled() const { return min != max; }
    friend bool operator==(const ScrollRange&, const ScrollRange&) = default;
};

class EditorView {
public:
    static constexpr double kMinZoom = 1.0;
    static constexpr double kMaxZoom = 128000.0;
    static constexpr double kInitialZoom = 100.0;
    // The scrollable font-unit square is -16384..16383 on both axes.
    static constexpr int32_t kFontUnitMin = -16384;
    static constexpr int32_t kFontUnitMax = 16383;
    // Both scroll bars step by these many pixels.
    static constexpr int32_t kSmallChange = 10;
    static constexpr int32_t kLargeChange = 200;

    // Drawing surface size in pixels (W, H); negative sizes count as 0. The
    // scroll ranges follow at the next ApplyScrollRanges.
    void SetSize(int32_t width, int32_t height);
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }

    double Zoom() const { return zoom_; }
    int32_t HPos() const { return hpos_; }
    int32_t VPos() const { return vpos_; }

    // The positions as the scroll bars report them (already within their
    // ranges); nothing is clamped here.
    void SetScrollPositions(int32_t hpos, int32_t vpos);

    // Zoom to value, clamped to 1..128000. An unchanged zoom changes nothing
    // and gives false. Otherwise both scroll positions are scaled
    // (Round(value * pos / Zoom)) so that the font point at the centre of the
    // view stays there, the zoom is set, the ranges are applied, and the
    // result is true: the window then resets its mouse state and repaints.
    bool SetZoom(double value);

    // Fits box into 95 % of the view along its tighter axis and centres it:
    // a zero-width (zero-height) box takes 100 for that axis; the zoom is
    // clamped to 1..128000; an all-zero box opens at Zoom 100 centred on
    // (0, 0). Sets the zoom directly, then ScrollTo the box's centre.
    void CenterGlyph(const FontBox& box);

    // Ranges from the zoom and the size: min = Round(Zoom * -16384 / 1000 +
    // (3 W) div 8), max = Round(Zoom * 16383 / 1000 - (3 W) div 8); when min
    // is not below max the bar is disabled (0, 0). Vertically with H.
    ScrollRange HorizontalRange() const;
    ScrollRange VerticalRange() const;
    // What the window's scroll bars do when they get their new ranges: each
    // position is clamped into its range, and becomes 0 on a disabled bar.
    // Called by SetZoom, CenterGlyph and ScrollTo, and by the window before
    // every repaint (the size may have changed).
    void ApplyScrollRanges();
    // Applies the ranges, then sets both positions, each clamped to its range.
    void ScrollTo(int32_t x, int32_t y);

    // The two mappings.
    PointF FontToPixel(PointF font) const;
    PointF PixelToFont(PointF pixel) const;
    // FontToPixel rounded to whole pixels (halves to even).
    Point FontToPixelRounded(PointF font) const;
    // The font point of a pixel rounded to whole font units, and that unit's
    // pixel position, rounded: where a guide line or a status position snaps.
    Point PixelToFontRounded(Point pixel) const;
    Point SnapPixelToFontUnit(Point pixel) const;

    // What the rasteriser of a repaint is given: offsets W div 2 - hpos and
    // H div 2 - vpos, scale Zoom / 1000, clip rectangle (-1, -1, W + 1, H + 1).
    int32_t OffsetX() const;
    int32_t OffsetY() const;
    double Scale() const { return zoom_ * 0.001; }
    Rect ClipRect() const { return Rect{-1, -1, width_ + 1, height_ + 1}; }

private:
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t hpos_ = 0;
    int32_t vpos_ = 0;
    double zoom_ = kInitialZoom;
};

}  // namespace zel
