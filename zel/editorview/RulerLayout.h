// The arithmetic of the two rulers and of the dotted grid, as data that a
// drawing step renders (EditorPainter::DrawRulers, EditorPainter::DrawGrid).
//
// A ruler unit is 1, 2, 2.5, 5 or 10 times a power of ten: the horizontal
// ruler's from the font units that 40 pixels span (40000 / Zoom), the
// vertical ruler's from 65000 / Zoom. Marks stand at every multiple i * u
// of the unit u; each interval between a mark p and the next mark q (to the
// right, or downwards on the vertical ruler) carries ten ticks.
#pragma once

#include <cstddef>  // before GlyphTypes.h, which uses size_t

#include "EditorView.h"
#include "zel/model/GlyphTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zel {

// Ruler thickness in pixels (the horizontal ruler's height, the vertical
// ruler's width).
inline constexpr int32_t kRulerThickness = 18;

// The unit for span font units: s := span; m := 1; while s >= 10: s /= 10,
// m *= 10; u := 10 when s > 5, 5 when s > 2.5, 2.5 when s > 2, 2 when s > 1,
// else 1; the unit is u * m.
double RulerUnit(double span);
double HorizontalRulerUnit(double zoom);  // RulerUnit(40000 / zoom)
double VerticalRulerUnit(double zoom);    // RulerUnit(65000 / zoom)

// The general floating-point text of a value (15 significant digits, no
// trailing zeros, at most 20 characters): "500", "2.5", "-1000".
std::string RulerLabelText(double value);

// One interval of a ruler: the mark of value Value at pixel P and the next
// mark at pixel Q (both rounded).
struct RulerInterval {
    double value = 0.0;
    int32_t p = 0;
    int32_t q = 0;
};

// A tick: its position along the ruler and its length (7 at a mark, 6 at the
// middle, 4 elsewhere). The black tick line runs from the ruler's inner edge
// outwards by Length pixels; a silver line lies one pixel beside it.
struct RulerTick {
    int32_t position = 0;
    int32_t length = 0;
    friend bool operator==(const RulerTick&, const RulerTick&) = default;
};

// A label: the mark's pixel and its text. The horizontal ruler centres it
// near Position + 1 with its top at 0; the vertical ruler writes it
// character by character (VerticalLabelCharacterTops).
struct RulerLabel {
    int32_t position = 0;
    std::string text;
    friend bool operator==(const RulerLabel&, const RulerLabel&) = default;
};

struct RulerLayout {
    double unit = 1.0;
    // Marks first..last; intervals[k] belongs to mark first + k.
    int32_t first = 0;
    int32_t last = -1;
    std::vector<RulerInterval> intervals;
    std::vector<RulerTick> ticks;    // ten per interval, in order
    std::vector<RulerLabel> labels;  // the marks whose labels fit
};

// The horizontal ruler: marks from the font x at pixel 30 to the font x at
// pixel W - 30 (first := Round(x0 * 10) div Round(u * 10) - 2, last :=
// Round(x1 * 10) div Round(u * 10) + 1); q is the mark of (i + 1) * u;
// labels for 26 <= p < W - 35.
RulerLayout HorizontalRulerLayout(const EditorView& view);
// The vertical ruler: marks from the font y at row H - 30 (first) to the
// font y at row 30 (last); q is the mark of (i - 1) * u, the next one
// downwards; labels for 26 <= p < H - 25.
RulerLayout VerticalRulerLayout(const EditorView& view);

// The tops of the characters of a vertical label of n characters whose
// whole text is labelHeight pixels high, at mark p: character k (from 1) has
// its top at Round(labelHeight * ((k - 1) - n * 0.5) * 0.9 + p + 1). Each
// character is centred at x 6 (left edge 6 - its width div 2).
std::vector<int32_t> VerticalLabelCharacterTops(int32_t p, int32_t n, int32_t labelHeight);
inline constexpr int32_t kVerticalLabelCentre = 6;

// The grid dots for grid size g (1, 2, 5 or 10; the main window's setting
// when it is positive): for every horizontal interval i, every vertical
// interval j and every kx, ky in 0..9 that are both multiples of g, the
// pixel (p_i + Round((q_i - p_i) * kx / 10), p_j + Round((q_j - p_j) * ky / 10)).
// Nothing for g <= 0. Dots outside the surface are left for the surface to
// ignore.
std::vector<Point> GridDots(const RulerLayout& horizontal, const RulerLayout& vertical, int32_t gridSize);
// The same dots as columns and rows: GridDots gives every pair (x, y) of
// an x of xs and a y of ys.
struct GridDotLines {
    std::vector<int32_t> xs, ys;
};
GridDotLines GridDotAxes(const RulerLayout& horizontal, const RulerLayout& vertical, int32_t gridSize);

}  // namespace zel
