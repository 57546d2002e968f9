/*
 * Tests how PostTable loads, edits and saves the glyph-name table, checking the results byte for
 * byte. PostTableBytes builds the input: a 32-byte header plus, for version 2.0, a glyph count,
 * one index per glyph and length-prefixed name strings. Loaded parses those bytes, and Names reads
 * back every glyph's name through the 1-based glyph numbers. Saved bytes are compared against
 * PostTableBytes output, or parsed again to check they round-trip. ShownMessages records anything
 * shown to the user, and the tests check it stays empty because problems go to TableNotes,
 * TakeMessages or a Result error.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "SavedTable.h"
#include "zel/model/PostTable.h"
#include "zel/testsupport/ShownMessages.h"

using common::ByteView;
using common::ByteWriter;

namespace zel {

// Found by argument-dependent lookup; internal to this file.
static bool operator==(const PostGlyphName& a, const PostGlyphName& b) {
    return a.index == b.index && a.name == b.name;
}
// gtest prints values through this operator when an EXPECT_EQ on PostGlyphName fails; maybe_unused
// keeps quiet when no such failure is compiled in.
[[maybe_unused]] static std::ostream& operator<<(std::ostream& os, const PostGlyphName& n) {
    return os << n.index << ":" << n.name;
}

namespace {

// A 'post' table: the 32 header bytes with the given version, then for
// version 2.0 the glyph count, the indices and the name area.
std::vector<uint8_t> PostTableBytes(uint32_t version, const std::vector<uint16_t>& indices = {},
                                    const std::vector<std::string>& names = {}, int countOverride = -1) {
    // The header is 4+4+2+2+5*4 = 32 bytes, the same size the hostile cases cut just below.
    std::vector<uint8_t> out;
    ByteWriter w(out);
    w.U32(version);
    w.U32(0xFFF48000);  // italicAngle -11.5
    // underlinePosition is -150, which HeaderOnlyVersionsWriteBackUnchanged checks; the other
    // fields just need fixed values so a write-back compares equal byte for byte.
    w.S16(-150);
    w.S16(50);
    w.U32(1);
    w.U32(2);
    w.U32(3);
    w.U32(4);
    w.U32(5);
    if (version == 0x00020000) {
        // countOverride lets a case claim more glyphs than indices are written; MoreGlyphsThanRoom
        // passes 1000 with only three indices.
        w.U16(uint16_t(countOverride >= 0 ? countOverride : int(indices.size())));
        for (uint16_t i : indices) w.U16(i);
        for (const std::string& n : names) {
            // Each name is one length byte followed by its characters, which is how the loader
            // reads the name area.
            w.U8(uint8_t(n.size()));
            w.Bytes(reinterpret_cast<const uint8_t*>(n.data()), n.size());
        }
    }
    return out;
}

// A failed load is recorded as a test failure, but the default-constructed table is still returned
// so the caller can go on.
PostTable Loaded(const std::vector<uint8_t>& bytes, TableNotes* notes = nullptr) {
    PostTable post;
    EXPECT_TRUE(post.LoadFromTable(ByteView(bytes), notes));
    return post;
}

// Glyph numbers start at 1. A missing name pushes an empty entry so the result keeps one element
// per glyph.
std::vector<PostGlyphName> Names(const PostTable& post) {
    std::vector<PostGlyphName> out;
    for (uint16_t g = 1; g <= post.GetNumberOfGlyphs(); ++g) {
        const std::optional<PostGlyphName> n = post.GetGlyphName(GlyphNumber(g));
        EXPECT_TRUE(n);
        out.push_back(n.value_or(PostGlyphName{}));
    }
    return out;
}

// Versions 1 and 3 carry no per-glyph data, so the 32 header bytes round-trip unchanged and every
// name query or edit is refused.
TEST(PostLoad, HeaderOnlyVersionsWriteBackUnchanged) {
    for (uint32_t version : {0x00010000u, 0x00030000u}) {
        const std::vector<uint8_t> bytes = PostTableBytes(version);
        PostTable post = Loaded(bytes);
        EXPECT_EQ(post.version, version == 0x00010000u ? PostTable::Version1 : PostTable::Version3);
        EXPECT_EQ(post.underlinePosition, -150);
        EXPECT_EQ(Save(post), bytes);
        EXPECT_EQ(post.GetGlyphName(GlyphNumber(1)), std::nullopt);
        EXPECT_FALSE(post.SetGlyphName(GlyphNumber(1), {3, ""}));
        EXPECT_FALSE(post.InsertGlyphEntries(GlyphNumber(1), 1));
    }
}

// The six trailing bytes would be a version-2 body, but an unsupported version is not parsed. The
// load still succeeds, leaves a message and no item in the notes, and saves as a bare version-3
// header.
TEST(PostLoad, UnsupportedVersionBecomesThree) {
    ShownMessages shown;
    std::vector<uint8_t> bytes = PostTableBytes(0x00025000);
    bytes.insert(bytes.end(), {0, 2, 0, 0, 0, 1});
    TableNotes notes;
    PostTable post = Loaded(bytes, &notes);
    EXPECT_EQ(notes.messages, (std::vector<std::string>{"postscript format not supported (yet), use format 3.0"}));
    EXPECT_TRUE(notes.items.empty());
    const std::vector<uint8_t> out = Save(post);
    std::vector<uint8_t> expected = PostTableBytes(0x00030000);
    EXPECT_EQ(out, expected);
    EXPECT_TRUE(post.TakeMessages().empty());
    EXPECT_TRUE(shown.messages.empty());  // the table tells no one itself
}

// A version matching no constant is saved as a 32-byte version-3 header. The complaint stays in
// the table for TakeMessages instead of being shown.
TEST(PostSave, StrangeVersionIsWrittenAsThree) {
    ShownMessages shown;
    PostTable post;
    post.version = 12345;
    std::vector<uint8_t> out = Save(post);
    EXPECT_EQ(post.TakeMessages(), (std::vector<std::string>{"Strange error in post table"}));
    EXPECT_TRUE(shown.messages.empty());
    EXPECT_EQ(out.size(), 32u);
    EXPECT_EQ(ByteView(out).U32(0), 0x00030000u);
}

// GCC 12 reports a false -Wrestrict inside std::string's own copying here.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
// On saving, each glyph with its own name gets a fresh index from 258 upward in glyph order, and
// strings no glyph refers to are dropped.
TEST(PostSave, OwnNamesAreRenumberedInGlyphOrder) {
    struct Case {
        const char* name;
        std::vector<uint16_t> indices;
        std::vector<std::string> stored;
        std::vector<uint16_t> savedIndices;
        std::vector<std::string> savedNames;
    };
    // In the first case index 300 refers to the 43rd string (300-258=42), and its two glyphs are
    // saved as 258 and 259 with one copy of "a" each. In the second case 270 reads "n12" and 258
    // reads "n0"; they swap numbers because glyph order decides.
    const Case cases[] = {
        {"shared index gets two copies",
         {0, 3, 3, 3, 300, 3, 3, 3, 300},
         std::vector<std::string>(43, "a"),
         {0, 3, 3, 3, 258, 3, 3, 3, 259},
         {"a", "a"}},
        {"glyph order wins",
         {270, 258},
         [] {
             std::vector<std::string> v;
             for (int i = 0; i < 13; ++i) v.push_back("n" + std::to_string(i));
             return v;
         }(),
         {258, 259},
         {"n12", "n0"}},
        {"standard indices stay", {0, 1, 257}, {}, {0, 1, 257}, {}},
    };
    // Every case loads its bytes and saves them straight back.
    for (const Case& c : cases) {
        PostTable post = Loaded(PostTableBytes(0x00020000, c.indices, c.stored));
        const std::vector<uint8_t> out = Save(post);
        EXPECT_EQ(out, PostTableBytes(0x00020000, c.savedIndices, c.savedNames)) << c.name;
    }
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// Ten glyph indices with one own string, so glyph numbers 0 and 11 lie outside 1..10.
TEST(PostNames, GetAndSet) {
    PostTable post = Loaded(PostTableBytes(0x00020000, {0, 3, 258, 1, 0, 0, 0, 0, 0, 0}, {"own"}));
    EXPECT_EQ(post.GetNumberOfGlyphs(), 10);
    const std::vector<PostGlyphName> expected = {{0, "notdef"}, {3, "space"}, {258, "own"}, {1, ".null"}};
    for (uint16_t g = 1; g <= 4; ++g) {
        const std::optional<PostGlyphName> n = post.GetGlyphName(GlyphNumber(g));
        ASSERT_TRUE(n);
        EXPECT_EQ(*n, expected[g - 1]);
    }
    EXPECT_EQ(post.GetGlyphName(GlyphNumber(11)), std::nullopt);
    EXPECT_EQ(post.GetGlyphName(GlyphNumber(0)), std::nullopt);

    struct SetCase {
        const char* name;
        uint16_t glyph;
        PostGlyphName set;
        bool accepted;
    };
    // The cases run in order on the same table. Glyph 7 first refuses a 256-byte name and stays as
    // it was, then accepts index 40000 with "x".
    const SetCase cases[] = {
        {"standard index drops own name", 3, {36, "ignored"}, true},
        {"own name", 5, {300, "myglyph"}, true},
        {"own name of 255 bytes", 6, {301, std::string(255, 'n')}, true},
        {"own name of 256 bytes", 7, {302, std::string(256, 'n')}, false},
        {"index past 32767", 7, {40000, "x"}, true},
        {"glyph 0", 0, {3, ""}, false},
        {"glyph past the end", 11, {3, ""}, false},
    };
    for (const SetCase& c : cases) {
        const std::optional<PostGlyphName> before = post.GetGlyphName(GlyphNumber(c.glyph));
        EXPECT_EQ(post.SetGlyphName(GlyphNumber(c.glyph), c.set), c.accepted) << c.name;
        const std::optional<PostGlyphName> after = post.GetGlyphName(GlyphNumber(c.glyph));
        if (!c.accepted) {
            EXPECT_EQ(after, before) << c.name;
            continue;
        }
        ASSERT_TRUE(after) << c.name;
        EXPECT_EQ(after->index, c.set.index) << c.name;
        // An index below 258 reads its name from the standard list, so any string passed with it
        // is discarded.
        EXPECT_EQ(after->name, c.set.index < 258 ? std::string(MacGlyphNames[c.set.index]) : c.set.name) << c.name;
    }
    // Glyph 3 now has index 36 and no string of its own.
    const std::vector<uint8_t> out = Save(post);
    // Glyphs 5, 6 and 7 held 300, 301 and 40000. They are saved as 258, 259 and 260 in glyph
    // order, and glyph 3 keeps standard index 36 with no string.
    std::vector<std::string> names = {"myglyph", std::string(255, 'n'), "x"};
    EXPECT_EQ(out, PostTableBytes(0x00020000, {0, 3, 36, 1, 258, 259, 260, 0, 0, 0}, names));
}

// Own names use the indices 258..65535: an index past 32767 names the
// string it counts to, as every reader of the table takes it.
TEST(PostLoad, OwnIndicesUpTo65535NameTheirStrings) {
    // 65278 strings give every index from 258 to 65535 a string. Index i reads stored[i-258], so
    // 40000 reads "n39742".
    std::vector<std::string> stored;
    for (int i = 0; i < 65535 - 258 + 1; ++i) {
        std::string name = "n";  // built by appending: g++ -O3 warns wrongly on "n" + to_string
        name += std::to_string(i);
        stored.push_back(std::move(name));
    }
    TableNotes notes;
    PostTable post = Loaded(PostTableBytes(0x00020000, {0, 65535, 32768, 258, 40000}, stored), &notes);
    EXPECT_TRUE(notes.items.empty());
    EXPECT_EQ(Names(post), (std::vector<PostGlyphName>{
                               {0, "notdef"}, {65535, "n65277"}, {32768, "n32510"}, {258, "n0"}, {40000, "n39742"}}));
    EXPECT_EQ(Save(post), PostTableBytes(0x00020000, {0, 258, 259, 260, 261}, {"n65277", "n32510", "n0", "n39742"}));
}

// In every case the answer is 258 plus the number of stored strings. Indices with no string, such
// as 65535 and 260 in the last case, do not raise it.
TEST(PostNames, NextFreeNameIndex) {
    struct Case {
        std::vector<uint16_t> indices;
        std::vector<std::string> stored;
        uint16_t next;
    };
    const Case cases[] = {
        {{0, 3, 300}, std::vector<std::string>(43, "a"), 301},
        {{0, 3, 257}, {}, 258},
        {{}, {}, 258},
        {{258}, {"a"}, 259},
        {{258, 65535, 260}, {"a"}, 259},
    };
    for (const Case& c : cases) {
        PostTable post = Loaded(PostTableBytes(0x00020000, c.indices, c.stored));
        EXPECT_EQ(post.NextFreeNameIndex(), c.next);
    }
}

// Inserting 2 at glyph 2 puts two index-0 entries before the old glyph 2. With 6 glyphs, 7 would
// be the append position, so 8 is refused.
TEST(PostNames, InsertAndDeleteEntriesFollowTheGlyphList) {
    PostTable post = Loaded(PostTableBytes(0x00020000, {0, 258, 259}, {"a", "b"}));
    EXPECT_TRUE(post.InsertGlyphEntries(GlyphNumber(2), 2));
    EXPECT_EQ(Names(post),
              (std::vector<PostGlyphName>{{0, "notdef"}, {0, "notdef"}, {0, "notdef"}, {258, "a"}, {259, "b"}}));
    EXPECT_TRUE(post.InsertGlyphEntries(GlyphNumber(6), 1));  // one past the last appends
    EXPECT_FALSE(post.InsertGlyphEntries(GlyphNumber(8), 1));
    EXPECT_FALSE(post.InsertGlyphEntries(GlyphNumber(0), 1));
    // Deleting glyph 4 removes {258, "a"}, leaving five glyphs, so glyph 6 no longer exists. The
    // save renumbers "b" to 258 and drops "a".
    EXPECT_TRUE(post.DeleteGlyphEntry(GlyphNumber(4)));
    EXPECT_FALSE(post.DeleteGlyphEntry(GlyphNumber(6)));
    EXPECT_FALSE(post.DeleteGlyphEntry(GlyphNumber(0)));
    EXPECT_EQ(Names(post),
              (std::vector<PostGlyphName>{{0, "notdef"}, {0, "notdef"}, {0, "notdef"}, {259, "b"}, {0, "notdef"}}));
    EXPECT_EQ(Save(post), PostTableBytes(0x00020000, {0, 0, 0, 258, 0}, {"b"}));
}

// A table the writer cannot write is refused whole: no bytes, the reason
// for the user, the names as they were. The glyph count is a 16-bit field
// (so no table read from a file can name more than 65535 glyphs), and own
// names are numbered 258..65535.
TEST(PostSave, RefusesWhatItCannotWrite) {
    // Own entries share the 100 indices FirstOwnIndex..FirstOwnIndex+99, but saving gives each
    // glyph its own copy. So c.own is the number of names written, and 65278 is the most that fit
    // in 258..65535.
    struct Case {
        const char* name;
        size_t standard;  // glyphs named by a standard index
        size_t own;       // glyphs with a name of their own
        size_t ownNameLength;
        const char* error;  // nullptr: saved
    };
    const Case cases[] = {
        {"65535 glyphs", 65535 - 2, 2, 5, nullptr},
        {"65536 glyphs", 65536 - 2, 2, 5, "The PostScript table names more glyphs than a font can hold."},
        {"65536 glyphs, standard names only", 65536, 0, 0,
         "The PostScript table names more glyphs than a font can hold."},
        {"65278 own names", 257, 65278, 1, nullptr},
        {"65279 own names", 256, 65279, 1, "The PostScript table holds too many glyph names to be saved."},
        {"own name of 255 bytes", 3, 1, 255, nullptr},
        {"own name of 256 bytes", 3, 1, 256, "A PostScript glyph name is longer than 255 characters."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShownMessages shown;
        PostTable post;
        post.version = PostTable::Version2;
        // Standard index 3 reads back as "space", which is what the first-glyph check after reload
        // expects.
        post.entries.assign(c.standard, PostGlyphEntry{3, ""});
        for (size_t i = 0; i < c.own; ++i)
            post.entries.push_back({uint16_t(PostTable::FirstOwnIndex + i % 100), std::string(c.ownNameLength, 'n')});
        const std::vector<PostGlyphEntry> before = post.entries;
        // The buffer starts non-empty so a refused save can be seen to clear it.
        std::vector<uint8_t> out = {1, 2, 3};
        const Result<uint32_t> size = post.SaveToTable(out);
        EXPECT_TRUE(shown.messages.empty());
        if (c.error) {
            EXPECT_FALSE(size.ok());
            EXPECT_TRUE(out.empty());
            EXPECT_EQ(size.error(), c.error);
            EXPECT_EQ(post.version, PostTable::Version2);
            ASSERT_EQ(post.entries.size(), before.size());
            EXPECT_TRUE(std::equal(before.begin(), before.end(), post.entries.begin(),
                                   [](const PostGlyphEntry& a, const PostGlyphEntry& b) {
                                       return a.index == b.index && a.name == b.name;
                                   }));
            continue;
        }
        ASSERT_TRUE(size.ok()) << size.error();
        ASSERT_EQ(*size, out.size());
        PostTable again;
        TableNotes notes;
        // A saved table must load without notes, keep its glyph count, and end with the last own
        // name renumbered to FirstOwnIndex+own-1.
        ASSERT_TRUE(again.LoadFromTable(ByteView(out), &notes));
        EXPECT_TRUE(notes.items.empty());
        ASSERT_EQ(again.GetNumberOfGlyphs(), c.standard + c.own);
        const std::optional<PostGlyphName> first = again.GetGlyphName(GlyphNumber(1));
        const std::optional<PostGlyphName> last = again.GetGlyphName(GlyphNumber(again.GetNumberOfGlyphs()));
        ASSERT_TRUE(first);
        ASSERT_TRUE(last);
        EXPECT_EQ(*first, (PostGlyphName{3, "space"}));
        EXPECT_EQ(*last,
                  (PostGlyphName{uint16_t(PostTable::FirstOwnIndex + c.own - 1), std::string(c.ownNameLength, 'n')}));
    }
}

// The glyph list cannot grow past 65535 glyphs, so neither can the names.
TEST(PostNames, InsertStopsAt65535Entries) {
    // 65533 entries plus 2 reaches the limit, after which no insert is accepted at any position.
    PostTable post = Loaded(PostTableBytes(0x00020000, std::vector<uint16_t>(65533, 3)));
    EXPECT_TRUE(post.InsertGlyphEntries(GlyphNumber(1), 2));
    EXPECT_EQ(post.GetNumberOfGlyphs(), 65535);
    EXPECT_FALSE(post.InsertGlyphEntries(GlyphNumber(1), 1));
    EXPECT_FALSE(post.InsertGlyphEntries(GlyphNumber(65535), 1));
    EXPECT_EQ(post.entries.size(), 65535u);
}

// The name area is read as far as the glyphs refer to it: what lies past
// the last name referred to (here a name cut short, then a megabyte of
// empty names) is not read and says nothing.
TEST(PostLoad, NamesPastTheReferredOnesAreNotRead) {
    // Only string 0 is referred to. The megabyte of zero-length names and the final length byte of
    // 200 with only two characters after it are never parsed, so no note appears.
    std::vector<uint8_t> bytes = PostTableBytes(0x00020000, {3, 258}, {"a"});
    std::vector<uint8_t> tail = {200, 'b', 'c'};
    tail.insert(tail.begin(), size_t{1} << 20, 0);
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    TableNotes notes;
    const PostTable post = Loaded(bytes, &notes);
    EXPECT_TRUE(notes.items.empty());
    EXPECT_EQ(Names(post), (std::vector<PostGlyphName>{{3, "space"}, {258, "a"}}));
}

// loads is the expected outcome of LoadFromTable. version and names describe the repaired table
// when it loads.
struct HostileCase {
    const char* name;
    std::vector<uint8_t> bytes;
    bool loads;
    uint32_t version;
    std::vector<PostGlyphName> names;
};

class PostHostile : public testing::TestWithParam<HostileCase> {};

// A repaired load must leave at least one note item. Saving the repair then yields bytes that
// reload with no notes and the same name texts in the same order.
TEST_P(PostHostile, DropsOrRepairsWithANote) {
    const HostileCase& c = GetParam();
    PostTable post;
    TableNotes notes;
    ASSERT_EQ(post.LoadFromTable(ByteView(c.bytes.data(), c.bytes.size()), &notes).ok(), c.loads);
    if (!c.loads) return;
    EXPECT_FALSE(notes.items.empty());
    EXPECT_EQ(post.version, c.version);
    EXPECT_EQ(Names(post), c.names);
    const std::vector<uint8_t> out = Save(post);
    PostTable again;
    TableNotes none;
    ASSERT_TRUE(again.LoadFromTable(ByteView(out), &none));
    EXPECT_TRUE(none.items.empty());
    // Own names are renumbered on saving; the texts stay.
    const std::vector<PostGlyphName> reread = Names(again);
    ASSERT_EQ(reread.size(), c.names.size());
    for (size_t i = 0; i < reread.size(); ++i) EXPECT_EQ(reread[i].name, c.names[i].name) << i;
}

// Truncates a copy to its first n bytes.
std::vector<uint8_t> Cut(std::vector<uint8_t> v, size_t n) {
    v.resize(n);
    return v;
}

// HeaderCut is a byte short of the header and fails. GlyphCountMissing has one byte of the count
// and falls back to version 3. A count past the data keeps only the indices present. An own index
// with no string gets "glyph" plus its zero-based position. The final cut (32+2+4+4+3 bytes)
// leaves "abc" whole but "defg" short, so glyph 2 gets "glyph1".
INSTANTIATE_TEST_SUITE_P(
    Cases, PostHostile,
    testing::Values(HostileCase{"HeaderCut", Cut(PostTableBytes(0x00030000), 31), false, 0, {}},
                    HostileCase{
                        "GlyphCountMissing", Cut(PostTableBytes(0x00020000), 33), true, PostTable::Version3, {}},
                    HostileCase{"MoreGlyphsThanRoom",
                                PostTableBytes(0x00020000, {3, 3, 4}, {}, 1000),
                                true,
                                PostTable::Version2,
                                {{3, "space"}, {3, "space"}, {4, "exclam"}}},
                    HostileCase{"IndexPastStoredNames",
                                PostTableBytes(0x00020000, {0, 258, 259, 0x9000}, {"a"}),
                                true,
                                PostTable::Version2,
                                {{0, "notdef"}, {258, "a"}, {259, "glyph2"}, {0x9000, "glyph3"}}},
                    HostileCase{"NameAreaShorterThanItsStrings",
                                Cut(PostTableBytes(0x00020000, {258, 259}, {"abc", "defg"}), 34 + 4 + 4 + 3),
                                true,
                                PostTable::Version2,
                                {{258, "abc"}, {259, "glyph1"}}}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

}  // namespace

}  // namespace zel
