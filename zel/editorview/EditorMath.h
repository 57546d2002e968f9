// The two integer conversions of the glyph editor's drawing code. Every place
// that rounds to the nearest integer goes through RoundToInt (halves to even,
// never away from zero); every integer division goes through DivTrunc
// (towards zero, also for negative values).
#pragma once

#include <cstdint>

namespace zel {

// The nearest integer, halves to even: 2.5 -> 2, 3.5 -> 4, -2.5 -> -2.
// Values beyond the 32-bit range are clamped to it; NaN gives 0.
int32_t RoundToInt(double value);

// a divided by b, truncated towards zero: -7 div 2 = -3. b must not be 0.
constexpr int32_t DivTrunc(int32_t a, int32_t b) { return a / b; }

}  // namespace zel
