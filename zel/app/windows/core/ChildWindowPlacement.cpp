/*
 * Works out where new child windows open in the main window's area, in area coordinates from 0, 0.
 * LargestFreeRect finds the biggest rectangle the font windows leave uncovered by trying every
 * rectangle whose sides lie on candidate edges. NewEditorRect cascades a glyph editor inside that
 * free part with CascadeOrigin, and falls back to CascadeOrigin over the whole area when the part
 * is too small.
 */
#include "ChildWindowPlacement.h"

#include <algorithm>

namespace zel {

AreaRect LargestFreeRect(int32_t areaWidth, int32_t areaHeight, const std::vector<AreaRect>& taken) {
    if (areaWidth <= 0 || areaHeight <= 0) return {};
    // A largest free rectangle has each side on the area's edge or on an
    // edge of a taken rectangle: try every such choice.
    std::vector<int32_t> xs = {0, areaWidth}, ys = {0, areaHeight};
    std::vector<AreaRect> inside;
    for (const AreaRect& t : taken) {
        // Taken rectangles are clipped to the area; one that ends up empty, being wholly outside
        // or zero-sized, adds no candidate edges and is never tested.
        const int32_t l = std::clamp(t.x, 0, areaWidth), r = std::clamp(t.x + t.width, 0, areaWidth);
        const int32_t top = std::clamp(t.y, 0, areaHeight), b = std::clamp(t.y + t.height, 0, areaHeight);
        if (l >= r || top >= b) continue;
        inside.push_back({l, top, r - l, b - top});
        xs.insert(xs.end(), {l, r});
        ys.insert(ys.end(), {top, b});
    }
    // Sorting and removing duplicates keeps the bottoms ascending, which the early break below
    // depends on.
    for (auto* v : {&xs, &ys}) {
        std::sort(v->begin(), v->end());
        v->erase(std::unique(v->begin(), v->end()), v->end());
    }
    auto free = [&inside](int32_t l, int32_t t, int32_t r, int32_t b) {
        for (const AreaRect& o : inside)
            if (o.x < r && l < o.x + o.width && o.y < b && t < o.y + o.height) return false;
        return true;
    };
    AreaRect best;
    int64_t bestArea = 0;
    // Example: area 100 x 100 with one window {0, 0, 50, 100} gives xs {0, 50, 100} and ys {0,
    // 100}; the spans 0..50 and 0..100 meet the window, so the result is {50, 0, 50, 100}, area
    // 5000.
    for (size_t i = 0; i < xs.size(); ++i)
        for (size_t j = i + 1; j < xs.size(); ++j)
            for (size_t k = 0; k < ys.size(); ++k)
                for (size_t m = k + 1; m < ys.size(); ++m) {
                    const int64_t area = int64_t{xs[j] - xs[i]} * (ys[m] - ys[k]);
                    // Only a strictly larger area replaces the best, so among equal areas the
                    // first one found is kept.
                    if (area <= bestArea) continue;
                    // A larger bottom only grows the rectangle: once it
                    // meets a window, so do all below it.
                    if (!free(xs[i], ys[k], xs[j], ys[m])) break;
                    best = {xs[i], ys[k], xs[j] - xs[i], ys[m] - ys[k]};
                    bestArea = area;
                }
    return best;
}

AreaRect NewEditorRect(int32_t n, int32_t step, int32_t width, int32_t height, int32_t areaWidth, int32_t areaHeight,
                       const std::vector<AreaRect>& fontWindows) {
    const AreaRect free = LargestFreeRect(areaWidth, areaHeight, fontWindows);
    // Example: a free part of 400 x 300 for a usual 300 x 200 passes (120000 >= 60000, 400 >= 150,
    // 300 >= 100); with step 20, CascadeOrigin sees a 300 x 225 window in 400 x 300, giving 4
    // places, so n = 5 opens at {free.x + 20, free.y + 20, 380, 280}.
    if (step > 0 && n >= 0 && int64_t{free.width} * free.height >= int64_t{width} * height && free.width >= width / 2 &&
        free.height >= height / 2) {
        const WindowOrigin o =
            CascadeOrigin(n, step, free.width - free.width / 4, free.height - free.height / 4, free.width, free.height);
        // Width and height shrink by the offset, so each editor ends at the free part's right and
        // bottom edges.
        return {free.x + o.x, free.y + o.y, free.width - o.x, free.height - o.y};
    }
    const WindowOrigin o = CascadeOrigin(n, step, width, height, areaWidth, areaHeight);
    return {o.x, o.y, width, height};
}

WindowOrigin CascadeOrigin(int32_t n, int32_t step, int32_t width, int32_t height, int32_t areaWidth,
                           int32_t areaHeight) {
    // A non-positive step or negative n puts every window at the top left, which also keeps the
    // modulo below from dividing by zero.
    if (step <= 0 || n < 0) return {};
    // Places that keep the whole window in the area, along each axis.
    const auto places = [step](int32_t size, int32_t area) { return size > area ? 1 : (area - size) / step + 1; };
    const int32_t k = std::min(places(width, areaWidth), places(height, areaHeight));
    const int32_t offset = (n % k) * step;
    return {offset, offset};
}

}  // namespace zel
