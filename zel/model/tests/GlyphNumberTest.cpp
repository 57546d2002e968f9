/*
 * Pins down the two glyph index types. GlyphNumber counts glyphs from 1, with 0 meaning none;
 * GlyphId counts from 0. Compile-time checks stop either from converting implicitly into the
 * other, to an integer, or from one. The tests cover the 16-bit mapping between the two, ordering,
 * printing, the GlyphNumbers range over a list, and how Font::GlyphNumbersMoved::Follow renumbers
 * a glyph after an insertion or removal.
 */
#include "zel/model/Font.h"
#include "zel/model/GlyphTypes.h"

#include <gtest/gtest.h>

#include <optional>
#include <type_traits>
#include <vector>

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
        // Each ID is the number minus 1 in 16 bits, so number 1 is ID 0 and number 0 wraps to ID
        // 65535, and the round trip gives the number back.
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

TEST(GlyphNumber, PrintsWhatItCounts) {
    EXPECT_EQ(testing::PrintToString(GlyphNumber(5)), "glyph 5");
    EXPECT_EQ(testing::PrintToString(GlyphId(4)), "glyph ID 4");
}

TEST(GlyphNumber, RangeOfAList) {
    const auto numbers = [](int32_t count) {
        std::vector<uint32_t> out;
        for (GlyphNumber g : GlyphNumbers(count)) out.push_back(g.Value());
        return out;
    };
    // GlyphNumbers(count) yields 1 through count; a count of 0 or below yields nothing.
    EXPECT_EQ(numbers(3), (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_TRUE(numbers(0).empty());
    EXPECT_TRUE(numbers(-1).empty());
    // The largest list ends at 65535 without wrapping to glyph 0.
    const std::vector<uint32_t> all = numbers(65535);
    ASSERT_EQ(all.size(), 65535u);
    EXPECT_EQ(all.back(), 65535u);
}

TEST(GlyphNumber, FollowsAMoveOfTheList) {
    struct Case {
        const char* what;
        Font::GlyphNumbersMoved moved;
        uint16_t glyph;
        std::optional<uint16_t> after;
    };
    const Case cases[] = {
        {"before an insertion", {true, GlyphNumber(5), 2}, 4, 4},
        {"at an insertion", {true, GlyphNumber(5), 2}, 5, 7},
        {"after an insertion", {true, GlyphNumber(5), 2}, 9, 11},
        {"before a removal", {false, GlyphNumber(5), 2}, 4, 4},
        {"first removed", {false, GlyphNumber(5), 2}, 5, std::nullopt},
        {"last removed", {false, GlyphNumber(5), 2}, 6, std::nullopt},
        {"after a removal", {false, GlyphNumber(5), 2}, 7, 5},
        {"removal at the end of the largest list", {false, GlyphNumber(65535), 1}, 65535, std::nullopt},
    };
    for (const Case& c : cases) {
        std::optional<GlyphNumber> expected;
        if (c.after) expected = GlyphNumber(*c.after);
        // Follow leaves numbers before first alone and shifts later ones by count. A number inside
        // a removed block gets no number at all: removing 2 at 5 drops 5 and 6 and takes 7 to 5.
        EXPECT_EQ(c.moved.Follow(GlyphNumber(c.glyph)), expected) << c.what;
    }
}

}  // namespace

}  // namespace zel
