// The values of TrueType fields: byte order, rounding, F2Dot14 numbers,
// dates, tags, PANOSE and the names of platforms and encodings.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

namespace zel {

// Byte order of a 32-bit value; its own inverse.
constexpr uint32_t SwapULong(uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

// Rounds to the nearest integer, halves to even (the rounding used wherever
// coordinates become integers).
inline double RoundHalfEven(double v) { return std::nearbyint(v); }

// F2Dot14: value is the 16-bit field in native order (as read big-endian).
double F2Dot14ToReal(uint16_t value);
// The 16-bit field to store (big-endian) for value: rounded half to even, clamped.
uint16_t RealToF2Dot14(double value);

// LONGDATETIME (seconds since 1904-01-01) <-> date-time (days since 1899-12-30).
double LongDateTimeToDateTime(const uint8_t* source);
void DateTimeToLongDateTime(uint8_t* destination, double value);

// Four-character tags; tag is the 32-bit value as it lies in memory.
std::string TagToString(uint32_t tag);
uint32_t StringToTag(const std::string& text);

// Writes the ten bytes of source to destination in reverse order.
void ReversePanose(const uint8_t* source, uint8_t* destination);

// The name of a platform and encoding, as the character-mapping lists show it.
std::string PlatformEncodingName(uint16_t platformID, uint16_t encodingID);

}  // namespace zel
