/*
 * Checks the TrueType value conversions against worked cases: F2Dot14 fixed point in both
 * directions, eight-byte date-time fields in both directions, four-letter tags, Panose reversal,
 * platform and encoding names, and entries of the Macintosh glyph name list. Raw fields are given
 * as bytes in file order and read back through ByteView.
 */
#include "common/bytes/ByteIO.h"
#include "zel/model/MacGlyphNames.h"
#include "zel/model/TrueTypeValues.h"

#include <gtest/gtest.h>

#include <cstring>

using common::ByteView;

namespace zel {

namespace {

// Joins the two bytes as a big-endian field, so each case below can list its bytes in file order.
uint16_t Be16(uint8_t hi, uint8_t lo) {
    const uint8_t b[2] = {hi, lo};
    return ByteView(b, 2).U16(0);
}

TEST(F2Dot14, ReadsKnownValues) {
    struct Case {
        uint8_t hi, lo;
        double value;
    };
    // 0x4000 is 16384, one whole unit; 0x7FFF is 32767/16384 = 1.99993896484375, the largest
    // value, and 0x8000 the smallest, -2.
    for (const Case c : {Case{0x40, 0x00, 1.0}, Case{0xC0, 0x00, -1.0}, Case{0x80, 0x00, -2.0},
                         Case{0x7F, 0xFF, 1.99993896484375}, Case{0x00, 0x00, 0.0}}) {
        EXPECT_DOUBLE_EQ(F2Dot14ToReal(Be16(c.hi, c.lo)), c.value) << int(c.hi) << " " << int(c.lo);
    }
}

TEST(F2Dot14, WritesRoundedAndClamped) {
    struct Case {
        double value;
        uint16_t field;
    };
    // Values past the range clamp to 0x7FFF or 0x8000; 0.5 × 16384 = 8192 = 0x2000.
    for (const Case c : {Case{2.5, 0x7FFF}, Case{-3.0, 0x8000}, Case{0.5, 0x2000}, Case{-0.5, 0xE000},
                         Case{0.5 / 16384.0, 0x0000},      // 0.5 -> 0 (even)
                         Case{1.5 / 16384.0, 0x0002},      // 1.5 -> 2 (even)
                         Case{-2.5 / 16384.0, 0xFFFE}}) {  // -2.5 -> -2
        EXPECT_EQ(RealToF2Dot14(c.value), c.field) << c.value;
    }
}

TEST(LongDateTime, ZeroIs1904) {
    const uint8_t zero[8] = {};
    // A zero field gives 1462.0 days, and 1462 × 86400 = 126316800 is the seconds offset the tests
    // below add before dividing by the seconds in a day.
    EXPECT_DOUBLE_EQ(LongDateTimeToDateTime(zero), 1462.0);
}

TEST(LongDateTime, ReadsAllEightBytes) {
    // 2^32 seconds lies past the 32-bit range and must not wrap.
    const uint8_t field[8] = {0, 0, 0, 1, 0, 0, 0, 0};
    EXPECT_DOUBLE_EQ(LongDateTimeToDateTime(field), (4294967296.0 + 126316800.0) / 86400.0);
}

TEST(LongDateTime, BeforeEpochStoresZero) {
    uint8_t field[8];
    std::memset(field, 0xAA, 8);
    // 1000 days lies below the 1462 of a zero field, so the seconds would be negative; the 0xAA
    // fill shows every byte is overwritten.
    DateTimeToLongDateTime(field, 1000.0);
    for (uint8_t b : field) EXPECT_EQ(b, 0);
}

TEST(LongDateTime, RoundTripsEverySecondExactly) {
    // Whole seconds between 1904 and 2040, multiples of 256 included.
    for (int64_t s : {int64_t(0), int64_t(1), int64_t(256), int64_t(65536), int64_t(16777216), int64_t(3000000000),
                      int64_t(4294967040), int64_t(4294967295), int64_t(4294967296)}) {
        uint8_t field[8];
        DateTimeToLongDateTime(field, (double(s) + 126316800.0) / 86400.0);
        // Reads the field back as a big-endian 64-bit count of whole seconds.
        uint64_t stored = ByteView(field, 8).U64(0);
        EXPECT_EQ(stored, uint64_t(s));
        EXPECT_DOUBLE_EQ(LongDateTimeToDateTime(field), (double(s) + 126316800.0) / 86400.0);
    }
}

TEST(Tags, RoundTrip) {
    const uint32_t tag = StringToTag("OS/2");
    EXPECT_EQ(TagToString(tag), "OS/2");
    const uint8_t bytes[4] = {'c', 'm', 'a', 'p'};
    uint32_t raw;
    // raw holds the letters in memory order, as copied straight from a file, rather than a value
    // built by StringToTag.
    std::memcpy(&raw, bytes, 4);
    EXPECT_EQ(TagToString(raw), "cmap");
}

TEST(Panose, Reverses) {
    const uint8_t in[10] = {2, 11, 6, 3, 5, 4, 5, 2, 2, 4};
    uint8_t out[10];
    ReversePanose(in, out);
    // out[0] is in[9] and out[9] is in[0], and reversing twice gives the input back.
    EXPECT_EQ(out[0], 4);
    EXPECT_EQ(out[9], 2);
    uint8_t back[10];
    ReversePanose(out, back);
    EXPECT_EQ(0, std::memcmp(in, back, 10));
}

TEST(PlatformEncodingName, Table) {
    struct Case {
        unsigned platform, encoding;
        const char* text;
    };
    // Known pairs get a name, an unknown encoding on a known platform appends its number, and an
    // unknown platform gives both numbers.
    for (const Case c : {Case{0, 0, "Apple Unicode"}, Case{0, 3, "Apple Unicode 3"}, Case{1, 0, "Macintosh"},
                         Case{1, 2, "Macintosh 2"}, Case{2, 0, "ISO 0"}, Case{3, 0, "Microsoft Symbol"},
                         Case{3, 1, "Microsoft Unicode"}, Case{3, 6, "Microsoft Johab"}, Case{3, 10, "Microsoft 10"},
                         Case{4, 2, "Platform: 4,2"}}) {
        EXPECT_EQ(PlatformEncodingName(uint16_t(c.platform), uint16_t(c.encoding)), c.text);
    }
}

TEST(MacGlyphNames, OwnNames) {
    EXPECT_STREQ(MacGlyphNames[0], "notdef");
    EXPECT_STREQ(MacGlyphNames[1], ".null");
    EXPECT_STREQ(MacGlyphNames[2], "CR");
    EXPECT_STREQ(MacGlyphNames[3], "space");
    EXPECT_STREQ(MacGlyphNames[154], "produkt");
    EXPECT_STREQ(MacGlyphNames[257], "dmacron");
}

}  // namespace

}  // namespace zel
