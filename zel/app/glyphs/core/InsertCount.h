// The Insert dialog's count of glyphs, and the limit of the glyph list it
// must keep to.
#pragma once

#include "common/result/Result.h"

#include <cstdint>
#include <string>

namespace zel {

// The Insert dialog's count: a whole number from 1 to 10000, or the
// message for the user.
inline constexpr int32_t MaxInsertCount = 10000;
Result<int32_t> ParseInsertCount(const std::string& text);
// The count the Insert dialog's edit box shows on being left: a whole
// number (of the up-down's 16-bit range) limited to 1..10000, or, for any
// other text, the count remembered when the box was entered.
int32_t LeaveInsertCountField(const std::string& text, int32_t remembered);
// Refuses an insertion that would pass 65535 glyphs.
Result<void> CheckInsertTotal(int32_t glyphCount, int32_t count, int32_t places);

}  // namespace zel
