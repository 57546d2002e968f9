// Reading the numbers in zelfont's operation arguments.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace zel {

// The whole text as a number; false for anything else (an empty text too).
bool ParseNumber(std::string_view text, long& value);
bool ParseDouble(std::string_view text, double& value);
// "N,M,..." as numbers 1..65535 (an empty text gives none).
bool ParseNumberList(std::string_view text, std::vector<uint16_t>& numbers);
// "N,M,..." as whole numbers of any size (an empty text gives none), for
// the caller to say which of them is out of its range.
bool ParseWholeList(std::string_view text, std::vector<long>& numbers);

}  // namespace zel
