/*
 * Checks the glyph grid's arithmetic, with cells 64 pixels wide and 77 high as the expected values
 * show: the columns and rows that fit a size, cell places and visibility, the rows to redraw after
 * a scroll, hit testing, the scroll bar, and the cells a new window starts with. GridCellPlace and
 * GridCellShown take glyph numbers counted from 1, while GridHitTest answers 0-based indices.
 */
#include "zel/app/windows/core/GlyphGrid.h"

#include <gtest/gtest.h>

namespace zel {

TEST(GlyphGrid, ColumnsNeverZero) {
    // 400 / 64 leaves 6 whole columns, and widths below one cell, zero or negative still give 1.
    EXPECT_EQ(GridColumns(400), 6);
    EXPECT_EQ(GridColumns(63), 1);
    EXPECT_EQ(GridColumns(0), 1);
    EXPECT_EQ(GridColumns(-5), 1);
    // 76 pixels hold no whole 77-pixel row, while 308 holds exactly 4.
    EXPECT_EQ(GridVisibleRows(76), 0);
    EXPECT_EQ(GridVisibleRows(308), 4);
}

TEST(GlyphGrid, CellPlaces) {
    struct Case {
        int g, columns, top, x, y;
    } cases[] = {
        {1, 6, 0, 0, 0}, {6, 6, 0, 320, 0}, {7, 6, 0, 0, 77}, {13, 6, 1, 0, 77}, {1, 6, 1, 0, -77},
    };
    // Glyph 6 sits in the sixth column at 5 x 64 = 320, and glyph 7 opens the second row at y 77.
    // Scrolling by one row lifts every cell by 77 pixels, so glyph 1 goes to -77.
    for (const Case& c : cases) {
        const CellPlace p = GridCellPlace(c.g, c.columns, c.top);
        EXPECT_EQ(p.x, c.x) << "glyph " << c.g;
        EXPECT_EQ(p.y, c.y) << "glyph " << c.g;
    }
    EXPECT_TRUE(GridCellShown(25, 6, 0, 4));   // row 4: the partly shown row
    EXPECT_FALSE(GridCellShown(31, 6, 0, 4));  // row 5
    EXPECT_FALSE(GridCellShown(6, 6, 1, 4));   // scrolled away
}

TEST(GlyphGrid, ShownRowsAndRowsToDrawAfterAScroll) {
    // A partly visible row counts as shown: 924 = 12 x 77 shows 12 rows, and one more pixel shows
    // 13.
    EXPECT_EQ(GridShownRows(0), 0);
    EXPECT_EQ(GridShownRows(1), 1);
    EXPECT_EQ(GridShownRows(924), 12);  // no partly visible row
    EXPECT_EQ(GridShownRows(925), 13);
    EXPECT_EQ(GridShownRows(-3), 0);
    // A RowSpan is the rows a scroll of delta rows uncovers. Scrolling down by 1 of 13 rows leaves
    // row 12 to draw, while scrolling up leaves rows starting at 0. A scroll of at least all the
    // shown rows redraws them all. The last case uses the smallest int32_t value, whose magnitude
    // an int32_t cannot hold.
    struct Case {
        int shown, delta, first, count;
    } cases[] = {
        {13, 0, 0, 0},
        {13, 1, 12, 1},
        {13, -1, 0, 1},
        {13, 11, 2, 11},
        {13, -11, 0, 11},
        {13, 13, 0, 13},
        {13, -40, 0, 13},
        {13, 40, 0, 13},
        {0, 1, 0, 0},
        {1, 1, 0, 1},
        {12, -2147483647 - 1, 0, 12},
    };
    for (const Case& c : cases) {
        const RowSpan r = GridRowsToDraw(c.shown, c.delta);
        EXPECT_EQ(r.first, c.first) << c.shown << " rows, by " << c.delta;
        EXPECT_EQ(r.count, c.count) << c.shown << " rows, by " << c.delta;
    }
}

TEST(GlyphGrid, HitTest) {
    // At a width of 400 the 6 columns cover x 0 to 383. Scrolled by 2 rows, y 80 lies in row 3,
    // which gives index 18. Row 16 holds indices 96 to 101, so column 1 gives 97, while column 4
    // would be index 100, past the 100 glyphs.
    struct Case {
        int x, y, width, top, count, expected;
    } cases[] = {
        {10, 10, 400, 0, 100, 0},
        {383, 10, 400, 0, 100, 5},
        {385, 10, 400, 0, 100, -1},  // the right 16 pixels belong to no cell
        {10, 80, 400, 0, 100, 6},
        {10, 80, 400, 2, 100, 18},
        {260, 16 * 77 + 5, 400, 0, 100, -1},  // beyond the last glyph
        {70, 16 * 77 + 5, 400, 0, 100, 97},
        {10, 10, 40, 0, 100, -1},  // no whole column
        {-1, 10, 400, 0, 100, -1},
        {10, 10, 400, 0, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GridHitTest(c.x, c.y, c.width, c.top, c.count), c.expected) << c.x << "," << c.y;
}

TEST(GlyphGrid, GridScrollBar) {
    // The arguments are the glyph count, the picture size, and the old maximum, position and page
    // step. 100 glyphs in 6 columns need 17 rows, and 4 of them fit, so the maximum is 13 and a
    // page is 3. An old position of 10 out of 26 becomes 10 x 13 / 26 = 5. For 10 glyphs in one
    // column, 10 rows less 4 give a maximum of 6.
    struct Case {
        const char* what;
        int count, width, height, oldMax, oldPos, oldPage;
        bool enabled;
        int maximum, position, page;
    } cases[] = {
        {"100 glyphs, 6 x 4", 100, 400, 308, 0, 0, 1, true, 13, 0, 3},
        {"keeps the relative place", 100, 400, 308, 26, 10, 3, true, 13, 5, 3},
        {"all rows fit", 20, 400, 308, 13, 5, 3, false, 0, 0, 3},
        {"one row high", 100, 400, 77, 0, 0, 1, true, 16, 0, 1},
        {"lower than a cell keeps the page step", 100, 400, 10, 0, 0, 3, true, 14, 0, 2},
        {"narrower than a cell", 10, 20, 308, 0, 0, 1, true, 6, 0, 3},
        {"no glyphs", 0, 400, 308, 5, 2, 3, false, 0, 0, 3},
    };
    for (const Case& c : cases) {
        const GridScrollBar r = GridScrollRange(c.count, c.width, c.height, c.oldMax, c.oldPos, c.oldPage);
        EXPECT_EQ(r.enabled, c.enabled) << c.what;
        EXPECT_EQ(r.maximum, c.maximum) << c.what;
        EXPECT_EQ(r.position, c.position) << c.what;
        EXPECT_EQ(r.pageStep, c.page) << c.what;
    }
}

TEST(GlyphGrid, NewWindowCellsFitTheRoom) {
    // A new window gets as many whole 64 x 77 cells as fit, at most 8 x 5 and at least 1 x 1. One
    // pixel short of 8 x 5 drops it to 7 x 4.
    struct Case {
        int32_t width, height, columns, rows;
    };
    const Case cases[] = {
        {8 * 64, 5 * 77, 8, 5},         {2000, 2000, 8, 5},  // never more than 8 x 5
        {8 * 64 - 1, 5 * 77 - 1, 7, 4}, {100, 100, 1, 1},   {10, 10, 1, 1}, {0, -5, 1, 1},
    };
    for (const Case& c : cases) {
        const GridCells cells = NewWindowGridCells(c.width, c.height);
        EXPECT_EQ(cells.columns, c.columns) << c.width << "x" << c.height;
        EXPECT_EQ(cells.rows, c.rows) << c.width << "x" << c.height;
    }
}

}  // namespace zel
