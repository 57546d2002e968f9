// Where the main window opens: at its stored place, unless that place would
// leave most of it off every screen (a smaller screen, a screen that is gone);
// then where it is wholly visible.
#pragma once

#include <cstdint>
#include <span>

namespace sendora::ui {

// A rectangle in pixels of the virtual desktop: left and top edge, width and height.
struct ScreenRect {
    int32_t left = 0, top = 0, width = 0, height = 0;

    bool operator==(const ScreenRect&) const = default;
};

struct PlacePoint {
    int32_t left = 0, top = 0;

    bool operator==(const PlacePoint&) const = default;
};

// The top-left corner the window (its frame, at its stored place) gets on
// the screens' usable areas. It stays where it is when at least half of it
// lies on one screen; otherwise it goes where WhollyOnScreens puts it. With
// no screens it stays.
PlacePoint PlaceOnScreens(const ScreenRect& window, std::span<const ScreenRect> screens);

// The top-left corner that puts the window wholly on the screen that shows
// most of it (with none, the screen nearest to it, the first of equals),
// moved as little as it takes; a window larger than the screen gets the
// screen's top-left corner, so that its title and menus are there. With no
// screens it stays.
PlacePoint WhollyOnScreens(const ScreenRect& window, std::span<const ScreenRect> screens);

}  // namespace sendora::ui
