// Where new child windows go in the main window's area: cascaded, or a
// glyph editor in the largest part the font windows leave free.
#pragma once

#include <cstdint>
#include <vector>

namespace zel {

// Top-left corner of the n-th (0-based) new window of the given size in an
// area: each one step further down and right, starting again at the top
// left where the window would reach past the area. A window larger than
// the area goes to the top left.
struct WindowOrigin {
    int32_t x = 0, y = 0;
};
WindowOrigin CascadeOrigin(int32_t n, int32_t step, int32_t width, int32_t height, int32_t areaWidth,
                           int32_t areaHeight);

// The largest rectangle of an area (areaWidth x areaHeight, from 0, 0) that
// none of the taken rectangles covers; empty when they cover it all.
struct AreaRect {
    int32_t x = 0, y = 0, width = 0, height = 0;
    bool operator==(const AreaRect&) const = default;
};
AreaRect LargestFreeRect(int32_t areaWidth, int32_t areaHeight, const std::vector<AreaRect>& taken);

// Where the n-th (0-based) glyph editor opens in an area: in the largest
// part that the font windows leave free, as large as that part, each
// further one a step down and right (and so a step smaller), starting
// again once a quarter of the part is used up. The free part serves when
// it is at least as large as the usual size (width x height) and at least
// half as wide and half as high; else the editor opens at the usual size,
// cascaded over the whole area (CascadeOrigin).
AreaRect NewEditorRect(int32_t n, int32_t step, int32_t width, int32_t height, int32_t areaWidth, int32_t areaHeight,
                       const std::vector<AreaRect>& fontWindows);

}  // namespace zel
