/*
 * Checks the byte readers and writer against values worked out by hand. ByteView reads fixed-width
 * integers and doubles at given offsets, in big- and little-endian order, and ByteWriter appends
 * the same encodings to a vector. ByteCursor reads a view from front to back. Every read that
 * would pass the end must throw ByteDataError, including reads at offsets near SIZE_MAX, where
 * offset plus width wraps around.
 */
#include "common/bytes/ByteIO.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using common::ByteCursor;
using common::ByteDataError;
using common::ByteView;
using common::ByteWriter;

namespace {

// The high bit is set in the first and last byte, so signed reads at either end come out negative
// in both byte orders.
const std::vector<uint8_t> kBytes = {0x81, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0xF8};

TEST(ByteView, ReadsBothByteOrders) {
    const ByteView v(kBytes);
    struct Case {
        const char* name;
        std::function<uint64_t(const ByteView&)> read;
        uint64_t expected;
    };
    // Signed results are widened to int64_t before the cast, so one expected column serves both
    // kinds. For example, S16 at 0 reads 0x8102 = 33026, less 65536 gives -32510; S16LE at 6 reads
    // 0xF807, which gives -2041.
    const Case cases[] = {
        {"U8", [](const ByteView& b) { return b.U8(7); }, 0xF8},
        {"S8", [](const ByteView& b) { return uint64_t(int64_t{b.S8(7)}); }, uint64_t(int64_t{-8})},
        {"U16", [](const ByteView& b) { return b.U16(0); }, 0x8102},
        {"S16", [](const ByteView& b) { return uint64_t(int64_t{b.S16(0)}); }, uint64_t(int64_t{-32510})},
        {"U32", [](const ByteView& b) { return b.U32(1); }, 0x02030405},
        {"S32", [](const ByteView& b) { return uint64_t(int64_t{b.S32(4)}); }, uint64_t(int64_t{0x050607F8})},
        {"U64", [](const ByteView& b) { return b.U64(0); }, 0x81020304050607F8},
        {"U16LE", [](const ByteView& b) { return b.U16LE(0); }, 0x0281},
        {"S16LE", [](const ByteView& b) { return uint64_t(int64_t{b.S16LE(6)}); }, uint64_t(int64_t{-2041})},
        {"U32LE", [](const ByteView& b) { return b.U32LE(1); }, 0x05040302},
        {"S32LE", [](const ByteView& b) { return uint64_t(int64_t{b.S32LE(4)}); }, uint64_t(int64_t{-133757435})},
        {"U64LE", [](const ByteView& b) { return b.U64LE(0); }, 0xF807060504030281},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.read(v), c.expected);
    }
}

TEST(ByteView, ReadsALittleEndianDouble) {
    // -1.5 is 0xBFF8000000000000, stored lowest byte first.
    const std::vector<uint8_t> b = {0, 0, 0, 0, 0, 0, 0xF8, 0xBF};
    EXPECT_EQ(ByteView(b).F64LE(0), -1.5);
}

TEST(ByteView, RefusesOutOfRange) {
    const std::vector<uint8_t> b = {1, 2, 3};
    const ByteView v(b);
    EXPECT_EQ(v.U16(1), 0x0203);
    // Offsets the compiler cannot see, as they are in a real read.
    volatile size_t lastByte = 2, nearMax = SIZE_MAX - 1;
    // Two bytes from offset 2 would need a fourth byte in a three-byte view.
    EXPECT_THROW(v.U16(lastByte), ByteDataError);
    EXPECT_THROW(v.U32(nearMax), ByteDataError);
    // 1 + SIZE_MAX wraps to 0, so a check that only adds offset and length would pass; the view
    // must still refuse.
    EXPECT_THROW(v.Sub(1, SIZE_MAX), ByteDataError);
    // An offset equal to the size is allowed and gives an empty view.
    EXPECT_EQ(v.From(3).size(), 0u);
}

TEST(ByteView, EveryReadPastTheEndThrows) {
    const ByteView v(kBytes);
    const std::function<void(size_t)> reads[] = {
        [&](size_t at) { v.U16(at); },   [&](size_t at) { v.U32(at); },   [&](size_t at) { v.U64(at); },
        [&](size_t at) { v.U16LE(at); }, [&](size_t at) { v.U32LE(at); }, [&](size_t at) { v.U64LE(at); },
        [&](size_t at) { v.F64LE(at); },
    };
    // Byte widths of the reads above, in the same order.
    const size_t widths[] = {2, 4, 8, 2, 4, 8, 8};
    for (size_t i = 0; i < std::size(reads); ++i) {
        SCOPED_TRACE("read " + std::to_string(i));
        // With 8 bytes, a 2-byte read at 6 is the last that fits, and one at 7 runs a byte past.
        EXPECT_NO_THROW(reads[i](kBytes.size() - widths[i]));
        EXPECT_THROW(reads[i](kBytes.size() - widths[i] + 1), ByteDataError);
        EXPECT_THROW(reads[i](SIZE_MAX), ByteDataError);
    }
}

TEST(ByteWriter, WritesBothByteOrdersAndReadsBack) {
    std::vector<uint8_t> out;
    ByteWriter w(out);
    w.U16(0x0102);
    w.U32(0x03040506);
    w.U16LE(0x0102);
    w.U32LE(0x03040506);
    w.U64LE(0x0708090A0B0C0D0E);
    w.F64LE(-1.5);
    const std::vector<uint8_t> expected = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x02, 0x01, 0x06, 0x05,
                                           0x04, 0x03, 0x0E, 0x0D, 0x0C, 0x0B, 0x0A, 0x09, 0x08, 0x07,
                                           0,    0,    0,    0,    0,    0,    0xF8, 0xBF};
    EXPECT_EQ(out, expected);
    const ByteView v(out);
    EXPECT_EQ(v.U16LE(6), 0x0102);
    EXPECT_EQ(v.U32LE(8), 0x03040506u);
    EXPECT_EQ(v.U64LE(12), 0x0708090A0B0C0D0Eu);
    EXPECT_EQ(v.F64LE(20), -1.5);
}

TEST(ByteCursor, ReadsInOrderAndStopsWhereTheBytesEnd) {
    const std::vector<uint8_t> bytes = {0x02, 0x01, 0x06, 0x05, 0x04, 0x03, 'a', 'b', 0x09};
    ByteCursor c{ByteView(bytes)};
    EXPECT_EQ(c.U16LE("a length"), 0x0102);
    EXPECT_EQ(c.U32LE("a number"), 0x03040506u);
    const ByteView text = c.Take(2, "a text");
    EXPECT_EQ(std::string(text.data(), text.data() + text.size()), "ab");
    // 2 + 4 + 2 bytes taken so far.
    EXPECT_EQ(c.Position(), 8u);
    EXPECT_FALSE(c.AtEnd());

    // A read past the end says what and where, and moves nothing.
    try {
        c.U16LE("a text length");
        ADD_FAILURE() << "read past the end";
    } catch (const ByteDataError& e) {
        // The byte named is where the failed read began, with one byte still left.
        EXPECT_STREQ(e.what(), "the file ends inside a text length at byte 8");
    }
    EXPECT_THROW(c.Take(SIZE_MAX, "an array"), ByteDataError);
    // Neither failed read moved the cursor.
    EXPECT_EQ(c.Position(), 8u);
    EXPECT_EQ(c.Take(1, "a byte").U8(0), 0x09);
    EXPECT_TRUE(c.AtEnd());
    // Taking nothing at the end succeeds, while any wider read still throws.
    EXPECT_EQ(c.Take(0, "nothing").size(), 0u);
    EXPECT_THROW(c.U32LE("a number"), ByteDataError);
}

}  // namespace
