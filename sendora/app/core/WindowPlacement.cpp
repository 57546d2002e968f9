/*
 * Measures how a window rectangle lies against the screen rectangles and picks the window's
 * top-left corner. PlaceOnScreens keeps the stored corner when one screen shows at least half of
 * the window; otherwise it hands over to WhollyOnScreens. That function picks a screen by shared
 * area, or by distance when no screen shares any, and clamps each axis into it with Within. Sums
 * and products are taken in 64 bits, since a width times a height of 32-bit values can overflow 32
 * bits.
 */
#include "WindowPlacement.h"

#include <algorithm>

namespace sendora::ui {

namespace {

int64_t Overlap(int64_t a, int64_t aLength, int64_t b, int64_t bLength) {
    // The length two ranges share; 0 when they lie apart or only touch.
    return std::max<int64_t>(0, std::min(a + aLength, b + bLength) - std::max(a, b));
}

int64_t SharedArea(const ScreenRect& a, const ScreenRect& b) {
    return Overlap(a.left, a.width, b.left, b.width) * Overlap(a.top, a.height, b.top, b.height);
}

// How far the edge range [a, a + aLength) lies outside [b, b + bLength).
int64_t Gap(int64_t a, int64_t aLength, int64_t b, int64_t bLength) {
    if (a + aLength <= b) return b - (a + aLength);
    if (b + bLength <= a) return a - (b + bLength);
    return 0;
}

int64_t SquaredDistance(const ScreenRect& window, const ScreenRect& screen) {
    const int64_t dx = Gap(window.left, window.width, screen.left, screen.width);
    const int64_t dy = Gap(window.top, window.height, screen.top, screen.height);
    return dx * dx + dy * dy;
}

// The edge that puts [at, at + length) inside [from, from + room): as little
// a move as it takes; the start of the room when it is too small.
int32_t Within(int32_t at, int32_t length, int32_t from, int32_t room) {
    const int64_t last = int64_t{from} + room - length;
    // A window as long as the room or longer gets the room's start. With at 1900, length 800 and
    // room 0 to 1920, last is 1120, so the edge moves to 1120.
    if (last <= from) return from;
    return static_cast<int32_t>(std::clamp<int64_t>(at, from, last));
}

}  // namespace

PlacePoint PlaceOnScreens(const ScreenRect& window, std::span<const ScreenRect> screens) {
    // Sizes of zero or less count as 1, so whole is positive. An 800 by 600 window needs 240000
    // shared pixels on one screen to stay where it is.
    const int64_t whole = int64_t{std::max(window.width, 1)} * std::max(window.height, 1);
    for (const ScreenRect& s : screens)
        if (2 * SharedArea(window, s) >= whole) return {window.left, window.top};
    return WhollyOnScreens(window, screens);
}

PlacePoint WhollyOnScreens(const ScreenRect& window, std::span<const ScreenRect> screens) {
    if (screens.empty()) return {window.left, window.top};
    const ScreenRect* best = nullptr;
    int64_t bestArea = 0;
    for (const ScreenRect& s : screens) {
        const int64_t area = SharedArea(window, s);
        // Strictly greater keeps the first of equal screens.
        if (area > bestArea) {
            best = &s;
            bestArea = area;
        }
    }
    // No screen shares any area with the window, so the screen with the smallest squared gap is
    // taken; screens is not empty here, so best is set.
    if (!best) {
        int64_t nearest = -1;
        for (const ScreenRect& s : screens) {
            const int64_t d = SquaredDistance(window, s);
            if (nearest < 0 || d < nearest) {
                best = &s;
                nearest = d;
            }
        }
    }
    return {Within(window.left, window.width, best->left, best->width),
            Within(window.top, window.height, best->top, best->height)};
}

}  // namespace sendora::ui
