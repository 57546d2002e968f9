/*
 * Tests the samples window's helpers, which are free functions of plain numbers: snapping the
 * picture to whole 64-pixel cells, columns and rows, the scroll range, which glyphs are visible
 * and where each is drawn, hit testing, keeping the window on screen, and placing it beside the
 * main window. The fixture loads the built-in samples font and turns its last two glyphs into an
 * empty glyph and a composite. This lets the contours block be checked for every glyph kind, and
 * for a missing index.
 */
#include "zel/app/windows/core/SamplesGrid.h"
#include "zel/testsupport/FontTestTables.h"

#include "zel/app/windows/core/BuiltInSamplesFont.h"
#include "zel/editor/OutlineEditor.h"
#include "zel/model/Font.h"
#include "zel/testsupport/ShownMessages.h"

#include <gtest/gtest.h>

namespace zel {

TEST(SamplesGrid, SnapToWholeCells) {
    struct Case {
        SampleSize picture, snapped;
    } cases[] = {
        {{200, 150}, {192, 128}}, {{63, 40}, {64, 64}},  {{0, 0}, {64, 64}},       {{130, 129}, {128, 128}},
        {{64, 64}, {64, 64}},     {{-20, 65}, {64, 64}}, {{128, 320}, {128, 320}},
    };
    // Each side rounds down to whole cells but never goes below one: 200 x 150 holds 3 x 2 cells,
    // giving 192 x 128, while 63, 0 and -20 all become 64.
    for (const Case& c : cases) {
        EXPECT_EQ(SnapSamplesPicture(c.picture), c.snapped) << c.picture.width << " x " << c.picture.height;
        // Snapping what was snapped changes nothing, so a resize settles at once.
        EXPECT_EQ(SnapSamplesPicture(c.snapped), c.snapped);
    }
    // Columns never go below one, even for 0 or 63 pixels, but rows can be zero: a height of 63
    // holds no whole row.
    EXPECT_EQ(SampleColumns(63), 1);
    EXPECT_EQ(SampleColumns(0), 1);
    EXPECT_EQ(SampleColumns(192), 3);
    EXPECT_EQ(SampleRows(63), 0);
    EXPECT_EQ(SampleRows(128), 2);
}

TEST(SamplesGrid, ScrollRange) {
    struct Case {
        int count, columns, rows, oldPosition;
        SampleScrollBar expected;
    } cases[] = {
        // 10 glyphs in 3 columns: rows 0 to 3; two shown, so the top row goes up to 2.
        {10, 3, 2, 0, {true, 2, 1, 0}}, {10, 3, 2, 2, {true, 2, 1, 2}},
        {10, 3, 2, 7, {true, 2, 1, 2}}, {10, 3, 4, 1, {false, 0, 3, 0}},  // everything fits
        {10, 3, 3, 0, {true, 1, 2, 0}}, {0, 3, 2, 1, {false, 0, 1, 0}},   // no glyph
        {0, 1, 1, 0, {false, 0, 1, 0}}, {1, 1, 1, 0, {false, 0, 1, 0}},
        {2, 1, 1, 0, {true, 1, 1, 0}},  {10, 0, 0, 0, {true, 9, 1, 0}},  // never below one column and one row
    };
    // With 10 glyphs in 3 columns there are rows 0 to 3, so an old position of 7 is clamped to the
    // last top row, 2. With zero columns and rows one of each is used, so 10 glyphs give a top row
    // of up to 9.
    for (const Case& c : cases)
        EXPECT_EQ(SamplesScrollRange(c.count, c.columns, c.rows, c.oldPosition), c.expected)
            << c.count << " glyphs, " << c.columns << " x " << c.rows << " at " << c.oldPosition;
}

TEST(SamplesGrid, ScrolledToTheEndShowsTheLastRows) {
    // Position 2 of 10 glyphs in 3 columns and 2 rows: glyph IDs 6 to 9, drawn
    // from the top of the picture.
    const SampleRange range = VisibleSamples(10, 3, 2, 2);
    // The first glyph is top row 2 times 3 columns, which is 6, and the end is capped at the
    // count, 10.
    EXPECT_EQ(range, (SampleRange{6, 10}));
    // Glyph 9 sits in row 3, one below top row 2, and column 0, so it is drawn at (0, 64).
    // Unscrolled, glyph 5 is row 1, column 2, which is (128, 64).
    EXPECT_EQ(SampleCellAt(6, 3, 2), (SampleCellPlace{0, 0}));
    EXPECT_EQ(SampleCellAt(9, 3, 2), (SampleCellPlace{0, 64}));
    EXPECT_EQ(SampleCellAt(5, 3, 0), (SampleCellPlace{128, 64}));
    // Unscrolled: the two rows and the one below them.
    EXPECT_EQ(VisibleSamples(10, 3, 2, 0), (SampleRange{0, 9}));
    EXPECT_EQ(VisibleSamples(0, 3, 2, 0), (SampleRange{0, 0}));
    // Zero columns count as one, so three rows (two shown plus one below) hold glyphs 0 to 2.
    EXPECT_EQ(VisibleSamples(10, 0, 2, 0), (SampleRange{0, 3}));
}

TEST(SamplesGrid, HitTest) {
    struct Case {
        int x, y, width, height, position, count, expected;
        const char* what;
    } cases[] = {
        {0, 0, 192, 128, 0, 10, 0, "first cell"},
        {130, 70, 192, 128, 0, 10, 5, "second row, third column"},
        {-1, 10, 192, 128, 0, 10, -1, "left of the picture"},
        {10, -1, 192, 128, 0, 10, -1, "above the picture"},
        {-63, -63, 192, 128, 0, 10, -1, "negative within one cell"},
        {192, 10, 192, 128, 0, 10, -1, "beyond the last column"},
        {150, 10, 150, 128, 0, 10, -1, "right of the last whole column"},
        {10, 128, 192, 128, 0, 10, -1, "below the picture"},
        {70, 64, 192, 128, 2, 10, -1, "below the last glyph, scrolled"},
        {10, 64, 192, 128, 2, 10, 9, "last glyph, scrolled"},
        {10, 0, 192, 128, 1, 10, 3, "scrolled by one row"},
        {10, 10, 192, 128, 0, 0, -1, "no glyph"},
        {10, 10, 63, 128, 0, 10, -1, "no whole column"},
    };
    // (130, 70) is column 130/64 = 2 and row 70/64 = 1, so glyph 1*3+2 = 5. -63 would round toward
    // zero into cell 0, yet it must still miss. A 150-pixel width holds only two whole columns.
    // When scrolled to row 2, (70, 64) is glyph (2+1)*3+1 = 10, which is past the last one.
    for (const Case& c : cases)
        EXPECT_EQ(SampleHitTest(c.x, c.y, c.width, c.height, c.position, c.count), c.expected) << c.what;
}

TEST(SamplesGrid, KeptReachableOnTheScreen) {
    const ScreenArea screen{0, 0, 1280, 1024};
    struct Case {
        WindowPlace place;
        int width;
        WindowPlace expected;
    } cases[] = {
        {{224, 156}, 180, {224, 156}},   {{-170, 156}, 180, {-156, 156}},  // only 10 pixels left in view
        {{-156, 156}, 180, {-156, 156}}, {{1256, 0}, 180, {1256, 0}},     {{1300, 0}, 180, {1256, 0}},
        {{10, 1000}, 180, {10, 1000}},   {{10, 1010}, 180, {10, 1000}},   {{10, -40}, 180, {10, 0}},
    };
    // At least 24 pixels of the width stay on screen: -170 + 180 = 10 is too few, so left goes to
    // 24 - 180 = -156, and 1300 becomes 1280 - 24 = 1256. The top is also kept 24 pixels above the
    // bottom (1010 becomes 1000) and never above the screen. On the second screen 3000 becomes
    // 2560 - 24 = 2536.
    for (const Case& c : cases)
        EXPECT_EQ(KeepWindowReachable(c.place, c.width, screen), c.expected) << c.place.left << "," << c.place.top;
    // A second screen to the right.
    EXPECT_EQ(KeepWindowReachable({3000, 5}, 180, {1280, 0, 1280, 1024}), (WindowPlace{2536, 5}));
}

TEST(SamplesGrid, FirstPlaceIsBesideTheMainWindow) {
    // A samples frame of 214 x 280 on a 1280 x 1024 screen; the main
    // window's working area starts 60 pixels below its top.
    const ScreenArea screen{0, 0, 1280, 1024};
    const struct {
        const char* what;
        ScreenArea main;
        bool movable;
        FirstWindowPlaces expected;
    } cases[] = {
        {"room on the right", {20, 50, 900, 700}, false, {{20, 50}, {924, 50}}},
        {"room only on the left", {300, 50, 960, 700}, false, {{300, 50}, {82, 50}}},
        {"centred side by side", {140, 132, 1000, 760}, true, {{31, 132}, {1035, 132}}},
        {"a stored main window stays: right edge, below the tool bar",
         {140, 132, 1000, 760},
         false,
         {{140, 132}, {1066, 192}}},
        {"too wide to go beside", {0, 0, 1280, 1000}, true, {{0, 0}, {1066, 60}}},
        {"kept inside the screen at the bottom", {0, 900, 1280, 100}, false, {{0, 900}, {1066, 744}}},
    };
    // The samples frame goes 4 pixels beside the main window: 20 + 900 + 4 = 924 on the right, or
    // 300 - 214 - 4 = 82 on the left. A movable main window is centred with it, at (1280 - 1218) /
    // 2 = 31. Otherwise the frame goes to the right edge, 1280 - 214 = 1066, 60 pixels below the
    // main window's top, kept inside the screen: 1024 - 280 = 744.
    for (const auto& c : cases)
        EXPECT_EQ(FirstSamplesPlaces(c.main, 60, 214, 280, screen, c.movable), c.expected) << c.what;
    // A second screen to the right of the first: its own left edge.
    EXPECT_EQ(FirstSamplesPlaces({1300, 0, 1200, 900}, 60, 214, 280, {1280, 0, 1280, 1024}, false).samples,
              (WindowPlace{2346, 60}));
}

TEST(SamplesGrid, StatusTextNamesTheKind) {
    EXPECT_EQ(SampleStatusText(GlyphKind::Simple, "star"), "Simple glyph: star");
    EXPECT_EQ(SampleStatusText(GlyphKind::Composite, "Aacute"), "Composite glyph: Aacute");
    EXPECT_EQ(SampleStatusText(GlyphKind::Empty, "space"), "Empty glyph: space");
}

// The built-in samples font with its last two glyphs turned into an empty
// glyph and a composite made of the first glyph.
class SampleBlock : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(messages.Shown(font.LoadFromMemory(BuiltInSamplesFont())));
        ASSERT_EQ(font.GlyphCount(), 10);
        // Glyph numbers count from one and sample indexes from zero, so numbers 9 and 10 are
        // sample indexes 8 and 9, as index 5 reads GlyphNumber(6) below.
        Tables(font).Glyf()->SetGlyphKind(GlyphNumber(9), GlyphKind::Empty);
        Tables(font).Glyf()->SetGlyphKind(GlyphNumber(10), GlyphKind::Composite);
        Tables(font).Glyf()->AddComponent(GlyphNumber(10), GlyphId(0));
        ASSERT_EQ(font.Glyf()->GetComponentCount(GlyphNumber(10)), 1);
    }
    ShownMessages messages;
    Font font;
};

TEST_F(SampleBlock, SimpleSampleCarriesAllItsContours) {
    // Index 5 is the ring: two contours.
    const std::vector<uint8_t> block = SampleContoursBlock(font, 5);
    const Result<ContoursBlockContent, ContoursBlockRefusal> parse = ParseContoursBlock(block);
    ASSERT_TRUE(parse) << parse.error();
    EXPECT_EQ(parse->unitsPerEm, 1204);
    // The parsed size equals the block's length, so every byte belongs to the block.
    EXPECT_EQ(parse->size, block.size());
    const GlyphArrays& arrays = font.Glyf()->GetGlyphArrays(GlyphNumber(6));
    ASSERT_EQ(arrays.endPts.size(), 2u);
    ASSERT_EQ(parse->running.size(), 2u);
    // For each contour the block keeps a running point count, one more than that contour's last
    // point index: last indexes 10 and 20 would give 11 and 21.
    EXPECT_EQ(parse->running[0], arrays.endPts[0] + 1);
    EXPECT_EQ(parse->running[1], arrays.endPts[1] + 1);
    ASSERT_EQ(parse->points.size(), arrays.points.size());
    for (size_t i = 0; i < arrays.points.size(); ++i) {
        EXPECT_EQ(parse->points[i].x, arrays.points[i].x) << i;
        EXPECT_EQ(parse->points[i].y, arrays.points[i].y) << i;
        EXPECT_EQ(parse->points[i].onCurve, arrays.points[i].onCurve) << i;
    }
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(SampleBlock, NothingToCarry) {
    struct Case {
        int index;
        const char* what;
    } cases[] = {{8, "empty glyph"}, {9, "composite glyph"}, {-1, "no sample"}, {10, "beyond the last glyph"}};
    // Index 10 is one past the last of the ten glyphs, and -1 means no sample; both give an empty
    // block, as the empty and composite glyphs do.
    for (const Case& c : cases) EXPECT_TRUE(SampleContoursBlock(font, c.index).empty()) << c.what;
    // Reading them changed nothing.
    EXPECT_EQ(font.Glyf()->GetGlyphKind(GlyphNumber(9)), GlyphKind::Empty);
    EXPECT_EQ(font.Glyf()->GetGlyphKind(GlyphNumber(10)), GlyphKind::Composite);
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(SampleBlock, SimpleGlyphWithoutContoursCarriesNothing) {
    GlyphArrays none;
    // Empty arrays leave the glyph Simple but with no contours, and that alone is enough to carry
    // nothing.
    Tables(font).Glyf()->SetGlyphArrays(GlyphNumber(1), std::move(none));
    ASSERT_EQ(font.Glyf()->GetGlyphKind(GlyphNumber(1)), GlyphKind::Simple);
    EXPECT_TRUE(SampleContoursBlock(font, 0).empty());
}

TEST(SampleBlockWithoutFont, UnloadedFontCarriesNothing) {
    Font font;
    // A font that was never loaded has no glyph 0 to read, so the block is empty.
    EXPECT_TRUE(SampleContoursBlock(font, 0).empty());
}

}  // namespace zel
