// A window's position and state as the settings keep it: a comma-separated
// list of numbers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zel {

// Takes the next number of a comma-separated list from text and removes it
// with its comma. Nothing when text is empty, starts with a comma or its
// first field is not a whole number (text then stays as it was).
std::optional<int32_t> NextCommaInteger(std::string& text);

struct WindowPosition {
    bool visible = true;
    bool maximized = false;
    // Each one only when it could be read.
    std::optional<int32_t> left, top, width, height;
};
// "V,1" or "V,0,Left,Top,Width,Height".
std::string FormatWindowPosition(bool visible, bool maximized, int32_t left, int32_t top, int32_t width, int32_t height,
                                 bool honourMaximized);
// Nothing when not even the first number can be read.
std::optional<WindowPosition> ParseWindowPosition(std::string text, bool honourMaximized);
// A restored window is never smaller than this.
inline constexpr int32_t MinRestoredWidth = 120;
inline constexpr int32_t MinRestoredHeight = 80;

}  // namespace zel
