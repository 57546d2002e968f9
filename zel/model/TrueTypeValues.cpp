/*
 * Converts TrueType field values to and from the program's numbers: F2Dot14 fractions,
 * LONGDATETIME dates, four-character tags, PANOSE byte order and platform/encoding names. Each
 * function stands alone, with no shared state.
 */
#include "TrueTypeValues.h"

#include "common/bytes/ByteIO.h"

#include <algorithm>
#include <cstring>

using common::ByteView;

namespace zel {

// The field is read as signed, so 0x4000 gives 1.0 and 0xC000 gives -1.0.
double F2Dot14ToReal(uint16_t value) { return static_cast<int16_t>(value) / 16384.0; }

uint16_t RealToF2Dot14(double value) {
    // Rounds before clamping, so 1.5 gives 24576 (0x6000) while 2.0 gives 32768, clamped to 32767
    // (0x7FFF).
    double scaled = RoundHalfEven(value * 16384.0);
    if (!(scaled >= -32768.0))  // also catches NaN
        scaled = -32768.0;
    if (scaled > 32767.0) scaled = 32767.0;
    return static_cast<uint16_t>(static_cast<int16_t>(scaled));
}

namespace {
// The two epochs are 1462 days apart: 1462 × 86400 seconds, so a LONGDATETIME of 0 reads as day
// 1462.0.
constexpr int64_t kEpochShiftSeconds = 126316800;  // 1462 days from 1899-12-30 to 1904-01-01
constexpr double kSecondsPerDay = 86400.0;
}  // namespace

double LongDateTimeToDateTime(const uint8_t* source) {
    const auto seconds = static_cast<int64_t>(ByteView(source, 8).U64(0));
    // Added as doubles: the sum of two 64-bit numbers may not fit in one.
    return (static_cast<double>(seconds) + static_cast<double>(kEpochShiftSeconds)) / kSecondsPerDay;
}

void DateTimeToLongDateTime(uint8_t* destination, double value) {
    // Dates before the 1904 epoch are stored as 0; the upper clamp keeps the conversion within
    // uint64_t.
    double seconds = RoundHalfEven(value * kSecondsPerDay - static_cast<double>(kEpochShiftSeconds));
    if (!(seconds > 0.0))  // before 1904, or NaN
        seconds = 0.0;
    if (seconds > 9.2e18) seconds = 9.2e18;
    auto s = static_cast<uint64_t>(seconds);
    // Bytes are written most significant first, giving big-endian order.
    for (int i = 7; i >= 0; --i) {
        destination[i] = static_cast<uint8_t>(s & 0xFF);
        s >>= 8;
    }
}

std::string TagToString(uint32_t tag) {
    char text[4];
    std::memcpy(text, &tag, 4);
    return std::string(text, 4);
}

uint32_t StringToTag(const std::string& text) {
    // Longer text is cut to four characters and shorter text is padded, so "cvt" becomes "cvt ".
    char bytes[4] = {' ', ' ', ' ', ' '};  // a short string is padded with blanks
    std::memcpy(bytes, text.data(), std::min<size_t>(4, text.size()));
    uint32_t tag;
    std::memcpy(&tag, bytes, 4);
    return tag;
}

void ReversePanose(const uint8_t* source, uint8_t* destination) {
    // Copying first lets source and destination be the same buffer.
    uint8_t copy[10];
    std::memcpy(copy, source, 10);
    for (int i = 0; i < 10; ++i) destination[i] = copy[9 - i];
}

std::string PlatformEncodingName(uint16_t platformID, uint16_t encodingID) {
    const unsigned platform = platformID;
    const unsigned encoding = encodingID;
    const std::string number = std::to_string(encoding);
    switch (platform) {
        case 0:
            return encoding == 0 ? "Apple Unicode" : "Apple Unicode " + number;
        case 1:
            return encoding == 0 ? "Macintosh" : "Macintosh " + number;
        case 2:
            return "ISO " + number;
        case 3: {
            static const char* const names[] = {"Microsoft Symbol", "Microsoft Unicode", "Microsoft ShiftJIS",
                                                "Microsoft Big5",   "Microsoft PRC",     "Microsoft Wansung",
                                                "Microsoft Johab"};
            // Encoding IDs 0 to 6 have names; 3,1 gives "Microsoft Unicode" and 3,10 gives
            // "Microsoft 10".
            return encoding < 7 ? names[encoding] : "Microsoft " + number;
        }
        default:
            return "Platform: " + std::to_string(platform) + "," + number;
    }
}

}  // namespace zel
