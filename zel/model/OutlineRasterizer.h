// Rasterisers: TrueType outlines in font units to polygons of integer pixel
// coordinates, clipped to a rectangle, ready for a non-zero winding fill.
//
// Both classes share one core: the transform to pixels, the implied on-curve
// points (stage 1), the flattening of quadratics and the clipping of every
// line against the rectangle (stage 2). GlyphRasterizer places each outline
// with a component record and serves the glyph list; the glyph editor's
// EditorRasterizer adds per-contour bounds, the contour of every
// polygon and the outline's bounds in font units.
//
// One object serves one drawing: create it, set the public settings, add
// outlines, build the polygons, fill them. The polygons stay owned by the
// object and remain valid until the next build or the object's destruction.
// A rasteriser hands its (emptied) buffers on to the next one its thread
// creates, so that drawing one glyph after another allocates nothing.
#pragma once

#include <cstddef>  // before GlyphTypes.h, which uses size_t

#include "GlyphTypes.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zel {

// An affine placement of an outline in font units:
// x' = xx * x + xy * y + dx, y' = yx * x + yy * y + dy.
struct PixelPlacement {
    double xx = 1.0;
    double xy = 0.0;
    double yx = 0.0;
    double yy = 1.0;
    double dx = 0.0;
    double dy = 0.0;
};

// The placement a component record describes. With twoByTwo the record's
// four terms form the matrix (x' = xScale x + scale10 y, y' = scale01 x +
// yScale y); otherwise only the two scales apply.
PixelPlacement PlacementFromComponent(const GlyphComponent& component);
// outer after inner: the placement of a component's outline inside a
// component that is itself placed by outer.
PixelPlacement CombinePlacements(const PixelPlacement& outer, const PixelPlacement& inner);

// Geometry that exact arithmetic never produces (three intersections of a
// line with the rectangle, a corner lookup from inside) is reported here.
// It is never shown as a message box: drawing must not open windows. The
// default handler writes the text to stderr; tests install their own.
using RasterConsistencyHandler = void (*)(const std::string& text);
RasterConsistencyHandler SetRasterConsistencyHandler(RasterConsistencyHandler handler);

// The clipping building blocks, open for tests.
namespace pixelclip {

// Region of p against clip: 0 inside, 1 top left, 2 top, 3 top right,
// 4 right, 5 bottom right, 6 bottom, 7 bottom left, 8 left.
int RegionCode(Point p, const Rect& clip);

// Intersections of the segment p-q with the rectangle's edges, rounded to
// pixels, equal ones merged. Writes at most 4 points and returns the count.
int ComputeIntersections(Point p, Point q, const Rect& clip, Point out[4]);

// The corners that stand for a segment from region cp to region cq that does
// not touch the rectangle (at most 3). Returns the count, or -1 (and reports
// it) when cp is not an outside region.
int GetCorners(int cp, int cq, Point p, Point q, const Rect& clip, Point out[3]);

// Upper bound on the lines one quadratic is flattened into.
inline constexpr int kMaxCurveSteps = 1024;

}  // namespace pixelclip

// The shared machinery; not used on its own.
class OutlineRasterizer {
public:
    // Pixels per font unit, horizontally and vertically.
    double zoomX = 1.0;
    double zoomY = 1.0;
    // The baseline lies at height / 2 (rounded toward zero) + offsetY.
    // width is kept for the caller.
    int32_t width = 0;
    int32_t height = 0;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    // In pixels, y growing downwards.
    Rect clipRect{};

    // The polygons of the last build: Counts()[i] points of Points() each.
    std::span<const Point> Points() const { return outPoints_; }
    std::span<const int32_t> Counts() const { return outCounts_; }
    int32_t PolygonCount() const { return static_cast<int32_t>(outCounts_.size()); }

    ~OutlineRasterizer();
    OutlineRasterizer(const OutlineRasterizer&) = default;
    OutlineRasterizer(OutlineRasterizer&&) = default;
    OutlineRasterizer& operator=(const OutlineRasterizer&) = default;
    OutlineRasterizer& operator=(OutlineRasterizer&&) = default;

protected:
    enum class DuplicateRule {
        // Equal consecutive points are dropped except inside the first
        // segment (line or curve) of a contour.
        KeepFirstSegment,
        // Equal consecutive points are dropped except the first point of a
        // polygon.
        KeepFirstPoint,
    };
    explicit OutlineRasterizer(DuplicateRule rule);

    // Appends one outline: contour ends are checked against the points
    // given; a contour whose end does not come after the previous one gets no
    // points. Returns the number of contours appended.
    size_t AddOutline(std::span<const GlyphPoint> points, std::span<const uint16_t> endPts,
                      const PixelPlacement& placement);
    // Both stages; fills the output arrays.
    void Build();

    // Source points: transformed outline points and their contours.
    std::vector<Point> srcPoints_;
    std::vector<uint8_t> srcOnCurve_;
    std::vector<int32_t> srcContourSizes_;

    // Contours with the implied points, each starting on the curve.
    std::vector<Point> midPoints_;
    std::vector<uint8_t> midOnCurve_;
    std::vector<int32_t> midContourSizes_;
    std::vector<int32_t> midContourSource_;  // 0-based source contour of each

    // Output polygons and the source contour each was built from (0-based).
    std::vector<Point> outPoints_;
    std::vector<int32_t> outCounts_;
    std::vector<int32_t> outPolygonSource_;

private:
    Point ToPixel(double fx, double fy) const;
    void AddClippedPoint(Point p);
    void AddClippedLine(Point p, Point q);
    // The same given the region codes of p and q.
    void AddClippedLine(Point p, Point q, int cp, int cq);
    void TakeSpareBuffers();
    void AddQuadraticCurve(Point p0, Point p1, Point p2);
    // The lines a quadratic is flattened into.
    static int CurveStepCount(Point p0, Point p1, Point p2);
    // A quadratic whose three points lie inside the rectangle, in n lines.
    void AddInsideCurve(Point p0, Point p1, Point p2, int n);
    // A whole contour whose points all lie inside the rectangle.
    void AddInsideContour(const Point* pts, const uint8_t* on, size_t size);

    DuplicateRule rule_;
    bool firstSegment_ = false;
    size_t polygonStart_ = 0;
};

// The outline rasteriser of the glyph list.
class GlyphRasterizer : public OutlineRasterizer {
public:
    GlyphRasterizer() : OutlineRasterizer(DuplicateRule::KeepFirstSegment) {}

    // Appends one outline placed by component. Nothing is added without
    // contour ends. contours is the number of contours; ends beyond
    // endPts.size() are not read.
    void AddGlyphOutline(std::span<const GlyphPoint> points, std::span<const uint16_t> endPts,
                         const GlyphComponent& component, size_t contours);
    // The same with a placement combined from several component records.
    void AddGlyphOutline(std::span<const GlyphPoint> points, std::span<const uint16_t> endPts,
                         const PixelPlacement& placement, size_t contours);

    // Builds the polygons from everything added so far and returns their
    // number (a second call rebuilds them from the same outlines).
    int32_t BuildPolygons();
};

// Per-contour pixel rectangle of the glyph editor; polygon is the contour's
// number among the contours with at least 3 points (from 1), 0 with an
// all-zero rectangle for a contour that has fewer.
struct ContourBox {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int32_t polygon = 0;
};

// The glyph editor's rasteriser: one simple glyph without placement.
class EditorRasterizer : public OutlineRasterizer {
public:
    EditorRasterizer() : OutlineRasterizer(DuplicateRule::KeepFirstPoint) {}

    // Appends the outline and widens fontBounds. Nothing is added without
    // contour ends.
    void AddGlyphOutline(std::span<const GlyphPoint> points, std::span<const uint16_t> endPts, size_t contours);

    // Builds the polygons, contourBounds and polygonContours; returns the
    // number of polygons.
    int32_t BuildPolygons();

    // Bounds of the added points in font units (left = xMin, top = yMin,
    // right = xMax, bottom = yMax), each rounded half to even; all zero while
    // no point has been added.
    Rect fontBounds{};
    // One record per contour of the outline, in contour order.
    std::vector<ContourBox> contourBounds;
    // Entry k is the 1-based contour that output polygon k was built from.
    std::vector<uint16_t> polygonContours;
    // Contours that reached stage 2 of the last build.
    int32_t keptContourCount = 0;

private:
    bool hasPoint_ = false;
};

}  // namespace zel
