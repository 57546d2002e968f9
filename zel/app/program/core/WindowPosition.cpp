/*
 * Converts a window's state to and from the comma-separated settings text. NextCommaInteger
 * consumes text as it reads, so ParseWindowPosition takes the fields strictly in order: visible,
 * maximized, then left, top, width and height.
 */
#include "WindowPosition.h"

#include "zel/app/core/WholeNumber.h"

#include <algorithm>

namespace zel {

std::optional<int32_t> NextCommaInteger(std::string& text) {
    if (text.empty() || text.front() == ',') return std::nullopt;
    const std::size_t comma = text.find(',');
    const std::string field = text.substr(0, comma);
    const auto v = ParseWholeNumber(field);
    if (!v) return std::nullopt;
    // Each number is taken once: without a comma the last one is used up.
    text = comma == std::string::npos ? std::string() : text.substr(comma + 1);
    return v;
}

std::string FormatWindowPosition(bool visible, bool maximized, int32_t left, int32_t top, int32_t width, int32_t height,
                                 bool honourMaximized) {
    std::string s = visible ? "1" : "0";
    // A maximized window whose state is honoured is stored without geometry. Otherwise the flag is
    // written as 0: (false, true, 10, 20, 300, 200, false) gives "0,0,10,20,300,200".
    if (maximized && honourMaximized) return s + ",1";
    return s + ",0," + std::to_string(left) + "," + std::to_string(top) + "," + std::to_string(width) + "," +
           std::to_string(height);
}

std::optional<WindowPosition> ParseWindowPosition(std::string text, bool honourMaximized) {
    WindowPosition p;
    const auto visible = NextCommaInteger(text);
    if (!visible) return std::nullopt;
    p.visible = *visible != 0;
    const auto maximized = NextCommaInteger(text);
    if (!maximized) return p;
    if (*maximized != 0 && honourMaximized) {
        p.maximized = true;
        return p;
    }
    for (std::optional<int32_t>* field : {&p.left, &p.top, &p.width, &p.height}) {
        *field = NextCommaInteger(text);
        // Reading stops at the first unreadable field, so later fields stay empty even when they
        // could be read. "1,0,5,oops,300,200" keeps only left.
        if (!*field) break;
    }
    if (p.width) p.width = std::max(*p.width, MinRestoredWidth);
    if (p.height) p.height = std::max(*p.height, MinRestoredHeight);
    return p;
}

}  // namespace zel
