#include "OutlineRasterizer.h"

#include "TrueTypeValues.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace zel {

namespace {

// Pixel coordinates are kept well inside 32 bits, so that sums, midpoints
// and cross products of two coordinates cannot overflow.
constexpr double kPixelLimit = 536870912.0;  // 2^29

void DefaultConsistencyHandler(const std::string& text) { std::fprintf(stderr, "zel rasteriser: %s\n", text.c_str()); }

RasterConsistencyHandler consistencyHandler = DefaultConsistencyHandler;

void ReportInconsistency(const std::string& text) {
    if (consistencyHandler) consistencyHandler(text);
}

// Rounds half to even, as RoundHalfEven does in the default rounding mode,
// without a library call: adding 1.5 * 2^52 leaves no bits below the units,
// so the sum is rounded to a whole number the way the hardware rounds.
// Beyond 2^51 that sum would lose the units too; such values go the slow way.
double RoundEven(double v) {
    constexpr double kShift = 6755399441055744.0;                       // 1.5 * 2^52
    if (!(std::fabs(v) < 2251799813685248.0)) return RoundHalfEven(v);  // 2^51; NaN too
    return (v + kShift) - kShift;
}

// Keeps a whole number inside the pixel range; a value that is not a number
// becomes 0.
int32_t ClampWhole(double v) {
    if (std::isnan(v)) return 0;
    return static_cast<int32_t>(std::clamp(v, -kPixelLimit, kPixelLimit));
}

// Rounds half to even and keeps the result inside the pixel range.
int32_t ClampToPixel(double v) { return ClampWhole(RoundEven(v)); }

bool operator==(Point a, Point b) { return a.x == b.x && a.y == b.y; }

Point MidPoint(Point a, Point b) {
    return Point{ClampToPixel((static_cast<double>(a.x) + b.x) / 2.0),
                 ClampToPixel((static_cast<double>(a.y) + b.y) / 2.0)};
}

// The point of the quadratic p0, p1, p2 at t = 0.5.
Point CurveMidPoint(Point p0, Point p1, Point p2) {
    return Point{ClampToPixel(0.25 * p0.x + 0.5 * p1.x + 0.25 * p2.x),
                 ClampToPixel(0.25 * p0.y + 0.5 * p1.y + 0.25 * p2.y)};
}

// The lines a quadratic is flattened into, from the square of its bulge:
// the distance from its control point to its middle.
int CurveSteps(double squaredBulge) {
    const double bulge = std::sqrt(squaredBulge);
    double steps = RoundEven(4.0 * bulge);
    if (steps == 0.0) steps = 1.0;
    steps = std::min(steps + 1.0, static_cast<double>(pixelclip::kMaxCurveSteps));
    return static_cast<int>(steps);
}

// The same looked up for the small whole-pixel bulges of most curves.
constexpr int64_t kSmallBulges = 1024;  // squared

const std::array<uint16_t, kSmallBulges>& SmallBulgeSteps() {
    static const std::array<uint16_t, kSmallBulges> steps = [] {
        std::array<uint16_t, kSmallBulges> s{};
        for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<uint16_t>(CurveSteps(static_cast<double>(i)));
        return s;
    }();
    return steps;
}

int64_t SquaredDistance(Point a, Point b) {
    const int64_t dx = int64_t{a.x} - b.x;
    const int64_t dy = int64_t{a.y} - b.y;
    return dx * dx + dy * dy;
}

}  // namespace

RasterConsistencyHandler SetRasterConsistencyHandler(RasterConsistencyHandler handler) {
    RasterConsistencyHandler previous = consistencyHandler;
    consistencyHandler = handler ? handler : DefaultConsistencyHandler;
    return previous;
}

PixelPlacement PlacementFromComponent(const GlyphComponent& c) {
    PixelPlacement p;
    p.xx = c.xScale;
    p.yy = c.yScale;
    if (c.twoByTwo) {
        p.xy = c.scale10;
        p.yx = c.scale01;
    }
    p.dx = c.dx;
    p.dy = c.dy;
    return p;
}

PixelPlacement CombinePlacements(const PixelPlacement& o, const PixelPlacement& i) {
    PixelPlacement r;
    r.xx = o.xx * i.xx + o.xy * i.yx;
    r.xy = o.xx * i.xy + o.xy * i.yy;
    r.yx = o.yx * i.xx + o.yy * i.yx;
    r.yy = o.yx * i.xy + o.yy * i.yy;
    r.dx = o.xx * i.dx + o.xy * i.dy + o.dx;
    r.dy = o.yx * i.dx + o.yy * i.dy + o.dy;
    return r;
}

namespace pixelclip {

int RegionCode(Point p, const Rect& c) {
    if (p.y <= c.top) {
        if (p.x <= c.left) return 1;
        if (p.x >= c.right) return 3;
        return 2;
    }
    if (p.y >= c.bottom) {
        if (p.x >= c.right) return 5;
        if (p.x <= c.left) return 7;
        return 6;
    }
    if (p.x >= c.right) return 4;
    if (p.x <= c.left) return 8;
    return 0;
}

int ComputeIntersections(Point p, Point q, const Rect& c, Point out[4]) {
    int n = 0;
    auto add = [&](Point s) {
        // Two edges that meet at a corner may both report the crossing
        // near it; after rounding they are one point.
        for (int k = 0; k < n; ++k)
            if (out[k] == s) return;
        out[n++] = s;
    };
    auto between = [](int32_t v, int32_t a, int32_t b) { return (a <= v && v <= b) || (b <= v && v <= a); };
    const double px = p.x, py = p.y, qx = q.x, qy = q.y;
    if (q.x != p.x) {
        for (const int32_t ex : {c.left, c.right}) {
            if (!between(ex, p.x, q.x)) continue;
            const double y = (ex - px) / (qx - px) * (qy - py) + py;
            if (c.top <= y && y <= c.bottom) add(Point{ex, ClampToPixel(y)});
        }
    }
    if (q.y != p.y) {
        for (const int32_t ey : {c.top, c.bottom}) {
            if (!between(ey, p.y, q.y)) continue;
            const double x = (ey - py) / (qy - py) * (qx - px) + px;
            if (c.left < x && x < c.right) add(Point{ClampToPixel(x), ey});
        }
    }
    return n;
}

namespace {

// Corner codes: 1, 3, 5, 7 the corners; 15 and 37 a choice between two.
constexpr int kCornerTable[9][9][3] = {
    // Row 0 is never used: a segment that starts inside always meets an edge.
    {{0}, {0}, {0}, {0}, {0}, {0}, {0}, {0}, {0}},
    {{0}, {1}, {1}, {1, 3}, {1, 3}, {1, 37, 5}, {1, 7}, {1, 7}, {1}},
    {{0}, {1}, {1, 3}, {3}, {3}, {3, 5}, {0}, {1, 7}, {1}},
    {{0}, {3, 1}, {3}, {3}, {3}, {3, 5}, {3, 5}, {3, 15, 7}, {3, 1}},
    {{0}, {3, 1}, {3}, {3}, {3, 5}, {5}, {5}, {5, 7}, {0}},
    {{0}, {5, 37, 1}, {5, 3}, {5, 3}, {5}, {5}, {5}, {5, 7}, {5, 7}},
    {{0}, {7, 1}, {0}, {5, 3}, {5}, {5}, {5, 7}, {7}, {7}},
    {{0}, {7, 1}, {7, 1}, {7, 15, 3}, {7, 5}, {7, 5}, {7}, {7}, {7}},
    {{0}, {1}, {1}, {1, 3}, {0}, {7, 5}, {7}, {7}, {7, 1}},
};

Point Corner(int code, const Rect& c) {
    switch (code) {
        case 1:
            return Point{c.left, c.top};
        case 3:
            return Point{c.right, c.top};
        case 5:
            return Point{c.right, c.bottom};
        default:
            return Point{c.left, c.bottom};
    }
}

// Of two corners, the one on the side of the rectangle that the segment
// passes: the corner nearer to the segment's line. The rectangle lies wholly
// on one side of that line, so the nearer corner is the one the segment goes
// round. The second on a tie.
int NearerCornerToLine(int first, int second, Point p, Point q, const Rect& c) {
    auto distance = [&](int code) {
        const Point k = Corner(code, c);
        const int64_t cross = (int64_t{q.x} - p.x) * (int64_t{k.y} - p.y) - (int64_t{q.y} - p.y) * (int64_t{k.x} - p.x);
        return cross < 0 ? -cross : cross;
    };
    return distance(first) < distance(second) ? first : second;
}

}  // namespace

int GetCorners(int cp, int cq, Point p, Point q, const Rect& c, Point out[3]) {
    if (cp < 1 || cp > 8 || cq < 0 || cq > 8) {
        ReportInconsistency("GetCorners Error " + std::to_string(cp) + " " + std::to_string(cq));
        return -1;
    }
    int n = 0;
    for (const int code : kCornerTable[cp][cq]) {
        if (code == 0) break;
        int corner = code;
        if (code == 15)
            corner = NearerCornerToLine(1, 5, p, q, c);
        else if (code == 37)
            corner = NearerCornerToLine(3, 7, p, q, c);
        out[n++] = Corner(corner, c);
    }
    return n;
}

}  // namespace pixelclip

namespace {

// The buffers the last rasteriser of this thread left behind, empty but with
// their room.
struct SpareBuffers {
    bool filled = false;
    std::vector<Point> srcPoints, midPoints, outPoints;
    std::vector<uint8_t> srcOnCurve, midOnCurve;
    std::vector<int32_t> midContourSizes, midContourSource, outCounts, outPolygonSource;
    // Not the source contour sizes: a handful of values, and keeping their
    // buffer made the glyph editor's builds at large zoom (thousands of
    // curve samples outside the view) two to three times slower, apparently
    // by where the buffers then lie in memory; a fresh one costs nothing.
};

thread_local SpareBuffers spareBuffers;

// Buffers larger than this (in bytes, all together) are not kept.
constexpr size_t kMaxSpareBytes = size_t{1} << 20;

}  // namespace

OutlineRasterizer::OutlineRasterizer(DuplicateRule rule) : rule_(rule) { TakeSpareBuffers(); }

void OutlineRasterizer::TakeSpareBuffers() {
    SpareBuffers& spare = spareBuffers;
    if (!spare.filled) return;
    spare.filled = false;
    srcPoints_.swap(spare.srcPoints);
    midPoints_.swap(spare.midPoints);
    outPoints_.swap(spare.outPoints);
    srcOnCurve_.swap(spare.srcOnCurve);
    midOnCurve_.swap(spare.midOnCurve);
    midContourSizes_.swap(spare.midContourSizes);
    midContourSource_.swap(spare.midContourSource);
    outCounts_.swap(spare.outCounts);
    outPolygonSource_.swap(spare.outPolygonSource);
}

OutlineRasterizer::~OutlineRasterizer() {
    SpareBuffers& spare = spareBuffers;
    if (spare.filled || outPoints_.capacity() == 0) return;
    const size_t bytes = (srcPoints_.capacity() + midPoints_.capacity() + outPoints_.capacity()) * sizeof(Point) +
                         srcOnCurve_.capacity() + midOnCurve_.capacity() +
                         (midContourSizes_.capacity() + midContourSource_.capacity() + outCounts_.capacity() +
                          outPolygonSource_.capacity()) *
                             sizeof(int32_t);
    if (bytes > kMaxSpareBytes) return;
    auto keep = [](auto& mine, auto& spareOne) {
        mine.clear();
        mine.swap(spareOne);
    };
    keep(srcPoints_, spare.srcPoints);
    keep(midPoints_, spare.midPoints);
    keep(outPoints_, spare.outPoints);
    keep(srcOnCurve_, spare.srcOnCurve);
    keep(midOnCurve_, spare.midOnCurve);
    keep(midContourSizes_, spare.midContourSizes);
    keep(midContourSource_, spare.midContourSource);
    keep(outCounts_, spare.outCounts);
    keep(outPolygonSource_, spare.outPolygonSource);
    spare.filled = true;
}

inline Point OutlineRasterizer::ToPixel(double fx, double fy) const {
    // Height / 2 rounds toward zero, as the baseline rule wants.
    const double x = RoundEven(fx) + static_cast<double>(offsetX);
    const double y = static_cast<double>(height / 2) - RoundEven(fy) + static_cast<double>(offsetY);
    return Point{ClampWhole(x), ClampWhole(y)};
}

size_t OutlineRasterizer::AddOutline(std::span<const GlyphPoint> points, std::span<const uint16_t> endPts,
                                     const PixelPlacement& pl) {
    if (endPts.empty()) return 0;
    // Contours take the points up to their end; ends past the points given
    // are cut to them, ends that do not ascend give empty contours.
    size_t used = 0;
    const size_t firstContour = srcContourSizes_.size();
    for (const uint16_t end : endPts) {
        const size_t stop = std::min<size_t>(size_t{end} + 1, points.size());
        const size_t size = stop > used ? stop - used : 0;
        srcContourSizes_.push_back(static_cast<int32_t>(size));
        used += size;
    }
    const size_t before = srcPoints_.size();
    srcPoints_.resize(before + used);
    srcOnCurve_.resize(before + used);
    Point* const out = srcPoints_.data() + before;
    uint8_t* const outOn = srcOnCurve_.data() + before;
    for (size_t i = 0; i < used; ++i) {
        const GlyphPoint& gp = points[i];
        const double x = pl.xx * gp.x + pl.xy * gp.y + pl.dx;
        const double y = pl.yx * gp.x + pl.yy * gp.y + pl.dy;
        out[i] = ToPixel(x * zoomX, y * zoomY);
        outOn[i] = gp.onCurve ? 1 : 0;
    }
    return srcContourSizes_.size() - firstContour;
}

inline void OutlineRasterizer::AddClippedPoint(Point p) {
    const bool polygonEmpty = outPoints_.size() == polygonStart_;
    const bool keepAll = rule_ == DuplicateRule::KeepFirstSegment && firstSegment_;
    if (!polygonEmpty && !keepAll && outPoints_.back() == p) return;
    outPoints_.push_back(p);
}

void OutlineRasterizer::Build() {
    midPoints_.clear();
    midOnCurve_.clear();
    midContourSizes_.clear();
    midContourSource_.clear();
    outPoints_.clear();
    outCounts_.clear();
    outPolygonSource_.clear();
    // Room for the usual case: some implied points, a few points per curve.
    midPoints_.reserve(srcPoints_.size() * 3 / 2 + 8);
    midOnCurve_.reserve(srcPoints_.size() * 3 / 2 + 8);
    outPoints_.reserve(srcPoints_.size() * 4 + 16);

    // Stage 1: implied on-curve points; every contour starts on the curve.
    size_t first = 0;
    for (size_t contour = 0; contour < srcContourSizes_.size(); ++contour) {
        const size_t size = static_cast<size_t>(srcContourSizes_[contour]);
        const size_t begin = first;
        first += size;
        if (size < 3) continue;
        const Point* pts = srcPoints_.data() + begin;
        const uint8_t* on = srcOnCurve_.data() + begin;
        const size_t midBegin = midPoints_.size();
        // At most size + 1 points are appended, each with an implied one
        // before it: room for all, cut to what was written at the end.
        midPoints_.resize(midBegin + 2 * size + 2);
        midOnCurve_.resize(midBegin + 2 * size + 2);
        Point* const midOut = midPoints_.data();
        uint8_t* const midOn = midOnCurve_.data();
        size_t written = midBegin;
        // Between two points off the curve lies an implied one on it.
        bool lastOff = false;
        auto append = [&](Point p, uint8_t onCurve) {
            if (!onCurve && lastOff) {
                midOut[written] = MidPoint(midOut[written - 1], p);
                midOn[written++] = 1;
            }
            midOut[written] = p;
            midOn[written++] = onCurve;
            lastOff = !onCurve;
        };
        size_t walkFrom = 1;
        bool appendFirst = false;
        if (on[0]) {
            append(pts[0], 1);
        } else if (on[1]) {
            append(pts[1], 1);
            walkFrom = 2;
            appendFirst = true;
        } else {
            append(MidPoint(pts[0], pts[1]), 1);
            appendFirst = true;
        }
        for (size_t i = walkFrom; i < size; ++i) append(pts[i], on[i]);
        if (appendFirst) append(pts[0], on[0]);
        midPoints_.resize(written);
        midOnCurve_.resize(written);
        midContourSizes_.push_back(static_cast<int32_t>(midPoints_.size() - midBegin));
        midContourSource_.push_back(static_cast<int32_t>(contour));
    }

    // With every source point inside the rectangle, so is every implied
    // point and every sample of every curve (each a rounded weighted mean of
    // points inside, and the rectangle is convex): each line then adds just
    // its start, and no region needs to be looked at.
    bool inside = !midPoints_.empty();
    if (inside) {
        int32_t minX = midPoints_[0].x, maxX = minX, minY = midPoints_[0].y, maxY = minY;
        for (const Point p : midPoints_) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
        inside = pixelclip::RegionCode(Point{minX, minY}, clipRect) == 0 &&
                 pixelclip::RegionCode(Point{maxX, maxY}, clipRect) == 0;
    }

    // Stage 2: lines and flattened quadratics, clipped.
    size_t midFirst = 0;
    for (size_t contour = 0; contour < midContourSizes_.size(); ++contour) {
        const size_t size = static_cast<size_t>(midContourSizes_[contour]);
        const Point* pts = midPoints_.data() + midFirst;
        const uint8_t* on = midOnCurve_.data() + midFirst;
        midFirst += size;
        polygonStart_ = outPoints_.size();
        firstSegment_ = true;
        auto wrap = [size](size_t k) { return k < size ? k : k - size; };
        if (inside) {
            AddInsideContour(pts, on, size);
        } else {
            for (size_t i = 0; i < size;) {
                const size_t next = wrap(i + 1);
                if (on[next]) {
                    AddClippedLine(pts[i], pts[next]);
                    i += 1;
                } else {
                    AddQuadraticCurve(pts[i], pts[next], pts[wrap(i + 2)]);
                    i += 2;
                }
                firstSegment_ = false;
            }
        }
        const size_t count = outPoints_.size() - polygonStart_;
        if (count < 3) {
            outPoints_.resize(polygonStart_);
        } else {
            outCounts_.push_back(static_cast<int32_t>(count));
            outPolygonSource_.push_back(midContourSource_[contour]);
        }
    }
}

void OutlineRasterizer::AddClippedLine(Point p, Point q) {
    AddClippedLine(p, q, pixelclip::RegionCode(p, clipRect), pixelclip::RegionCode(q, clipRect));
}

void OutlineRasterizer::AddClippedLine(Point p, Point q, int cp, int cq) {
    if (cp == 0 && cq == 0) {
        AddClippedPoint(p);
        return;
    }
    Point hits[4];
    int n = cp != cq ? pixelclip::ComputeIntersections(p, q, clipRect, hits) : 0;
    if (n > 2) {
        ReportInconsistency("ComputeIntersections  numberof.. " + std::to_string(n) + "  P1:(" + std::to_string(p.x) +
                            "," + std::to_string(p.y) + ") P2:(" + std::to_string(q.x) + "," + std::to_string(q.y) +
                            ") LT:(" + std::to_string(clipRect.left) + "," + std::to_string(clipRect.top) + ") RB:(" +
                            std::to_string(clipRect.right) + "," + std::to_string(clipRect.bottom));
        // Keep the two that lie farthest apart along the segment.
        auto byDistance = [&](Point a, Point b) { return SquaredDistance(p, a) < SquaredDistance(p, b); };
        const auto [nearest, farthest] = std::minmax_element(hits, hits + n, byDistance);
        const Point first = *nearest, last = *farthest;
        hits[0] = first;
        hits[1] = last;
        n = 2;
    }
    // A start inside always contributes itself. A start in a corner region
    // stands for that corner: without it, a segment that left the rectangle
    // towards a corner and the next one that comes back in past it would be
    // joined straight across the rectangle, cutting the corner off.
    if (cp == 0)
        AddClippedPoint(p);
    else if (n > 0 && cp % 2 == 1)
        AddClippedPoint(pixelclip::Corner(cp, clipRect));
    if (n == 1) {
        AddClippedPoint(hits[0]);
    } else if (n == 2) {
        // Nearer to p first; at equal distance the second found first.
        if (SquaredDistance(p, hits[0]) < SquaredDistance(p, hits[1])) {
            AddClippedPoint(hits[0]);
            AddClippedPoint(hits[1]);
        } else {
            AddClippedPoint(hits[1]);
            AddClippedPoint(hits[0]);
        }
    } else if (cp != 0) {
        Point corners[3];
        const int k = pixelclip::GetCorners(cp, cq, p, q, clipRect, corners);
        for (int i = 0; i < k; ++i) AddClippedPoint(corners[i]);
    }
}

inline int OutlineRasterizer::CurveStepCount(Point p0, Point p1, Point p2) {
    const Point m = CurveMidPoint(p0, p1, p2);
    const int64_t dx = int64_t{m.x} - p1.x, dy = int64_t{m.y} - p1.y;
    if (const int64_t squared = dx * dx + dy * dy; squared < kSmallBulges)
        return SmallBulgeSteps()[static_cast<size_t>(squared)];
    const double mx = static_cast<double>(m.x) - p1.x, my = static_cast<double>(m.y) - p1.y;
    return CurveSteps(mx * mx + my * my);
}

inline void OutlineRasterizer::AddInsideCurve(Point p0, Point p1, Point p2, int n) {
    AddClippedPoint(p0);
    for (int k = 1; k < n; ++k) {
        const double t = static_cast<double>(k) / n;
        const double s = 1.0 - t;
        const double a = s * s, b = 2.0 * t * s, c = t * t;
        AddClippedPoint(Point{static_cast<int32_t>(RoundEven(a * p0.x + b * p1.x + c * p2.x)),
                              static_cast<int32_t>(RoundEven(a * p0.y + b * p1.y + c * p2.y))});
    }
}

void OutlineRasterizer::AddInsideContour(const Point* pts, const uint8_t* on, size_t size) {
    // The same points AddClippedPoint would add, written through a local
    // cursor into room made ahead.
    const size_t start = outPoints_.size();
    const size_t slack = size + 16;
    outPoints_.resize(start + slack);
    Point* out = outPoints_.data();
    size_t w = start;
    size_t limit = outPoints_.size();
    auto makeRoom = [&](size_t more) {
        if (limit - w >= more) return;
        outPoints_.resize(w + more + slack);
        out = outPoints_.data();
        limit = outPoints_.size();
    };
    // Adds p unless it equals the point before it in the polygon; with keep,
    // always. Without branches: whether two points are equal is hard to
    // foresee. The first point (pts[0]) differs from the starting value.
    auto bits = [](Point p) { return uint64_t{static_cast<uint32_t>(p.x)} << 32 | static_cast<uint32_t>(p.y); };
    uint64_t lastBits = ~bits(pts[0]);
    auto add = [&](Point p, bool keep) {
        out[w] = p;
        const uint64_t pBits = bits(p);
        w += static_cast<size_t>(keep | (pBits != lastBits));
        lastBits = pBits;
    };
    const bool keepFirstSegment = rule_ == DuplicateRule::KeepFirstSegment;
    bool first = true;
    for (size_t i = 0; i < size;) {
        const bool keep = first && keepFirstSegment;
        first = false;
        const size_t next = i + 1 < size ? i + 1 : i + 1 - size;
        if (on[next]) {
            makeRoom(1);
            add(pts[i], keep);
            i += 1;
            continue;
        }
        const size_t after = i + 2 < size ? i + 2 : i + 2 - size;
        const Point p0 = pts[i], p1 = pts[next], p2 = pts[after];
        const int n = CurveStepCount(p0, p1, p2);
        makeRoom(static_cast<size_t>(n));
        add(p0, keep);
        for (int k = 1; k < n; ++k) {
            const double t = static_cast<double>(k) / n;
            const double s = 1.0 - t;
            const double a = s * s, b = 2.0 * t * s, c = t * t;
            add(Point{static_cast<int32_t>(RoundEven(a * p0.x + b * p1.x + c * p2.x)),
                      static_cast<int32_t>(RoundEven(a * p0.y + b * p1.y + c * p2.y))},
                keep);
        }
        i += 2;
    }
    outPoints_.resize(w);
}

void OutlineRasterizer::AddQuadraticCurve(Point p0, Point p1, Point p2) {
    // A curve lies inside the triangle of its three points, and every region
    // is convex: with all three in one outside region, so is every sample,
    // and of all the curve's lines only the first would be clipped. Clipping
    // the chord instead gives the same corners without the samples.
    const int code0 = pixelclip::RegionCode(p0, clipRect);
    if (code0 != 0 && code0 == pixelclip::RegionCode(p1, clipRect) && code0 == pixelclip::RegionCode(p2, clipRect)) {
        AddClippedLine(p0, p2, code0, pixelclip::RegionCode(p2, clipRect));
        return;
    }
    const int n = CurveStepCount(p0, p1, p2);

    // With all three inside, so is every sample (a rounded weighted mean of
    // the three), and each of the curve's lines adds just its start.
    if (code0 == 0 && pixelclip::RegionCode(p1, clipRect) == 0 && pixelclip::RegionCode(p2, clipRect) == 0) {
        AddInsideCurve(p0, p1, p2, n);
        return;
    }

    Point previous = p0;
    int previousCode = code0;
    for (int k = 1; k <= n; ++k) {
        const double t = static_cast<double>(k) / n;
        const double s = 1.0 - t;
        const double a = s * s, b = 2.0 * t * s, c = t * t;
        // A weighted mean of three pixel points: no range check needed.
        const Point point = k == n ? p2
                                   : Point{static_cast<int32_t>(RoundEven(a * p0.x + b * p1.x + c * p2.x)),
                                           static_cast<int32_t>(RoundEven(a * p0.y + b * p1.y + c * p2.y))};
        const int code = pixelclip::RegionCode(point, clipRect);
        if (k == 1 || code == 0 || code != previousCode) AddClippedLine(previous, point, previousCode, code);
        previous = point;
        previousCode = code;
    }
}

void GlyphRasterizer::AddGlyphOutline(std::span<const GlyphPoint> points, std::span<const uint16_t> endPts,
                                      const GlyphComponent& component, size_t contours) {
    AddGlyphOutline(points, endPts, PlacementFromComponent(component), contours);
}

void GlyphRasterizer::AddGlyphOutline(std::span<const GlyphPoint> points, std::span<const uint16_t> endPts,
                                      const PixelPlacement& placement, size_t contours) {
    AddOutline(points, endPts.first(std::min(contours, endPts.size())), placement);
}

int32_t GlyphRasterizer::BuildPolygons() {
    Build();
    return PolygonCount();
}

void EditorRasterizer::AddGlyphOutline(std::span<const GlyphPoint> points, std::span<const uint16_t> endPts,
                                       size_t contours) {
    endPts = endPts.first(std::min(contours, endPts.size()));
    if (endPts.empty()) return;
    const size_t before = srcPoints_.size();
    AddOutline(points, endPts, PixelPlacement{});
    const size_t added = srcPoints_.size() - before;
    for (size_t i = 0; i < added; ++i) {
        const double x = points[i].x, y = points[i].y;
        if (!hasPoint_) {
            fontBounds = Rect{ClampToPixel(x), ClampToPixel(y), ClampToPixel(x), ClampToPixel(y)};
            hasPoint_ = true;
            continue;
        }
        if (x < fontBounds.left) fontBounds.left = ClampToPixel(x);
        if (x > fontBounds.right) fontBounds.right = ClampToPixel(x);
        if (y < fontBounds.top) fontBounds.top = ClampToPixel(y);
        if (y > fontBounds.bottom) fontBounds.bottom = ClampToPixel(y);
    }
}

int32_t EditorRasterizer::BuildPolygons() {
    Build();

    // Per-contour rectangles over the contours that reached stage 2; an
    // off-curve point counts by the point of its curve at t = 0.5.
    contourBounds.assign(srcContourSizes_.size(), ContourBox{});
    keptContourCount = static_cast<int32_t>(midContourSizes_.size());
    size_t first = 0;
    for (size_t k = 0; k < midContourSizes_.size(); ++k) {
        const size_t size = static_cast<size_t>(midContourSizes_[k]);
        const Point* pts = midPoints_.data() + first;
        const uint8_t* on = midOnCurve_.data() + first;
        first += size;
        ContourBox r;
        r.left = r.right = pts[0].x;
        r.top = r.bottom = pts[0].y;
        for (size_t i = 0; i < size; ++i) {
            Point p = pts[i];
            if (!on[i]) p = CurveMidPoint(pts[(i + size - 1) % size], p, pts[(i + 1) % size]);
            r.left = std::min(r.left, p.x);
            r.right = std::max(r.right, p.x);
            r.top = std::min(r.top, p.y);
            r.bottom = std::max(r.bottom, p.y);
        }
        r.polygon = static_cast<int32_t>(k + 1);
        contourBounds[static_cast<size_t>(midContourSource_[k])] = r;
    }

    polygonContours.clear();
    polygonContours.reserve(outPolygonSource_.size());
    for (const int32_t source : outPolygonSource_) polygonContours.push_back(static_cast<uint16_t>(source + 1));
    return PolygonCount();
}

}  // namespace zel
