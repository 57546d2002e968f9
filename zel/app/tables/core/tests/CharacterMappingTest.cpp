// The character mapping dialog's decisions over a 'cmap' table.
#include "zel/app/tables/core/CharacterMapping.h"

#include <gtest/gtest.h>

using common::ByteView;

namespace zel {

namespace {

// (3, 1) is the subtable TableLines calls "Microsoft Unicode"; the tests reach it by this ID
// through CmapTable and by table number 1 through CharacterMapping.
constexpr CmapSubtableId kUnicode{3, 1};

// A code and the glyph ID it maps to.
struct Pair {
    uint16_t code, glyph;
};

// One (3, 1) subtable with the given pairs.
CmapTable UnicodeTable(const std::vector<Pair>& pairs) {
    // EXPECT rather than ASSERT because ASSERT cannot return from a function with a value; a
    // failed add is reported and the table is returned anyway.
    CmapTable cmap;
    EXPECT_TRUE(cmap.AddTable({3, 1, 4, 0}));
    for (const Pair& p : pairs) EXPECT_TRUE(cmap.AddMapping(kUnicode, CmapMapping{p.code, GlyphId(p.glyph)}));
    return cmap;
}

// Appends v big-endian, high byte first, the byte order the loaded table bytes use.
void PutU16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}

}  // namespace

TEST(CharacterMapping, AbsentOrEmptyTablesListNothingAndChangeNothing) {
    // With no table, every query comes back empty and every change reports failure, whatever the
    // second argument is.
    CharacterMapping none(nullptr, 10);
    EXPECT_FALSE(none.Usable());
    EXPECT_TRUE(none.TableLines().empty());
    EXPECT_TRUE(none.GlyphCodes(1, GlyphId(0)).empty());
    EXPECT_EQ(none.CheckAdd(1, 65, GlyphId(0)), CharacterMapping::AddCheck::NoTable);
    EXPECT_FALSE(none.MapCode(1, 65, GlyphId(0)));
    EXPECT_FALSE(none.DeleteLine(1, GlyphId(0), 0));
    EXPECT_FALSE(none.AddUnicodeTable());

    CmapTable empty;
    // Usable needs at least one subtable and a nonzero second constructor argument: a table with
    // one pair but 0 there is still unusable.
    EXPECT_FALSE(CharacterMapping(&empty, 10).Usable());
    CmapTable one = UnicodeTable({{65, 36}});
    EXPECT_FALSE(CharacterMapping(&one, 0).Usable());
    EXPECT_TRUE(CharacterMapping(&one, 1).Usable());
}

TEST(CharacterMapping, LinesNameTheSubtables) {
    CmapTable cmap;
    for (CmapTableInfo info : {CmapTableInfo{0, 3, 4, 0}, CmapTableInfo{1, 0, 0, 0}, CmapTableInfo{3, 1, 4, 0}})
        cmap.AddTable(info);
    // One line per subtable, in the same order as the table numbers the other calls take
    // (AddUnicodeTableOnce finds the second line at number 2).
    EXPECT_EQ(CharacterMapping(&cmap, 1).TableLines(),
              (std::vector<std::string>{"Apple Unicode 3", "Macintosh", "Microsoft Unicode"}));
}

TEST(CharacterMapping, GlyphCodesInPairOrder) {
    // Pairs are added out of code order, with 97 before 65.
    CmapTable cmap = UnicodeTable({{97, 36}, {65, 36}, {66, 37}, {0xE000, 36}});
    CharacterMapping m(&cmap, 100);
    // GlyphCodes lists by code, not by insertion: 65, 97, 0xE000 for glyph 36.
    EXPECT_EQ(m.GlyphCodes(1, GlyphId(36)), (std::vector<uint16_t>{65, 97, 0xE000}));
    EXPECT_EQ(m.GlyphCodes(1, GlyphId(37)), (std::vector<uint16_t>{66}));
    EXPECT_TRUE(m.GlyphCodes(1, GlyphId(38)).empty());
    // Table numbers start at 1, so 2 names no subtable here and the result is empty rather than an
    // error.
    EXPECT_TRUE(m.GlyphCodes(2, GlyphId(36)).empty());
}

// A loaded subtable may map all 65536 codes; a 16-bit count would make it
// look empty.
TEST(CharacterMapping, FullSubtableListsItsLastCode) {
    std::vector<uint8_t> b;
    PutU16(b, 0);  // version
    PutU16(b, 1);
    PutU16(b, 3);
    PutU16(b, 1);
    b.insert(b.end(), {0, 0, 0, 12});
    // Format 4, one segment 0..0xFFFF with idDelta 5: code c maps to c + 5.
    for (uint16_t v : {4, 24, 0, 2, 2, 0, 0, 0xFFFF, 0, 0, 5, 0}) PutU16(b, v);
    CmapTable cmap;
    ASSERT_TRUE(cmap.LoadFromTable(ByteView(b)));
    // 65536 pairs, one more than a uint16_t holds; a 16-bit count would wrap to 0 and the subtable
    // would look empty.
    ASSERT_EQ(cmap.GetMappingCount(kUnicode), 65536u);
    CharacterMapping m(&cmap, 100);
    // With idDelta 5, 0xFFFF + 5 wraps modulo 65536 to 4, so glyph 4's only code is the last one,
    // and glyph 5 gets code 0.
    EXPECT_EQ(m.GlyphCodes(1, GlyphId(4)), (std::vector<uint16_t>{0xFFFF}));
    EXPECT_EQ(m.GlyphCodes(1, GlyphId(5)), (std::vector<uint16_t>{0}));
    // CheckAdd must find the pair at the very end of the full subtable.
    EXPECT_EQ(m.CheckAdd(1, 0xFFFF, GlyphId(4)), CharacterMapping::AddCheck::AlreadyHere);
}

TEST(CharacterMapping, AddDecisions) {
    std::vector<Pair> full;
    // MaxPairs pairs with codes 0 to MaxPairs - 1, all on glyph 1; the rows below expect code
    // 65535 to fall outside this range and code 7 inside it.
    for (uint32_t c = 0; c < CmapTable::MaxPairs; ++c) full.push_back({uint16_t(c), 1});
    struct Row {
        const char* name;
        std::vector<Pair> pairs;
        uint16_t table, code, glyph;
        CharacterMapping::AddCheck check;
    };
    using C = CharacterMapping::AddCheck;
    const std::vector<Row> rows = {
        {"mapped to this glyph", {{65, 36}}, 1, 65, 36, C::AlreadyHere},
        {"mapped to another glyph", {{65, 40}}, 1, 65, 36, C::MappedElsewhere},
        {"not mapped", {{65, 40}}, 1, 66, 36, C::Free},
        {"empty subtable", {}, 1, 66, 36, C::Free},
        {"no such subtable", {{65, 40}}, 2, 65, 36, C::NoTable},
        {"full subtable, new code", full, 1, 65535, 3, C::Full},
        {"full subtable, code moved", full, 1, 7, 3, C::MappedElsewhere},
    };
    for (const Row& r : rows) {
        CmapTable cmap = UnicodeTable(r.pairs);
        CharacterMapping m(&cmap, 100);
        EXPECT_EQ(m.CheckAdd(r.table, r.code, GlyphId(r.glyph)), r.check) << r.name;
        // Only NoTable and Full leave the table unchanged; AlreadyHere still counts as success for
        // MapCode.
        const bool changes = r.check != C::NoTable && r.check != C::Full;
        EXPECT_EQ(m.MapCode(r.table, r.code, GlyphId(r.glyph)), changes) << r.name;
        if (changes) {
            // After a change the code must be found, at a positive position.
            EXPECT_GT(cmap.FindMapping(kUnicode, r.code), 0) << r.name;
        }
        if (r.check == C::Full) {
            // FindMapping gives -1 for the code the full subtable refused.
            EXPECT_EQ(cmap.FindMapping(kUnicode, r.code), -1) << r.name;
        }
    }
}

TEST(CharacterMapping, MovingACodeTakesItFromTheOldGlyph) {
    CmapTable cmap = UnicodeTable({{65, 40}, {66, 40}});
    CharacterMapping m(&cmap, 100);
    // MapCode moves a code mapped elsewhere without a prompt.
    ASSERT_TRUE(m.MapCode(1, 65, GlyphId(36)));
    EXPECT_EQ(m.GlyphCodes(1, GlyphId(36)), (std::vector<uint16_t>{65}));
    EXPECT_EQ(m.GlyphCodes(1, GlyphId(40)), (std::vector<uint16_t>{66}));
    // Still 2 pairs: the pair for 65 was given a new glyph, not duplicated.
    EXPECT_EQ(cmap.GetMappingCount(kUnicode), 2u);
}

TEST(CharacterMapping, DeleteLineGivesBackTheCode) {
    CmapTable cmap = UnicodeTable({{65, 36}, {66, 37}, {97, 36}});
    CharacterMapping m(&cmap, 100);
    // Indexes count from 0 in GlyphCodes' order (65, 97): index 2 does not exist, and index 1 is
    // 97, whose code DeleteLine returns.
    EXPECT_FALSE(m.DeleteLine(1, GlyphId(36), 2));
    EXPECT_EQ(m.DeleteLine(1, GlyphId(36), 1), std::optional<uint16_t>(97));
    EXPECT_EQ(m.GlyphCodes(1, GlyphId(36)), (std::vector<uint16_t>{65}));
    // Add maps it back.
    EXPECT_EQ(m.CheckAdd(1, 97, GlyphId(36)), CharacterMapping::AddCheck::Free);
    EXPECT_TRUE(m.MapCode(1, 97, GlyphId(36)));
    EXPECT_EQ(m.GlyphCodes(1, GlyphId(36)), (std::vector<uint16_t>{65, 97}));
}

TEST(CharacterMapping, AddUnicodeTableOnce) {
    CmapTable cmap;
    cmap.AddTable({1, 0, 0, 0});
    CharacterMapping m(&cmap, 10);
    // The second call finds the (3, 1) subtable already there and adds nothing.
    EXPECT_TRUE(m.AddUnicodeTable());
    EXPECT_FALSE(m.AddUnicodeTable());
    EXPECT_EQ(m.TableLines(), (std::vector<std::string>{"Macintosh", "Microsoft Unicode"}));
    // The new subtable takes number 2, after the Macintosh one, with format 4 and language 0.
    const std::optional<CmapTableInfo> info = cmap.GetTableInfo(2);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->format, 4);
    EXPECT_EQ(info->language, 0);
}

}  // namespace zel
