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

}  // namespace zel
