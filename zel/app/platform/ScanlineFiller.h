// Fills integer polygons with the non-zero winding rule, antialiasing off,
// setting exactly the pixels Qt's raster engine sets for an aliased
// Qt::WindingFill of the same polygons: a pixel is set when the winding
// number at its centre is not zero. Edge positions are carried the same way
// (16.16 fixed point, stepped row by row from the centre of the first row),
// so that pixels whose centres lie on or next to an edge come out the same.
//
// Plain C++: the caller owns the pixels; one filler may be kept and reused
// so that its buffers are allocated only once.
//
// Two ways to the same pixels. The span form walks the rows with a sorted
// list of the edges that cross each row. The 32-bit form, when the rows and
// columns the edges reach are few (a glyph cell), adds each edge's winding
// into a small grid at the pixel where it crosses each row and sets every
// pixel whose running sum along its row is not zero: no sorting at all. A
// pixel's winding is the sum over the edges at or left of it either way.
#pragma once

#include <cstddef>  // before GlyphTypes.h, which uses size_t

#include "zel/model/GlyphTypes.h"

#include <cstdint>
#include <span>
#include <vector>

namespace zel {

class ScanlineFiller {
public:
    // Fills polygons (counts[i] points each, one after another; each closed
    // from its last point back to its first) clipped to width x height
    // pixels, calling span(y, x, length) for every run of pixels to set,
    // row by row from the top. Returns false when counts do not fit points.
    template <typename SpanSink>
    bool Fill(std::span<const Point> points, std::span<const int32_t> counts, int32_t width, int32_t height,
              SpanSink&& span);

    // The same into 32-bit pixels: row y starts at
    // pixels + y * strideInPixels.
    bool Fill(std::span<const Point> points, std::span<const int32_t> counts, uint32_t* pixels, int32_t width,
              int32_t height, std::ptrdiff_t strideInPixels, uint32_t color);

private:
    struct Edge {
        int64_t x;      // 16.16, shifted by half a pixel: the pixel is x >> 16
        int64_t slope;  // 16.16 per row
        int32_t top;
        int32_t bottom;  // last row, inclusive
        int32_t winding;
    };

    // Grids of at most this many cells take the accumulating path.
    static constexpr int64_t kMaxGridCells = int64_t{1} << 16;

    // Collects the edges, in no particular order; false when counts do not
    // fit points.
    bool Prepare(std::span<const Point> points, std::span<const int32_t> counts, int32_t width, int32_t height);
    void AddEdge(Point a, Point b);
    // Keeps the part of an edge left of (or right of) the clip edge at
    // clipX as a vertical edge there; true when nothing else is left.
    bool Clip(int64_t& x, int32_t& top, int32_t& bottom, int64_t slope, int64_t clipX, int32_t winding);
    void SortEdges();
    // The row by row fill of the prepared edges, sorted by their top rows.
    template <typename SpanSink>
    void WalkEdges(SpanSink& span);
    // The accumulating fill of the prepared edges, whose pixels lie in
    // columns first to last (last may be width, which is never drawn).
    void FillByGrid(int32_t first, int32_t last, uint32_t* pixels, int32_t width, std::ptrdiff_t strideInPixels,
                    uint32_t color);

    std::vector<Edge> edges_;
    // Winding changes per row and column; all zero between fills.
    std::vector<int32_t> grid_;
    std::vector<Edge*> active_;
    int32_t top_ = 0;
    int32_t bottom_ = -1;
    int64_t left_ = 0;
    int64_t right_ = 0;
    // Whether edges can reach past the left or the right edge.
    bool clipColumns_ = true;
};

template <typename SpanSink>
bool ScanlineFiller::Fill(std::span<const Point> points, std::span<const int32_t> counts, int32_t width, int32_t height,
                          SpanSink&& span) {
    if (!Prepare(points, counts, width, height)) return false;
    if (edges_.empty()) return true;
    SortEdges();
    WalkEdges(span);
    return true;
}

template <typename SpanSink>
void ScanlineFiller::WalkEdges(SpanSink& span) {
    active_.clear();
    size_t next = 0;
    for (int32_t y = edges_.front().top; y <= bottom_; ++y) {
        for (; next < edges_.size() && edges_[next].top == y; ++next) active_.push_back(&edges_[next]);
        if (active_.empty()) {
            if (next == edges_.size()) break;
            y = edges_[next].top - 1;
            continue;
        }
        // Mostly in order already from the row before.
        for (size_t i = 1; i < active_.size(); ++i) {
            Edge* e = active_[i];
            size_t j = i;
            for (; j > 0 && e->x < active_[j - 1]->x; --j) active_[j] = active_[j - 1];
            active_[j] = e;
        }
        int32_t x = 0;
        int32_t winding = 0;
        size_t kept = 0;
        for (size_t i = 0; i < active_.size(); ++i) {
            Edge* e = active_[i];
            const int32_t current = static_cast<int32_t>(e->x >> 16);
            if (winding != 0 && current > x) span(y, x, current - x);
            x = current;
            winding += e->winding;
            if (e->bottom != y) {
                e->x += e->slope;
                active_[kept++] = e;
            }
        }
        active_.resize(kept);
    }
}

}  // namespace zel
