/*
 * Rounds a double to the nearest int32_t, returning 0 for NaN and clamping values outside the
 * int32 range.
 */
#include "EditorMath.h"

#include "zel/model/TrueTypeValues.h"

#include <cmath>
#include <limits>

namespace zel {

int32_t RoundToInt(double value) {
    if (std::isnan(value)) return 0;
    const double r = RoundHalfEven(value);
    // Comparing as doubles before the cast keeps out-of-range values, such as 3e9, away from an
    // undefined conversion.
    if (r <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    if (r >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(r);
}

}  // namespace zel
