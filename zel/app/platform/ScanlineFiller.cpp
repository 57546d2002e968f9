#include "ScanlineFiller.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zel {

namespace {

constexpr int64_t kOne = int64_t{1} << 16;  // one pixel in 16.16
constexpr int64_t kHalf = kOne / 2;

}  // namespace

bool ScanlineFiller::Prepare(std::span<const Point> points, std::span<const int32_t> counts, int32_t width,
                             int32_t height) {
    edges_.clear();
    size_t total = 0;
    for (const int32_t count : counts) {
        if (count < 0 || total + static_cast<size_t>(count) > points.size()) return false;
        total += static_cast<size_t>(count);
    }
    if (total == 0 || width <= 0 || height <= 0) return true;
    // Rows whose centres lie between the highest and the lowest point.
    int32_t minY = points[0].y, maxY = points[0].y, minX = points[0].x, maxX = points[0].x;
    for (size_t i = 1; i < total; ++i) {
        minY = std::min(minY, points[i].y);
        maxY = std::max(maxY, points[i].y);
        minX = std::min(minX, points[i].x);
        maxX = std::max(maxX, points[i].x);
    }
    // With every point in a column of the picture, every edge's position
    // (half a pixel right of its points, stepped by a slope truncated
    // towards zero) stays strictly between the left and the right edge of
    // the picture, where clipping keeps the edge as it is.
    clipColumns_ = minX < 0 || maxX > width - 1;
    top_ = std::max(0, minY);
    bottom_ = std::min(height - 1, maxY - 1);
    if (top_ > bottom_) return true;
    left_ = 0;
    right_ = int64_t{width} * kOne;
    size_t first = 0;
    for (const int32_t count : counts) {
        const Point* p = points.data() + first;
        for (int32_t i = 0; i < count; ++i) AddEdge(p[i], p[i + 1 < count ? i + 1 : 0]);
        first += static_cast<size_t>(count);
    }
    return true;
}

void ScanlineFiller::SortEdges() {
    std::sort(edges_.begin(), edges_.end(), [](const Edge& a, const Edge& b) { return a.top < b.top; });
}

void ScanlineFiller::AddEdge(Point a, Point b) {
    int32_t winding = 1;
    if (a.y > b.y) {
        std::swap(a, b);
        winding = -1;
    }
    // The rows whose centres the edge spans: a.Y <= y + 0.5 < b.Y.
    int32_t top = std::max(top_, a.y);
    int32_t bottom = std::min(bottom_, b.y - 1);
    if (top > bottom) return;
    const int64_t ax = kHalf + int64_t{a.x} * kOne;
    if (a.x == b.x) {
        edges_.push_back(Edge{std::clamp(ax, left_, right_), 0, top, bottom, winding});
        return;
    }
    // The slope is truncated to 16.16 and the edge stepped by it from the
    // centre of its first row, as the raster engine does.
    const double slope = double(b.x - a.x) / double(b.y - a.y);
    const int64_t slopeFixed = static_cast<int64_t>(slope * 65536.0);
    int64_t x = ax + ((slopeFixed * ((int64_t{top} - a.y) * kOne + kHalf)) >> 16);
    if (clipColumns_) {
        if (Clip(x, top, bottom, slopeFixed, left_, winding)) return;
        if (Clip(x, top, bottom, slopeFixed, right_, winding)) return;
    }
    edges_.push_back(Edge{x, slopeFixed, top, bottom, winding});
}

bool ScanlineFiller::Clip(int64_t& x, int32_t& top, int32_t& bottom, int64_t slope, int64_t clipX, int32_t winding) {
    const bool right = clipX == right_;
    if (x == clipX) {
        if ((slope > 0) ^ right) return false;
        edges_.push_back(Edge{clipX, 0, top, bottom, winding});
        return true;
    }
    const int64_t last = x + slope * (bottom - top);
    if (last == clipX) {
        if ((slope < 0) ^ right) return false;
        edges_.push_back(Edge{clipX, 0, top, bottom, winding});
        return true;
    }
    if ((last < clipX) ^ (x < clipX)) {
        // The edge crosses the clip edge: the part outside runs along it.
        const int64_t rows = static_cast<int64_t>(double(clipX - x) / (double(slope) * (1.0 / 65536.0)));
        if ((x < clipX) ^ right) {
            const int32_t height = static_cast<int32_t>((rows + 1) >> 16);
            const int32_t middle = top + height;
            edges_.push_back(Edge{clipX, 0, top, middle, winding});
            if (middle == bottom) return true;
            x += slope * (height + 1);
            top = middle + 1;
        } else {
            const int32_t height = static_cast<int32_t>(rows >> 16);
            const int32_t middle = top + height;
            if (middle != bottom) {
                edges_.push_back(Edge{clipX, 0, middle + 1, bottom, winding});
                bottom = middle;
            }
        }
        return false;
    }
    if ((x < clipX) ^ right) {
        edges_.push_back(Edge{clipX, 0, top, bottom, winding});
        return true;
    }
    return false;
}

bool ScanlineFiller::Fill(std::span<const Point> points, std::span<const int32_t> counts, uint32_t* pixels,
                          int32_t width, int32_t height, std::ptrdiff_t strideInPixels, uint32_t color) {
    if (!Prepare(points, counts, width, height)) return false;
    if (edges_.empty()) return true;
    // The columns the edges reach: an edge's pixel moves one way only, so
    // its ends bound it.
    int64_t first = edges_.front().x, last = first;
    for (const Edge& e : edges_) {
        const int64_t end = e.x + e.slope * (e.bottom - e.top);
        first = std::min({first, e.x, end});
        last = std::max({last, e.x, end});
    }
    const auto firstColumn = static_cast<int32_t>(first >> 16), lastColumn = static_cast<int32_t>(last >> 16);
    if ((int64_t{lastColumn} - firstColumn + 1) * (int64_t{bottom_} - top_ + 1) <= kMaxGridCells) {
        FillByGrid(firstColumn, lastColumn, pixels, width, strideInPixels, color);
        return true;
    }
    SortEdges();
    auto span = [&](int32_t y, int32_t x, int32_t length) {
        std::fill_n(pixels + y * strideInPixels + x, length, color);
    };
    WalkEdges(span);
    return true;
}

void ScanlineFiller::FillByGrid(int32_t first, int32_t last, uint32_t* pixels, int32_t width,
                                std::ptrdiff_t strideInPixels, uint32_t color) {
    const auto columns = static_cast<size_t>(last - first + 1);
    const auto rows = static_cast<size_t>(bottom_ - top_ + 1);
    if (grid_.size() < rows * columns) grid_.resize(rows * columns);
    int32_t* const grid = grid_.data();
    for (const Edge& e : edges_) {
        // Locals: the grid's stores cannot change them.
        int32_t* cell = grid + static_cast<size_t>(e.top - top_) * columns;
        int64_t x = e.x - (int64_t{first} << 16);
        const int64_t slope = e.slope;
        const int32_t winding = e.winding;
        for (int32_t y = e.top, bottom = e.bottom; y <= bottom; ++y) {
            cell[x >> 16] += winding;
            x += slope;
            cell += columns;
        }
    }
    // Columns from width on are never drawn, but their cells are cleared.
    const size_t drawn = static_cast<size_t>(std::max(0, std::min(last, width - 1) - first + 1));
    for (size_t row = 0; row < rows; ++row) {
        int32_t* cell = grid + row * columns;
        uint32_t* out = pixels + (top_ + static_cast<std::ptrdiff_t>(row)) * strideInPixels + first;
        int32_t winding = 0;
        size_t c = 0;
#if defined(__SSE2__)
        // Four columns at a time: the running sums of four cells, the last
        // carried on in every lane.
        const __m128i zero = _mm_setzero_si128();
        const __m128i colour = _mm_set1_epi32(static_cast<int32_t>(color));
        __m128i carry = zero;
        for (; c + 4 <= drawn; c += 4) {
            __m128i sum = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cell + c));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(cell + c), zero);
            sum = _mm_add_epi32(sum, _mm_slli_si128(sum, 4));
            sum = _mm_add_epi32(sum, _mm_slli_si128(sum, 8));
            sum = _mm_add_epi32(sum, carry);
            carry = _mm_shuffle_epi32(sum, _MM_SHUFFLE(3, 3, 3, 3));
            const __m128i outside = _mm_cmpeq_epi32(sum, zero);
            const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + c));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + c),
                             _mm_or_si128(_mm_and_si128(outside, before), _mm_andnot_si128(outside, colour)));
        }
        winding = _mm_cvtsi128_si32(carry);
#endif
        for (; c < drawn; ++c) {
            winding += cell[c];
            cell[c] = 0;
            // Without a branch: the edges of a run are hard to foresee.
            const uint32_t before = out[c];
            out[c] = winding != 0 ? color : before;
        }
        for (size_t rest = drawn; rest < columns; ++rest) cell[rest] = 0;
    }
}

}  // namespace zel
