/*
 * Tests the outline rasteriser stage by stage. Placement maps font-unit points to pixels through
 * zoom, offsets, baseline and component transforms. Stage 1 inserts implied on-curve points and
 * starts each contour on the curve. Stage 2 samples curves into lines and clips them to a
 * rectangle, using region codes, edge intersections and corner choice. Each test sets the
 * rasteriser's public fields, feeds an outline to AddGlyphOutline, calls BuildPolygons, then reads
 * Counts and Points, which hold all polygons back to back. Property, damaged-input, editor and
 * real-font digest tests check fills, bounds and exact output, and a swapped handler captures
 * consistency reports.
 */
#include "zel/model/Font.h"
#include "zel/model/GlyfTable.h"
#include "zel/model/OutlineRasterizer.h"
#include "zel/testsupport/PointsText.h"
#include "zel/testsupport/ShownMessages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace zel {

namespace {

// Exact comparison of both coordinates, for places that need a bool rather than a gtest assertion.
bool Same(Point a, Point b) { return a.x == b.x && a.y == b.y; }

// Finds where a polygon starts by summing the counts before it, because Points holds every polygon
// back to back. With counts {4, 3}, polygon 1 starts at index 4 and spans 3 points. Counts is
// indexed without a check, so polygon must be below PolygonCount.
std::vector<Point> PolygonPoints(const OutlineRasterizer& c, size_t polygon) {
    size_t first = 0;
    for (size_t i = 0; i < polygon; ++i) first += static_cast<size_t>(c.Counts()[i]);
    const auto points = c.Points().subspan(first, static_cast<size_t>(c.Counts()[polygon]));
    return {points.begin(), points.end()};
}

// An outline under construction: points in font units and contour ends.
struct Outline {
    std::vector<GlyphPoint> points;
    std::vector<uint16_t> ends;

    // Records each contour's end as the index of its last point, the form glyph data uses, and
    // returns itself so calls chain. Contours of 4 and then 3 points give ends {3, 6}.
    Outline& Contour(std::initializer_list<GlyphPoint> contour) {
        points.insert(points.end(), contour);
        ends.push_back(static_cast<uint16_t>(points.size() - 1));
        return *this;
    }
};

// The first field is the on-curve flag: 1 for a point on the outline, 0 for a quadratic control
// point. Coordinates are doubles, so tests can place half units to check rounding.
GlyphPoint On(double x, double y) { return GlyphPoint{1, x, y}; }
GlyphPoint Off(double x, double y) { return GlyphPoint{0, x, y}; }

// Zoom 1, baseline at y = 0 and y not flipped away: with Height 0 a
// font-unit point (x, y) lands on pixel (x, -y). Tests below use negative
// font-unit y so that pixel coordinates read naturally.
void Neutral(OutlineRasterizer& c, Rect clip = Rect{-100000, -100000, 100000, 100000}) {
    c.zoomX = c.zoomY = 1.0;
    c.width = c.height = 0;
    c.offsetX = c.offsetY = 0;
    // The default clip is far larger than any test outline, so nothing is cut unless a test passes
    // its own rectangle.
    c.clipRect = clip;
}

// Builds one identity-placed glyph holding every contour of the outline and returns it by value,
// so callers read Counts and Points from the result.
GlyphRasterizer Build(const Outline& o, Rect clip = Rect{-100000, -100000, 100000, 100000}) {
    GlyphRasterizer c;
    Neutral(c, clip);
    c.AddGlyphOutline(o.points, o.ends, GlyphComponent{}, o.ends.size());
    c.BuildPolygons();
    return c;
}

// Records what the rasteriser reports instead of showing it.
std::vector<std::string>* reported = nullptr;
// The pointer is null outside a ReportWatch's lifetime, so reports made with no watch alive are
// dropped.
void RecordReport(const std::string& text) {
    if (reported) reported->push_back(text);
}

// Installs RecordReport as the consistency handler for its lifetime and puts the previous handler
// back on destruction; texts collects each report in order. The pointer is global and the
// destructor nulls it, so a watch nested inside another stops the outer one recording once the
// inner ends.
class ReportWatch {
public:
    ReportWatch() : previous_(SetRasterConsistencyHandler(RecordReport)) { reported = &texts; }
    ~ReportWatch() {
        reported = nullptr;
        SetRasterConsistencyHandler(previous_);
    }
    std::vector<std::string> texts;
    ShownMessages boxes;  // message boxes must never come from drawing

private:
    RasterConsistencyHandler previous_;
};

// ---------------------------------------------------------------- transform

TEST(PixelTransform, PlacesPointsWithZoomOffsetsAndComponent) {
    // Each row gives rasteriser settings and one font-unit point, with the pixel it must land on.
    struct Case {
        const char* what;
        GlyphComponent component;
        double zoomX, zoomY;
        int32_t height, offsetX, offsetY;
        GlyphPoint point;
        Point pixel;
    };
    // Traces: shifted moves (1, 1) to (6, -6), and the y flip gives pixel (6, 6). Scaled gives x =
    // 10·2 + 1 = 21, doubled by zoom to 42, and y = 10·0.5 = 5, flipped to -5.
    GlyphComponent shifted;
    shifted.dx = 5;
    shifted.dy = -7;
    GlyphComponent scaled;
    scaled.xScale = 2.0;
    scaled.yScale = 0.5;
    scaled.dx = 1;
    // The rows show that with twoByTwo the font point becomes (xScale·x + scale10·y, scale01·x +
    // yScale·y) before the flip. For (10, 20) that is (10 - 20, 10 + 20) = (-10, 30), so pixel
    // (-10, -30); with both scales 0 it is (-20, 10), so pixel (-20, -10).
    GlyphComponent turn;  // two-by-two with the default unit scales
    turn.twoByTwo = true;
    turn.scale01 = 1.0;
    turn.scale10 = -1.0;
    GlyphComponent rotate = turn;  // a pure quarter turn
    rotate.xScale = rotate.yScale = 0.0;
    GlyphComponent scalesIgnored = scaled;  // without twoByTwo the cross terms stay out
    scalesIgnored.scale01 = 3.0;
    scalesIgnored.scale10 = 3.0;
    // Pixel y is baseline minus scaled y, where baseline is height / 2 in integer division plus
    // offsetY. So height 7 gives 3 and -7 gives -3. Results round half to even: 2.5 to 2 and -3.5
    // to -4.
    const Case cases[] = {
        {"baseline at Height div 2 plus OffsetY", {}, 1, 1, 0, 0, 100, On(0, 50), {0, 50}},
        {"odd height rounds toward zero", {}, 1, 1, 7, 0, 0, On(0, 0), {0, 3}},
        {"negative height rounds toward zero", {}, 1, 1, -7, 0, 0, On(0, 0), {0, -3}},
        {"offsets", {}, 1, 1, 0, 10, 20, On(1, 2), {11, 18}},
        {"zoom", {}, 0.5, 2, 0, 0, 0, On(10, 10), {5, -20}},
        {"halves to even", {}, 1, 1, 0, 0, 0, On(2.5, 3.5), {2, -4}},
        {"negative halves to even", {}, 1, 1, 0, 0, 0, On(-2.5, -3.5), {-2, 4}},
        {"component offset", shifted, 1, 1, 0, 0, 0, On(1, 1), {6, 6}},
        {"component scales then offset, then zoom", scaled, 2, 1, 0, 0, 0, On(10, 10), {42, -5}},
        {"two-by-two with unit scales", turn, 1, 1, 0, 0, 0, On(10, 20), {-10, -30}},
        {"two-by-two quarter turn", rotate, 1, 1, 0, 0, 0, On(10, 20), {-20, -10}},
        {"cross terms only with two-by-two", scalesIgnored, 1, 1, 0, 0, 0, On(10, 10), {21, -5}},
    };
    // The triangle's other corners lie 1000 units away, so each case yields exactly one polygon
    // and stage 1 keeps the point under test first.
    for (const Case& c : cases) {
        GlyphRasterizer r;
        Neutral(r);
        r.zoomX = c.zoomX;
        r.zoomY = c.zoomY;
        r.height = c.height;
        r.offsetX = c.offsetX;
        r.offsetY = c.offsetY;
        // A triangle whose first point is the point under test.
        const std::vector<GlyphPoint> points = {c.point, On(c.point.x + 1000, c.point.y),
                                                On(c.point.x, c.point.y + 1000)};
        const std::vector<uint16_t> ends = {2};
        r.AddGlyphOutline(points, ends, c.component, 1);
        // BuildPolygons returns the number of polygons that survive clipping.
        ASSERT_EQ(r.BuildPolygons(), 1) << c.what;
        EXPECT_TRUE(Same(r.Points()[0], c.pixel))
            << c.what << ": got " << ShowPoints({r.Points()[0]}) << " want " << ShowPoints({c.pixel});
    }
}

TEST(PixelTransform, NestedPlacementsCombineOuterAfterInner) {
    PixelPlacement inner;
    // The expectations read a placement as x' = xx·x + xy·y + dx and y' = yx·x + yy·y + dy.
    inner.xx = 0.0, inner.xy = -1.0, inner.yx = 1.0, inner.yy = 0.0;  // quarter turn
    inner.dx = 10.0;
    PixelPlacement outer;
    outer.xx = 2.0, outer.yy = 3.0;
    outer.dx = 100.0, outer.dy = 200.0;
    const PixelPlacement both = CombinePlacements(outer, inner);
    // (1, 2) -> inner (-2 + 10, 1) = (8, 1) -> outer (116, 203)
    EXPECT_DOUBLE_EQ(both.xx * 1 + both.xy * 2 + both.dx, 116.0);
    EXPECT_DOUBLE_EQ(both.yx * 1 + both.yy * 2 + both.dy, 203.0);
}

// ---------------------------------------------------------------- stage 1

// Exposes the contours with implied points.
struct Stage1Probe : GlyphRasterizer {
    // Turns the integer pixel points and their flags back into GlyphPoints, so they compare
    // directly with rows written with On and Off.
    std::vector<GlyphPoint> Intermediate() const {
        std::vector<GlyphPoint> out;
        for (size_t i = 0; i < midPoints_.size(); ++i)
            out.push_back(GlyphPoint{midOnCurve_[i], double(midPoints_[i].x), double(midPoints_[i].y)});
        return out;
    }
    std::vector<int32_t> Sizes() const { return midContourSizes_; }
};

TEST(PixelStage1, InsertsImpliedPointsAndStartsOnTheCurve) {
    struct Case {
        const char* what;
        std::vector<GlyphPoint> contour;
        std::vector<GlyphPoint> expected;  // pixel coordinates
    };
    // Expected points are pixels, so each font-unit y is negated. In the half-to-even row the
    // controls (-1, 0) and (-2, 3) meet at (-1.5, 1.5), stored as (-2, 2). With no on-curve point,
    // the contour starts at the first midpoint, (-10, 0) between (0, 0) and (-20, 0).
    const Case cases[] = {
        {"first on the curve: unchanged", {On(0, 0), Off(-10, 0), On(-10, -10)}, {On(0, 0), Off(-10, 0), On(-10, 10)}},
        {"only the second on the curve: start there, first appended",
         {Off(0, 0), On(-10, 0), On(-10, -10), On(0, -10)},
         {On(-10, 0), On(-10, 10), On(0, 10), Off(0, 0)}},
        {"two off-curve points get their midpoint",
         {On(0, 0), Off(-10, 0), Off(-10, -10), On(0, -10)},
         {On(0, 0), Off(-10, 0), On(-10, 5), Off(-10, 10), On(0, 10)}},
        {"all off the curve: chain through the midpoints",
         {Off(0, 0), Off(-20, 0), Off(-20, -20), Off(0, -20)},
         {On(-10, 0), Off(-20, 0), On(-20, 10), Off(-20, 20), On(-10, 20), Off(0, 20), On(0, 10), Off(0, 0)}},
        {"midpoints round half to even",
         {On(0, 0), Off(-1, 0), Off(-2, -3), On(0, -3)},
         {On(0, 0), Off(-1, 0), On(-2, 2), Off(-2, 3), On(0, 3)}},
    };
    // One contour per case, ending at its last point.
    for (const Case& c : cases) {
        Stage1Probe r;
        Neutral(r);
        const std::vector<uint16_t> ends = {static_cast<uint16_t>(c.contour.size() - 1)};
        r.AddGlyphOutline(c.contour, ends, GlyphComponent{}, 1);
        r.BuildPolygons();
        const auto got = r.Intermediate();
        ASSERT_EQ(got.size(), c.expected.size()) << c.what;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].onCurve, c.expected[i].onCurve) << c.what << " point " << i;
            EXPECT_EQ(got[i].x, c.expected[i].x) << c.what << " point " << i;
            EXPECT_EQ(got[i].y, c.expected[i].y) << c.what << " point " << i;
        }
    }
}

// Contours of one and two points are dropped in stage 1: BuildPolygons returns 1, and the sizes
// list holds only the three-point contour.
TEST(PixelStage1, DropsContoursOfFewerThanThreePoints) {
    Outline o;
    o.Contour({On(0, 0)}).Contour({On(0, 0), On(-10, 0)}).Contour({On(0, 0), On(-10, 0), On(-10, -10)});
    Stage1Probe r;
    Neutral(r);
    r.AddGlyphOutline(o.points, o.ends, GlyphComponent{}, o.ends.size());
    EXPECT_EQ(r.BuildPolygons(), 1);
    EXPECT_EQ(r.Sizes(), std::vector<int32_t>{3});
}

// ---------------------------------------------------------------- stage 2

TEST(PixelStage2, PolygonsOfSimpleOutlines) {
    const Rect clip{0, 0, 100, 100};
    struct Case {
        const char* what;
        Outline outline;
        std::vector<std::vector<Point>> polygons;
    };
    // Trace of the right-region row: (50, 40) to (150, 60) meets x = 100 at y = 50, and (150, 60)
    // to (50, 80) meets it at y = 70. The vertex outside is replaced by those two crossings.
    const Case cases[] = {
        {"square inside",
         Outline().Contour({On(10, -10), On(90, -10), On(90, -90), On(10, -90)}),
         {{{10, 10}, {90, 10}, {90, 90}, {10, 90}}}},
        {"square enclosing the rectangle runs round its corners",
         Outline().Contour({On(-1000, 1000), On(1000, 1000), On(1000, -1000), On(-1000, -1000)}),
         {{{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}}}},
        {"inside to the right region: start and right-edge crossing",
         Outline().Contour({On(50, -40), On(150, -60), On(50, -80)}),
         {{{50, 40}, {100, 50}, {100, 70}, {50, 80}}}},
        {"left region to right region: both crossings, nearer first",
         Outline().Contour({On(-50, -20), On(150, -40), On(150, -300), On(-50, -300)}),
         {{{0, 25}, {100, 35}, {100, 100}, {0, 100}}}},
        // Leaves through the left edge towards the bottom-left region and
        // comes back through the bottom edge: the corner stays in.
        {"leaving towards a corner and coming back past it keeps the corner",
         Outline().Contour({On(20, -50), On(-30, -130), On(60, -50)}),
         {{{20, 50}, {0, 82}, {0, 100}, {4, 100}, {60, 50}}}},
        {"polygon clipped to fewer than 3 points is removed",
         Outline().Contour({On(-50, 50), On(-20, 50), On(-20, 20)}),
         {}},
        {"control point on the chord's middle: three samples",
         Outline().Contour({On(10, -10), Off(20, -10), On(30, -10), On(30, -30)}),
         {{{10, 10}, {20, 10}, {30, 10}, {30, 30}}}},
    };
    // Polygons are compared as text, so a failure prints both point lists.
    for (const Case& c : cases) {
        const GlyphRasterizer r = Build(c.outline, clip);
        ASSERT_EQ(static_cast<size_t>(r.PolygonCount()), c.polygons.size()) << c.what;
        for (size_t k = 0; k < c.polygons.size(); ++k) {
            const auto got = PolygonPoints(r, k);
            EXPECT_EQ(ShowPoints(got), ShowPoints(c.polygons[k])) << c.what;
        }
    }
}

TEST(PixelStage2, CurveSamplesFollowTheBulge) {
    // P0 (0,0), P1 (10,-10), P2 (20,0) in pixels: the curve's middle (10,-5)
    // lies 5 pixels from the control point: 4 * 5 + 1 = 21 lines.
    const Outline o = Outline().Contour({On(0, 0), Off(10, 10), On(20, 0)});
    // The curve spans its whole contour, so the line back from (20, 0) to (0, 0) closes the
    // polygon.
    const GlyphRasterizer r = Build(o);
    ASSERT_EQ(r.PolygonCount(), 1);
    // The curve is the contour's first segment, whose points are all kept:
    // 21 line starts plus the closing line's start.
    EXPECT_EQ(r.Counts()[0], 22);
    // A quadratic stays within the hull of its three points, and here its furthest point is the
    // middle at y = -5. No rounded sample may pass it or rise above the chord at y = 0.
    for (const Point p : r.Points()) {
        EXPECT_GE(p.y, -5);
        EXPECT_LE(p.y, 0);
    }
}

// The upper bound allows one more point than the cap, for the closing line's start, as the 22
// above does for 21 lines.
TEST(PixelStage2, CurveSamplesAreCapped) {
    // A curve bulging half a million pixels: far more than the cap asks for.
    const Outline o = Outline().Contour({On(0, 0), Off(500000, -1000000), On(1000000, 0)});
    GlyphRasterizer r;
    // The clip is widened so the huge curve is sampled whole rather than cut.
    Neutral(r, Rect{-2000000, -2000000, 2000000, 2000000});
    r.AddGlyphOutline(o.points, o.ends, GlyphComponent{}, 1);
    ASSERT_EQ(r.BuildPolygons(), 1);
    EXPECT_LE(r.Counts()[0], pixelclip::kMaxCurveSteps + 1);
    EXPECT_GE(r.Counts()[0], pixelclip::kMaxCurveSteps / 2);
}

// The repeated (20, 10) is outside the first segment, so it is kept once. The second contour
// starts where the first ended, yet it stays a polygon of its own.
TEST(PixelStage2, EqualConsecutivePointsAreKeptOnceOutsideTheFirstSegment) {
    // Two equal points in the middle; a second contour starting where the
    // first ended.
    const Outline o = Outline()
                          .Contour({On(10, -10), On(20, -10), On(20, -10), On(20, -20)})
                          .Contour({On(20, -20), On(5, -30), On(1, -5)});
    const GlyphRasterizer r = Build(o);
    ASSERT_EQ(r.PolygonCount(), 2);
    EXPECT_EQ(ShowPoints(PolygonPoints(r, 0)), "(10,10)(20,10)(20,20)");
    EXPECT_EQ(ShowPoints(PolygonPoints(r, 1)), "(20,20)(5,30)(1,5)");
}

// Building twice on the same rasteriser must give the same polygon, so a rebuild replaces earlier
// output rather than appending to it.
TEST(PixelStage2, RebuildGivesTheSamePolygons) {
    const Outline o = Outline().Contour({On(0, 0), Off(-50, 0), On(-50, -50), Off(0, -50)});
    GlyphRasterizer r = Build(o, Rect{-10, -10, 30, 30});
    const auto first = PolygonPoints(r, 0);
    r.BuildPolygons();
    EXPECT_EQ(ShowPoints(PolygonPoints(r, 0)), ShowPoints(first));
}

// Declared here so this section can use it; the default clip is given only in this declaration,
// and the definition further down must not repeat it.
EditorRasterizer BuildEditor(const Outline& o, Rect clip = Rect{-100000, -100000, 100000, 100000});

TEST(PixelStage2, EachRasteriserStartsEmpty) {
    // Rasterisers hand their buffers on to the next one; nothing of an
    // earlier drawing may come with them, whether it is gone or still alive.
    const Outline square = Outline().Contour({On(10, -10), On(20, -10), On(20, -20), On(10, -20)});
    const Outline curve = Outline().Contour({On(0, 0), Off(10, 10), On(20, 0)});
    // Reference result from a fresh rasteriser, before any other drawing has run.
    const std::string squareAlone = ShowPoints(PolygonPoints(Build(square), 0));
    {
        const GlyphRasterizer first = Build(curve);
        ASSERT_EQ(first.PolygonCount(), 1);
    }
    GlyphRasterizer empty;
    Neutral(empty);
    // An empty rasteriser yields no polygons, even after an earlier drawing has ended.
    EXPECT_EQ(empty.BuildPolygons(), 0);
    const GlyphRasterizer alive = Build(curve);
    EditorRasterizer editor = BuildEditor(square);
    ASSERT_EQ(editor.PolygonCount(), 1);
    EXPECT_EQ(ShowPoints(PolygonPoints(editor, 0)), squareAlone);
    EXPECT_EQ(editor.contourBounds.size(), 1u);
    const GlyphRasterizer next = Build(square);
    ASSERT_EQ(next.PolygonCount(), 1);
    EXPECT_EQ(ShowPoints(PolygonPoints(next, 0)), squareAlone);
    // The rasteriser built earlier still holds its own 22 points after others have drawn, so
    // buffers still in use are not taken.
    EXPECT_EQ(alive.Counts()[0], 22);
}

// ---------------------------------------------------------------- clipping

TEST(PixelClip, RegionCodes) {
    const Rect c{0, 0, 10, 10};
    struct Case {
        Point p;
        int code;
    };
    for (const Case k :
         {Case{{5, 5}, 0}, Case{{0, 0}, 1}, Case{{-1, -1}, 1}, Case{{5, 0}, 2}, Case{{10, 0}, 3}, Case{{10, 5}, 4},
          Case{{10, 10}, 5}, Case{{5, 10}, 6}, Case{{0, 10}, 7}, Case{{0, 5}, 8}, Case{{1, 1}, 0}, Case{{9, 9}, 0}}) {
        EXPECT_EQ(pixelclip::RegionCode(k.p, c), k.code) << ShowPoints({k.p});
    }
}

// Crossings are listed from p towards q and rounded half to even. In the last row, (-10, 0) to
// (10, 5) meets x = 0 at y = 2.5, stored as 2.
TEST(PixelClip, Intersections) {
    const Rect c{0, 0, 100, 100};
    struct Case {
        const char* what;
        Point p, q;
        std::vector<Point> hits;
    };
    const Case cases[] = {
        {"inside to right", {50, 40}, {150, 60}, {{100, 50}}},
        {"left to right, left edge first", {-50, 20}, {150, 40}, {{0, 25}, {100, 35}}},
        {"top to bottom", {20, -50}, {40, 150}, {{25, 0}, {35, 100}}},
        {"through a corner counts once", {-10, -10}, {50, 50}, {{0, 0}}},
        {"along the top edge: the corners come from the side edges", {-10, 0}, {110, 0}, {{0, 0}, {100, 0}}},
        // The left edge is met at y 0.5 and the top edge at x 0.33: both
        // round to the corner, which is one intersection.
        {"near-coincident crossings at a corner merge", {-1, 2}, {1, -1}, {{0, 0}}},
        {"misses", {-10, -10}, {-20, 200}, {}},
        {"rounded half to even", {-10, 0}, {10, 5}, {{0, 2}}},
    };
    // The output holds up to four points; only the first n returned are compared.
    for (const Case& k : cases) {
        Point out[4];
        const int n = pixelclip::ComputeIntersections(k.p, k.q, c, out);
        EXPECT_EQ(ShowPoints(std::vector<Point>(out, out + n)), ShowPoints(k.hits)) << k.what;
    }
}

// The corners for every pair of regions, with 'A' and 'B' for the two
// choices of the opposite-corner pairs, which the next test checks.
TEST(PixelClip, CornerTableCoversAllPairs) {
    // The table maps start region and end region to the corner codes GetCorners returns. '!' marks
    // an error result, and '1', '3', '5' and '7' name the corners at (0,0), (100,0), (100,100) and
    // (0,100), matching their region codes.
    const Rect c{0, 0, 100, 100};
    // A point in each region; pairs of opposite corner regions are given
    // segments that pass the rectangle on a known side.
    const Point in[9] = {{50, 50},   {-10, -10}, {50, -10},  {110, -10}, {110, 50},
                         {110, 110}, {50, 110},  {-10, 110}, {-10, 50}};
    const char* table[9][9] = {
        {"!", "!", "!", "!", "!", "!", "!", "!", "!"},  {"", "1", "1", "13", "13", "1A5", "17", "17", "1"},
        {"", "1", "13", "3", "3", "35", "", "17", "1"}, {"", "31", "3", "3", "3", "35", "35", "3A7", "31"},
        {"", "31", "3", "3", "35", "5", "5", "57", ""}, {"", "5A1", "53", "53", "5", "5", "5", "57", "57"},
        {"", "71", "", "53", "5", "5", "57", "7", "7"}, {"", "71", "71", "7A3", "75", "75", "7", "7", "7"},
        {"", "1", "1", "13", "", "75", "7", "7", "71"},
    };
    // Anything other than a rectangle corner shows as '?', so a wrong point is visible in the
    // failure.
    auto code = [&](Point p) {
        if (Same(p, Point{0, 0})) return '1';
        if (Same(p, Point{100, 0})) return '3';
        if (Same(p, Point{100, 100})) return '5';
        if (Same(p, Point{0, 100})) return '7';
        return '?';
    };
    for (int cp = 0; cp < 9; ++cp) {
        for (int cq = 0; cq < 9; ++cq) {
            // A fresh watch per pair, so each pair's reports are counted alone.
            ReportWatch watch;
            Point out[3];
            const int n = pixelclip::GetCorners(cp, cq, in[cp], in[cq], c, out);
            std::string got;
            // A negative result must come with exactly one report naming both region codes, and
            // never with a message box.
            if (n < 0) {
                got = "!";
                ASSERT_EQ(watch.texts.size(), 1u);
                EXPECT_EQ(watch.texts[0], "GetCorners Error " + std::to_string(cp) + " " + std::to_string(cq));
            } else {
                EXPECT_TRUE(watch.texts.empty());
                for (int i = 0; i < n; ++i) got += code(out[i]);
            }
            EXPECT_TRUE(watch.boxes.messages.empty());
            std::string want = table[cp][cq];
            // For a start at 1 or 5 the middle becomes 7, otherwise 5; "1A5" is checked as "175".
            if (want.size() == 3 && want[1] == 'A') {
                // The segments between the sample points run through the
                // rectangle's diagonal: equally near both candidates, the
                // second one is taken.
                want[1] = (want[0] == '1' || want[0] == '5') ? '7' : '5';
            }
            EXPECT_EQ(got, want) << "regions " << cp << " -> " << cq;
        }
    }
}

// Each segment joins opposite corner regions, and GetCorners returns three corners. The middle one
// must be the corner on the side the segment passes.
TEST(PixelClip, OppositeCornerRegionsGoRoundTheSideTheSegmentPasses) {
    const Rect c{0, 0, 100, 100};
    struct Case {
        const char* what;
        Point p, q;
        Point middle;
    };
    // Trace of the first row: (-10, -200) to (300, 110) runs above and to the right of the
    // rectangle, so the path goes round (100, 0).
    const Case cases[] = {
        // Passing above and right of the rectangle: round the top right.
        {"top left to bottom right, above", {-10, -200}, {300, 110}, {100, 0}},
        {"top left to bottom right, below", {-200, -10}, {110, 300}, {0, 100}},
        {"bottom right to top left, above", {300, 110}, {-10, -200}, {100, 0}},
        {"bottom right to top left, below", {110, 300}, {-200, -10}, {0, 100}},
        {"top right to bottom left, above", {300, -10}, {-10, 300}, {100, 100}},
        {"top right to bottom left, below", {110, -200}, {-200, 110}, {0, 0}},
        {"bottom left to top right, above", {-10, 300}, {300, -10}, {100, 100}},
        {"bottom left to top right, below", {-200, 110}, {110, -200}, {0, 0}},
        // Steep and flat segments, whose halfway vectors point elsewhere.
        {"steep segment passing the top right", {-10, -500}, {200, 130}, {100, 0}},
        {"flat segment passing the bottom left", {-500, -10}, {130, 200}, {0, 100}},
    };
    for (const Case& k : cases) {
        Point out[3];
        const int cp = pixelclip::RegionCode(k.p, c), cq = pixelclip::RegionCode(k.q, c);
        ASSERT_EQ(pixelclip::GetCorners(cp, cq, k.p, k.q, c, out), 3) << k.what;
        EXPECT_TRUE(Same(out[1], k.middle)) << k.what << ": got " << ShowPoints({out[1]});
    }
}

// ---------------------------------------------------------------- property

// Non-zero winding of the pixel centre (x + 0.5, y + 0.5).
int Winding(const OutlineRasterizer& r, int32_t x, int32_t y) {
    // Centres sit at half pixels and polygon points are integers, so no vertex ever lies on the
    // scan line.
    const double cx = x + 0.5, cy = y + 0.5;
    int winding = 0;
    size_t first = 0;
    for (const int32_t count : r.Counts()) {
        const Point* p = r.Points().data() + first;
        for (int32_t i = 0; i < count; ++i) {
            const Point a = p[i], b = p[(i + 1) % count];
            // The edge is skipped unless its ends lie on opposite sides of the horizontal line
            // through the centre. The <= test puts any end on the line on one side only.
            if ((a.y <= cy) == (b.y <= cy)) continue;
            const double ix = a.x + (cy - a.y) / (double(b.y) - a.y) * (double(b.x) - a.x);
            // Counts crossings on the ray towards larger x: +1 for edges going down (growing y)
            // and -1 for edges going up. Non-zero means filled.
            if (ix > cx) winding += b.y > a.y ? 1 : -1;
        }
        first += static_cast<size_t>(count);
    }
    return winding;
}

// Projects the point onto the segment's line and clamps the parameter to [0, 1], so the nearest
// end is used beyond either end. A zero-length segment measures to its one point.
double DistanceToSegment(double px, double py, Point a, Point b) {
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((px - a.x) * dx + (py - a.y) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - (a.x + t * dx), py - (a.y + t * dy));
}

// GCC 12 reports a false -Wrestrict inside std::string's own copying here.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
// Outline as text for failure messages: coordinates cut to integers, then the contour end indices.
std::string ShowOutline(const Outline& o) {
    std::string t;
    for (const GlyphPoint& q : o.points)
        t += (q.onCurve ? "on(" : "off(") + std::to_string(int(q.x)) + "," + std::to_string(int(q.y)) + ")";
    for (const uint16_t e : o.ends) t += " " + std::to_string(e);
    return t;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// For random outlines and rectangles, filling the clipped polygons gives the
// same pixels inside the rectangle as filling the unclipped ones. Pixels
// within a pixel of an outline edge are left out: clipping rounds the edge
// crossings to whole pixels.
TEST(PixelClipProperty, ClippedFillEqualsUnclippedFillInsideTheRectangle) {
    ReportWatch watch;
    // A fixed seed makes every round, and so any failure, repeat exactly.
    std::mt19937 random(20261214);
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    int comparedPixels = 0;
    for (int round = 0; round < 400; ++round) {
        Outline o;
        const int contours = uniform(1, 3);
        for (int k = 0; k < contours; ++k) {
            // Each contour has 3 to 7 points, two thirds of them on the curve. Coordinates run
            // from -120 to 220, and y is negated so pixel y covers the same span, reaching past
            // every side of the clip.
            const int n = uniform(3, 7);
            std::vector<GlyphPoint> contour;
            for (int i = 0; i < n; ++i)
                contour.push_back(GlyphPoint{static_cast<uint8_t>(uniform(0, 2) > 0), double(uniform(-120, 220)),
                                             double(-uniform(-120, 220))});
            o.points.insert(o.points.end(), contour.begin(), contour.end());
            o.ends.push_back(static_cast<uint16_t>(o.points.size() - 1));
        }
        // The rectangle is at least 2 pixels each way and lies within -20 to 140, so it is often
        // crossed by edges.
        const int left = uniform(-20, 80), top = uniform(-20, 80);
        const Rect clip{left, top, left + uniform(2, 60), top + uniform(2, 60)};

        const GlyphRasterizer whole = Build(o);
        const GlyphRasterizer clipped = Build(o, clip);

        // Marks pixels whose centre lies within one pixel of an unclipped edge; only unmarked
        // pixels are compared. Each edge's search box is widened by 2 pixels and cut to the clip.
        std::vector<char> nearEdge(size_t(clip.right - clip.left) * size_t(clip.bottom - clip.top), 0);
        size_t first = 0;
        for (const int32_t count : whole.Counts()) {
            const Point* p = whole.Points().data() + first;
            for (int32_t i = 0; i < count; ++i) {
                const Point a = p[i], b = p[(i + 1) % count];
                const int x0 = std::max(clip.left, std::min(a.x, b.x) - 2);
                const int x1 = std::min(clip.right - 1, std::max(a.x, b.x) + 2);
                const int y0 = std::max(clip.top, std::min(a.y, b.y) - 2);
                const int y1 = std::min(clip.bottom - 1, std::max(a.y, b.y) + 2);
                for (int y = y0; y <= y1; ++y)
                    for (int x = x0; x <= x1; ++x)
                        if (DistanceToSegment(x + 0.5, y + 0.5, a, b) <= 1.0)
                            nearEdge[size_t(y - clip.top) * size_t(clip.right - clip.left) + size_t(x - clip.left)] = 1;
            }
            first += static_cast<size_t>(count);
        }
        for (int y = clip.top; y < clip.bottom; ++y) {
            for (int x = clip.left; x < clip.right; ++x) {
                if (nearEdge[size_t(y - clip.top) * size_t(clip.right - clip.left) + size_t(x - clip.left)]) continue;
                ++comparedPixels;
                const bool a = Winding(whole, x, y) != 0;
                const bool b = Winding(clipped, x, y) != 0;
                // Stops at the first mismatch, printing the round, pixel, clip, outline and
                // clipped points, so one failure does not flood the log.
                if (a != b) {
                    ADD_FAILURE() << "round " << round << " pixel (" << x << "," << y << ") clip (" << clip.left << ","
                                  << clip.top << ")-(" << clip.right << "," << clip.bottom << ") unclipped " << a
                                  << " clipped " << b << "\noutline " << ShowOutline(o) << "\nclipped "
                                  << ShowPoints({clipped.Points().begin(), clipped.Points().end()});
                    return;
                }
            }
        }
    }
    // Requires enough compared pixels that the edge mask cannot hollow out the test.
    EXPECT_GT(comparedPixels, 100000);
    // No consistency report may arise in any round of clipping.
    EXPECT_TRUE(watch.texts.empty()) << watch.texts.front();
    EXPECT_TRUE(watch.boxes.messages.empty());
}

// ---------------------------------------------------------------- bad input

TEST(PixelRobustness, DamagedOutlinesAreReadWithinTheirArrays) {
    struct Case {
        const char* what;
        std::vector<GlyphPoint> points;
        std::vector<uint16_t> ends;
        size_t contours;
        int32_t polygons;
    };
    const std::vector<GlyphPoint> square = {On(0, 0),   On(-10, 0), On(-10, -10), On(0, -10),
                                            On(20, 20), On(30, 20), On(30, 30)};
    const double huge = 1e300, inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The expected counts match reading no more contours than the lesser of the claimed count and
    // the ends given. Ends past the point array or out of order must not lead to reads outside it.
    const Case cases[] = {
        {"ends that do not ascend", square, {3, 1, 6}, 3, 2},
        {"end beyond the points", std::vector<GlyphPoint>(square.begin(), square.begin() + 4), {3, 60000}, 2, 1},
        {"all ends beyond the points", {On(0, 0), On(1, 1)}, {65535}, 1, 0},
        {"more contours claimed than ends given", square, {3}, 5, 1},
        {"fewer contours claimed than ends given", square, {3, 6}, 1, 1},
        {"no points at all", {}, {0, 5}, 2, 0},
        {"huge and non-finite coordinates", {On(huge, -huge), Off(inf, 0), On(-inf, nan), On(0, 0)}, {3}, 1, 1},
    };
    for (const Case& c : cases) {
        GlyphRasterizer r;
        Neutral(r, Rect{-50, -50, 50, 50});
        r.AddGlyphOutline(c.points, c.ends, GlyphComponent{}, c.contours);
        EXPECT_EQ(r.BuildPolygons(), c.polygons) << c.what;
        // Every point, including clipped non-finite or huge input, lies within the clip, right and
        // bottom edges included.
        for (const Point p : r.Points()) {
            EXPECT_TRUE(p.x >= -50 && p.x <= 50 && p.y >= -50 && p.y <= 50) << c.what;
        }
        // The editor rasteriser takes no component and must agree on the polygon count.
        EditorRasterizer e;
        Neutral(e, Rect{-50, -50, 50, 50});
        e.AddGlyphOutline(c.points, c.ends, c.contours);
        EXPECT_EQ(e.BuildPolygons(), c.polygons) << c.what;
    }
}

// Random damaged outlines and settings: every output point lies on or inside
// the clip rectangle, and nothing is read outside the arrays given (the
// sanitizers watch the rest).
TEST(PixelRobustness, RandomDamagedInput) {
    ReportWatch watch;
    std::mt19937 random(7);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    // Zero, huge values, infinities, NaN, and the limits of 32-bit and 16-bit integers.
    const double special[] = {0.0,
                              1e300,
                              -1e300,
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN(),
                              2147483647.0,
                              -2147483648.0,
                              32767.0,
                              -32768.0};
    // One coordinate in ten is a special value; the rest lie within ±40000.
    auto coordinate = [&]() { return pick(0, 9) == 0 ? special[pick(0, 9)] : double(pick(-40000, 40000)); };
    for (int round = 0; round < 2000; ++round) {
        std::vector<GlyphPoint> points(size_t(pick(0, 12)));
        for (GlyphPoint& p : points) p = GlyphPoint{uint8_t(pick(0, 1)), coordinate(), coordinate()};
        std::vector<uint16_t> ends(size_t(pick(0, 5)));
        // One end in four may be anywhere in the 16-bit range; the rest stay near the point count.
        for (uint16_t& e : ends) e = uint16_t(pick(0, 3) == 0 ? pick(0, 65535) : pick(0, 14));
        const size_t contours = size_t(pick(0, 6));
        const int left = pick(-1000, 1000), top = pick(-1000, 1000);
        // Width or height may be zero, giving an empty clip rectangle.
        const Rect clip{left, top, left + pick(0, 900), top + pick(0, 700)};
        // One zoomX in five is special, including zero, negative, infinite and NaN.
        const double zoom = pick(0, 4) == 0 ? special[pick(0, 9)] : pick(1, 100000) / 1000.0;

        GlyphRasterizer r;
        r.zoomX = zoom;
        r.zoomY = pick(1, 100000) / 1000.0;
        r.height = pick(-100000, 100000);
        r.offsetX = pick(-100000, 100000);
        r.offsetY = pick(-100000, 100000);
        r.clipRect = clip;
        GlyphComponent placement;
        placement.twoByTwo = pick(0, 1) == 1;
        placement.xScale = coordinate() / 10000.0;
        placement.scale01 = pick(-2, 2);
        placement.dx = int16_t(pick(-32768, 32767));
        r.AddGlyphOutline(points, ends, placement, contours);
        r.BuildPolygons();
        // ASSERT stops the test at the first stray point and prints it with its round.
        for (const Point p : r.Points())
            ASSERT_TRUE(p.x >= clip.left && p.x <= clip.right && p.y >= clip.top && p.y <= clip.bottom)
                << "round " << round << " " << ShowPoints({p});

        EditorRasterizer e;
        e.zoomX = e.zoomY = zoom;
        e.offsetX = r.offsetX;
        e.offsetY = r.offsetY;
        e.clipRect = clip;
        e.AddGlyphOutline(points, ends, contours);
        e.BuildPolygons();
        // Editor invariants: one polygonContours entry per surviving polygon, and one contour
        // record for each contour read, which is the lesser of the claimed count and the ends
        // given.
        ASSERT_EQ(e.polygonContours.size(), static_cast<size_t>(e.PolygonCount()));
        ASSERT_EQ(e.contourBounds.size(), std::min(contours, ends.size()));
    }
    EXPECT_TRUE(watch.boxes.messages.empty());
}

// A zoom of 1e7 sends the sampled points far beyond the 32-bit range, yet every point stays within
// the clip.
TEST(PixelRobustness, HugeZoomStaysInsideTheClipRectangle) {
    const Outline o = Outline().Contour({On(0, 0), Off(1000, 2000), On(2000, 0), Off(1000, -2000)});
    GlyphRasterizer r;
    Neutral(r, Rect{0, 0, 800, 600});
    r.zoomX = r.zoomY = 1e7;
    r.AddGlyphOutline(o.points, o.ends, GlyphComponent{}, 1);
    r.BuildPolygons();
    for (const Point p : r.Points()) EXPECT_TRUE(p.x >= 0 && p.x <= 800 && p.y >= 0 && p.y <= 600) << ShowPoints({p});
}

// ---------------------------------------------------------------- glyph editor

EditorRasterizer BuildEditor(const Outline& o, Rect clip) {
    EditorRasterizer r;
    Neutral(r, clip);
    r.AddGlyphOutline(o.points, o.ends, o.ends.size());
    r.BuildPolygons();
    return r;
}

// The two-point contour is dropped, so its record is all zero with polygon 0. polygonContours
// names the one-based contour of each polygon, and bounds are in pixels with right and bottom
// inclusive.
TEST(PixelGlyphEditor, ContourRecordsAndPolygonContours) {
    // Second contour of only two points.
    const Outline o = Outline().Contour({On(10, -10), On(50, -10), On(50, -40)}).Contour({On(0, 0), On(5, 5)});
    const auto r = BuildEditor(o);
    EXPECT_EQ(r.PolygonCount(), 1);
    EXPECT_EQ(r.polygonContours, std::vector<uint16_t>{1});
    ASSERT_EQ(r.contourBounds.size(), 2u);
    const ContourBox& a = r.contourBounds[0];
    EXPECT_EQ((std::vector<int32_t>{a.left, a.top, a.right, a.bottom, a.polygon}),
              (std::vector<int32_t>{10, 10, 50, 40, 1}));
    const ContourBox& b = r.contourBounds[1];
    EXPECT_EQ((std::vector<int32_t>{b.left, b.top, b.right, b.bottom, b.polygon}),
              (std::vector<int32_t>{0, 0, 0, 0, 0}));
    EXPECT_EQ(r.keptContourCount, 1);
}

// The record's polygon field numbers contours kept by stage 1 from one, counting a contour clipped
// away later. So contour 1 keeps polygon 1 and contour 4 gets 3, while polygonContours lists only
// contours 2 and 4, which survive. Bounds are unclipped: left stays -50.
TEST(PixelGlyphEditor, ClippedAwayPolygonLosesItsEntryButKeepsItsRecord) {
    // The first contour lies wholly in the top-left outside region.
    const Outline o = Outline()
                          .Contour({On(-50, 50), On(-20, 50), On(-20, 20)})
                          .Contour({On(10, -10), On(50, -10), On(50, -40)})
                          .Contour({On(60, -60), On(0, 0)})
                          .Contour({On(60, -60), On(90, -60), On(90, -90)});
    const auto r = BuildEditor(o, Rect{0, 0, 100, 100});
    EXPECT_EQ(r.PolygonCount(), 2);
    EXPECT_EQ(r.polygonContours, (std::vector<uint16_t>{2, 4}));
    ASSERT_EQ(r.contourBounds.size(), 4u);
    EXPECT_EQ(r.contourBounds[0].polygon, 1);
    EXPECT_EQ(r.contourBounds[0].left, -50);
    EXPECT_EQ(r.contourBounds[1].polygon, 2);
    EXPECT_EQ(r.contourBounds[2].polygon, 0);
    EXPECT_EQ(r.contourBounds[3].polygon, 3);
}

TEST(PixelGlyphEditor, ContourBoundsCountCurvesByTheirMiddle) {
    // The control point (30, -40) pulls the curve only half way: its middle
    // lies at (30, 20) in pixels.
    const Outline o = Outline().Contour({On(10, 0), Off(30, -40), On(50, 0)});
    // The middle of a quadratic is (P0 + 2·P1 + P2) / 4: in y, (0 + 80 + 0) / 4 = 20 pixels. So
    // the bottom is 20, not the control point's 40.
    const auto r = BuildEditor(o);
    const ContourBox& b = r.contourBounds.at(0);
    EXPECT_EQ((std::vector<int32_t>{b.left, b.top, b.right, b.bottom}), (std::vector<int32_t>{10, 0, 50, 20}));
}

TEST(PixelGlyphEditor, FontBounds) {
    struct Case {
        const char* what;
        Outline outline;
        Rect bounds;
    };
    // Font bounds stay in font units, not flipped, as min x, min y, max x, max y. They count
    // contours that stage 1 drops and control points as given; halves round to even, so 2.5 goes
    // to 2 and 3.5 to 4.
    const Case cases[] = {
        {"first point has the largest x", Outline().Contour({On(90, 5), On(10, -3), On(40, 70)}), {10, -3, 90, 70}},
        {"a single point", Outline().Contour({On(10, 20)}), {10, 20, 10, 20}},
        {"halves to even", Outline().Contour({On(2.5, 2.5), On(3.5, 3.5)}), {2, 2, 4, 4}},
        {"off-curve points count as they are", Outline().Contour({On(0, 0), Off(-7, 9), On(5, 0)}), {-7, 0, 5, 9}},
        {"no contour: empty bounds", Outline(), {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const auto r = BuildEditor(c.outline);
        EXPECT_EQ((std::vector<int32_t>{r.fontBounds.left, r.fontBounds.top, r.fontBounds.right, r.fontBounds.bottom}),
                  (std::vector<int32_t>{c.bounds.left, c.bounds.top, c.bounds.right, c.bounds.bottom}))
            << c.what;
    }
    const auto empty = BuildEditor(Outline());
    EXPECT_TRUE(empty.polygonContours.empty());
    EXPECT_TRUE(empty.contourBounds.empty());
}

// True when two neighbouring points are equal; the closing pair of last and first is not checked.
bool HasConsecutiveDuplicate(const std::vector<Point>& polygon) {
    for (size_t i = 1; i < polygon.size(); ++i)
        if (Same(polygon[i - 1], polygon[i])) return true;
    return false;
}

TEST(PixelGlyphEditor, OnlyTheFirstPointOfAPolygonSkipsTheDuplicateCheck) {
    // A flat first curve whose rounded samples repeat: the outline
    // rasteriser keeps its whole first segment, the editor's does not.
    const Outline flat = Outline().Contour({On(0, 0), Off(1, -3), On(2, 0), On(2, -10)});
    // The control point lies 3 pixels off a 2-pixel chord, so rounded samples repeat.
    EXPECT_TRUE(HasConsecutiveDuplicate(PolygonPoints(Build(flat), 0)));
    EXPECT_FALSE(HasConsecutiveDuplicate(PolygonPoints(BuildEditor(flat), 0)));

    // The enclosing square starts with a line whose corners the next line
    // repeats; the glyph editor keeps each once, also in the first segment.
    const Outline big = Outline().Contour({On(-1000, 1000), On(1000, 1000), On(1000, -1000), On(-1000, -1000)});
    const auto e = BuildEditor(big, Rect{0, 0, 100, 100});
    // Here the corner repeated by the next line is kept once, and the closing (0, 0) remains.
    EXPECT_EQ(ShowPoints(PolygonPoints(e, 0)), "(0,0)(100,0)(100,100)(0,100)(0,0)");
    const Outline o = Outline()
                          .Contour({On(10, -10), On(20, -10), On(20, -10), On(20, -20)})
                          .Contour({On(20, -20), On(5, -30), On(1, -5)});
    const auto r = BuildEditor(o);
    EXPECT_EQ(ShowPoints(PolygonPoints(r, 0)), "(10,10)(20,10)(20,20)");
    EXPECT_EQ(ShowPoints(PolygonPoints(r, 1)), "(20,20)(5,30)(1,5)");
}

// ---------------------------------------------------------------- real fonts

// FNV-1a over 32-bit values.
struct Digest {
    uint64_t value = 14695981039346656037ull;
    // Folds in only the low four bytes of v, lowest first, one byte per step.
    void Add(int64_t v) {
        for (int i = 0; i < 4; ++i) {
            value ^= static_cast<uint64_t>(v >> (8 * i)) & 0xFF;
            value *= 1099511628211ull;
        }
    }
    // Hashes the polygon count, each polygon's length, then every point, so a change to order,
    // splitting or any coordinate alters the digest.
    void Add(const OutlineRasterizer& r) {
        Add(r.PolygonCount());
        for (const int32_t count : r.Counts()) Add(count);
        for (const Point p : r.Points()) {
            Add(p.x);
            Add(p.y);
        }
    }
};

// Every polygon built from every glyph of two real fonts, in the glyph
// list's cell, larger and cut by a clip rectangle through the outlines, and
// in the glyph editor, down to the last point: the pictures must not change
// when the rasteriser is made faster. The digests were taken from the
// rasteriser as first written.
TEST(PixelRealFonts, PolygonsOfEveryGlyphStayTheSame) {
    struct FontCase {
        const char* path;
        uint64_t cell, cut, editor;
    };
    const FontCase fonts[] = {
        {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0x0e8c72a443ffe955ull, 0xa905b3909415c5d0ull,
         0x675c89d1dd62ba95ull},
        {"/usr/share/fonts/truetype/freefont/FreeSerif.ttf", 0x420cc269a308b614ull, 0xbd95c9fa9676e62full,
         0xc1d4459b9c520c3full},
    };
    for (const FontCase& f : fonts) {
        // A font not installed is skipped, and nothing is checked for it.
        if (!std::filesystem::exists(f.path)) continue;
        Font font;
        ASSERT_TRUE(font.LoadFromFile(f.path)) << f.path;
        // Pixels per em over units per em scales font units to pixels.
        const double upem = font.Head()->unitsPerEm;
        Digest cell, cut, editor;
        for (GlyphNumber g : GlyphNumbers(font.GlyphCount())) {
            {
                GlyphRasterizer r;  // the glyph list's 28-point cell
                // 28 points at 96 pixels per inch is 28·96/72 ≈ 37.33 pixels per em; dividing by
                // unitsPerEm gives pixels per unit. With 2048 units that is about 0.0182.
                r.zoomX = r.zoomY = 28.0 * 96 / (upem * 72.0);
                r.width = 64;
                r.height = 77;
                r.offsetX = 11;
                r.offsetY = 24;
                // The clip starts one pixel left of the cell.
                r.clipRect = Rect{-1, 12, 64, 77};
                font.Glyf()->AddGlyphToCoordinates(g, r, GlyphComponent{});
                r.BuildPolygons();
                cell.Add(r);
            }
            {
                GlyphRasterizer r;  // larger, the rectangle cutting through
                r.zoomX = 0.23;
                r.zoomY = 0.19;
                r.height = 0;
                r.offsetX = -37;
                r.offsetY = 141;
                r.clipRect = Rect{3, 17, 97, 131};
                font.Glyf()->AddGlyphToCoordinates(g, r, GlyphComponent{});
                r.BuildPolygons();
                cut.Add(r);
            }
            // Only simple glyphs reach the editor; GetSimpleGlyph returns null for any other.
            if (const SimpleGlyphData* simple = font.Glyf()->GetSimpleGlyph(g)) {
                EditorRasterizer r;
                r.zoomX = r.zoomY = 0.6;
                r.height = 0;
                r.offsetX = -100;
                r.offsetY = 700;
                r.clipRect = Rect{-1, -1, 801, 601};
                r.AddGlyphOutline(simple->points, simple->endPts, simple->endPts.size());
                r.BuildPolygons();
                editor.Add(r);
                // Editor digests also cover which contour each polygon came from and every
                // contour's bounds and polygon number.
                for (const uint16_t c : r.polygonContours) editor.Add(c);
                for (const ContourBox& b : r.contourBounds) {
                    editor.Add(b.left);
                    editor.Add(b.top);
                    editor.Add(b.right);
                    editor.Add(b.bottom);
                    editor.Add(b.polygon);
                }
            }
        }
        // Prints the digests, so new values can be read from the test output when a run differs.
        std::printf("%s: 0x%016llx, 0x%016llx, 0x%016llx\n", f.path, static_cast<unsigned long long>(cell.value),
                    static_cast<unsigned long long>(cut.value), static_cast<unsigned long long>(editor.value));
        EXPECT_EQ(cell.value, f.cell) << f.path << ": the cell polygons changed";
        EXPECT_EQ(cut.value, f.cut) << f.path << ": the clipped polygons changed";
        EXPECT_EQ(editor.value, f.editor) << f.path << ": the editor's polygons changed";
    }
}

}  // namespace

}  // namespace zel
