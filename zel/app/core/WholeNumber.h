// Whole numbers typed into the dialogs or kept in the settings text.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zel {

// The number text holds, with blanks around it and a leading '+' allowed;
// nothing for any other text or a number outside 32 bits.
std::optional<int32_t> ParseWholeNumber(std::string_view text);

}  // namespace zel
