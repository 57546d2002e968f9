/*
 * Checks and corrects the Insert dialog's glyph count, and refuses insertions that would take the
 * font past 65535 glyphs.
 */
#include "InsertCount.h"

#include "zel/app/core/WholeNumber.h"

#include <algorithm>

namespace zel {

Result<int32_t> ParseInsertCount(const std::string& text) {
    const auto v = ParseWholeNumber(text);
    if (!v || *v < 1 || *v > MaxInsertCount)
        return Fail("Please enter a number of glyphs from 1 to " + std::to_string(MaxInsertCount) + ".");
    return *v;
}

int32_t LeaveInsertCountField(const std::string& text, int32_t remembered) {
    const auto v = ParseWholeNumber(text);
    // Text outside the 16-bit range falls back on the remembered count. Other numbers are clamped,
    // so "20000" gives 10000 and "0" gives 1.
    if (!v || *v < -32768 || *v > 32767) return remembered;
    return std::clamp(*v, int32_t{1}, MaxInsertCount);
}

Result<void> CheckInsertTotal(int32_t glyphCount, int32_t count, int32_t places) {
    // The total is computed in 64 bits. For example, 65000 glyphs plus 100 at 6 places is 65600,
    // which is refused.
    const int64_t total = int64_t{glyphCount} + int64_t{count} * std::max(places, 1);
    if (total > 65535)
        return Fail("Inserting " + std::to_string(int64_t{count} * std::max(places, 1)) +
                    " glyphs would give the font more than 65535 glyphs.");
    return {};
}

}  // namespace zel
