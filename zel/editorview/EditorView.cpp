#include "EditorView.h"

#include "EditorMath.h"

#include <algorithm>

namespace zel {

namespace {

// One bar's range for a view of size pixels.
ScrollRange RangeFor(double zoom, int32_t size) {
    const int32_t margin = DivTrunc(3 * size, 8);
    ScrollRange range;
    range.min = RoundToInt(zoom * EditorView::kFontUnitMin * 0.001 + margin);
    range.max = RoundToInt(zoom * EditorView::kFontUnitMax * 0.001 - margin);
    if (range.min >= range.max) range = ScrollRange{};
    return range;
}

int32_t ClampToRange(int32_t position, const ScrollRange& range) {
    if (!range.Enabled()) return 0;
    return std::clamp(position, range.min, range.max);
}

}  // namespace

void EditorView::SetSize(int32_t width, int32_t height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
}

void EditorView::SetScrollPositions(int32_t hpos, int32_t vpos) {
    hpos_ = hpos;
    vpos_ = vpos;
}

bool EditorView::SetZoom(double value) {
    value = std::clamp(value, kMinZoom, kMaxZoom);
    if (value == zoom_) return false;
    hpos_ = RoundToInt(value * hpos_ / zoom_);
    vpos_ = RoundToInt(value * vpos_ / zoom_);
    zoom_ = value;
    ApplyScrollRanges();
    return true;
}

void EditorView::CenterGlyph(const FontBox& box) {
    const double zx = box.xMax != box.xMin ? width_ * 1000.0 * 0.95 / (box.xMax - box.xMin) : 100.0;
    const double zy = box.yMax != box.yMin ? height_ * 1000.0 * 0.95 / (box.yMax - box.yMin) : 100.0;
    const double z = std::clamp(std::min(zx, zy), kMinZoom, kMaxZoom);
    const int32_t cx = RoundToInt((box.xMax + box.xMin) * 0.5 * z * 0.001);
    const int32_t cy = -RoundToInt((box.yMax + box.yMin) * 0.5 * z * 0.001);
    zoom_ = z;
    ScrollTo(cx, cy);
}

ScrollRange EditorView::HorizontalRange() const { return RangeFor(zoom_, width_); }

ScrollRange EditorView::VerticalRange() const { return RangeFor(zoom_, height_); }

void EditorView::ApplyScrollRanges() {
    hpos_ = ClampToRange(hpos_, HorizontalRange());
    vpos_ = ClampToRange(vpos_, VerticalRange());
}

void EditorView::ScrollTo(int32_t x, int32_t y) {
    ApplyScrollRanges();
    hpos_ = ClampToRange(x, HorizontalRange());
    vpos_ = ClampToRange(y, VerticalRange());
}

PointF EditorView::FontToPixel(PointF font) const {
    return PointF{font.x * zoom_ / 1000.0 - hpos_ + width_ / 2.0, -font.y * zoom_ / 1000.0 - vpos_ + height_ / 2.0};
}

PointF EditorView::PixelToFont(PointF pixel) const {
    return PointF{(hpos_ + pixel.x - width_ / 2.0) * 1000.0 / zoom_,
                  -(vpos_ + pixel.y - height_ / 2.0) * 1000.0 / zoom_};
}

Point EditorView::FontToPixelRounded(PointF font) const {
    const PointF p = FontToPixel(font);
    return Point{RoundToInt(p.x), RoundToInt(p.y)};
}

Point EditorView::PixelToFontRounded(Point pixel) const {
    const PointF f = PixelToFont(PointF{static_cast<double>(pixel.x), static_cast<double>(pixel.y)});
    return Point{RoundToInt(f.x), RoundToInt(f.y)};
}

Point EditorView::SnapPixelToFontUnit(Point pixel) const {
    const Point f = PixelToFontRounded(pixel);
    return FontToPixelRounded(PointF{static_cast<double>(f.x), static_cast<double>(f.y)});
}

int32_t EditorView::OffsetX() const { return DivTrunc(width_, 2) - hpos_; }

int32_t EditorView::OffsetY() const { return DivTrunc(height_, 2) - vpos_; }

}  // namespace zel
