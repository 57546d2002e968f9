/*
 * Checks how glyph outlines turn into pixel polygons: where components are placed, how nested
 * placements combine, what happens to broken, cyclic or exploding component references, and how
 * DrawGlyph and DrawGlyphToBitmap scale by em size, point size and resolution. RecordingCanvas
 * draws nothing. It keeps each FillPolygons call together with the brush current at that moment,
 * so tests can read back both coordinates and colour. GlyphListFixture builds a GlyfTable in
 * memory with a triangle as glyph 1, and each test appends its own composites. Its Polygons helper
 * runs a GlyphRasterizer directly and splits the flat point list into one vector per polygon. The
 * last two tests go through Font, once with no tables loaded and once on an installed font file.
 */
#include "zel/model/Font.h"
#include "zel/model/GlyfTable.h"
#include "zel/model/OutlineRasterizer.h"
#include "zel/model/PolygonCanvas.h"
#include "zel/testsupport/PointsText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace zel {

namespace {

// Remembers every fill instead of drawing it.
class RecordingCanvas : public PolygonCanvas {
public:
    // One recorded FillPolygons call: copies of the flat point list and of the per-polygon point
    // counts, plus the brush colour current when the call came, so a test can check which colour a
    // draw chose.
    struct Fill {
        std::vector<Point> points;
        std::vector<int32_t> counts;
        uint32_t brush = 0;
    };

    // Every call is recorded, but a call with no polygon counts returns false, so an empty fill
    // reads as nothing drawn.
    bool FillPolygons(std::span<const Point> points, std::span<const int32_t> counts) override {
        fills.push_back(Fill{{points.begin(), points.end()}, {counts.begin(), counts.end()}, brush_});
        return !counts.empty();
    }
    uint32_t PenColor() const override { return pen_; }
    void SetPenColor(uint32_t color) override { pen_ = color; }
    uint32_t BrushColor() const override { return brush_; }
    void SetBrushColor(uint32_t color) override { brush_ = color; }
    int32_t DpiX() const override { return dpiX; }
    int32_t DpiY() const override { return dpiY; }
    int32_t Width() const override { return width; }
    int32_t Height() const override { return height; }

    // Only the tests clear fills. The sizes are set by each test before drawing. The 72 dpi
    // default makes one point one pixel.
    std::vector<Fill> fills;
    int32_t dpiX = 72, dpiY = 72, width = 1000, height = 1000;

private:
    uint32_t pen_ = 0;
    // The brush starts at a colour no test expects. A check that a fill used black or the pen
    // colour therefore shows that the draw set the brush itself.
    uint32_t brush_ = 0x123456;
};

// A glyph list built in memory: glyph 1 a triangle, then whatever a test adds.
class GlyphListFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Glyph 1 is a right triangle with corners (0,0), (10,0) and (0,10) in font units: one
        // contour whose end point index is 2.
        list.InsertGlyph(GlyphNumber(1), GlyphKind::Simple);
        GlyphArrays& a = list.GetGlyphArrays(GlyphNumber(1));
        a.points = {GlyphPoint{1, 0, 0}, GlyphPoint{1, 10, 0}, GlyphPoint{1, 0, 10}};
        a.endPts = {2};
    }
    // Appends after the last glyph, so the new number is the old count plus one and its glyph ID
    // equals the old count; the first call in a test gives glyph 2, ID 1.
    GlyphNumber AddComposite(std::vector<GlyphComponent> components) {
        const GlyphNumber n(list.GetCount() + 1);
        list.InsertGlyph(n, GlyphKind::Composite);
        *list.GetComponents(n) = std::move(components);
        return n;
    }
    // Takes a glyph ID counted from 0, so Component(0) names the triangle, glyph number 1. The
    // scale fields keep their defaults, which the tests below show leave a glyph unscaled.
    static GlyphComponent Component(uint16_t glyphId, int16_t dx = 0, int16_t dy = 0) {
        GlyphComponent c;
        c.glyphIndex = GlyphId(glyphId);
        c.dx = dx;
        c.dy = dy;
        return c;
    }
    // Font units straight to pixels: zoom 1, baseline at y 0 (pixel y = -y).
    std::vector<std::vector<Point>> Polygons(GlyphNumber glyph) {
        // The clip rectangle is far wider than any outline here, so nothing is cut. The default
        // component passed in leaves the glyph unmoved and unscaled, as the first test's expected
        // points show.
        GlyphRasterizer c;
        c.clipRect = Rect{-100000, -100000, 100000, 100000};
        list.AddGlyphToCoordinates(glyph, c, GlyphComponent{});
        c.BuildPolygons();
        std::vector<std::vector<Point>> out;
        size_t first = 0;
        // Counts holds one point count per polygon over the flat Points list, and first walks that
        // list; counts 3 and 4 give points [0,3) and [3,7).
        for (const int32_t n : c.Counts()) {
            out.emplace_back(c.Points().begin() + first, c.Points().begin() + first + n);
            first += static_cast<size_t>(n);
        }
        return out;
    }

    GlyfTable list;
};

TEST_F(GlyphListFixture, ComponentsArePlacedByTheirRecord) {
    const GlyphNumber moved = AddComposite({Component(0, 100, 50)});
    ASSERT_EQ(Polygons(moved).size(), 1u);
    EXPECT_EQ(ShowPoints(Polygons(moved)[0]), "(100,-50)(110,-50)(100,-60)");
}

TEST_F(GlyphListFixture, NestedCompositesCombineEveryPlacementOnTheWay) {
    GlyphComponent doubled = Component(0, 10, 0);
    doubled.xScale = doubled.yScale = 2.0;
    const GlyphNumber inner = AddComposite({doubled});
    // The outer composite turns its component a quarter and moves it.
    GlyphComponent turned = Component(inner.ToId().Value(), 1000, 0);
    turned.twoByTwo = true;
    // Zero diagonal scales leave only the two cross terms, so the placement is exactly the quarter
    // turn described below.
    turned.xScale = turned.yScale = 0.0;
    turned.scale01 = 1.0;   // y' = x
    turned.scale10 = -1.0;  // x' = -y
    const GlyphNumber outer = AddComposite({turned});
    const auto polygons = Polygons(outer);
    ASSERT_EQ(polygons.size(), 1u);
    // (x, y) -> inner (2x + 10, 2y) -> outer (1000 - 2y, 2x + 10).
    EXPECT_EQ(ShowPoints(polygons[0]), "(1000,-10)(1000,-30)(980,-10)");
}

TEST_F(GlyphListFixture, BrokenComponentReferencesAreSkipped) {
    // Glyph 2 names itself and a glyph ID past the end; glyphs 3 and 4 name
    // each other. Each still draws the triangle it names once.
    const GlyphNumber self = AddComposite({Component(1), Component(0, 5), Component(60000)});
    const GlyphNumber a = AddComposite({Component(3), Component(0)});
    const GlyphNumber b = AddComposite({Component(2), Component(0)});
    // Only the triangle at dx 5 draws; the reference to itself and the one to ID 60000 add
    // nothing.
    EXPECT_EQ(Polygons(self).size(), 1u);
    EXPECT_EQ(Polygons(a).size(), 2u);  // its own triangle and b's
    EXPECT_EQ(Polygons(b).size(), 2u);
}

TEST_F(GlyphListFixture, ComponentTreesThatBranchOutAreCut) {
    // Every level names the level below twice: 2^30 triangles if followed.
    GlyphId below(0);  // the triangle
    // Each composite names the one made just before it, starting from the triangle, so the last of
    // the 30 is the top of the tree.
    for (int level = 0; level < 30; ++level)
        below = AddComposite({Component(below.Value()), Component(below.Value())}).ToId();
    const auto polygons = Polygons(below.ToNumber());
    EXPECT_GT(polygons.size(), 0u);
    // 4096 is 2 to the 12th: the walk must stop far short of 2 to the 30th leaves, yet still draw
    // at least one triangle.
    EXPECT_LE(polygons.size(), 4096u);
}

TEST_F(GlyphListFixture, DrawGlyphScalesByPointSizeAndResolution) {
    RecordingCanvas canvas;
    canvas.dpiX = 144;  // 2 pixels per point horizontally
    canvas.dpiY = 72;
    // 20 points on a 10-unit em: 4 and 2 pixels per unit; Height 40 puts the
    // baseline at 20 + offsetY.
    EXPECT_TRUE(list.DrawGlyph(GlyphNumber(1), canvas, 10, 20.0, 5, 7, Rect{-1000, -1000, 1000, 1000}));
    ASSERT_EQ(canvas.fills.size(), 1u);
    // Traced: (10,0) lands 10 × 4 = 40 pixels right of offset 5, at x 45 on baseline 27; (0,10)
    // rises 10 × 2 = 20 pixels to y 7.
    EXPECT_EQ(ShowPoints(canvas.fills[0].points), "(5,27)(45,27)(5,7)");
    // DrawGlyph fills in black whatever brush the canvas held before.
    EXPECT_EQ(canvas.fills[0].brush, kColorBlack);
}

TEST_F(GlyphListFixture, DrawGlyphToBitmapUsesTheBitmapAndThePenColour) {
    RecordingCanvas bitmap;
    bitmap.width = 64;
    bitmap.height = 77;
    bitmap.SetPenColor(0x0000FF);
    // 36 points at 72 dpi on a 10-unit em: 3.6 pixels per unit. The
    // baseline lies at 77 div 2 + 24 = 62.
    EXPECT_TRUE(list.DrawGlyphToBitmap(GlyphNumber(1), bitmap, 10, 36.0, 11, 24));
    ASSERT_EQ(bitmap.fills.size(), 1u);
    // DrawGlyphToBitmap fills with the bitmap's pen colour instead of black.
    EXPECT_EQ(bitmap.fills[0].brush, 0x0000FFu);
    EXPECT_EQ(ShowPoints(bitmap.fills[0].points), "(11,62)(47,62)(11,26)");
    GlyphArrays& a = list.GetGlyphArrays(GlyphNumber(1));
    a.points[2].y = 100;  // 360 pixels up: cut where the clip rectangle starts, at y 12
    bitmap.fills.clear();
    EXPECT_TRUE(list.DrawGlyphToBitmap(GlyphNumber(1), bitmap, 10, 36.0, 11, 24));
    // Only the top edge is checked: every point of the first fill must lie at y 12 or below it.
    for (const Point p : bitmap.fills.at(0).points) EXPECT_GE(p.y, 12);
}

TEST_F(GlyphListFixture, NothingToDrawIsReportedAsFalse) {
    list.InsertGlyph(GlyphNumber(2), GlyphKind::Empty);
    RecordingCanvas canvas;
    const Rect everywhere{-1000, -1000, 1000, 1000};
    struct Case {
        const char* what;
        GlyphNumber glyph;
        uint16_t unitsPerEm;
        Rect clip;
        bool bitmapToo;  // the bitmap's own clip rectangle is fixed
    };
    const Case cases[] = {
        {"empty glyph", GlyphNumber(2), 10, everywhere, true},
        {"glyph number past the end", GlyphNumber(9), 10, everywhere, true},
        {"glyph number 0", GlyphNumber(0), 10, everywhere, true},
        {"em size 0", GlyphNumber(1), 0, everywhere, true},
        {"glyph outside the clip rectangle", GlyphNumber(1), 10, Rect{500, 500, 600, 600}, false},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(list.DrawGlyph(c.glyph, canvas, c.unitsPerEm, 12.0, 0, 0, c.clip)) << c.what;
        // DrawGlyphToBitmap takes no clip rectangle, so the clip case is tried with DrawGlyph
        // alone.
        if (c.bitmapToo) {
            EXPECT_FALSE(list.DrawGlyphToBitmap(c.glyph, canvas, c.unitsPerEm, 12.0, 0, 0)) << c.what;
        }
    }
    // No refused call may have reached the canvas.
    EXPECT_TRUE(canvas.fills.empty());
}

TEST(FontDrawing, FontWithoutTablesDrawsNothing) {
    Font font;
    RecordingCanvas canvas;
    // A Font with nothing loaded refuses both kinds of drawing.
    EXPECT_FALSE(font.DrawGlyph(GlyphNumber(1), canvas, Rect{0, 0, 100, 100}, 0, 0, 28.0));
    EXPECT_FALSE(font.DrawGlyphToBitmap(GlyphNumber(1), canvas, 0, 0, 28.0));
    EXPECT_TRUE(canvas.fills.empty());
}

TEST(FontDrawing, EveryGlyphOfARealFontDrawsInsideItsCell) {
    const std::string path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // The test runs only where that font file is present.
    if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is not installed";
    Font font;
    ASSERT_TRUE(font.LoadFromFile(path));
    RecordingCanvas cell;
    cell.width = 64;
    cell.height = 77;
    cell.dpiX = cell.dpiY = 96;
    int drawn = 0;
    // This Font overload takes the offsets 11 and 24 before the size of 28 points. Every glyph
    // must report success, whether or not it fills anything.
    for (GlyphNumber g : GlyphNumbers(font.GlyphCount())) {
        cell.fills.clear();
        ASSERT_TRUE(font.DrawGlyphToBitmap(g, cell, 11, 24, 28.0));
        drawn += cell.fills.empty() ? 0 : 1;
        for (const auto& fill : cell.fills)
            for (const Point p : fill.points) ASSERT_TRUE(p.x >= -1 && p.x <= 64 && p.y >= 12 && p.y <= 77) << g;
    }
    // Integer division floors the bound: with 1000 glyphs, more than 900 must fill something.
    EXPECT_GT(drawn, font.GlyphCount() * 9 / 10);
}

}  // namespace

}  // namespace zel
