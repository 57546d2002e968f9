// Points as text for test failure messages: "(x,y)(x,y)...".
#pragma once

#include "zel/model/GlyphTypes.h"

#include <string>
#include <vector>

namespace zel {

inline std::string ShowPoints(const std::vector<Point>& points) {
    std::string s;
    for (const Point p : points) {
        s += '(';
        s += std::to_string(p.x);
        s += ',';
        s += std::to_string(p.y);
        s += ')';
    }
    return s;
}

}  // namespace zel
