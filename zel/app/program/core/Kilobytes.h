// Byte counts as the About box shows them.
#pragma once

#include <cstdint>
#include <string>

namespace zel {

// "65,536 KB" for a byte count, with the given thousands separator.
std::string FormatKilobytes(uint64_t bytes, char separator);

}  // namespace zel
