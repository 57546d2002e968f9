/*
 * Implements the conversions declared in DataTypes.h: F2Dot14 values, LONGDATETIME seconds and
 * day-based date-times, four-byte tags, PANOSE byte order, platform and encoding names, per-byte
 * colour averaging and the table of standard glyph names. No routine keeps state; the writers
 * clamp out-of-range and NaN input instead of failing.
 */
#include "DataTypes.h"

#include "ByteIO.h"

#include <algorithm>
#include <cstring>

using common::ByteView;

namespace zel {

// The field is reinterpreted as signed and divided by 2^14, so 0x4000 gives 1.0 and 0xC000 gives
// -1.0.
double F2Dot14ToReal(uint16_t value) { return static_cast<int16_t>(value) / 16384.0; }

// Scaled by 2^14, rounded half to even, then clamped to the signed 16-bit range: 1.0 gives 0x4000,
// 2.0 gives 32768 and clamps to 0x7FFF, -2.5 clamps to 0x8000.
uint16_t RealToF2Dot14(double value) {
    double scaled = RoundHalfEven(value * 16384.0);
    if (!(scaled >= -32768.0))  // also catches NaN
        scaled = -32768.0;
    if (scaled > 32767.0) scaled = 32767.0;
    return static_cast<uint16_t>(static_cast<int16_t>(scaled));
}

namespace {
constexpr int64_t kEpochShiftSeconds = 126316800;  // 1462 days from 1899-12-30 to 1904-01-01
constexpr double kSecondsPerDay = 86400.0;
}  // namespace

// Adding the epoch gap re-bases the seconds onto the date-time epoch before dividing by 86400
// seconds per day, so 0 seconds gives 1462.0 days.
double LongDateTimeToDateTime(const uint8_t* source) {
    const auto seconds = static_cast<int64_t>(ByteView(source, 8).U64(0));
    return static_cast<double>(seconds + kEpochShiftSeconds) / kSecondsPerDay;
}

void DateTimeToLongDateTime(uint8_t* destination, double value) {
    // Inverse of LongDateTimeToDateTime, so 1462.0 days gives 0 seconds; the result is clamped to
    // 0..9.2e18, below the largest signed 64-bit value, so the cast to uint64_t stays in range.
    double seconds = RoundHalfEven(value * kSecondsPerDay - static_cast<double>(kEpochShiftSeconds));
    if (!(seconds > 0.0))  // before 1904, or NaN
        seconds = 0.0;
    if (seconds > 9.2e18) seconds = 9.2e18;
    auto s = static_cast<uint64_t>(seconds);
    // Written most significant byte first, so destination holds the big-endian field.
    for (int i = 7; i >= 0; --i) {
        destination[i] = static_cast<uint8_t>(s & 0xFF);
        s >>= 8;
    }
}

std::string TagToString(uint32_t tag) {
    // The four bytes are copied in memory order with no byte swap, so the text matches the tag as
    // it lies in memory.
    char text[4];
    std::memcpy(text, &tag, 4);
    return std::string(text, 4);
}

uint32_t StringToTag(const std::string& text) {
    char bytes[4] = {' ', ' ', ' ', ' '};  // a short string is padded with blanks
    // Only the first four characters are used; shorter text keeps trailing blanks, so "cvt"
    // becomes "cvt ".
    std::memcpy(bytes, text.data(), std::min<size_t>(4, text.size()));
    uint32_t tag;
    std::memcpy(&tag, bytes, 4);
    return tag;
}

void ReversePanose(const uint8_t* source, uint8_t* destination) {
    // Copying first lets source and destination be the same or overlapping buffers.
    uint8_t copy[10];
    std::memcpy(copy, source, 10);
    for (int i = 0; i < 10; ++i) destination[i] = copy[9 - i];
}

std::string PlatformEncodingName(uint16_t platformID, uint16_t encodingID) {
    const unsigned platform = platformID;
    const unsigned encoding = encodingID;
    const std::string number = std::to_string(encoding);
    // Platform 3 takes its name from the list for encodings 0 to 6 and uses its prefix with the
    // number otherwise, so encoding 10 ends in " 10"; an unlisted platform 7 with encoding 2 gives
    // "Platform: 7,2".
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
            return encoding < 7 ? names[encoding] : "Microsoft " + number;
        }
        default:
            return "Platform: " + std::to_string(platform) + "," + number;
    }
}

// Each byte lane is summed and halved on its own, rounding down; a lane sum is at most 510, so
// halving never carries into the next byte. Bytes 0x01 and 0x02 average to 0x01.
uint32_t AverageColor(uint32_t a, uint32_t b) {
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t sum = ((a >> shift) & 0xFF) + ((b >> shift) & 0xFF);
        result |= (sum >> 1) << shift;
    }
    return result;
}

// Indexed by standard glyph index 0..257, the same index PostGlyphName uses below 258.
const std::array<const char*, 258> MacGlyphNames = {
    "notdef",
    ".null",
    "CR",
    "space",
    "exclam",
    "quotedbl",
    "numbersign",
    "dollar",
    "percent",
    "ampersand",
    "quotesingle",
    "parenleft",
    "parenright",
    "asterisk",
    "plus",
    "comma",
    "hyphen",
    "period",
    "slash",
    "zero",
    "one",
    "two",
    "three",
    "four",
    "five",
    "six",
    "seven",
    "eight",
    "nine",
    "colon",
    "semicolon",
    "less",
    "equal",
    "greater",
    "question",
    "at",
    "A",
    "B",
    "C",
    "D",
    "E",
    "F",
    "G",
    "H",
    "I",
    "J",
    "K",
    "L",
    "M",
    "N",
    "O",
    "P",
    "Q",
    "R",
    "S",
    "T",
    "U",
    "V",
    "W",
    "X",
    "Y",
    "Z",
    "bracketleft",
    "backslash",
    "bracketright",
    "asciicircum",
    "underscore",
    "grave",
    "a",
    "b",
    "c",
    "d",
    "e",
    "f",
    "g",
    "h",
    "i",
    "j",
    "k",
    "l",
    "m",
    "n",
    "o",
    "p",
    "q",
    "r",
    "s",
    "t",
    "u",
    "v",
    "w",
    "x",
    "y",
    "z",
    "braceleft",
    "bar",
    "braceright",
    "asciitilde",
    "Adieresis",
    "Aring",
    "Ccedilla",
    "Eacute",
    "Ntilde",
    "Odieresis",
    "Udieresis",
    "aacute",
    "agrave",
    "acircumflex",
    "adieresis",
    "atilde",
    "aring",
    "ccedilla",
    "eacute",
    "egrave",
    "ecircumflex",
    "edieresis",
    "iacute",
    "igrave",
    "icircumflex",
    "idieresis",
    "ntilde",
    "oacute",
    "ograve",
    "ocircumflex",
    "odieresis",
    "otilde",
    "uacute",
    "ugrave",
    "ucircumflex",
    "udieresis",
    "dagger",
    "degree",
    "cent",
    "sterling",
    "section",
    "bullet",
    "paragraph",
    "germandbls",
    "registered",
    "copyright",
    "trademark",
    "acute",
    "dieresis",
    "notequal",
    "AE",
    "Oslash",
    "infinity",
    "plusminus",
    "lessequal",
    "greaterequal",
    "yen",
    "mu1",
    "partialdiff",
    "summation",
    "produkt",
    "pi",
    "integral",
    "ordfeminine",
    "ordmasculine",
    "Ohm",
    "ae",
    "oslash",
    "questiondown",
    "exclamationdown",
    "logicalnot",
    "radical",
    "florin",
    "approxequal",
    "increment",
    "guillemotleft",
    "guillemotright",
    "ellipses",
    "nbspace",
    "Agrave",
    "Atilde",
    "Otilde",
    "OE",
    "oe",
    "endash",
    "emdash",
    "quotedblleft",
    "quotedblright",
    "quoteleft",
    "quoteright",
    "divide",
    "lozenge",
    "ydieresis",
    "Ydieresis",
    "fraction",
    "currency",
    "guilsinglleft",
    "guilsinglright",
    "fi",
    "fl",
    "daggerdbl",
    "periodcentered",
    "quotesinglbase",
    "quotedblbase",
    "perthousand",
    "Acircumflex",
    "Ecircumflex",
    "Aacute",
    "Ediresis",
    "Egrave",
    "Iacute",
    "Icircumflex",
    "Idieresis",
    "Igrave",
    "Oacute",
    "Ocircumflex",
    "applelogo",
    "Ograve",
    "Uacute",
    "Ucircumflex",
    "Ugrave",
    "dotlessi",
    "circumflex",
    "tilde",
    "overscore",
    "breve",
    "dotaccent",
    "ring",
    "cedilla",
    "hungarumlaut",
    "ogonek",
    "caron",
    "Lslash",
    "lslash",
    "Scaron",
    "scaron",
    "Zcaron",
    "zcaron",
    "brokenbar",
    "Eth",
    "eth",
    "Yacute",
    "yacute",
    "Thorn",
    "thorn",
    "minus",
    "multiply",
    "onesuperior",
    "twosuperior",
    "threesuperior",
    "onehalf",
    "onequarter",
    "threequarters",
    "franc",
    "Gbreve",
    "gbreve",
    "Idot",
    "Scedilla",
    "scedilla",
    "Cacute",
    "cacute",
    "Ccaron",
    "ccaron",
    "dmacron",
};

}  // namespace zel
