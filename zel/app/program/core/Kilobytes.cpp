/*
 * Whole kilobytes, rounded down, with a separator before every third digit from the right:
 * 67108864 bytes gives 65536, shown as "65,536 KB".
 */
#include "Kilobytes.h"

#include <cstddef>

namespace zel {

std::string FormatKilobytes(uint64_t bytes, char separator) {
    const std::string digits = std::to_string(bytes / 1024);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += separator;
        out += digits[i];
    }
    return out + " KB";
}

}  // namespace zel
