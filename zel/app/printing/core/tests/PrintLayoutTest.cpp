/*
 * Checks the printer-free layout rules against fixed numbers. It covers the geometry table for
 * several devices and sizes, cell placement traced glyph by glyph, page counts and the dialog's
 * page lines, and name cutting with a fake width of 10 dots a character. It also covers the header
 * and progress texts, the size field's parsing, clamping and arrows, and the size searches for
 * rows and columns. The searches are checked against ComputePrintGeometry itself, so they stay
 * consistent with whatever formula it uses.
 */
#include "zel/app/printing/core/PrintLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <tuple>
#include <vector>

namespace zel {

namespace {

// A letter page at 600 dpi with quarter-inch margins: 8 x 11 inches printable.
constexpr PrintDevice kLetter600{600, 4800, 6600};

// Keeps the real pitch, name line and header of size 24 on kLetter600 and overrides only the cell
// counts. This lets page counts and page texts be tested for any across x down without first
// finding a size that produces it.
PrintGeometry GeometryWith(int32_t across, int32_t down) {
    PrintGeometry g = ComputePrintGeometry(kLetter600, 24);
    g.across = across;
    g.down = down;
    return g;
}

// Rectangles exclude their right and bottom edges, hence the strict comparisons: two rectangles
// that only touch do not overlap.
bool Overlap(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Right and bottom may equal the device's width and height because those edges are excluded from
// the rectangle.
bool Inside(const Rect& r, const PrintDevice& d) {
    return r.left >= 0 && r.top >= 0 && r.right <= d.width && r.bottom <= d.height;
}

}  // namespace

// Each row traces a size to its cells. At 24 points on kLetter600 the pitch of 286 fits 4800 / 286
// = 16 cells across. The header follows the resolution: 240 dots at 600 dpi, 480 at 1200 and 38 at
// 96. With a height of 700, 700 - 240 = 460 leaves room for one row of 346; with 500 only 260
// remains, so no row fits.
TEST(PrintLayout, Geometry) {
    const struct {
        PrintDevice device;
        double size;
        double cell;
        int32_t pitch, nameFont, nameHeight, header, across, down;
    } cases[] = {
        {kLetter600, 24, 142.857, 286, 6, 60, 240, 16, 18},        // 6360 / 346 rows
        {kLetter600, 18, 107.143, 214, 5, 50, 240, 22, 24},        // Round(3.6) + 1 = 5
        {kLetter600, 22.5, 133.929, 268, 5, 50, 240, 17, 20},      // Round(4.5) = 4, half to even
        {kLetter600, 100, 595.238, 1190, 16, 160, 240, 4, 4},      // the name font stops at 16 points
        {kLetter600, 2048, 12190.476, 24381, 16, 160, 240, 0, 0},  // a cell wider than the page
        {{1200, 9600, 13200}, 24, 285.714, 571, 6, 120, 480, 16, 18},
        {{96, 768, 1056}, 24, 22.857, 46, 6, 10, 38, 16, 18},
        {{600, 4800, 700}, 24, 142.857, 286, 6, 60, 240, 16, 1},  // one row below the header
        {{600, 4800, 500}, 24, 142.857, 286, 6, 60, 240, 16, 0},  // no row below the header
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.device.dpi << " dpi " << c.device.width << "x" << c.device.height
                                        << " size " << c.size);
        const PrintGeometry g = ComputePrintGeometry(c.device, c.size);
        EXPECT_NEAR(g.cellSize, c.cell, 0.001);
        EXPECT_EQ(g.pitch, c.pitch);
        EXPECT_EQ(g.nameFontSize, c.nameFont);
        EXPECT_EQ(g.nameHeight, c.nameHeight);
        EXPECT_EQ(g.headerHeight, c.header);
        EXPECT_EQ(g.across, c.across);
        EXPECT_EQ(g.down, c.down);
        // Fits is checked against the table's own counts, so it must agree with across and down
        // rather than with a separate column.
        EXPECT_EQ(g.Fits(), c.across > 0 && c.down > 0);
    }
}

// Zero, negative, tiny, huge, NaN and infinite sizes must all give a geometry in which nothing
// fits, no page and a dialog that cannot print.
TEST(PrintLayout, SizesThatPrintNothing) {
    // None of these may lead to a division by zero or a job: nothing fits.
    for (double size : {0.0, -5.0, 1e9, 1e300, 0.001, std::nan(""), std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(size);
        const PrintGeometry g = ComputePrintGeometry(kLetter600, size);
        EXPECT_FALSE(g.Fits());
        EXPECT_EQ(g.PageCount(100), 0);
        EXPECT_EQ(DescribePages(100, g).canPrint, false);
    }
    // A device with zero resolution or zero width makes nothing fit even at the valid default
    // size.
    EXPECT_FALSE(ComputePrintGeometry({0, 4800, 6600}, 24).Fits());
    EXPECT_FALSE(ComputePrintGeometry({600, 0, 6600}, 24).Fits());
}

// Counts are set directly through GeometryWith. For example, 25 glyphs at 5 x 2 give 10 a page:
// two full pages on the first line and the third page's 5 on the second. When the glyphs fill
// whole pages the second line is empty. A geometry with no cell across or down reports that a
// glyph exceeds the page whatever the glyph count.
TEST(PrintLayout, PageCountAndInformation) {
    const struct {
        int64_t glyphs;
        int32_t across, down;
        int64_t pages;
        const char* first;
        const char* second;
        bool canPrint;
    } cases[] = {
        {25, 5, 2, 3, "2 pages with each 10 glyphs.", "1 page with 5 glyphs.", true},
        {20, 5, 2, 2, "2 pages with each 10 glyphs.", "", true},
        {7, 5, 2, 1, "1 page with 7 glyphs.", "", true},
        {10, 5, 2, 1, "1 page with 10 glyphs.", "", true},
        {11, 5, 2, 2, "1 pages with each 10 glyphs.", "1 page with 1 glyphs.", true},
        {3, 1, 1, 3, "3 pages with each 1 glyphs.", "", true},
        {0, 5, 2, 0, "No glyphs to print.", "", false},
        {25, 0, 2, 0, "Glyph exceeds page", "Can't print", false},
        {25, 5, 0, 0, "Glyph exceeds page", "Can't print", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.glyphs << " glyphs, " << c.across << " x " << c.down);
        const PrintGeometry g = GeometryWith(c.across, c.down);
        EXPECT_EQ(g.PageCount(c.glyphs), c.pages);
        const PageInformation info = DescribePages(c.glyphs, g);
        EXPECT_EQ(info.first, c.first);
        EXPECT_EQ(info.second, c.second);
        EXPECT_EQ(info.canPrint, c.canPrint);
    }
}

// At 24 points a page holds 16 x 18 = 288 cells. x advances by the pitch of 286 from 1, so k = 16
// lands at 1 + 15 * 286 = 4291. y advances by pitch plus name line, 346, from the header's 240, so
// k = 288 in row 18 sits at 240 + 17 * 346 = 6122. k = 600 is index 23 on page 3 (row 2, column
// 8), giving x = 1 + 7 * 286 = 2003 and y = 586.
TEST(PrintLayout, PlacesCellsPageByPage) {
    const PrintGeometry g = ComputePrintGeometry(kLetter600, 24);  // 16 x 18 = 288 a page
    const struct {
        int64_t k;
        int32_t page;
        bool startsPage, startsRow;
        int32_t x, y;
    } cases[] = {
        {1, 1, true, true, 1, 240},   {2, 1, false, false, 287, 240},     {16, 1, false, false, 4291, 240},
        {17, 1, false, true, 1, 586}, {288, 1, false, false, 4291, 6122}, {289, 2, true, true, 1, 240},
        {577, 3, true, true, 1, 240}, {600, 3, false, false, 2003, 586},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.k);
        const PrintCell cell = PlacePrintCell(g, c.k);
        EXPECT_EQ(cell.page, c.page);
        EXPECT_EQ(cell.startsPage, c.startsPage);
        EXPECT_EQ(cell.startsRow, c.startsRow);
        EXPECT_EQ(cell.x, c.x);
        EXPECT_EQ(cell.y, c.y);
    }
    // The first cell in detail: the glyph 14 dots in and 71 dots down from
    // the top of its square, the name line of 60 dots above it.
    const PrintCell first = PlacePrintCell(g, 1);
    // glyphX is the cell's x of 1 plus the 14-dot inset.
    EXPECT_EQ(first.glyphX, 15);
    EXPECT_EQ(first.glyphY, 240 + 60 + 71);
    // The clip starts one dot left of the cell's x and at 299, one dot above the end of the name
    // line (240 + 60). It spans the pitch of 286 both across and down.
    EXPECT_EQ((std::tuple{first.glyphClip.left, first.glyphClip.top, first.glyphClip.right, first.glyphClip.bottom}),
              (std::tuple{0, 299, 286, 585}));
    // The name box starts one dot above and left of the cell, at (0, 239), and reaches 287 across
    // and 300 down. That is one dot past the pitch and one dot into the glyph clip's top row,
    // which the box is drawn over.
    EXPECT_EQ((std::tuple{first.nameBox.left, first.nameBox.top, first.nameBox.right, first.nameBox.bottom}),
              (std::tuple{0, 239, 287, 300}));
    EXPECT_EQ(first.leftLine.left, 0);
    EXPECT_EQ(PlacePrintCell(g, 2).leftLine.right, 0);  // only the first cell of a row has one
}

// For sizes from 18 to 300, every cell of the second page must lie on the printable area, stay
// below the header and not overlap any other cell's square.
TEST(PrintLayout, CellsOfAPageStayInsideAndApart) {
    for (const double size : {18.0, 24.0, 61.5, 300.0}) {
        SCOPED_TRACE(size);
        const PrintGeometry g = ComputePrintGeometry(kLetter600, size);
        ASSERT_TRUE(g.Fits());
        const int64_t perPage = g.GlyphsPerPage();
        std::vector<Rect> squares;
        // Using page 2 checks that a glyph number past the first page comes back to the top rows
        // and first columns of its own page.
        for (int64_t k = perPage + 1; k <= 2 * perPage; ++k) {  // the whole second page
            const PrintCell c = PlacePrintCell(g, k);
            EXPECT_EQ(c.page, 2);
            for (const Rect& r : {c.glyphClip, c.nameBox, c.bottomLine, c.rightLine})
                ASSERT_TRUE(Inside(r, kLetter600));
            EXPECT_GE(c.nameBox.top, g.headerHeight - 1);  // the header keeps its room
            // The square spans the pitch across and the pitch plus the name line down from the
            // cell's corner, each one dot short. With excluded edges, neighbouring squares must
            // then be disjoint.
            const Rect square{c.x, c.y, c.x + g.pitch - 1, c.y + g.pitch + g.nameHeight - 1};
            for (const Rect& other : squares) ASSERT_FALSE(Overlap(square, other)) << k;
            squares.push_back(square);
        }
    }
}

// tenEach measures 10 dots a character, so a cell of pitch 100 takes at most 9 characters. A
// shorter name is centred: (100 - 20) / 2 = 40 for two characters, and an empty one sits at 50.
// With a pitch of 8 no character leaves both margins, so the text is empty and x is 5.
TEST(PrintLayout, NamesAreCutToTheMargin) {
    auto tenEach = [](const std::string& s) { return static_cast<int32_t>(s.size()) * 10; };
    const struct {
        const char* name;
        int32_t pitch;
        const char* text;
        int32_t x;
    } cases[] = {
        {"ab", 100, "ab", 40},                // centred
        {"abcdefghi", 100, "abcdefghi", 5},   // 90 dots leave 5 on each side
        {"abcdefghij", 100, "abcdefghi", 5},  // 100 dots do not: the last character goes
        {"abcdefghijklmnop", 100, "abcdefghi", 5},
        {"", 100, "", 50},
        {"abc", 8, "", 5},  // a cell too small for any character
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FittedName f = FitCellName(c.name, c.pitch, tenEach);
        EXPECT_EQ(f.text, c.text);
        EXPECT_EQ(f.x, c.x);
    }
}

// The header rounds the point size half to even: 24.5 shows 24 and 25.5 shows 26. The caption is
// used as given, blanks included.
TEST(PrintLayout, Texts) {
    EXPECT_EQ(PrintHeaderText("/tmp/a b.ttf", 25, 24, 1, 3), "/tmp/a b.ttf,  25 glyphs,   pointsize:24,  page 1/3");
    EXPECT_EQ(PrintHeaderText("f.ttf", 1, 24.5, 2, 2), "f.ttf,  1 glyphs,   pointsize:24,  page 2/2");
    EXPECT_EQ(PrintHeaderText("f.ttf", 1, 25.5, 1, 1), "f.ttf,  1 glyphs,   pointsize:26,  page 1/1");
    EXPECT_EQ(ProgressText(10, 52008), "10 of 52008");
    EXPECT_EQ(PrintJobTitle(false), "All Glyphs");
    EXPECT_EQ(PrintJobTitle(true), "Selected Glyphs");
}

// size starts at 0 and stays 0 unless the text is Accepted, so ClassifySizeText writes it only
// then. "1e9" is a finite number out of range. "1e999" overflows and, like nan, inf, hexadecimal,
// a comma or a unit suffix, counts as no number at all.
TEST(PrintLayout, SizeFieldWhileTyping) {
    const struct {
        const char* text;
        SizeEntry entry;
        double size;
    } cases[] = {
        {"24", SizeEntry::Accepted, 24},     {" 30.5 ", SizeEntry::Accepted, 30.5}, {"18", SizeEntry::Accepted, 18},
        {"2048", SizeEntry::Accepted, 2048}, {"2e1", SizeEntry::Accepted, 20},      {"+40", SizeEntry::Accepted, 40},
        {"17.99", SizeEntry::OutOfRange, 0}, {"3000", SizeEntry::OutOfRange, 0},    {"0", SizeEntry::OutOfRange, 0},
        {"-5", SizeEntry::OutOfRange, 0},    {"1e9", SizeEntry::OutOfRange, 0},     {"nan", SizeEntry::NotANumber, 0},
        {"inf", SizeEntry::NotANumber, 0},   {"1e999", SizeEntry::NotANumber, 0},   {"abc", SizeEntry::NotANumber, 0},
        {"", SizeEntry::NotANumber, 0},      {"24,5", SizeEntry::NotANumber, 0},    {"24pt", SizeEntry::NotANumber, 0},
        {"0x20", SizeEntry::NotANumber, 0},  {"+-3", SizeEntry::NotANumber, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        double size = 0;
        EXPECT_EQ(ClassifySizeText(c.text, &size), c.entry);
        EXPECT_EQ(size, c.size);
    }
}

// A number is clamped into 18..2048 and rewritten with four decimals, so 33.33333 keeps its full
// value as the size but shows 33.3333. Anything else, an empty field included, returns the last
// size and leaves the text as typed.
TEST(PrintLayout, SizeFieldOnLeaving) {
    const struct {
        const char* text;
        double last;
        double size;
        const char* shown;  // nullptr: the text stays
    } cases[] = {
        {"3000", 30, 2048, "2048.0000"}, {"abc", 30, 30, nullptr},
        {"0", 30, 18, "18.0000"},        {"-5", 30, 18, "18.0000"},
        {"nan", 30, 30, nullptr},        {"1e9", 30, 2048, "2048.0000"},
        {"24", 30, 24, "24.0000"},       {"33.33333", 30, 33.33333, "33.3333"},
        {"", 25, 25, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const SizeFieldExit e = LeaveSizeField(c.text, c.last);
        EXPECT_EQ(e.size, c.size);
        EXPECT_EQ(e.text.has_value(), c.shown != nullptr);
        // Dereferences only when both sides have a text, so a mismatch already reported above
        // cannot crash the test.
        if (c.shown && e.text) {
            EXPECT_EQ(*e.text, c.shown);
        }
    }
}

// The arrows step from the field's number rounded half to even: 24.6 rounds to 25 and steps down
// to 24, while 24.5 rounds to 24 and steps up to 25. Text without a number steps from the last
// size, 30 to 31. Results are clamped, so 5 + 1 gives 18, and huge values end at 2048 or 18.
TEST(PrintLayout, SizeArrowsAndTexts) {
    const struct {
        const char* text;
        double last;
        int32_t delta, size;
    } cases[] = {
        {"24", 24, 1, 25},  {"24.6", 24, -1, 24},   {"24.5", 24, 1, 25},    {"2048", 24, 1, 2048}, {"18", 24, -1, 18},
        {"abc", 30, 1, 31}, {"1e300", 24, 1, 2048}, {"-1e300", 24, -1, 18}, {"5", 24, 1, 18},
    };
    for (const auto& c : cases) EXPECT_EQ(StepSize(c.text, c.last, c.delta), c.size) << c.text;

    EXPECT_EQ(SolvedSizeText(24), "24");
    EXPECT_EQ(SolvedSizeText(25.22521), "25.2252");
    EXPECT_EQ(FixedSizeText(18), "18.0000");
    EXPECT_EQ(ParseCountText("12"), 12);
    EXPECT_EQ(ParseCountText(" 7 "), 7);
    // "99999999999" is whole but beyond int32, and "1.5" and "7a" are not whole numbers, so every
    // one of them gives none.
    for (const char* bad : {"", "x", "1.5", "99999999999", "7a"}) EXPECT_FALSE(ParseCountText(bad)) << bad;
}

TEST(PrintLayout, SizeFromColumns) {
    // 16 columns need a pitch of at most 300 dots: the search settles just
    // below 25.24 points.
    EXPECT_NEAR(SolveSizeFromColumns(kLetter600, 16), 25.225, 0.001);
    // most is the number of columns at 18 points, the most any accepted size gives. It is used
    // below for a count that no accepted size reaches.
    const int32_t most = ComputePrintGeometry(kLetter600, MinPrintSize).across;
    // For every count reachable on three devices, the found size must give at least m columns
    // while a size 2% larger gives fewer. This bounds how far below the largest working size the
    // search may end.
    for (const PrintDevice& d : {kLetter600, PrintDevice{300, 2400, 3300}, PrintDevice{1200, 13200, 9600}}) {
        for (int32_t m = 1; m <= ComputePrintGeometry(d, MinPrintSize).across; ++m) {
            SCOPED_TRACE(testing::Message() << d.dpi << " dpi, " << m << " columns");
            const double s = SolveSizeFromColumns(d, m);
            EXPECT_GE(ComputePrintGeometry(d, s).across, m);
            EXPECT_LT(ComputePrintGeometry(d, s * 1.02).across, m);  // the largest size, near enough
        }
    }
    // More columns than fit at 18 points: the search ends below 18.
    EXPECT_LT(SolveSizeFromColumns(kLetter600, most + 5), MinPrintSize);
    // A count of 0 is taken as 1.
    EXPECT_EQ(SolveSizeFromColumns(kLetter600, 0), SolveSizeFromColumns(kLetter600, 1));
}

TEST(PrintLayout, SizeFromRows) {
    for (const PrintDevice& d : {kLetter600, PrintDevice{300, 2400, 3300}, PrintDevice{1200, 13200, 9600}}) {
        for (int32_t m = 1; m <= ComputePrintGeometry(d, MinPrintSize).down; ++m) {
            SCOPED_TRACE(testing::Message() << d.dpi << " dpi, " << m << " rows");
            const double s = SolveSizeFromRows(d, m);
            // Unlike the column search, the row search does not return a size below 18.
            EXPECT_GE(s, MinPrintSize);
            EXPECT_GE(ComputePrintGeometry(d, s).down, m);
            EXPECT_LT(ComputePrintGeometry(d, s * 1.02).down, m);
        }
    }
    // most is the number of rows at 18 points; asking for five more must still end at 18.
    const int32_t most = ComputePrintGeometry(kLetter600, MinPrintSize).down;
    EXPECT_EQ(SolveSizeFromRows(kLetter600, most + 5), MinPrintSize);  // never below 18
    // A device with no resolution or area still yields 18 rather than an unusable size.
    EXPECT_EQ(SolveSizeFromRows({0, 0, 0}, 3), MinPrintSize);
}

}  // namespace zel
