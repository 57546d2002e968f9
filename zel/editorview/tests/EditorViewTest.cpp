// The view's arithmetic: rounding helpers, zoom, centring, scroll ranges.
#include "zel/editorview/EditorMath.h"
#include "zel/editorview/EditorView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zel {

namespace {

// RoundToInt must round exact halves to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Values
// beyond the int32_t range saturate at its limits, and NaN yields 0 rather than undefined
// behaviour.
TEST(EditorMath, RoundsHalvesToEvenAndClamps) {
    struct Case {
        double value;
        int32_t expected;
    };
    const Case cases[] = {
        {2.5, 2},
        {3.5, 4},
        {-2.5, -2},
        {-3.5, -4},
        {0.49, 0},
        {-0.51, -1},
        {1e12, std::numeric_limits<int32_t>::max()},
        {-1e12, std::numeric_limits<int32_t>::min()},
        {std::nan(""), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(RoundToInt(c.value), c.expected) << c.value;
}

// DivTrunc drops the fraction towards zero instead of flooring, so -7 / 2 is -3, not -4. The same
// quotient, -37000 div 5000 = -7, fixes the first mark in the horizontal ruler layout test.
TEST(EditorMath, DivisionTruncatesTowardsZero) {
    EXPECT_EQ(DivTrunc(-7, 2), -3);
    EXPECT_EQ(DivTrunc(7, -2), -3);
    EXPECT_EQ(DivTrunc(-37000, 5000), -7);
}

// ApplyScrollRanges runs last, after both size and zoom are set, so the ranges that later ScrollTo
// calls clamp against reflect both.
EditorView MakeView(int32_t w, int32_t h, double zoom = 100.0) {
    EditorView view;
    view.SetSize(w, h);
    view.SetZoom(zoom);
    view.ApplyScrollRanges();
    return view;
}

// SetZoom clamps its argument to 1..128000 and reports whether the stored zoom changed. It scales
// the scroll positions by the ratio of new to old zoom. From 100 to 50, (30, -21) becomes (15,
// -10.5), and -10.5 rounds to even -10. Asking 200000 clamps to 128000, a ratio of 1280, giving
// (38400, -26880). From 128000, asking 300000 clamps to the same zoom, returns false and leaves
// the positions alone.
TEST(EditorView, SetZoomClampsScalesAndReportsChange) {
    struct Case {
        double from;
        double value;
        bool changed;
        double zoom;
        int32_t hpos, vpos;  // after starting from (30, -21)
    };
    const Case cases[] = {
        {100, 200, true, 200, 60, -42},  // zoom in
        {100, 50, true, 50, 15, -10},    // zoom out: 10.5 rounds to even
        {100, 200000, true, 128000, 38400, -26880},
        {100, 0, true, 1, 0, 0},          // the bars are disabled at zoom 1
        {100, 100, false, 100, 30, -21},  // the same value changes nothing
        {128000, 300000, false, 128000, 30, -21},
    };
    for (const Case& c : cases) {
        EditorView view;
        view.SetSize(800, 600);
        view.SetZoom(c.from);
        view.SetScrollPositions(30, -21);
        EXPECT_EQ(view.SetZoom(c.value), c.changed) << c.from << " -> " << c.value;
        EXPECT_EQ(view.Zoom(), c.zoom) << c.value;
        EXPECT_EQ(view.HPos(), c.hpos) << c.value;
        EXPECT_EQ(view.VPos(), c.vpos) << c.value;
    }
}

// The font point under the view centre (400, 300) must stay under it through every zoom. The list
// passes through both limits and returns to 100, so drift from repeated rounding would also show.
TEST(EditorView, ZoomKeepsTheCentreInPlace) {
    const double zooms[] = {100, 250, 1000, 3333, 128000, 7, 100};
    EditorView view = MakeView(800, 600);
    view.ScrollTo(123, -77);
    for (const double zoom : zooms) {
        const PointF centre = view.PixelToFont(PointF{400, 300});
        view.SetZoom(zoom);
        const PointF now = view.PixelToFont(PointF{400, 300});
        // Up to the rounding of the scroll positions to whole pixels, while
        // the position stays inside the scrollable range.
        const double tolerance = 0.5 * 1000.0 / zoom + 1e-9;
        // On a disabled axis the position cannot move to follow the centre, so only enabled axes
        // are compared.
        if (view.HorizontalRange().Enabled()) {
            EXPECT_NEAR(now.x, centre.x, tolerance) << zoom;
        }
        if (view.VerticalRange().Enabled()) {
            EXPECT_NEAR(now.y, centre.y, tolerance) << zoom;
        }
    }
}

// An odd size puts the centre on a half pixel (400.5, 300.5). Font (0, 0) lands at the centre
// minus HPos on x and minus VPos on y; with VPos -9 that is 309.5. Round trips must hold to 1e-9,
// even at the far corners -16384 and 16383.
TEST(EditorView, MappingsAreInverseWithExactHalves) {
    EditorView view = MakeView(801, 601, 250);
    view.ScrollTo(17, -9);
    const PointF pixel = view.FontToPixel(PointF{0, 0});
    EXPECT_DOUBLE_EQ(pixel.x, 400.5 - 17);
    EXPECT_DOUBLE_EQ(pixel.y, 300.5 + 9);
    const PointF points[] = {{0, 0}, {123.25, -77.5}, {-16384, 16383}};
    for (const PointF p : points) {
        const PointF back = view.PixelToFont(view.FontToPixel(p));
        EXPECT_NEAR(back.x, p.x, 1e-9);
        EXPECT_NEAR(back.y, p.y, 1e-9);
    }
    // The integer offsets use the truncated half size, 801 / 2 = 400, not the 400.5 centre.
    EXPECT_EQ(view.OffsetX(), 400 - 17);
    EXPECT_EQ(view.OffsetY(), 300 + 9);
}

// The cases follow zoom = 0.95 * view size * 1000 / box extent per axis, with the smaller axis
// winning and a zero extent counting as 100. For {0, 0, 1000, 2000}, width gives 760 and height
// gives 570 / 2 = 285, so the zoom is 285. The box centre (500, 1000) then scales to HPos 142.5,
// which rounds to 142, and VPos -285, negative because font y points up.
TEST(EditorView, CenterGlyphFitsNinetyFivePercent) {
    struct Case {
        FontBox box;
        double zoom;
        int32_t hpos, vpos;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, 100, 0, 0},              // all zero: Zoom 100 on (0, 0)
        {{100, -200, 100, 800}, 100, 10, -30},  // zero width: 100 against 570
        {{0, 500, 1000, 500}, 100, 50, -50},    // zero height: 760 against 100
        {{0, 0, 1000, 2000}, 285, 142, -285},   // 142.5 rounds to even
        {{0, 0, 1, 1}, 128000, 64, -64},        // clamped above
        {{-1e6, -1e6, 1e6, 1e6}, 1, 0, 0},      // clamped below, bars disabled
    };
    for (const Case& c : cases) {
        EditorView view;
        view.SetSize(800, 600);
        // The positions start at (99, 99), so each case shows that CenterGlyph overwrites them.
        view.SetScrollPositions(99, 99);
        view.CenterGlyph(c.box);
        EXPECT_DOUBLE_EQ(view.Zoom(), c.zoom) << c.box.xMin << "," << c.box.yMax;
        EXPECT_EQ(view.HPos(), c.hpos) << c.box.xMin << "," << c.box.yMax;
        EXPECT_EQ(view.VPos(), c.vpos) << c.box.xMin << "," << c.box.yMax;
    }
}

// Every case matches Round(16384 * zoom / 1000 - (3 * size) div 8) for the negative end and the
// same with 16383 for the positive end. At zoom 100 and width 800 that is 1638.4 - 300, giving
// 1338. At 128000 the two ends differ: -2096852 and 2096724. When the result is not positive, the
// range collapses to {0, 0}.
TEST(EditorView, ScrollRangesShrinkByThreeEighthsOfTheView) {
    struct Case {
        int32_t w, h;
        double zoom;
        ScrollRange horizontal, vertical;
    };
    const Case cases[] = {
        {800, 600, 100, {-1338, 1338}, {-1413, 1413}},
        {803, 600, 100, {-1337, 1337}, {-1413, 1413}},  // (3 * 803) div 8 = 301
        {800, 600, 10, {0, 0}, {0, 0}},                 // the view is wider than the area
        {800, 2000, 20, {-28, 28}, {0, 0}},             // only the vertical bar is disabled
        {800, 600, 128000, {-2096852, 2096724}, {-2096927, 2096799}},
    };
    for (const Case& c : cases) {
        const EditorView view = MakeView(c.w, c.h, c.zoom);
        EXPECT_EQ(view.HorizontalRange(), c.horizontal) << c.w << " at " << c.zoom;
        EXPECT_EQ(view.VerticalRange(), c.vertical) << c.h << " at " << c.zoom;
        // Enabled() must agree with min != max.
        EXPECT_EQ(view.HorizontalRange().Enabled(), c.horizontal.min != c.horizontal.max);
    }
}

// ScrollTo clamps each axis to its range: (5000, -5000) becomes (1338, -1413) at zoom 100. At zoom
// 10 both ranges are {0, 0}, so any request ends at 0.
TEST(EditorView, ScrollToClampsToTheRanges) {
    struct Case {
        double zoom;
        int32_t x, y;
        int32_t hpos, vpos;
    };
    const Case cases[] = {
        {100, 5000, -5000, 1338, -1413}, {100, -20, 30, -20, 30}, {10, 50, 50, 0, 0},  // disabled bars stay at 0
    };
    for (const Case& c : cases) {
        EditorView view = MakeView(800, 600, c.zoom);
        view.ScrollTo(c.x, c.y);
        EXPECT_EQ(view.HPos(), c.hpos) << c.x;
        EXPECT_EQ(view.VPos(), c.vpos) << c.y;
    }
}

// Starting at the old maximum 1338, widening to 1600 makes (3 * 1600) div 8 = 600.
// ApplyScrollRanges then pulls the position in to the new maximum of 1038.
TEST(EditorView, ApplyingRangesAfterAResizeClampsThePositions) {
    EditorView view = MakeView(800, 600);
    view.ScrollTo(1338, 0);
    view.SetSize(1600, 600);
    view.ApplyScrollRanges();
    EXPECT_EQ(view.HPos(), 1038);  // max is now Round(1638.3 - 600)
}

}  // namespace

}  // namespace zel
