// The program-wide guide lines and the drag decisions of one editor.
#include "zel/editorview/GuideLines.h"

#include <gtest/gtest.h>

namespace zel {

namespace {

// 800 x 600 at Zoom 100, centred on (0, 0): pixel = (400 + x / 10, 300 - y / 10).
EditorView MakeView(double zoom = 100) {
    EditorView view;
    view.SetSize(800, 600);
    view.SetZoom(zoom);
    view.ApplyScrollRanges();
    return view;
}

// The cap of 100 applies to each kind separately. The 101st horizontal Add returns false and
// leaves the count at 100, while a vertical guide is still accepted. Clear empties both kinds.
TEST(GuideStore, HoldsAtMostOneHundredOfEachKind) {
    GuideStore store;
    for (int i = 0; i < 100; ++i) EXPECT_TRUE(store.Add(GuideKind::Horizontal, i));
    EXPECT_FALSE(store.Add(GuideKind::Horizontal, 100));
    EXPECT_EQ(store.Count(GuideKind::Horizontal), 100);
    EXPECT_TRUE(store.Add(GuideKind::Vertical, 5));
    EXPECT_EQ(store.Count(GuideKind::Vertical), 1);
    store.Clear();
    EXPECT_EQ(store.Count(GuideKind::Horizontal), 0);
    EXPECT_EQ(store.Count(GuideKind::Vertical), 0);
}

// Remove takes a 1-based index: 2 drops 20 and 1 drops 10. Indices 0 and 5 fall outside 1..4 and
// leave the list unchanged. The remaining guides keep their order.
TEST(GuideStore, RemovalKeepsTheOrderOfTheRest) {
    struct Case {
        int32_t index;
        std::vector<int32_t> left;
    };
    const Case cases[] = {
        {2, {10, 30, 40}}, {1, {20, 30, 40}}, {4, {10, 20, 30}}, {0, {10, 20, 30, 40}}, {5, {10, 20, 30, 40}}};
    for (const Case& c : cases) {
        GuideStore store;
        for (const int32_t v : {10, 20, 30, 40}) store.Add(GuideKind::Vertical, v);
        store.Remove(GuideKind::Vertical, c.index);
        EXPECT_EQ(store.Guides(GuideKind::Vertical), c.left) << c.index;
    }
}

// Hit returns the 1-based index of the first guide within two pixels, or 0. Font y 100 maps to row
// 300 - 10 = 290 and y 90 to row 291. At row 292 both guides are in reach (2 and 1 pixels away),
// and the first one added wins. At row 293 only 291 is within two pixels, giving 2. Row 294 is
// three pixels from 291, giving 0. The vertical guide -500 sits at column 400 - 50 = 350.
TEST(GuideStore, HitsWithinTwoPixelsFirstGuideFirst) {
    GuideStore store;
    store.Add(GuideKind::Horizontal, 100);  // row 290
    store.Add(GuideKind::Horizontal, 90);   // row 291
    store.Add(GuideKind::Vertical, -500);   // column 350
    const EditorView view = MakeView();
    struct Case {
        GuideKind kind;
        Point pixel;
        int32_t hit;
    };
    const Case cases[] = {
        {GuideKind::Horizontal, {0, 288}, 1}, {GuideKind::Horizontal, {0, 292}, 1},
        {GuideKind::Horizontal, {0, 293}, 2}, {GuideKind::Horizontal, {0, 294}, 0},
        {GuideKind::Horizontal, {0, 287}, 0}, {GuideKind::Vertical, {352, 0}, 1},
        {GuideKind::Vertical, {347, 0}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(store.Hit(c.kind, view, c.pixel), c.hit) << c.pixel.x << "," << c.pixel.y;
}

// PixelToFontRounded rounds the font coordinate to a whole unit, and SnapPixelToFontUnit maps that
// unit back to a pixel. At zoom 128000 one unit is 128 pixels. Column 470 is 70 pixels from the
// centre, or 0.546875 units, which rounds to 1 and snaps to 400 + 128 = 528. Column 463 is
// 0.4921875 units, which rounds to 0 and snaps back to 400. Rows count font y upwards, so row 297
// is y 30 at zoom 100.
TEST(GuideLines, PixelsSnapToWholeFontUnits) {
    struct Case {
        double zoom;
        Point pixel;
        Point font;
        Point snapped;
    };
    const Case cases[] = {
        {100, {403, 297}, {30, 30}, {403, 297}},
        {128000, {470, 300}, {1, 0}, {528, 300}},  // 0.546875 units -> 1
        {128000, {463, 300}, {0, 0}, {400, 300}},  // 0.4921875 -> 0
        {1000, {450, 250}, {50, 50}, {450, 250}},
    };
    for (const Case& c : cases) {
        EditorView view = MakeView(c.zoom);
        view.ScrollTo(0, 0);
        const Point font = view.PixelToFontRounded(c.pixel);
        const Point snapped = view.SnapPixelToFontUnit(c.pixel);
        EXPECT_EQ(font.x, c.font.x) << c.zoom;
        EXPECT_EQ(font.y, c.font.y) << c.zoom;
        EXPECT_EQ(snapped.x, c.snapped.x) << c.zoom;
        EXPECT_EQ(snapped.y, c.snapped.y) << c.zoom;
    }
}

// RulerPress records which ruler started the drag. Release inside the surface adds a guide at the
// release point's font coordinate: row 253 gives (300 - 253) * 10 = 470, and column 800 gives
// 4000. Column 800 is accepted and 801 refused. Rows -3 and 601 are refused. Whatever the result,
// the drag returns to kNone.
TEST(GuideDrag, RulerReleaseAddsInsideTheSurfaceOnly) {
    struct Case {
        GuideKind kind;
        Point release;
        int32_t prefill;
        GuideRelease result;
        std::vector<int32_t> guides;
    };
    const Case cases[] = {
        {GuideKind::Horizontal, {50, 253}, 0, GuideRelease::Added, {470}},
        {GuideKind::Horizontal, {50, -3}, 0, GuideRelease::Refused, {}},
        {GuideKind::Horizontal, {50, 601}, 0, GuideRelease::Refused, {}},
        {GuideKind::Vertical, {800, 20}, 0, GuideRelease::Added, {4000}},
        {GuideKind::Vertical, {801, 20}, 0, GuideRelease::Refused, {}},
    };
    for (const Case& c : cases) {
        GuideStore store;
        GuideDrag drag;
        const EditorView view = MakeView();
        drag.RulerPress(c.kind);
        EXPECT_EQ(drag.RulerDrag(),
                  c.kind == GuideKind::Horizontal ? GuideDrag::kFromHorizontalRuler : GuideDrag::kFromVerticalRuler);
        drag.RulerMove(view, c.release);
        GuideFeedback feedback;
        EXPECT_EQ(drag.RulerRelease(store, view, c.release, &feedback), c.result);
        EXPECT_EQ(store.Guides(c.kind), c.guides);
        EXPECT_EQ(drag.RulerDrag(), GuideDrag::kNone);
    }
}

// Each move's erase line repeats the previous move's draw line, so the caller can remove the old
// line before drawing the new one. The first move has no earlier line and reports coordinate
// -1000. Release onto a store already holding 100 vertical guides is refused, and a null feedback
// pointer is passed without trouble.
TEST(GuideDrag, RulerFeedbackErasesTheLineBefore) {
    GuideDrag drag;
    const EditorView view = MakeView();
    drag.RulerPress(GuideKind::Vertical);
    const GuideFeedback first = drag.RulerMove(view, Point{404, 10});
    EXPECT_EQ(first.erase, (GuideLine{GuideKind::Vertical, -1000}));
    EXPECT_EQ(first.draw, (GuideLine{GuideKind::Vertical, 404}));
    const GuideFeedback second = drag.RulerMove(view, Point{410, 10});
    EXPECT_EQ(second.erase, first.draw);
    GuideStore full;
    for (int i = 0; i < 100; ++i) full.Add(GuideKind::Vertical, i);
    EXPECT_EQ(drag.RulerRelease(full, view, Point{410, 10}, nullptr), GuideRelease::Refused);
}

// A press on a guide only arms the drag. kMoving starts once the mouse is more than three pixels
// from the press point on either axis, even along the guide: x 103 stays, x 104 moves. Once
// moving, the feedback erases the guide's old row and draws the mouse row.
TEST(GuideDrag, AMoveStartsBeyondThreePixelsInEitherDirection) {
    struct Case {
        Point mouse;
        bool moves;
    };
    // The horizontal guide at font y 100 lies on row 290; pressed at (100, 290).
    const Case cases[] = {
        {{103, 290}, false}, {{104, 290}, true}, {{100, 294}, true},
        {{97, 287}, false},  {{96, 290}, true},  {{100, 286}, true},
    };
    for (const Case& c : cases) {
        GuideStore store;
        store.Add(GuideKind::Horizontal, 100);
        GuideDrag drag;
        const EditorView view = MakeView();
        ASSERT_TRUE(drag.SurfacePress(store, view, Point{100, 290}));
        const GuideFeedback feedback = drag.SurfaceMove(view, c.mouse);
        EXPECT_EQ(drag.RulerDrag() == GuideDrag::kMoving, c.moves) << c.mouse.x << "," << c.mouse.y;
        EXPECT_EQ(feedback.draw.has_value(), c.moves);
        if (c.moves) {
            EXPECT_EQ(feedback.erase, (GuideLine{GuideKind::Horizontal, 290}));
            EXPECT_EQ(feedback.draw, (GuideLine{GuideKind::Horizontal, c.mouse.y}));
        }
    }
}

// After a move, release inside the surface keeps the guide's place in the list and replaces its
// value: row 250 gives 500 and column 300 gives -1000. Release one pixel outside either edge
// removes the guide instead. Either way the drag is no longer active.
TEST(GuideDrag, ReleaseMovesOrRemovesTheGuide) {
    struct Case {
        GuideKind kind;
        Point press;
        Point release;
        GuideRelease result;
        std::vector<int32_t> guides;
    };
    // Horizontal guides 100 (row 290), 200, 300; vertical guides 0 (column 400), 50.
    const Case cases[] = {
        {GuideKind::Horizontal, {10, 290}, {10, 250}, GuideRelease::Moved, {500, 200, 300}},
        {GuideKind::Horizontal, {10, 290}, {10, 601}, GuideRelease::Removed, {200, 300}},
        {GuideKind::Horizontal, {10, 290}, {10, -1}, GuideRelease::Removed, {200, 300}},
        {GuideKind::Vertical, {400, 500}, {300, 500}, GuideRelease::Moved, {-1000, 50}},
        {GuideKind::Vertical, {400, 500}, {-1, 500}, GuideRelease::Removed, {50}},
        {GuideKind::Vertical, {400, 500}, {801, 500}, GuideRelease::Removed, {50}},
    };
    for (const Case& c : cases) {
        GuideStore store;
        for (const int32_t v : {100, 200, 300}) store.Add(GuideKind::Horizontal, v);
        for (const int32_t v : {0, 50}) store.Add(GuideKind::Vertical, v);
        GuideDrag drag;
        const EditorView view = MakeView();
        ASSERT_TRUE(drag.SurfacePress(store, view, c.press));
        drag.SurfaceMove(view, c.release);
        EXPECT_EQ(drag.SurfaceRelease(store, view, c.release), c.result);
        EXPECT_EQ(store.Guides(c.kind), c.guides);
        EXPECT_FALSE(drag.Active());
    }
}

// Row 280 is ten pixels from the guide's row 290. The press misses, nothing becomes active, and
// the release reports Nothing. Row 291 hits, but releasing without a move ends the drag with the
// value still 100, not re-snapped to 90.
TEST(GuideDrag, APressBesideEveryGuideIsLeftToTheGlyph) {
    GuideStore store;
    store.Add(GuideKind::Horizontal, 100);
    GuideDrag drag;
    const EditorView view = MakeView();
    EXPECT_FALSE(drag.SurfacePress(store, view, Point{10, 280}));
    EXPECT_FALSE(drag.Active());
    EXPECT_EQ(drag.SurfaceRelease(store, view, Point{10, 280}), GuideRelease::Nothing);
    // A hit that never moves ends without changing the guide.
    ASSERT_TRUE(drag.SurfacePress(store, view, Point{10, 291}));
    EXPECT_EQ(drag.SurfaceRelease(store, view, Point{10, 291}), GuideRelease::Ended);
    EXPECT_EQ(store.Guides(GuideKind::Horizontal), (std::vector<int32_t>{100}));
}

}  // namespace

}  // namespace zel
