#include "RulerLayout.h"

#include "EditorMath.h"

#include <cstdio>

namespace zel {

double RulerUnit(double span) {
    double s = span;
    double m = 1.0;
    while (s >= 10.0) {
        s *= 0.1;
        m *= 10.0;
    }
    double u = 1.0;
    if (s > 5.0)
        u = 10.0;
    else if (s > 2.5)
        u = 5.0;
    else if (s > 2.0)
        u = 2.5;
    else if (s > 1.0)
        u = 2.0;
    return u * m;
}

double HorizontalRulerUnit(double zoom) { return RulerUnit(40000.0 / zoom); }

double VerticalRulerUnit(double zoom) { return RulerUnit(65000.0 / zoom); }

std::string RulerLabelText(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.15g", value);
    std::string result(text);
    if (result.size() > 20) result.resize(20);
    return result;
}

namespace {

// The ten ticks of one interval: at p + Round((q - p) * k / 10).
void AddTicks(RulerLayout& layout, int32_t p, int32_t q) {
    for (int k = 0; k < 10; ++k) {
        const int32_t length = k == 0 ? 7 : (k == 5 ? 6 : 4);
        layout.ticks.push_back(RulerTick{p + RoundToInt((q - p) * k * 0.1), length});
    }
}

}  // namespace

RulerLayout HorizontalRulerLayout(const EditorView& view) {
    RulerLayout layout;
    const double u = HorizontalRulerUnit(view.Zoom());
    layout.unit = u;
    const double x0 = view.PixelToFont(PointF{30.0, 0.0}).x;
    const double x1 = view.PixelToFont(PointF{view.Width() - 30.0, 0.0}).x;
    const int32_t u10 = RoundToInt(u * 10.0);
    layout.first = DivTrunc(RoundToInt(x0 * 10.0), u10) - 2;
    layout.last = DivTrunc(RoundToInt(x1 * 10.0), u10) + 1;
    const int32_t w = view.Width();
    for (int32_t i = layout.first; i <= layout.last; ++i) {
        const double value = i * u;
        const int32_t p = RoundToInt(view.FontToPixel(PointF{value, 0.0}).x);
        const int32_t q = RoundToInt(view.FontToPixel(PointF{(i + 1) * u, 0.0}).x);
        layout.intervals.push_back(RulerInterval{value, p, q});
        if (26 <= p && p < w - 35) layout.labels.push_back(RulerLabel{p, RulerLabelText(value)});
        AddTicks(layout, p, q);
    }
    return layout;
}

RulerLayout VerticalRulerLayout(const EditorView& view) {
    RulerLayout layout;
    const double u = VerticalRulerUnit(view.Zoom());
    layout.unit = u;
    const double y0 = view.PixelToFont(PointF{0.0, view.Height() - 30.0}).y;
    const double y1 = view.PixelToFont(PointF{0.0, 30.0}).y;
    const int32_t u10 = RoundToInt(u * 10.0);
    layout.first = DivTrunc(RoundToInt(y0 * 10.0), u10) - 2;
    layout.last = DivTrunc(RoundToInt(y1 * 10.0), u10) + 1;
    const int32_t h = view.Height();
    for (int32_t i = layout.first; i <= layout.last; ++i) {
        const double value = i * u;
        const int32_t p = RoundToInt(view.FontToPixel(PointF{0.0, value}).y);
        const int32_t q = RoundToInt(view.FontToPixel(PointF{0.0, (i - 1) * u}).y);
        layout.intervals.push_back(RulerInterval{value, p, q});
        if (26 <= p && p < h - 25) layout.labels.push_back(RulerLabel{p, RulerLabelText(value)});
        AddTicks(layout, p, q);
    }
    return layout;
}

std::vector<int32_t> VerticalLabelCharacterTops(int32_t p, int32_t n, int32_t labelHeight) {
    std::vector<int32_t> tops;
    tops.reserve(static_cast<size_t>(n > 0 ? n : 0));
    for (int32_t k = 1; k <= n; ++k) tops.push_back(RoundToInt(labelHeight * ((k - 1) - n * 0.5) * 0.9 + p + 1));
    return tops;
}

GridDotLines GridDotAxes(const RulerLayout& horizontal, const RulerLayout& vertical, int32_t gridSize) {
    GridDotLines lines;
    if (gridSize <= 0) return lines;
    for (const RulerInterval& h : horizontal.intervals)
        for (int k = 0; k < 10; k += 1)
            if (k % gridSize == 0) lines.xs.push_back(h.p + RoundToInt((h.q - h.p) * k * 0.1));
    for (const RulerInterval& v : vertical.intervals)
        for (int k = 0; k < 10; k += 1)
            if (k % gridSize == 0) lines.ys.push_back(v.p + RoundToInt((v.q - v.p) * k * 0.1));
    return lines;
}

std::vector<Point> GridDots(const RulerLayout& horizontal, const RulerLayout& vertical, int32_t gridSize) {
    const GridDotLines lines = GridDotAxes(horizontal, vertical, gridSize);
    std::vector<Point> dots;
    dots.reserve(lines.xs.size() * lines.ys.size());
    for (const int32_t x : lines.xs)
        for (const int32_t y : lines.ys) dots.push_back(Point{x, y});
    return dots;
}

}  // namespace zel
