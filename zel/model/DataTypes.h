// Byte order, TrueType data types, tags, PANOSE, platform names, the
// standard Macintosh glyph names and the names of the private clipboard
// formats.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string>

namespace zel {

// Byte order: each routine is its own inverse.
constexpr uint16_t SwapUShort(uint16_t v) { return static_cast<uint16_t>((v >> 8) | (v << 8)); }
constexpr uint16_t SwapUFWord(uint16_t v) { return SwapUShort(v); }
constexpr int16_t SwapShort(int16_t v) { return static_cast<int16_t>(SwapUShort(static_cast<uint16_t>(v))); }
constexpr int16_t SwapFWord(int16_t v) { return SwapShort(v); }
constexpr uint32_t SwapULong(uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}
constexpr int32_t SwapLong(int32_t v) { return static_cast<int32_t>(SwapULong(static_cast<uint32_t>(v))); }
constexpr uint32_t SwapFixed(uint32_t v) { return SwapULong(v); }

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

// Per-byte average of two colour values.
uint32_t AverageColor(uint32_t a, uint32_t b);

// The 258 names of the standard Macintosh glyph order, with this program's own
// names for fourteen of them.
extern const std::array<const char*, 258> MacGlyphNames;

// One glyph's PostScript name: an index (below 258 a standard name, from
// 258 on a name of the font's own) and the text.
struct PostGlyphName {
    uint16_t index = 0;
    std::string name;
};

inline constexpr const char GlyphSelectionFormatName[] = "ZEL Glyph Selection";
inline constexpr const char GlyphContoursFormatName[] = "ZEL Glyph Contours";

}  // namespace zel
