// The PostScript name and glyph properties dialogs' decisions over 'post',
// and the glyph type.
#include "zel/app/core/GlyphNaming.h"

#include "zel/model/GlyphTypes.h"
#include "zel/model/MacGlyphNames.h"

#include <gtest/gtest.h>

namespace zel {

namespace {

// A version 2.0 table: one entry per index, with own names where given.
PostTable Names(const std::vector<PostGlyphEntry>& entries) {
    // The entries are in glyph order: the first belongs to GlyphNumber(1), as the tests below use
    // it. An empty name means the index picks a standard name.
    PostTable post;
    post.version = PostTable::Version2;
    post.entries = entries;
    return post;
}

}  // namespace

TEST(GlyphNaming, HeldName) {
    const PostTable post = Names({{0, ""}, {3, ""}, {300, "own"}});
    // Glyph 2 holds index 3, whose standard name is "space". Glyph 3's index 300 is reported.
    // Glyph 4 is past the three entries.
    EXPECT_EQ(HeldGlyphName(&post, GlyphNumber(2))->name, "space");
    EXPECT_EQ(HeldGlyphName(&post, GlyphNumber(3))->index, 300);
    EXPECT_FALSE(HeldGlyphName(&post, GlyphNumber(4)));
    // Neither a missing table nor a version 3.0 table holds any names.
    EXPECT_FALSE(HeldGlyphName(nullptr, GlyphNumber(1)));
    PostTable three;
    three.version = PostTable::Version3;
    EXPECT_FALSE(HeldGlyphName(&three, GlyphNumber(1)));
}

TEST(GlyphNaming, PostDialogStore) {
    using R = GlyphNameResult;
    // Each row edits glyph 1 of the table built from entries, with typed text and possibly an
    // index picked from the standard list. It then checks the result and glyph 1's index and own
    // name afterwards.
    struct Row {
        const char* name;
        std::vector<PostGlyphEntry> entries;
        uint16_t glyph;
        std::string text;
        std::optional<uint16_t> picked;
        R result;
        uint16_t index;  // the glyph's index afterwards
        std::string own;
    };
    // A new own name takes 258 when no own index is in use and otherwise one past the highest, or
    // the lowest free index from 258 once 65535 is taken. A renamed own name keeps its index.
    // Names hold 1 to 63 letters, digits, periods and underscores and may not start with a digit
    // or period. A name another glyph holds is refused, except the standard name of index 0.
    const std::vector<Row> rows = {
        {"pick a standard name", {{300, "mine"}, {5, ""}}, 1, "space", 3, R::Stored, 3, ""},
        {"type a standard name", {{300, "mine"}}, 1, "space", std::nullopt, R::Stored, 3, ""},
        {"new own name, none in use", {{3, ""}, {5, ""}}, 1, "myglyph", 3, R::Stored, 258, "myglyph"},
        {"new own name after 300", {{3, ""}, {300, "x"}}, 1, "myglyph", std::nullopt, R::Stored, 301, "myglyph"},
        {"own name renamed keeps its index", {{300, "old"}}, 1, "new", std::nullopt, R::Stored, 300, "new"},
        {"same standard name", {{3, ""}}, 1, "space", 3, R::Unchanged, 3, ""},
        {"same own name", {{300, "old"}}, 1, "old", std::nullopt, R::Unchanged, 300, "old"},
        {"empty", {{3, ""}}, 1, "", std::nullopt, R::Empty, 3, ""},
        {"blank inside", {{3, ""}}, 1, "a b", std::nullopt, R::BadCharacter, 3, ""},
        {"not ASCII", {{3, ""}}, 1, "caf\xe9", std::nullopt, R::BadCharacter, 3, ""},
        {"64 characters", {{3, ""}}, 1, std::string(64, 'a'), std::nullopt, R::TooLong, 3, ""},
        {"63 characters", {{3, ""}}, 1, std::string(63, 'a'), std::nullopt, R::Stored, 258, std::string(63, 'a')},
        {"PostScript delimiters", {{3, ""}}, 1, "A/02(x)", std::nullopt, R::BadCharacter, 3, ""},
        {"a hyphen", {{3, ""}}, 1, "a-b", std::nullopt, R::BadCharacter, 3, ""},
        {"first a digit", {{3, ""}}, 1, "1a", std::nullopt, R::BadCharacter, 3, ""},
        {"first a period", {{3, ""}}, 1, ".alt", std::nullopt, R::BadCharacter, 3, ""},
        {"letters, digits, periods, underscores", {{3, ""}}, 1, "A_b.ss01", std::nullopt, R::Stored, 258, "A_b.ss01"},
        {"own name of another glyph", {{300, "A.ss01"}, {301, "B"}}, 1, "B", std::nullopt, R::InUse, 300, "A.ss01"},
        {"standard name of another glyph typed", {{300, "x"}, {36, ""}}, 1, "A", std::nullopt, R::InUse, 300, "x"},
        {"standard name of another glyph picked", {{300, "x"}, {3, ""}}, 1, "space", 3, R::InUse, 300, "x"},
        {"the shared standard name of index 0", {{300, "x"}, {0, ""}}, 1, MacGlyphNames[0], 0, R::Stored, 0, ""},
        {"index past 32767", {{3, ""}, {32767, "last"}}, 1, "new", std::nullopt, R::Stored, 32768, "new"},
        {"65535 in use", {{3, ""}, {65535, "last"}, {258, "a"}}, 1, "new", std::nullopt, R::Stored, 259, "new"},
        {"no index left",
         [] {
             // Fills every own index up to 65535, so a new name finds no index left.
             std::vector<PostGlyphEntry> all{{3, ""}};
             for (uint32_t i = PostTable::FirstOwnIndex; i <= 65535; ++i) {
                 std::string name = "n";  // appended: g++ -O3 warns wrongly on "n" + to_string
                 name += std::to_string(i);
                 all.push_back({uint16_t(i), std::move(name)});
             }
             return all;
         }(),
         1, "new", std::nullopt, R::NoIndexLeft, 3, ""},
        {"glyph without a name", {{3, ""}}, 2, "new", std::nullopt, R::NotHeld, 3, ""},
    };
    for (const Row& r : rows) {
        PostTable post = Names(r.entries);
        EXPECT_EQ(StorePostGlyphName(&post, GlyphNumber(r.glyph), r.text, r.picked), r.result) << r.name;
        EXPECT_EQ(post.entries[0].index, r.index) << r.name;
        EXPECT_EQ(post.entries[0].name, r.own) << r.name;
        // Stored, Unchanged and NotHeld are not refusals and must have no message; every other
        // result must have one.
        const bool refused = r.result != R::Stored && r.result != R::Unchanged && r.result != R::NotHeld;
        EXPECT_EQ(std::string(GlyphNameMessage(r.result)).empty(), !refused) << r.name;
    }
    // Without a table, or with version 3.0, there is nowhere to store a name.
    EXPECT_EQ(StorePostGlyphName(nullptr, GlyphNumber(1), "a", std::nullopt), GlyphNameResult::NotHeld);
    PostTable three;
    three.version = PostTable::Version3;
    EXPECT_EQ(StorePostGlyphName(&three, GlyphNumber(1), "a", std::nullopt), GlyphNameResult::NotHeld);
}

// StoreOwnGlyphName only renames a glyph that already has an own name; one with a standard name
// stays Unchanged whatever is typed. The checks on the text match those of the PostScript name
// dialog.
TEST(GlyphNaming, PropertiesStore) {
    using R = GlyphNameResult;
    struct Row {
        const char* name;
        uint16_t index;
        std::string own, text;
        R result;
        uint16_t indexAfter;
        std::string ownAfter;
    };
    const std::vector<Row> rows = {
        {"own name renamed", 300, "old", "new", R::Stored, 300, "new"},
        {"standard name kept", 3, "", "new", R::Unchanged, 3, ""},
        {"same text", 300, "old", "old", R::Unchanged, 300, "old"},
        {"empty refused", 300, "old", "", R::Empty, 300, "old"},
        {"too long refused", 300, "old", std::string(64, 'a'), R::TooLong, 300, "old"},
        {"not a PostScript name refused", 300, "old", "A/02(x)", R::BadCharacter, 300, "old"},
        {"name of another glyph refused", 300, "old", "B", R::InUse, 300, "old"},
        {"standard name of another glyph refused", 300, "old", "space", R::InUse, 300, "old"},
    };
    for (const Row& r : rows) {
        // Glyph 2 is named "B", glyph 3 "space".
        PostTable post = Names({PostGlyphEntry{r.index, r.own}, PostGlyphEntry{301, "B"}, PostGlyphEntry{3, ""}});
        // A refused text leaves the entry as it was, as indexAfter and ownAfter show.
        EXPECT_EQ(StoreOwnGlyphName(&post, GlyphNumber(1), r.text), r.result) << r.name;
        EXPECT_EQ(post.entries[0].index, r.indexAfter) << r.name;
        EXPECT_EQ(post.entries[0].name, r.ownAfter) << r.name;
    }
    EXPECT_EQ(StoreOwnGlyphName(nullptr, GlyphNumber(1), "a"), GlyphNameResult::NotHeld);
}

// TypeOfGlyph asks the callback whether the glyph is used as a component; in these rows only a
// simple glyph's type depends on the answer.
TEST(GlyphNaming, GlyphTypes) {
    struct Row {
        GlyphKind kind;
        bool used;
        GlyphType type;
        const char* text;
    };
    for (const Row& r : {Row{GlyphKind::Empty, true, GlyphType::Empty, "Empty glyph"},
                         Row{GlyphKind::Simple, false, GlyphType::Simple, "Simple glyph"},
                         Row{GlyphKind::Simple, true, GlyphType::SimpleUsedAsComponent, "Simple glyph with dependancy"},
                         Row{GlyphKind::Composite, true, GlyphType::Composite, "Composite glyph"}}) {
        EXPECT_EQ(TypeOfGlyph(r.kind, [&] { return r.used; }), r.type);
        EXPECT_STREQ(GlyphTypeText(r.type), r.text);
    }
    // With a null first argument the glyph counts as empty.
    EXPECT_EQ(TypeOfGlyph(nullptr, GlyphNumber(1)), GlyphType::Empty);
}

}  // namespace zel
