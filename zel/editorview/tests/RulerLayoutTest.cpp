// Ruler units, marks, ticks, labels and grid dots.
#include "zel/editorview/RulerLayout.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zel {

namespace {

// Unlike the GuideLines helper, width and height are parameters here, because the grid and label
// tests depend on the view size.
EditorView MakeView(int32_t w, int32_t h, double zoom) {
    EditorView view;
    view.SetSize(w, h);
    view.SetZoom(zoom);
    view.ApplyScrollRanges();
    return view;
}

// Horizontal and vertical units are chosen separately, and in these cases the vertical unit is
// never the smaller. The pairs at 16000, 20000, 4000 and 3999 fix what happens to a candidate
// exactly on a threshold.
TEST(RulerLayout, UnitsFollowTheZoom) {
    struct Case {
        double zoom;
        double horizontal;
        double vertical;
    };
    const Case cases[] = {
        {1, 50000, 100000},                  // 40000 -> 4 > 2.5; 65000 -> 6.5 > 5
        {100, 500, 1000},   {128000, 1, 1},  // below one font unit per 40 pixels
        {16000, 2.5, 5},                     // 2.5 exactly is not above 2.5
        {20000, 2, 5},                       // 2 exactly is not above 2
        {4000, 10, 20},                      // 10 becomes 1 times 10
        {3999, 20, 20},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(HorizontalRulerUnit(c.zoom), c.horizontal) << c.zoom;
        EXPECT_DOUBLE_EQ(VerticalRulerUnit(c.zoom), c.vertical) << c.zoom;
    }
}

// Halves keep one decimal, whole values print with none, and 100000 prints as plain digits.
TEST(RulerLayout, LabelsUseTheGeneralFloatText) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {{500, "500"}, {2.5, "2.5"}, {-1000, "-1000"}, {0, "0"}, {-7.5, "-7.5"}, {100000, "100000"}};
    for (const Case& c : cases) EXPECT_EQ(RulerLabelText(c.value), c.text);
}

// At zoom 100 the unit is 500 font units, or 50 pixels. Mark indices run from first to last, so
// there are 8 - (-9) + 1 = 18 intervals, and interval 10 is mark index 1, value 500. Value 500
// maps to column 400 + 50 = 450, and the next mark to 500.
TEST(RulerLayout, HorizontalMarksTruncateTowardsZero) {
    const RulerLayout layout = HorizontalRulerLayout(MakeView(800, 600, 100));
    // Font x -3700 to 3700: -37000 div 5000 = -7 (not -8), then - 2.
    EXPECT_EQ(layout.first, -9);
    EXPECT_EQ(layout.last, 8);
    ASSERT_EQ(layout.intervals.size(), 18u);
    EXPECT_EQ(layout.intervals[10].value, 500.0);
    EXPECT_EQ(layout.intervals[10].p, 450);
    EXPECT_EQ(layout.intervals[10].q, 500);
    // Labels where 26 <= p < W - 35: -3500 at 50 to 3500 at 750.
    ASSERT_EQ(layout.labels.size(), 15u);
    EXPECT_EQ(layout.labels.front(), (RulerLabel{50, "-3500"}));
    EXPECT_EQ(layout.labels.back(), (RulerLabel{750, "3500"}));
    // Ten ticks per interval: long at the mark, middle at the half.
    ASSERT_EQ(layout.ticks.size(), 180u);
    // Every interval contributes exactly ten ticks, so interval 10 owns ticks 100 to 109. Their (q
    // - p) / 10 = 5 pixel spacing places the mark tick of length 7 at 450 and the half tick of
    // length 6 at 475.
    const std::vector<RulerTick> interval(layout.ticks.begin() + 100, layout.ticks.begin() + 110);
    const std::vector<RulerTick> expected = {{450, 7}, {455, 4}, {460, 4}, {465, 4}, {470, 4},
                                             {475, 6}, {480, 4}, {485, 4}, {490, 4}, {495, 4}};
    EXPECT_EQ(interval, expected);
}

TEST(RulerLayout, VerticalMarksRunDownwards) {
    // Vertically, p is the row of the mark and q the row of the next mark downwards, value minus
    // unit. Interval 5 is mark index 1, value 1000, at row 300 - 100 = 200. Tick 51 is its second
    // tick, ten pixels lower at 210.
    const RulerLayout layout = VerticalRulerLayout(MakeView(800, 600, 100));
    EXPECT_EQ(layout.first, -4);
    EXPECT_EQ(layout.last, 3);
    // Mark 1000 at row 200, the next one downwards (0) at row 300.
    const RulerInterval& i = layout.intervals[5];
    EXPECT_EQ(i.value, 1000.0);
    EXPECT_EQ(i.p, 200);
    EXPECT_EQ(i.q, 300);
    std::vector<std::string> texts;
    for (const RulerLabel& label : layout.labels) texts.push_back(label.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"-2000", "-1000", "0", "1000", "2000"}));
    EXPECT_EQ(layout.ticks[51], (RulerTick{210, 4}));
}

TEST(RulerLayout, FractionalUnitsAtHighZoom) {
    // At zoom 16000, 2.5 units span 2.5 * 16 = 40 pixels. The labels include fractional marks
    // (2.5, -7.5) and whole ones (10).
    EditorView view = MakeView(800, 600, 16000);  // unit 2.5: 40 pixels
    view.ScrollTo(0, 0);
    const RulerLayout layout = HorizontalRulerLayout(view);
    EXPECT_DOUBLE_EQ(layout.unit, 2.5);
    const auto has = [&](const char* text) {
        return std::any_of(layout.labels.begin(), layout.labels.end(),
                           [&](const RulerLabel& l) { return l.text == text; });
    };
    EXPECT_TRUE(has("2.5"));
    EXPECT_TRUE(has("-7.5"));
    EXPECT_TRUE(has("10"));
}

TEST(RulerLayout, VerticalLabelCharactersStackAroundTheMark) {
    // With character height 10, tops step by 9 and the column is centred on the mark, so four
    // characters start at 83. One character would start at 96.5, which rounds to even 96. No
    // characters give no tops.
    EXPECT_EQ(VerticalLabelCharacterTops(100, 4, 10), (std::vector<int32_t>{83, 92, 101, 110}));
    // 96.5 rounds to even.
    EXPECT_EQ(VerticalLabelCharacterTops(100, 1, 10), (std::vector<int32_t>{96}));
    EXPECT_TRUE(VerticalLabelCharacterTops(100, 0, 10).empty());
}

// Dots sit where every size-th tick of one ruler crosses every size-th tick of the other. With 18
// horizontal and 8 vertical intervals, size 10 gives one dot per interval pair, 144 in all. Size 5
// gives 2 * 2 per pair, size 2 gives 5 * 5, and size 1 gives 10 * 10. Column 455 is the first
// minor tick, so it carries dots only at size 1. A size of 0 or below gives no dots.
TEST(RulerLayout, GridDotsFollowBothRulers) {
    const EditorView view = MakeView(800, 600, 100);
    const RulerLayout h = HorizontalRulerLayout(view);
    const RulerLayout v = VerticalRulerLayout(view);
    struct Case {
        int32_t size;
        size_t count;
        Point present;
        Point absent;
    };
    const Case cases[] = {
        {10, 18 * 8, {450, 200}, {455, 200}},  // one dot per unit each way
        {5, 18 * 8 * 4, {475, 250}, {455, 200}},
        {2, 18 * 8 * 25, {460, 220}, {455, 200}},
        {1, 18 * 8 * 100, {455, 210}, {-1000, 0}},  // a dot at every tenth
        {0, 0, {-1000, 0}, {450, 200}},             // hidden
        {-10, 0, {-1000, 0}, {450, 200}},
    };
    for (const Case& c : cases) {
        const std::vector<Point> dots = GridDots(h, v, c.size);
        EXPECT_EQ(dots.size(), c.count) << c.size;
        const auto has = [&](Point p) {
            return std::any_of(dots.begin(), dots.end(), [&](Point d) { return d.x == p.x && d.y == p.y; });
        };
        // An x of -1000 marks a case with no point to check.
        if (c.present.x != -1000) {
            EXPECT_TRUE(has(c.present)) << c.size;
        }
        if (c.absent.x != -1000) {
            EXPECT_FALSE(has(c.absent)) << c.size;
        }
    }
}

}  // namespace

}  // namespace zel
