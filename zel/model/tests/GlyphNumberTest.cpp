#include "GlyphTypes.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace zel {

namespace {

// A number and an ID never stand in for each other or for an integer.
static_assert(!std::is_convertible_v<int, GlyphNumber>);
static_assert(!std::is_convertible_v<uint16_t, GlyphId>);
static_assert(!std::is_convertible_v<GlyphNumber, GlyphId>);
static_assert(!std::is_convertible_v<GlyphId, GlyphNumber>);
static_assert(!std::is_convertible_v<GlyphNumber, uint16_t>);

TEST(GlyphNumber, ConvertsToAndFromIds) {
    struct Case {
        uint16_t number;
        uint16_t id;
    };
    // Number 0 (no glyph) and ID 65535 (beyond any list, which holds at most
    // 65535 glyphs) stand for each other, so neither ever names a glyph.
    for (const Case c : {Case{1, 0}, Case{2, 1}, Case{65535, 65534}, Case{0, 65535}}) {
        EXPECT_EQ(GlyphNumber(c.number).ToId(), GlyphId(c.id)) << c.number;
        EXPECT_EQ(GlyphId(c.id).ToNumber(), GlyphNumber(c.number)) << c.id;
        EXPECT_EQ(GlyphNumber(c.number).ToId().ToNumber().Value(), c.number);
    }
    EXPECT_EQ(GlyphNumber().Value(), 0);
    EXPECT_EQ(GlyphId().Value(), 0);
    EXPECT_EQ(GlyphNumber(65536).Value(), 0);  // wraps as a 16-bit field would
}

TEST(GlyphNumber, Orders) {
    EXPECT_LT(GlyphNumber(1), GlyphNumber(2));
    EXPECT_GT(GlyphId(300), GlyphId(2));
    EXPECT_NE(GlyphId(1), GlyphId(2));
    EXPECT_LE(GlyphNumber(7), GlyphNumber(7));
}

}  // namespace

}  // namespace zel
