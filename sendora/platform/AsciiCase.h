// Case folding of the ASCII letters only: names and keywords compared
// without regard to case. Other bytes (UTF-8 sequences among them) stay
// as they are, whatever the locale.
#pragma once

#include <string>
#include <string_view>

namespace sendora {

inline std::string LowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace sendora
