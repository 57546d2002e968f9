// The leading decimal digits of a text as a number (the centre's numeric
// fields are stored as text).
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

namespace sendora::sending {

// 0 when the text starts with no digit; at most INT32_MAX.
inline int32_t LeadingNumber(const std::string& text) {
    int64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        v = std::min<int64_t>(v * 10 + (c - '0'), INT32_MAX);
    }
    return static_cast<int32_t>(v);
}

}  // namespace sendora::sending
