// Clear, delete, insert, copy and paste of glyphs on a small font built in
// memory: the steps they record, their undo and redo, the tables kept in
// step, the refusals and the checks of pasted blocks.
#include "GlyphOperationsTestFont.h"
#include "zel/testsupport/FontTestTables.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace zel {

using namespace glyph_ops_test;

namespace {

using Bytes = std::vector<uint8_t>;
using Glyphs = std::vector<GlyphNumber>;

// A MakeFont shape list of n simple glyphs.
std::vector<GlyphShape> AllSimple(int n) { return std::vector<GlyphShape>(size_t(n), GlyphShape{'S'}); }

// Reads a little-endian 32-bit field of a copied block at byte offset at. The Put helpers below
// write in the same order, so tests can damage single fields.
uint32_t LE32(const Bytes& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
void PutLE32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}
void PutLE16(Bytes& b, size_t at, uint16_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
// Writes the raw bits of a double, so a NaN or an infinity can be planted where a coordinate is
// stored.
void PutDouble(Bytes& b, size_t at, double v) {
    const uint64_t bits = std::bit_cast<uint64_t>(v);
    for (int i = 0; i < 8; ++i) b[at + size_t(i)] = uint8_t(bits >> (8 * i));
}

// Glyph IDs of a glyph's components.
std::vector<uint16_t> ComponentIds(const Font& font, int glyph) {
    return StateOf(*font.Glyf(), GlyphNumber(glyph)).components;
}

TEST(GlyphOperations, ClearAndDeleteWithoutSelectionDoNothing) {
    const std::vector<std::pair<const char*, std::function<bool(Font&)>>> commands = {
        {"clear", [](Font& f) { return Done(f.ClearSelectedGlyphs(SelectionOf(f))); }},
        {"delete", [](Font& f) { return Done(f.DeleteSelectedGlyphs(SelectionOf(f))); }},
    };
    for (const auto& [name, run] : commands) {
        SCOPED_TRACE(name);
        auto font = MakeFont(AllSimple(4));
        const FontState before = Snapshot(*font);
        // No selection has been assigned, so both commands report not done, record no step and
        // leave the font as it was.
        EXPECT_FALSE(run(*font));
        EXPECT_FALSE(font->History().CanUndo());
        EXPECT_EQ(Snapshot(*font), before);
    }
}

TEST(GlyphOperations, EachCommandIsOneNamedStep) {
    const std::vector<std::pair<const char*, std::function<bool(Font&)>>> commands = {
        {"Clear Glyphs", [](Font& f) { return Done(f.ClearSelectedGlyphs(SelectionOf(f))); }},
        {"Delete Glyphs", [](Font& f) { return Done(f.DeleteSelectedGlyphs(SelectionOf(f))); }},
        {"Insert Glyphs",
         [](Font& f) { return Done(f.InsertGlyphs(Font::InsertAt::AfterSelected, 3, SelectionOf(f))); }},
        {"Paste Glyphs",
         [](Font& f) {
             // Copies the selection and pastes it straight back over itself; this must still count
             // as a step.
             const Bytes block = f.CopyGlyphsToBuffer(SelectionOf(f));
             return Used(f.PasteGlyphsFromBuffer(block.data(), block.size(), SelectionOf(f))) == block.size();
         }},
    };
    for (const auto& [name, run] : commands) {
        SCOPED_TRACE(name);
        // Six simple glyphs, of which 2 and 4 are selected before each round.
        auto font = MakeFont(AllSimple(6));
        // Two commands in a row are two steps even with the same name.
        for (int32_t round = 1; round <= 2; ++round) {
            SelectionOf(*font).Assign({GlyphNumber(2), GlyphNumber(4)});
            ASSERT_TRUE(run(*font));
            // The step counter equals the round, so the second run of the same command was not
            // merged into the first.
            EXPECT_EQ(font->History().CurrentStep(), round);
            EXPECT_EQ(font->History().GetUndoName(), name);
            EXPECT_FALSE(font->History().Updating());
        }
        // Of these commands, only an insertion can be repeated.
        EXPECT_EQ(font->History().CanRepeat(), std::string(name) == "Insert Glyphs");
    }
}

TEST(GlyphOperations, ClearEmptiesOnlySimpleGlyphsAndUndoBringsThemBack) {
    auto font = MakeFont({{'S'}, {'S'}, {'C', {0}}, {'E'}, {'S'}});
    const FontState before = Snapshot(*font);
    // Glyph 2 is simple, glyph 3 a composite of glyph 1 and glyph 4 empty; of the three, clearing
    // empties only glyph 2.
    SelectionOf(*font).Assign({GlyphNumber(2), GlyphNumber(3), GlyphNumber(4)});
    ASSERT_TRUE(Done(font->ClearSelectedGlyphs(SelectionOf(*font))));
    EXPECT_EQ(font->Glyf()->GetGlyphKind(GlyphNumber(2)), GlyphKind::Empty);
    // The composite keeps its components. before.glyphs is indexed by glyph ID, so index 2 is
    // glyph 3.
    EXPECT_EQ(StateOf(*font->Glyf(), GlyphNumber(3)), before.glyphs[2]);
    EXPECT_EQ(SelectionOf(*font).Glyphs(), (Glyphs{GlyphNumber(3), GlyphNumber(4)}));  // a cleared glyph is deselected
    const FontState cleared = Snapshot(*font);

    ASSERT_TRUE(Done(font->Undo(SelectionOf(*font))));
    EXPECT_EQ(Snapshot(*font), before);
    // After undo, only the glyph that was actually cleared is selected.
    EXPECT_EQ(SelectionOf(*font).Glyphs(), Glyphs{GlyphNumber(2)});
    ASSERT_TRUE(Done(font->Redo(SelectionOf(*font))));
    // Redo clears glyph 2 again and gives the same state as the first clear.
    EXPECT_EQ(Snapshot(*font), cleared);
    ASSERT_TRUE(Done(font->Undo(SelectionOf(*font))));
    EXPECT_EQ(Snapshot(*font), before);
}

TEST(GlyphOperations, DeleteTwoOfSixAndUndo) {
    auto font = MakeFont(AllSimple(6));
    const FontState before = Snapshot(*font);
    SelectionOf(*font).Assign({GlyphNumber(2), GlyphNumber(5)});
    ASSERT_TRUE(Done(font->DeleteSelectedGlyphs(SelectionOf(*font))));
    EXPECT_EQ(font->Glyf()->GetCount(), 4);
    EXPECT_EQ(font->Maxp()->numGlyphs, 4);
    // Glyphs move down past each removal before them: old 3 passes one and becomes 2, old 6 passes
    // two and becomes 4.
    EXPECT_EQ(StateOf(*font->Glyf(), GlyphNumber(2)), before.glyphs[2]);  // old glyph 3
    EXPECT_EQ(StateOf(*font->Glyf(), GlyphNumber(4)), before.glyphs[5]);  // old glyph 6
    const FontState deleted = Snapshot(*font);

    ASSERT_TRUE(Done(font->Undo(SelectionOf(*font))));
    EXPECT_EQ(Snapshot(*font), before);
    // Undo reselects the deleted glyphs at their old numbers.
    EXPECT_EQ(SelectionOf(*font).Glyphs(), (Glyphs{GlyphNumber(2), GlyphNumber(5)}));
    ASSERT_TRUE(Done(font->Redo(SelectionOf(*font))));
    EXPECT_EQ(Snapshot(*font), deleted);
}

// Delete keeps metrics, names, character mappings and component references
// in step, and its undo restores them exactly; among them a reference to the
// glyph right after the deleted one, which a shift from the glyph number
// instead of the glyph ID would leave pointing at the deleted glyph.
TEST(GlyphOperations, DeleteAndUndoKeepEveryGlyphIndexedTableInStep) {
    auto font = MakeFont({{'S'}, {'S'}, {'S'}, {'C', {2, 4, 0}}, {'S'}, {'E'}});
    const FontState before = Snapshot(*font);
    SelectionOf(*font).Assign({GlyphNumber(2)});
    // Glyph 2 is glyph ID 1. The composite, glyph 4, names IDs 2, 4 and 0.
    ASSERT_TRUE(Done(font->DeleteSelectedGlyphs(SelectionOf(*font))));

    // The composite is now glyph 3. Its IDs above the deleted 1 drop by one, 2 to 1 and 4 to 3,
    // while 0 stays.
    EXPECT_EQ(ComponentIds(*font, 3), (std::vector<uint16_t>{1, 3, 0}));
    ASSERT_EQ(font->Hmtx()->Count(), 5);
    // Entry 1 now holds old glyph 3's metrics and name.
    EXPECT_EQ(font->Hmtx()->metrics[1].advanceWidth, 503);
    ASSERT_EQ(font->Post()->entries.size(), 5u);
    EXPECT_EQ(font->Post()->entries[1].name, "g3");
    // Both cmap subtables are checked. 0x42 pointed at the deleted ID 1 and has no mapping now;
    // 0x43 pointed at ID 2 and now points at ID 1.
    for (CmapSubtableId ids : {CmapSubtableId{3, 1}, CmapSubtableId{0, 3}}) {
        EXPECT_EQ(font->Cmap()->FindMapping(ids, 0x42), -1);  // mapped to the deleted glyph
        const int32_t at = font->Cmap()->FindMapping(ids, 0x43);
        ASSERT_GT(at, 0);
        EXPECT_EQ(font->Cmap()->GetMapping(font->Cmap()->FindTable(ids), uint32_t(at)).glyph, GlyphId(1));
    }

    ASSERT_TRUE(Done(font->Undo(SelectionOf(*font))));
    EXPECT_EQ(Snapshot(*font), before);
    // The composite's original IDs return with the undo.
    EXPECT_EQ(ComponentIds(*font, 4), (std::vector<uint16_t>{2, 4, 0}));
}

// The refusal names both glyphs by glyph ID (from 0) and PostScript name,
// by ID alone when the font names no glyphs ('post' version 3).
TEST(GlyphOperations, DeletingOrClearingAComponentIsRefused) {
    struct Case {
        const char* name;
        std::function<Result<bool>(Font&)> run;
        std::string message;
        bool named = true;
    };
    const std::vector<Case> cases = {
        {"delete", [](Font& f) { return f.DeleteSelectedGlyphs(SelectionOf(f)); },
         "Glyph 1 (g2) is used in composite glyph 3 (g4) and cannot be deleted."},
        {"clear", [](Font& f) { return f.ClearSelectedGlyphs(SelectionOf(f)); },
         "Glyph 1 (g2) is used in composite glyph 3 (g4) and cannot be cleared."},
        {"delete, no names", [](Font& f) { return f.DeleteSelectedGlyphs(SelectionOf(f)); },
         "Glyph 1 is used in composite glyph 3 and cannot be deleted.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto font = MakeFont({{'S'}, {'S'}, {'S'}, {'C', {1}}});
        // Version 3 of 'post' stores no glyph names, so the message gives IDs alone.
        if (!c.named) Tables(*font).Post()->version = PostTable::Version3;
        const FontState before = Snapshot(*font);
        // Glyph 2, ID 1, is the composite's component. The whole command is refused, even though
        // the other two selected glyphs are free.
        SelectionOf(*font).Assign({GlyphNumber(1), GlyphNumber(2), GlyphNumber(3)});
        Refusals messages;
        // Refusals keeps the message of each refused result and passes the result's value through,
        // here false.
        EXPECT_FALSE(messages(c.run(*font)));
        EXPECT_EQ(messages.messages, std::vector<std::string>{c.message});
        // A refusal records no step, changes nothing and keeps the selection.
        EXPECT_FALSE(font->History().CanUndo());
        EXPECT_EQ(Snapshot(*font), before);
        EXPECT_EQ(SelectionOf(*font).Glyphs(), (Glyphs{GlyphNumber(1), GlyphNumber(2), GlyphNumber(3)}));
    }
}

// A paste that would leave a glyph that composites use without an outline
// is refused as Clear is, before anything changes; a paste that leaves it an
// outline, or after which no composite uses it, goes ahead.
TEST(GlyphOperations, PasteThatWouldEmptyAComponentIsRefused) {
    // Glyph 2 is a component of glyph 3; glyph 5 is a composite of glyph 1.
    const std::vector<GlyphShape> used = {{'S'}, {'S'}, {'C', {1}}, {'S'}, {'C', {0}}};
    // The glyphs of the font copied from (unless copied from the font pasted
    // into): simple, composite, empty, simple without contours, empty.
    const GlyphNumber simple(1), composite(3), empty(4), noContours(5), empty2(6);
    struct Case {
        const char* name;
        std::vector<GlyphShape> shapes;  // of the font pasted into
        Glyphs into;
        Glyphs copied;
        bool thisFont;        // copied from the font pasted into
        std::string message;  // empty: pasted
    };
    // Glyph ID 1 (g2) is the component of glyph ID 2 (g3), so every refused case names that pair.
    const std::string refused = "Glyph 1 (g2) is used in composite glyph 2 (g3) and cannot be left empty by a paste.";
    const std::vector<Case> cases = {
        {"an empty glyph", used, {GlyphNumber(2)}, {empty}, false, refused},
        {"a simple glyph without contours", used, {GlyphNumber(2)}, {noContours}, false, refused},
        {"a composite from another font", used, {GlyphNumber(2)}, {composite}, false, refused},
        {"two glyphs, the second an empty one",
         used,
         {GlyphNumber(1), GlyphNumber(2)},
         {simple, empty},
         false,
         refused},
        {"onto a composite that a composite uses",
         {{'S'}, {'C', {0}}, {'C', {1}}},
         {GlyphNumber(2)},
         {empty},
         false,
         refused},
        {"a simple glyph with an outline", used, {GlyphNumber(2)}, {simple}, false, ""},
        {"a composite of this font", used, {GlyphNumber(2)}, {GlyphNumber(5)}, true, ""},
        {"the composite emptied too", used, {GlyphNumber(2), GlyphNumber(3)}, {empty, empty2}, false, ""},
        {"a glyph that is empty already", {{'S'}, {'E'}, {'C', {1}}}, {GlyphNumber(2)}, {empty}, false, ""},
        {"a glyph no composite uses", used, {GlyphNumber(4)}, {empty}, false, ""},
    };
    // The allowed cases each leave glyph 2 with an outline, or leave no composite using it. An
    // outline replaces the outline; this font's composite arrives with its components; the
    // composite that used glyph 2 is emptied in the same paste; glyph 2 was empty already; or
    // glyph 4, no one's component, takes the paste.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto font = MakeFont(c.shapes);
        auto other = MakeFont({{'S'}, {'S'}, {'C', {0}}, {'E'}, {'S'}, {'E'}});
        // Empty arrays turn the source's glyph 5 into a simple glyph without contours.
        Tables(*other).Glyf()->SetGlyphArrays(noContours, GlyphArrays{});
        // Only the case that pastes a composite within one font copies from the target itself.
        Font& from = c.thisFont ? *font : *other;
        SelectionOf(from).Assign(c.copied);
        const Bytes block = from.CopyGlyphsToBuffer(SelectionOf(from));
        SelectionOf(*font).Assign(c.into);
        const FontState before = Snapshot(*font);
        Refusals messages;
        const size_t pasted = messages(
            font->PasteGlyphsFromBuffer(block.data(), block.size(), SelectionOf(*font),
                                        c.thisFont ? Font::PasteSource::ThisFont : Font::PasteSource::OtherFont));
        // A paste that goes ahead uses the whole block and shows no message.
        if (c.message.empty()) {
            EXPECT_EQ(pasted, block.size());
            EXPECT_EQ(messages.messages, std::vector<std::string>{});
            continue;
        }
        // A refused paste uses no bytes, shows exactly one message, and leaves font, history and
        // selection untouched.
        EXPECT_EQ(pasted, 0u);
        EXPECT_EQ(messages.messages, std::vector<std::string>{c.message});
        EXPECT_EQ(Snapshot(*font), before);
        EXPECT_FALSE(font->History().CanUndo());
        EXPECT_EQ(SelectionOf(*font).Glyphs(), c.into);
    }
}

TEST(GlyphOperations, DeletingEveryGlyphIsRefused) {
    auto font = MakeFont(AllSimple(3));
    SelectionOf(*font).Assign({GlyphNumber(1), GlyphNumber(2), GlyphNumber(3)});
    Refusals messages;
    // Selecting three of three glyphs would leave none, so the command is refused with no step.
    EXPECT_FALSE(messages(font->DeleteSelectedGlyphs(SelectionOf(*font))));
    EXPECT_EQ(messages.messages,
              std::vector<std::string>{"The glyphs cannot all be deleted: a font needs at least one glyph."});
    EXPECT_EQ(font->Glyf()->GetCount(), 3);
    EXPECT_FALSE(font->History().CanUndo());
}

TEST(GlyphOperations, InsertPlacesAndSelections) {
    struct Case {
        Font::InsertAt where;
        int32_t count;
        Glyphs selection;
        Glyphs inserted;   // the new glyphs, selected afterwards
        Glyphs afterUndo;  // selection after undo
    };
    // Traced for the first case: the block after glyph 3 takes 4 and 5 and pushes old 7 to 9, so
    // the second block lands at 10 and 11. With the unknown value, one glyph goes in before glyph
    // 1 and pushes old 10 to 11, where the second block lands.
    const std::vector<Case> cases = {
        {Font::InsertAt::AfterSelected,
         2,
         {GlyphNumber(3), GlyphNumber(7)},
         {GlyphNumber(4), GlyphNumber(5), GlyphNumber(10), GlyphNumber(11)},
         {GlyphNumber(4), GlyphNumber(8)}},
        {Font::InsertAt::BeforeSelected,
         2,
         {GlyphNumber(3), GlyphNumber(7)},
         {GlyphNumber(3), GlyphNumber(4), GlyphNumber(9), GlyphNumber(10)},
         {GlyphNumber(3), GlyphNumber(7)}},
        {static_cast<Font::InsertAt>(99),
         1,
         {GlyphNumber(1), GlyphNumber(10)},
         {GlyphNumber(1), GlyphNumber(11)},
         {GlyphNumber(1), GlyphNumber(10)}},  // any other value inserts before
        {Font::InsertAt::Top, 3, {GlyphNumber(5)}, {GlyphNumber(1), GlyphNumber(2), GlyphNumber(3)}, {GlyphNumber(1)}},
        {Font::InsertAt::AfterLast, 2, {GlyphNumber(5)}, {GlyphNumber(11), GlyphNumber(12)}, {}},
        {Font::InsertAt::AfterSelected, 1, {GlyphNumber(10)}, {GlyphNumber(11)}, {}},
    };
    // After undo, the selection holds the glyph that now sits where each removed block began, if
    // any. With Top that is glyph 1; after AfterLast, or a block at the very end, nothing is left
    // to select.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "where " << static_cast<int>(c.where) << " count " << c.count);
        auto font = MakeFont(AllSimple(10));
        const FontState before = Snapshot(*font);
        SelectionOf(*font).Assign(c.selection);
        ASSERT_TRUE(Done(font->InsertGlyphs(c.where, c.count, SelectionOf(*font))));
        EXPECT_EQ(SelectionOf(*font).Glyphs(), c.inserted);
        // Each new glyph adds one entry to the glyph list, maxp, hmtx and post alike.
        EXPECT_EQ(font->Glyf()->GetCount(), 10 + int32_t(c.inserted.size()));
        EXPECT_EQ(font->Maxp()->numGlyphs, font->Glyf()->GetCount());
        EXPECT_EQ(font->Hmtx()->Count(), font->Glyf()->GetCount());
        EXPECT_EQ(font->Post()->entries.size(), size_t(font->Glyf()->GetCount()));
        // Inserted glyphs start empty.
        for (GlyphNumber g : c.inserted) EXPECT_EQ(font->Glyf()->GetGlyphKind(g), GlyphKind::Empty);
        const FontState inserted = Snapshot(*font);

        ASSERT_TRUE(Done(font->Undo(SelectionOf(*font))));
        EXPECT_EQ(Snapshot(*font), before);
        EXPECT_EQ(SelectionOf(*font).Glyphs(), c.afterUndo);
        ASSERT_TRUE(Done(font->Redo(SelectionOf(*font))));
        EXPECT_EQ(Snapshot(*font), inserted);
    }
}

TEST(GlyphOperations, InsertShiftsMappingsReferencesMetricsAndNames) {
    auto font = MakeFont({{'S'}, {'S'}, {'C', {0, 1}}});
    SelectionOf(*font).Assign({GlyphNumber(2)});
    // Two glyphs go in before glyph 2, so the composite moves from 3 to 5. Its component ID 1
    // becomes 3, while ID 0, ahead of the insertion, stays.
    ASSERT_TRUE(Done(font->InsertGlyphs(Font::InsertAt::BeforeSelected, 2, SelectionOf(*font))));
    EXPECT_EQ(ComponentIds(*font, 5), (std::vector<uint16_t>{0, 3}));
    // The mapping at index 2 of subtable 1 is character 0x42, which followed its glyph from ID 1
    // to ID 3.
    EXPECT_EQ(font->Cmap()->GetMapping(1, 2), (CmapMapping{0x42, GlyphId(3)}));
    // The new glyphs have advance width 0; entry 3 holds old glyph 2's width.
    EXPECT_EQ(font->Hmtx()->metrics[1].advanceWidth, 0);
    EXPECT_EQ(font->Hmtx()->metrics[3].advanceWidth, 502);
    // Each new glyph has a name of its own.
    EXPECT_GE(font->Post()->entries[1].index, PostTable::FirstOwnIndex);
    // The new names follow their glyph IDs, glyph1 and glyph2, while old glyph 2 keeps g2.
    EXPECT_EQ(font->Post()->entries[1].name, "glyph1");
    EXPECT_EQ(font->Post()->entries[2].name, "glyph2");
    EXPECT_EQ(font->Post()->entries[3].name, "g2");
}

// A character mapped to glyph ID 0 has no glyph: inserting at the top does
// not map it to the glyph that was first, and removing the first glyph
// comes back exactly with undo.
TEST(GlyphOperations, CharactersWithoutAGlyphStaySoAtTheTop) {
    auto glyphOf = [](const Font& f, uint16_t code) -> int {
        const CmapSubtableId ids{3, 1};
        const int32_t at = f.Cmap()->FindMapping(ids, code);
        // Returns the glyph ID of code in the (3, 1) subtable, or -1 when the code has no mapping.
        return at < 0 ? -1 : f.Cmap()->GetMapping(f.Cmap()->FindTable(ids), uint32_t(at)).glyph.Value();
    };
    struct Case {
        const char* name;
        std::function<bool(Font&)> run;
        int code41, code42;  // glyph IDs afterwards, -1 for unmapped
    };
    const std::vector<Case> cases = {
        {"insert at top", [](Font& f) { return Done(f.InsertGlyphs(Font::InsertAt::Top, 2, SelectionOf(f))); }, 0, 3},
        {"delete the first glyph",
         [](Font& f) {
             SelectionOf(f).Assign({GlyphNumber(1)});
             return Done(f.DeleteSelectedGlyphs(SelectionOf(f)));
         },
         -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto font = MakeFont(AllSimple(4));  // 0x41 maps to glyph ID 0, 0x42 to 1
        const FontState before = Snapshot(*font);
        ASSERT_TRUE(c.run(*font));
        // Inserting two at the top keeps 0x41 at ID 0 and moves 0x42 from 1 to 3. Deleting glyph 1
        // removes 0x41's mapping and moves 0x42 from 1 to 0.
        EXPECT_EQ(glyphOf(*font, 0x41), c.code41);
        EXPECT_EQ(glyphOf(*font, 0x42), c.code42);
        const FontState changed = Snapshot(*font);
        ASSERT_TRUE(Done(font->Undo(SelectionOf(*font))));
        EXPECT_EQ(Snapshot(*font), before);
        ASSERT_TRUE(Done(font->Redo(SelectionOf(*font))));
        EXPECT_EQ(Snapshot(*font), changed);
    }
}

TEST(GlyphOperations, RepeatInsertsTheSameBlocksAsANewStep) {
    auto font = MakeFont(AllSimple(4));
    const FontState before = Snapshot(*font);
    ASSERT_TRUE(Done(font->InsertGlyphs(Font::InsertAt::Top, 2, SelectionOf(*font))));
    // Repeat inserts two more at the top as a second step and selects its new glyphs 1 and 2.
    ASSERT_TRUE(Done(font->Repeat(SelectionOf(*font))));
    EXPECT_EQ(font->Glyf()->GetCount(), 8);
    EXPECT_EQ(font->History().CurrentStep(), 2);
    EXPECT_EQ(font->History().GetUndoName(), "Insert Glyphs");
    EXPECT_EQ(SelectionOf(*font).Glyphs(), (Glyphs{GlyphNumber(1), GlyphNumber(2)}));
    // Old glyph 1 has been pushed down by both blocks of two, to glyph 5.
    EXPECT_EQ(StateOf(*font->Glyf(), GlyphNumber(5)), before.glyphs[0]);
    ASSERT_TRUE(Done(font->Undo(SelectionOf(*font))));
    EXPECT_EQ(font->Glyf()->GetCount(), 6);
    // Once the repeat is undone, Repeat is no longer offered.
    EXPECT_FALSE(font->History().CanRepeat());
    ASSERT_TRUE(Done(font->Undo(SelectionOf(*font))));
    EXPECT_EQ(Snapshot(*font), before);
}

TEST(GlyphOperations, RefusedInsertsOpenNoStep) {
    struct Case {
        int32_t count;
        Glyphs selection;
    };
    // Counts of 0 or below are refused, and so are totals past 65535: 10 + 7 × 10000 = 70010, and
    // 10 + 65526 = 65536.
    const std::vector<Case> cases = {
        {0, {GlyphNumber(1)}},
        {-3, {GlyphNumber(1)}},
        {10000,
         {GlyphNumber(1), GlyphNumber(2), GlyphNumber(3), GlyphNumber(4), GlyphNumber(5), GlyphNumber(6),
          GlyphNumber(7)}},         // 70000 glyphs in all
        {65526, {GlyphNumber(1)}},  // one more than fits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        auto font = MakeFont(AllSimple(10));
        const FontState before = Snapshot(*font);
        SelectionOf(*font).Assign(c.selection);
        Refusals messages;
        EXPECT_FALSE(messages(font->InsertGlyphs(Font::InsertAt::BeforeSelected, c.count, SelectionOf(*font))));
        // Each refusal shows one message and records no step.
        EXPECT_EQ(messages.messages.size(), 1u);
        EXPECT_FALSE(font->History().CanUndo());
        EXPECT_EQ(Snapshot(*font), before);
    }
    auto font = MakeFont(AllSimple(10));
    // 10 + 65525 = 65535 glyphs is the largest list, and it goes ahead.
    EXPECT_TRUE(Done(font->InsertGlyphs(Font::InsertAt::AfterLast, 65525, SelectionOf(*font))));
    EXPECT_EQ(font->Glyf()->GetCount(), 65535);
    ASSERT_TRUE(Done(font->Undo(SelectionOf(*font))));
    EXPECT_EQ(font->Glyf()->GetCount(), 10);
}

// A playback that would break a reference made after the step refuses and
// leaves font and history as they were.
TEST(GlyphOperations, UndoOfInsertRefusedWhenACompositeNowUsesANewGlyph) {
    auto font = MakeFont({{'S'}, {'C', {0}}});
    // The new glyph takes ID 0, so the composite moves to glyph 3 and its component to ID 1.
    ASSERT_TRUE(Done(font->InsertGlyphs(Font::InsertAt::Top, 1, SelectionOf(*font))));
    Tables(*font).Glyf()->AddComponent(GlyphNumber(3), GlyphId(0));  // a composite edit outside the font's steps
    const FontState before = Snapshot(*font);
    // Undoing the insertion would delete glyph ID 0, which the composite now uses.
    const Result<bool> undone = font->Undo(SelectionOf(*font));
    ASSERT_FALSE(undone.ok());
    // The inserted glyph is named glyph0. The composite keeps its name g2, though its ID is now 2.
    EXPECT_EQ(undone.error(), "Glyph 0 (glyph0) is used in composite glyph 2 (g2) and cannot be deleted.");
    EXPECT_EQ(Snapshot(*font), before);
    EXPECT_TRUE(font->History().CanUndo());
    EXPECT_EQ(font->History().GetUndoName(), "Insert Glyphs");
    // The refusal leaves the step waiting to be undone, and playback is over.
    EXPECT_FALSE(font->History().PlayingBack());
}

// A composite built on a glyph after a step that empties it was undone (or
// before one that empties it again is undone): playing the step back would
// leave the composite without its component's outline, so it refuses and
// leaves font and history as they were.
TEST(GlyphOperations, PlaybackThatWouldEmptyAComponentMadeSinceIsRefused) {
    struct Case {
        const char* name;
        std::function<Result<bool>(Font&)> command;
        bool redo;  // the command is undone, the component added, then redone
        const char* step;
    };
    // Copies one glyph into another. A paste failure becomes a failed Result<bool>; otherwise the
    // result reports whether any bytes were used.
    const auto pasteGlyph = [](Font& f, GlyphNumber from, GlyphNumber into) {
        SelectionOf(f).Assign({from});
        const Bytes block = f.CopyGlyphsToBuffer(SelectionOf(f));
        SelectionOf(f).Assign({into});
        const Result<size_t> used = f.PasteGlyphsFromBuffer(block.data(), block.size(), SelectionOf(f));
        if (!used) return Result<bool>(used.failure());
        return Result<bool>(*used > 0);
    };
    const std::vector<Case> cases = {
        {"redo of Clear",
         [](Font& f) {
             SelectionOf(f).Assign({GlyphNumber(1)});
             return f.ClearSelectedGlyphs(SelectionOf(f));
         },
         true, "Clear Glyphs"},
        {"redo of a paste of an empty glyph", [&](Font& f) { return pasteGlyph(f, GlyphNumber(4), GlyphNumber(1)); },
         true, "Paste Glyphs"},
        {"undo of a paste into an empty glyph", [&](Font& f) { return pasteGlyph(f, GlyphNumber(2), GlyphNumber(4)); },
         false, "Paste Glyphs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Glyph ID 0 and 3 (empty) are no one's component; glyph ID 2 is a
        // composite of glyph ID 1.
        auto font = MakeFont({{'S'}, {'S'}, {'C', {1}}, {'E'}});
        ASSERT_TRUE(Done(c.command(*font)));
        // In the redo cases the command is undone first, so its step waits to be redone.
        if (c.redo) {
            ASSERT_TRUE(Done(font->Undo(SelectionOf(*font))));
        }
        // The composite editor adds the glyph the step empties as a component.
        const GlyphId component(c.redo ? 0 : 3);
        ASSERT_TRUE(font->AddComponent(GlyphNumber(3), component).ok());
        const FontState before = Snapshot(*font);
        const Result<bool> played = c.redo ? font->Redo(SelectionOf(*font)) : font->Undo(SelectionOf(*font));
        EXPECT_FALSE(played.ok());
        if (played.ok()) continue;
        // The message names the component by ID and by its g name, which is g plus its glyph
        // number: ID 3 is g4.
        EXPECT_EQ(played.error(), "Glyph " + std::to_string(component.Value()) + " (g" +
                                      std::to_string(component.Value() + 1) +
                                      ") is used in composite glyph 2 (g3) and cannot be emptied.");
        EXPECT_EQ(Snapshot(*font), before);
        // The refused step is still the next one to play, under the same name.
        EXPECT_EQ(c.redo ? font->History().GetRedoName() : font->History().GetUndoName(), c.step);
        EXPECT_FALSE(font->History().PlayingBack());
    }
}

TEST(GlyphOperations, CopyWritesTheSelectionBlock) {
    auto font = MakeFont({{'S'}, {'S'}, {'C', {0}}, {'E'}}, 2048);
    SelectionOf(*font).Assign(
        {GlyphNumber(2), GlyphNumber(3), GlyphNumber(4)});  // glyph 2: 10 points, 2 contours, no instructions
    const Bytes block = font->CopyGlyphsToBuffer(SelectionOf(*font));
    // Layout: a 12-byte header. Glyph 2 then takes a 4-byte record, a 44-byte outline header, 10
    // points of 20 bytes and two 2-byte contour ends. Glyphs 3 and 4 are 4-byte records only.
    ASSERT_EQ(block.size(), 12u + (4 + 44 + 200 + 4) + 4 + 4);
    // The header holds the tag 100, the source's units per em and the glyph count.
    EXPECT_EQ(LE32(block, 0), 100u);
    EXPECT_EQ(LE32(block, 4), 2048u);
    EXPECT_EQ(LE32(block, 8), 3u);
    // A record's low half is the glyph number and its high half the kind. Here that is 0 for the
    // simple glyph 2, 0xFFFF for the composite and 0xFFFE for the empty glyph.
    EXPECT_EQ(LE32(block, 12), 2u);
    // Offset 12 + 252 skips glyph 2's 4 + 44 + 200 + 4 bytes.
    EXPECT_EQ(LE32(block, 12 + 252), 0xFFFF0003u);
    EXPECT_EQ(LE32(block, 12 + 256), 0xFFFE0004u);
}

TEST(GlyphOperations, PasteScalesIntoTheSelectedGlyphs) {
    auto source = MakeFont({{'S'}, {'S'}, {'C', {0}}, {'E'}}, 2048);
    SelectionOf(*source).Assign({GlyphNumber(2), GlyphNumber(3), GlyphNumber(4)});
    const Bytes block = source->CopyGlyphsToBuffer(SelectionOf(*source));
    const GlyphState original = StateOf(*Tables(*source).Glyf(), GlyphNumber(2));

    auto target = MakeFont(AllSimple(6), 1000);
    const FontState before = Snapshot(*target);
    // The block's three glyphs go, in order, into the three selected glyphs 1, 4 and 6.
    SelectionOf(*target).Assign({GlyphNumber(1), GlyphNumber(4), GlyphNumber(6)});
    ASSERT_EQ(Used(target->PasteGlyphsFromBuffer(block.data(), block.size(), SelectionOf(*target))), block.size());

    const GlyphState pasted = StateOf(*Tables(*target).Glyf(), GlyphNumber(1));
    ASSERT_EQ(pasted.points.size(), original.points.size());
    // Each coordinate must equal the source coordinate times 1000/2048 exactly.
    const double scale = 1000.0 / 2048.0;
    double xMin = 1e9, xMax = -1e9;
    for (size_t i = 0; i < pasted.points.size(); ++i) {
        EXPECT_EQ(std::get<1>(pasted.points[i]), std::get<1>(original.points[i]) * scale);
        EXPECT_EQ(std::get<2>(pasted.points[i]), std::get<2>(original.points[i]) * scale);
        xMin = std::min(xMin, std::get<1>(pasted.points[i]));
        xMax = std::max(xMax, std::get<1>(pasted.points[i]));
    }
    EXPECT_EQ(pasted.endPts, original.endPts);
    EXPECT_EQ(pasted.box[0], xMin);  // box follows the scaled points
    EXPECT_EQ(pasted.box[2], xMax);
    // The composite arrives as a composite with no components, and the empty glyph stays empty.
    EXPECT_EQ(Tables(*target).Glyf()->GetGlyphKind(GlyphNumber(4)), GlyphKind::Composite);
    EXPECT_EQ(Tables(*target).Glyf()->GetComponentCount(GlyphNumber(4)), 0);
    EXPECT_EQ(Tables(*target).Glyf()->GetGlyphKind(GlyphNumber(6)), GlyphKind::Empty);
    EXPECT_EQ(SelectionOf(*target).Glyphs(), (Glyphs{GlyphNumber(1), GlyphNumber(4), GlyphNumber(6)}));

    ASSERT_TRUE(Done(target->Undo(SelectionOf(*target))));
    // One undo brings back the whole target font.
    EXPECT_EQ(Snapshot(*target), before);
}

TEST(GlyphOperations, PasteUsesStoredNumbersWhenTheSelectionDiffers) {
    auto source = MakeFont(AllSimple(5));
    SelectionOf(*source).Assign({GlyphNumber(2), GlyphNumber(5)});
    const Bytes block = source->CopyGlyphsToBuffer(SelectionOf(*source));

    auto target = MakeFont({{'E'}, {'E'}, {'E'}, {'E'}, {'E'}, {'E'}});
    // One selected glyph for a block of two: the block's stored numbers 2 and 5 decide where its
    // glyphs go.
    SelectionOf(*target).Assign({GlyphNumber(1)});
    ASSERT_EQ(Used(target->PasteGlyphsFromBuffer(block.data(), block.size(), SelectionOf(*target))), block.size());
    EXPECT_EQ(StateOf(*Tables(*target).Glyf(), GlyphNumber(2)),
              StateOf(*Tables(*source).Glyf(), GlyphNumber(2)));  // same units per em: box as stored
    EXPECT_EQ(StateOf(*Tables(*target).Glyf(), GlyphNumber(5)), StateOf(*Tables(*source).Glyf(), GlyphNumber(5)));
    // Glyph 1, though selected, received nothing and is still empty.
    EXPECT_EQ(Tables(*target).Glyf()->GetGlyphKind(GlyphNumber(1)), GlyphKind::Empty);
}

// Whatever the target held comes back with undo, whatever the block held
// comes back with redo.
TEST(GlyphOperations, UndoOfPasteRestoresEveryKindOfTarget) {
    const char kinds[] = {'S', 'C', 'E'};
    for (char from : kinds)
        for (char into : kinds) {
            SCOPED_TRACE(testing::Message() << "paste " << from << " into " << into);
            // The source's glyph 2 is simple, a composite of glyph ID 0, or empty, according to
            // from.
            auto source = MakeFont({{'S'}, {from, {0}}}, 1000);
            SelectionOf(*source).Assign({GlyphNumber(2)});
            const Bytes block = source->CopyGlyphsToBuffer(SelectionOf(*source));

            // The target's glyph 4 is of kind into; as a composite it uses IDs 0 and 1.
            auto target = MakeFont({{'S'}, {'S'}, {'S'}, {into, {0, 1}}}, 1000);
            const FontState before = Snapshot(*target);
            SelectionOf(*target).Assign({GlyphNumber(4)});
            ASSERT_EQ(Used(target->PasteGlyphsFromBuffer(block.data(), block.size(), SelectionOf(*target))),
                      block.size());
            const FontState pasted = Snapshot(*target);
            // The target glyph takes the source glyph's kind, whatever it held before.
            EXPECT_EQ(Tables(*target).Glyf()->GetGlyphKind(GlyphNumber(4)),
                      Tables(*source).Glyf()->GetGlyphKind(GlyphNumber(2)));
            // Only a pasted simple glyph is compared whole with its source.
            if (from == 'S') {
                EXPECT_EQ(StateOf(*Tables(*target).Glyf(), GlyphNumber(4)),
                          StateOf(*Tables(*source).Glyf(), GlyphNumber(2)));
            }

            // Two rounds of undo and redo must each land on the same two snapshots.
            for (int round = 0; round < 2; ++round) {
                ASSERT_TRUE(Done(target->Undo(SelectionOf(*target))));
                EXPECT_EQ(Snapshot(*target), before);
                ASSERT_TRUE(Done(target->Redo(SelectionOf(*target))));
                EXPECT_EQ(Snapshot(*target), pasted);
            }
        }
}

// A block is checked whole before anything changes, and the user is told
// which check refused it.
TEST(GlyphOperations, DamagedPasteBlocksChangeNothing) {
    auto source = MakeFont({{'S'}, {'S'}, {'C', {0}}, {'E'}}, 1000);
    SelectionOf(*source).Assign({GlyphNumber(1), GlyphNumber(2), GlyphNumber(3), GlyphNumber(4)});
    const Bytes good = source->CopyGlyphsToBuffer(SelectionOf(*source));
    // Glyph 1: one contour of 5 points, 3 instruction bytes. Glyph 2: two
    // contours of 5 points each, no instructions.
    const size_t header = 12 + 4;         // first glyph's header record
    const size_t points = header + 44;    // its first point
    const size_t ends = points + 5 * 20;  // its contour ends (one contour)
    // Glyph 1 ends with its one contour end of 2 bytes and its 3 instruction bytes, and glyph 2's
    // 4-byte record follows.
    const size_t header2 = ends + 2 + 3 + 4;
    const size_t ends2 = header2 + 44 + 10 * 20;
    // The block ends with glyph 2's two contour ends, then the 4-byte records of the composite and
    // the empty glyph.
    ASSERT_EQ(good.size(), ends2 + 4 + 4 + 4);
    ASSERT_EQ(LE32(good, 12), 1u);
    ASSERT_EQ(LE32(good, header2 - 4), 2u);
    // Glyph 2's two contour ends read as one 32-bit value: 4 in the low half and 9 in the high
    // half, for two contours of 5 points.
    ASSERT_EQ(LE32(good, ends2), 4u | 9u << 16);

    struct Case {
        const char* name;
        std::function<void(Bytes&)> damage;
        const char* why;  // nullptr: refused without a word
        // Four selected glyphs match the block's count. Cases that select a single glyph make the
        // paste follow the stored glyph numbers instead.
        Glyphs selection = {GlyphNumber(1), GlyphNumber(2), GlyphNumber(3), GlyphNumber(4)};
        uint16_t targetUnitsPerEm = 1000;
    };
    // Offsets, as the cases use them. In an outline header the contour count is at +0, the point
    // count at +4, the instruction length at +8, and the box's x limits at +12 and +28. In a
    // 20-byte point the flag comes first, x is at +4 and y at +12. Messages count glyphs of the
    // block from 1, but name this font's glyphs by ID, so stored number 6 shows as glyph 5.
    const std::vector<Case> cases = {
        {"foreign tag", [](Bytes& b) { PutLE32(b, 0, 101); }, nullptr},
        {"shorter than its header", [](Bytes& b) { b.resize(10); }, "the block is shorter than its header"},
        {"units per em 15", [](Bytes& b) { PutLE32(b, 4, 15); }, "its units per em (15) lie outside 16 to 16384"},
        {"units per em 16385", [](Bytes& b) { PutLE32(b, 4, 16385); },
         "its units per em (16385) lie outside 16 to 16384"},
        {"this font's units per em 15",
         [](Bytes&) {},
         "this font's units per em lie outside 16 to 16384",
         {GlyphNumber(1), GlyphNumber(2), GlyphNumber(3), GlyphNumber(4)},
         15},
        {"more glyphs than bytes", [](Bytes& b) { PutLE32(b, 8, 0x40000000); },
         "it announces 1073741824 glyphs but is too short for them"},
        {"one glyph more than present", [](Bytes& b) { PutLE32(b, 8, 5); }, "glyph 5 of the block is cut short"},
        {"unknown kind", [](Bytes& b) { PutLE32(b, 12, 0x00050001); }, "glyph 1 of the block has the unknown kind 5"},
        {"stored glyph number 0",
         [](Bytes& b) { PutLE16(b, 12, 0); },
         "the block gives a glyph no glyph number",
         {GlyphNumber(1)}},
        {"stored glyph number past the font",
         [=](Bytes& b) { PutLE16(b, header2 - 4, 6); },
         "the block names glyph 5, which this font does not have",
         {GlyphNumber(1)}},
        {"cut inside the points", [=](Bytes& b) { b.resize(points + 30); }, "glyph 1 of the block is cut short"},
        {"negative contour count", [=](Bytes& b) { PutLE16(b, header, 0xFFFF); },
         "glyph 1 of the block has impossible point or contour counts"},
        {"more contours than points", [=](Bytes& b) { PutLE16(b, header, 6); },
         "glyph 1 of the block has impossible point or contour counts"},
        {"points without contours", [=](Bytes& b) { PutLE16(b, header, 0); },
         "glyph 1 of the block has impossible point or contour counts"},
        {"point count past 65535", [=](Bytes& b) { PutLE32(b, header + 4, 70000); },
         "glyph 1 of the block has impossible point or contour counts"},
        {"point count larger than the block", [=](Bytes& b) { PutLE32(b, header + 4, 60000); },
         "glyph 1 of the block is cut short"},
        {"last contour end not the last point", [=](Bytes& b) { PutLE16(b, ends, 3); },
         "glyph 1 of the block cannot be stored: its contour ends do not match its points"},
        {"contour end past the points", [=](Bytes& b) { PutLE16(b, ends, 9); },
         "glyph 1 of the block cannot be stored: its contour ends do not match its points"},
        {"contour ends equal", [=](Bytes& b) { PutLE16(b, ends2, 9); },
         "glyph 2 of the block cannot be stored: its contour ends do not ascend"},
        {"contour ends descending", [=](Bytes& b) { PutLE16(b, ends2, 12); },
         "glyph 2 of the block cannot be stored: its contour ends do not ascend"},
        {"flag neither on nor off", [=](Bytes& b) { b[points] = 2; },
         "glyph 1 of the block has a point that is neither on nor off the curve"},
        // The points carry their coordinates as doubles: the bytes can hold
        // a NaN or an infinity. The scale cannot make a NaN, and it cannot
        // make an infinity of a coordinate that fits 16 bits.
        {"coordinate not a number", [=](Bytes& b) { PutDouble(b, points + 20 + 12, std::nan("")); },
         "glyph 1 of the block has a coordinate that is not a number"},
        {"infinite coordinate", [=](Bytes& b) { PutDouble(b, points + 4, -INFINITY); },
         "glyph 1 of the block has a coordinate that is not a number"},
        {"infinite coordinate before scaling",
         [=](Bytes& b) {
             // A source em of 250 against the target's 1000 makes a scale of 4. The infinity is
             // refused as not a number before any scaling.
             PutLE32(b, 4, 250);
             PutDouble(b, points + 4, INFINITY);
         },
         "glyph 1 of the block has a coordinate that is not a number"},
        {"coordinate made infinite by scaling",
         [=](Bytes& b) {
             PutLE32(b, 4, 250);  // scale 4
             // 1e308 is finite and passes the number check, but overflows when multiplied by 4.
             // The box follows the scaled points, so the box check refuses it.
             PutDouble(b, points + 4, 1e308);
         },
         "glyph 1 of the block cannot be stored: its bounding box does not fit in 16 bits"},
        {"coordinate past 16 bits", [=](Bytes& b) { PutDouble(b, points + 4, 40000.0); },
         "glyph 1 of the block cannot be stored: a coordinate does not fit in 16 bits"},
        {"coordinate past 16 bits after scaling",
         [=](Bytes& b) {
             PutLE32(b, 4, 250);  // scale 4
             // 9000 fits in 16 bits on its own, but 9000 × 4 = 36000 does not, and the box built
             // from the scaled points fails.
             PutDouble(b, points + 4, 9000.0);
         },
         "glyph 1 of the block cannot be stored: its bounding box does not fit in 16 bits"},
        {"distance past 16 bits",
         [=](Bytes& b) {
             // Points and box all span −20000 to 20000. Each value fits in 16 bits, but their
             // distance of 40000 does not.
             PutDouble(b, points + 4, -20000.0);
             PutDouble(b, points + 20 + 4, 20000.0);
             PutDouble(b, header + 12, -20000.0);
             PutDouble(b, header + 28, 20000.0);
         },
         "glyph 1 of the block cannot be stored: the distance between two points does not fit in 16 bits"},
        {"box past 16 bits", [=](Bytes& b) { PutDouble(b, header + 12, -1e6); },
         "glyph 1 of the block cannot be stored: its bounding box does not fit in 16 bits"},
        {"instructions cut short", [=](Bytes& b) { PutLE16(b, header + 8, 500); }, "glyph 1 of the block is cut short"},
        {"second glyph cut short", [=](Bytes& b) { b.resize(ends2 + 1); }, "glyph 2 of the block is cut short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes block = good;
        c.damage(block);
        auto target = MakeFont(AllSimple(5), c.targetUnitsPerEm);
        SelectionOf(*target).Assign(c.selection);
        const FontState before = Snapshot(*target);
        Refusals messages;
        // used starts at 1, so a call that throws and never assigns it still fails the check for
        // 0.
        size_t used = 1;
        EXPECT_NO_THROW(used =
                            messages(target->PasteGlyphsFromBuffer(block.data(), block.size(), SelectionOf(*target))));
        // Every damaged block is refused whole: no bytes used, nothing changed, selection kept, no
        // step.
        EXPECT_EQ(used, 0u);
        // Each named check is shown as one message with a fixed prefix and a closing full stop; a
        // foreign tag shows none.
        const std::vector<std::string> told =
            c.why ? std::vector<std::string>{"The glyphs cannot be pasted: " + std::string(c.why) + "."}
                  : std::vector<std::string>{};
        EXPECT_EQ(messages.messages, told);
        EXPECT_EQ(Snapshot(*target), before);
        EXPECT_EQ(SelectionOf(*target).Glyphs(), c.selection);
        EXPECT_FALSE(target->History().CanUndo());
    }

    // The block itself and the limits of the units per em are pasted.
    for (uint32_t unitsPerEm : {16u, 1000u, 16384u}) {
        SCOPED_TRACE(unitsPerEm);
        Bytes block = good;
        // Only the header's units per em changes; the target has MakeFont's default em.
        PutLE32(block, 4, unitsPerEm);
        auto target = MakeFont(AllSimple(5));
        SelectionOf(*target).Assign({GlyphNumber(1), GlyphNumber(2), GlyphNumber(3), GlyphNumber(4)});
        Refusals messages;
        // At both em limits and in between, the block is used whole without a message.
        EXPECT_EQ(messages(target->PasteGlyphsFromBuffer(block.data(), block.size(), SelectionOf(*target))),
                  block.size());
        EXPECT_TRUE(messages.messages.empty());
    }
}

TEST(GlyphOperations, PasteChecksTheTargetGlyphNumbers) {
    auto source = MakeFont(AllSimple(8));
    // The target has 7 glyphs. A block naming glyph 7 fits; one naming glyph 8 is refused whole,
    // even though its glyph 1 would fit.
    for (GlyphNumber stored : {GlyphNumber(7), GlyphNumber(8)}) {
        SelectionOf(*source).Assign({GlyphNumber(1), stored});
        const Bytes block = source->CopyGlyphsToBuffer(SelectionOf(*source));
        // No selection is assigned in the target, so the stored numbers decide where the glyphs
        // go.
        auto target = MakeFont(AllSimple(7));
        const FontState before = Snapshot(*target);
        Refusals messages;
        const size_t used = messages(target->PasteGlyphsFromBuffer(block.data(), block.size(), SelectionOf(*target)));
        if (stored <= GlyphNumber(7)) {
            EXPECT_EQ(used, block.size());
        } else {
            EXPECT_EQ(used, 0u);
            EXPECT_EQ(messages.messages,
                      std::vector<std::string>{"The glyphs cannot be pasted: the block names glyph 7, which this font "
                                               "does not have."});
            EXPECT_EQ(Snapshot(*target), before);
            EXPECT_FALSE(target->History().CanUndo());
        }
    }
}

// Within one font a composite is pasted with the components of the glyph
// its number names; from another font it arrives without them, and the
// user is told.
TEST(GlyphOperations, PastedCompositesKeepTheirComponentsWithinOneFont) {
    auto font = MakeFont({{'S'}, {'S'}, {'C', {0, 1}}, {'S'}, {'E'}});
    SelectionOf(*font).Assign({GlyphNumber(3)});
    const Bytes block = font->CopyGlyphsToBuffer(SelectionOf(*font));
    // The note is built from the block alone: a block holding a composite gets the warning.
    EXPECT_EQ(Font::ForeignPasteNote(block.data(), block.size()),
              "The composite glyph arrived without its components: components come along only when glyphs are "
              "pasted into the font they were copied from, before glyphs are inserted into it or deleted from it.");

    for (int into : {4, 5}) {  // a simple and an empty target
        SCOPED_TRACE(testing::Message() << "into glyph " << into);
        auto target = MakeFont({{'S'}, {'S'}, {'C', {0, 1}}, {'S'}, {'E'}});
        const FontState before = Snapshot(*target);
        SelectionOf(*target).Assign({GlyphNumber(into)});
        // Pasted within its own font, the composite makes glyph 4 or 5 a copy of glyph 3 with
        // components 0 and 1.
        ASSERT_EQ(Used(target->PasteGlyphsFromBuffer(block.data(), block.size(), SelectionOf(*target),
                                                     Font::PasteSource::ThisFont)),
                  block.size());
        EXPECT_EQ(StateOf(*Tables(*target).Glyf(), GlyphNumber(into)),
                  StateOf(*Tables(*target).Glyf(), GlyphNumber(3)));
        EXPECT_EQ(ComponentIds(*target, into), (std::vector<uint16_t>{0, 1}));
        const FontState pasted = Snapshot(*target);
        ASSERT_TRUE(Done(target->Undo(SelectionOf(*target))));
        EXPECT_EQ(Snapshot(*target), before);
        ASSERT_TRUE(Done(target->Redo(SelectionOf(*target))));
        EXPECT_EQ(Snapshot(*target), pasted);
    }

    auto other = MakeFont({{'S'}, {'S'}, {'C', {0, 1}}, {'S'}, {'E'}});
    SelectionOf(*other).Assign({GlyphNumber(4)});
    // Pasted into another font, with no source given, the same composite arrives with no
    // components.
    ASSERT_EQ(Used(other->PasteGlyphsFromBuffer(block.data(), block.size(), SelectionOf(*other))), block.size());
    EXPECT_EQ(other->Glyf()->GetGlyphKind(GlyphNumber(4)), GlyphKind::Composite);
    EXPECT_TRUE(ComponentIds(*other, 4).empty());

    SelectionOf(*font).Assign({GlyphNumber(1), GlyphNumber(3), GlyphNumber(5)});
    const Bytes three = font->CopyGlyphsToBuffer(SelectionOf(*font));
    // With a composite among three glyphs, the note begins the same way.
    EXPECT_EQ(Font::ForeignPasteNote(three.data(), three.size()).substr(0, 60),
              "The composite glyph arrived without its components: componen");
    SelectionOf(*font).Assign({GlyphNumber(1), GlyphNumber(5)});
    const Bytes noComposite = font->CopyGlyphsToBuffer(SelectionOf(*font));
    // A block with no composite, or no block at all, gives no note.
    EXPECT_EQ(Font::ForeignPasteNote(noComposite.data(), noComposite.size()), "");
    EXPECT_EQ(Font::ForeignPasteNote(nullptr, 0), "");
}

// Two composites copied together, one pasted over the other's source: each
// takes the components its source had before the paste.
TEST(GlyphOperations, PastedCompositesTakeTheComponentsTheyWereCopiedWith) {
    auto font = MakeFont({{'S'}, {'S'}, {'C', {0}}, {'C', {1}}, {'S'}});
    SelectionOf(*font).Assign({GlyphNumber(3), GlyphNumber(4)});
    const Bytes block = font->CopyGlyphsToBuffer(SelectionOf(*font));
    // Glyph 4's own components are taken before the paste overwrites it, so glyph 5 still gets ID
    // 1.
    SelectionOf(*font).Assign({GlyphNumber(4), GlyphNumber(5)});
    ASSERT_EQ(
        Used(font->PasteGlyphsFromBuffer(block.data(), block.size(), SelectionOf(*font), Font::PasteSource::ThisFont)),
        block.size());
    // Glyph 4 took glyph 3's component, ID 0.
    EXPECT_EQ(ComponentIds(*font, 4), (std::vector<uint16_t>{0}));
    EXPECT_EQ(ComponentIds(*font, 5), (std::vector<uint16_t>{1}));
}

// A paste within one font that would make a glyph contain itself, or whose
// glyph number no longer names a composite, changes nothing and says why.
TEST(GlyphOperations, PastesOfCompositesThatCannotBeBuiltAreRefused) {
    struct Case {
        const char* name;
        std::vector<GlyphShape> shapes;
        Glyphs copied;
        Glyphs into;
        std::function<void(Font&)> between;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"over its own component",
         {{'S'}, {'C', {0}}},
         {GlyphNumber(2)},
         {GlyphNumber(1)},
         nullptr,
         "The glyphs cannot be pasted: glyph 0 (g1) would be built from itself."},
        {"over a component of a component",
         {{'S'}, {'C', {0}}, {'C', {1}}},
         {GlyphNumber(3)},
         {GlyphNumber(1)},
         nullptr,
         "The glyphs cannot be pasted: glyph 0 (g1) would be built from itself."},
        {"two composites over each other's components",
         {{'S'}, {'S'}, {'C', {1}}, {'C', {0}}},
         {GlyphNumber(3), GlyphNumber(4)},
         {GlyphNumber(1), GlyphNumber(2)},
         nullptr,
         "The glyphs cannot be pasted: glyph 0 (g1) would be built from itself."},
        {"source no longer composite",
         {{'S'}, {'C', {0}}, {'S'}},
         {GlyphNumber(2)},
         {GlyphNumber(3)},
         [](Font& f) { Tables(f).Glyf()->SetGlyphKind(GlyphNumber(2), GlyphKind::Empty); },
         "The glyphs cannot be pasted: glyph 1 (g2) of this font is no longer a composite glyph."},
    };
    // In the first case glyph 1 would take component ID 0, which is itself. In the second the
    // chain 3 → 2 → 1 leads back to glyph 1. In the third glyphs 1 and 2 would each name the
    // other.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto font = MakeFont(c.shapes);
        SelectionOf(*font).Assign(c.copied);
        const Bytes block = font->CopyGlyphsToBuffer(SelectionOf(*font));
        // between changes the font after the copy, so the block names a glyph that is no longer
        // composite.
        if (c.between) c.between(*font);
        SelectionOf(*font).Assign(c.into);
        const FontState before = Snapshot(*font);
        Refusals messages;
        EXPECT_EQ(messages(font->PasteGlyphsFromBuffer(block.data(), block.size(), SelectionOf(*font),
                                                       Font::PasteSource::ThisFont)),
                  0u);
        EXPECT_EQ(messages.messages, std::vector<std::string>{c.message});
        EXPECT_EQ(Snapshot(*font), before);
        EXPECT_FALSE(font->History().CanUndo());
    }
}

// Inserting or deleting glyphs moves the numbers a copied block names.
TEST(GlyphOperations, GlyphNumberingCountsInsertionsAndRemovals) {
    auto font = MakeFont(AllSimple(3));
    const uint64_t start = font->GlyphListRevision();
    SelectionOf(*font).Assign({GlyphNumber(2)});
    ASSERT_TRUE(Done(font->ClearSelectedGlyphs(SelectionOf(*font))));
    // Clear moves no glyph numbers, so the revision stays.
    EXPECT_EQ(font->GlyphListRevision(), start);
    ASSERT_TRUE(Done(font->InsertGlyphs(Font::InsertAt::Top, 1, SelectionOf(*font))));
    const uint64_t inserted = font->GlyphListRevision();
    EXPECT_NE(inserted, start);
    ASSERT_TRUE(Done(font->Undo(SelectionOf(*font))));
    // Undoing the insertion gives a revision other than the one after the insertion.
    EXPECT_NE(font->GlyphListRevision(), inserted);
}

TEST(GlyphOperations, ForeignBlocksAreIgnoredQuietly) {
    auto font = MakeFont(AllSimple(3));
    SelectionOf(*font).Assign({GlyphNumber(1)});
    Bytes block = font->CopyGlyphsToBuffer(SelectionOf(*font));
    // Tag 101 marks the block as foreign.
    PutLE32(block, 0, 101);
    Refusals messages;
    EXPECT_EQ(messages(font->PasteGlyphsFromBuffer(block.data(), block.size(), SelectionOf(*font))), 0u);
    // A block cut to 3 bytes and no block at all are ignored the same way, without a message or a
    // step.
    EXPECT_EQ(messages(font->PasteGlyphsFromBuffer(block.data(), 3, SelectionOf(*font))), 0u);
    EXPECT_EQ(messages(font->PasteGlyphsFromBuffer(nullptr, 0, SelectionOf(*font))), 0u);
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_FALSE(font->History().CanUndo());
}

// An editor open on a glyph follows the notifications: it finds the same
// glyph under its new number, or closes when the glyph is gone.
TEST(GlyphOperations, GlyphNumberNotificationsLetEditorsFollowTheirGlyphs) {
    auto font = MakeFont(AllSimple(9));
    struct Editor {
        GlyphNumber glyph;
        GlyphState content;
        bool open = true;
    };
    std::vector<Editor> editors;
    for (GlyphNumber g : {GlyphNumber(1), GlyphNumber(3), GlyphNumber(5), GlyphNumber(8), GlyphNumber(9)})
        editors.push_back({g, StateOf(*font->Glyf(), g)});
    int notifications = 0;
    // The handler gets each moved block's first glyph number and count. An insertion shifts
    // editors at or after first up by count; a removal closes editors inside the block and shifts
    // later ones down.
    font->SetGlyphNumbersMovedHandler([&](const Font::GlyphNumbersMoved& moved) {
        ++notifications;
        for (Editor& e : editors) {
            if (!e.open || e.glyph < moved.first) continue;
            if (moved.inserted)
                e.glyph = GlyphNumber(e.glyph.Value() + moved.count);
            else if (e.glyph.Value() < moved.first.Value() + moved.count)
                e.open = false;
            else
                e.glyph = GlyphNumber(e.glyph.Value() - moved.count);
        }
    });
    auto check = [&](const char* after) {
        SCOPED_TRACE(after);
        for (const Editor& e : editors)
            if (e.open) {
                // An editor still open must find the content it was opened on.
                EXPECT_EQ(StateOf(*font->Glyf(), e.glyph), e.content) << "editor on " << e.glyph;
            }
    };

    SelectionOf(*font).Assign({GlyphNumber(2), GlyphNumber(5)});
    ASSERT_TRUE(Done(font->DeleteSelectedGlyphs(SelectionOf(*font))));
    check("delete");
    // Glyph 5 was deleted, so its editor closed. The editor on 8 moved down past two removals to
    // 6.
    EXPECT_FALSE(editors[2].open);
    EXPECT_EQ(editors[3].glyph, GlyphNumber(6));
    ASSERT_TRUE(Done(font->Undo(SelectionOf(*font))));
    check("undo of delete");
    SelectionOf(*font).Assign({GlyphNumber(1), GlyphNumber(4)});
    ASSERT_TRUE(Done(font->InsertGlyphs(Font::InsertAt::AfterSelected, 3, SelectionOf(*font))));
    check("insert");
    ASSERT_TRUE(Done(font->Repeat(SelectionOf(*font))));
    check("repeat");
    ASSERT_TRUE(Done(font->Undo(SelectionOf(*font))));
    ASSERT_TRUE(Done(font->Undo(SelectionOf(*font))));
    check("undo of insert and repeat");
    ASSERT_TRUE(Done(font->Redo(SelectionOf(*font))));
    check("redo");
    EXPECT_EQ(editors[0].glyph, GlyphNumber(1));
    // This is the state after the first insertion again: three glyphs after glyph 1 push the
    // editor on 3 to 6, and the editor on 1 stays.
    EXPECT_EQ(editors[1].glyph, GlyphNumber(6));
    EXPECT_GT(notifications, 6);
}

// Whatever replaces a glyph's outline as a whole names that glyph, so that
// an editor open on it can close; moving glyph numbers does not.
TEST(GlyphOperations, ReplacingAnOutlineNamesTheGlyph) {
    auto font = MakeFont(AllSimple(6));
    std::set<uint16_t> replaced;
    // The handler gathers the glyph numbers named; take empties the set after each check.
    font->SetGlyphReplacedHandler([&](GlyphNumber glyph) { replaced.insert(glyph.Value()); });
    auto take = [&] { return std::exchange(replaced, {}); };

    SelectionOf(*font).Assign({GlyphNumber(2), GlyphNumber(5)});
    ASSERT_TRUE(Done(font->ClearSelectedGlyphs(SelectionOf(*font))));
    // Clear, its undo and its redo each name both glyphs.
    EXPECT_EQ(take(), (std::set<uint16_t>{2, 5}));
    ASSERT_TRUE(Done(font->Undo(SelectionOf(*font))));
    EXPECT_EQ(take(), (std::set<uint16_t>{2, 5}));
    ASSERT_TRUE(Done(font->Redo(SelectionOf(*font))));
    EXPECT_EQ(take(), (std::set<uint16_t>{2, 5}));

    SelectionOf(*font).Assign({GlyphNumber(1)});
    const std::vector<uint8_t> block = font->CopyGlyphsToBuffer(SelectionOf(*font));
    SelectionOf(*font).Assign({GlyphNumber(3)});
    ASSERT_GT(Used(font->PasteGlyphsFromBuffer(block.data(), block.size(), SelectionOf(*font))), 0u);
    // A paste names only the glyph it replaces, whether that glyph was simple or, like 5 after the
    // clear, empty.
    EXPECT_EQ(take(), (std::set<uint16_t>{3}));
    SelectionOf(*font).Assign({GlyphNumber(5)});  // empty since the clear
    ASSERT_GT(Used(font->PasteGlyphsFromBuffer(block.data(), block.size(), SelectionOf(*font))), 0u);
    EXPECT_EQ(take(), (std::set<uint16_t>{5}));

    SelectionOf(*font).Assign({GlyphNumber(4)});
    ASSERT_TRUE(Done(font->InsertGlyphs(Font::InsertAt::AfterSelected, 2, SelectionOf(*font))));
    ASSERT_TRUE(Done(font->Undo(SelectionOf(*font))));
    // An insertion and its undo only move numbers, so no glyph is named.
    EXPECT_TRUE(take().empty());
}

}  // namespace

// What is selected after each glyph-list command, after its undo, its redo
// and a second undo (the grid shows it and the menus follow it).
TEST(GlyphOperations, SelectionAfterCommandUndoAndRedo) {
    const Bytes block = [] {
        auto source = MakeFont(AllSimple(2));
        SelectionOf(*source).Assign({GlyphNumber(1), GlyphNumber(2)});
        return source->CopyGlyphsToBuffer(SelectionOf(*source));
    }();
    // Pastes a block of two simple glyphs copied from glyphs 1 and 2 of another font. With two
    // glyphs selected they go there. With one selected, the stored numbers 1 and 2 take them and
    // join the selection, which becomes 1, 2 and 4.
    const auto paste = [&](Font& f) {
        return Used(f.PasteGlyphsFromBuffer(block.data(), block.size(), SelectionOf(f))) > 0;
    };
    const auto g = [](std::initializer_list<int> numbers) {
        Glyphs glyphs;
        for (int n : numbers) glyphs.push_back(GlyphNumber(n));
        return glyphs;
    };
    struct Case {
        const char* name;
        Glyphs selection;
        std::function<bool(Font&)> run;
        Glyphs after, afterUndo, afterRedo;
    };
    // Every case uses simple glyphs 1 to 3, 5 and 6 and the empty glyph 4. Deleting 2, 4 and 5
    // leaves old 1, 3 and 6 as 1, 2 and 3 and selects 3; its undo reselects only the simple glyphs
    // 2 and 5. Clear keeps the empty glyph 4 selected, and its undo reselects the two glyphs it
    // emptied.
    const Case cases[] = {
        {"delete two simple glyphs and an empty one", g({2, 4, 5}),
         [](Font& f) { return Done(f.DeleteSelectedGlyphs(SelectionOf(f))); }, g({3}), g({2, 5}), g({})},
        {"clear two simple glyphs and an empty one", g({2, 4, 5}),
         [](Font& f) { return Done(f.ClearSelectedGlyphs(SelectionOf(f))); }, g({4}), g({2, 5}), g({})},
        {"insert after the selected glyphs", g({2, 5}),
         [](Font& f) { return Done(f.InsertGlyphs(Font::InsertAt::AfterSelected, 2, SelectionOf(f))); },
         g({3, 4, 8, 9}), g({3, 6}), g({3, 4, 8, 9})},
        {"insert at the top", g({3}),
         [](Font& f) { return Done(f.InsertGlyphs(Font::InsertAt::Top, 1, SelectionOf(f))); }, g({1}), g({1}), g({1})},
        {"paste into the selected glyphs", g({3, 6}), paste, g({3, 6}), g({3, 6}), g({3, 6})},
        {"paste to the glyph numbers of the block", g({4}), paste, g({1, 2, 4}), g({1, 2}), g({1, 2})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Inserting two after 2 and 5 selects 3, 4, 8 and 9. Undo then selects 3 and 6, the glyphs
        // that had followed each block.
        auto font = MakeFont({{'S'}, {'S'}, {'S'}, {'E'}, {'S'}, {'S'}});
        SelectionOf(*font).Assign(c.selection);
        ASSERT_TRUE(c.run(*font));
        EXPECT_EQ(SelectionOf(*font).Glyphs(), c.after);
        ASSERT_TRUE(Done(font->Undo(SelectionOf(*font))));
        EXPECT_EQ(SelectionOf(*font).Glyphs(), c.afterUndo) << "after undo";
        ASSERT_TRUE(Done(font->Redo(SelectionOf(*font))));
        EXPECT_EQ(SelectionOf(*font).Glyphs(), c.afterRedo) << "after redo";
        ASSERT_TRUE(Done(font->Undo(SelectionOf(*font))));
        EXPECT_EQ(SelectionOf(*font).Glyphs(), c.afterUndo) << "after the second undo";
    }
}

// The component and table setters the editors and dialogs use: what they
// cannot do fails, saying why, and changes nothing.
TEST(FontSetters, WhatCannotBeDoneFailsWithItsReason) {
    auto font = MakeFont({{'S'}, {'C', {0}}});
    // Glyph 1 is simple and glyph 2 a composite with one component, whose dx each case checks is
    // unchanged.
    const GlyphNumber simple(1), composite(2);
    const GlyphComponent before = font->Glyf()->GetComponents(composite)->front();
    GlyphComponent moved = before;
    moved.dx = 40;
    struct Case {
        const char* name;
        std::function<Result<void>()> change;
        const char* reason;  // empty: done
    };
    // Component numbers start at 1, so 0 and 2 name neither of the composite's components, and a
    // simple glyph has none.
    const Case cases[] = {
        {"add to a simple glyph",
         [&]() -> Result<void> {
             if (const Result<int16_t> added = font->AddComponent(simple, GlyphId(0)); !added)
                 return Fail(added.error());
             return {};
         },
         "Glyph 0 (g1) is not a composite glyph."},
        {"delete component 0", [&] { return font->DeleteComponent(composite, 0); }, "Glyph 1 (g2) has no component 0."},
        {"delete past the last", [&] { return font->DeleteComponent(composite, 2); },
         "Glyph 1 (g2) has no component 2."},
        {"delete from a simple glyph", [&] { return font->DeleteComponent(simple, 1); },
         "Glyph 0 (g1) has no component 1."},
        {"set past the last", [&] { return font->SetComponent(composite, 2, moved); },
         "Glyph 1 (g2) has no component 2."},
        {"set on a simple glyph", [&] { return font->SetComponent(simple, 1, moved); },
         "Glyph 0 (g1) has no component 1."},
        {"names of a font without 'name'", [&] { return font->SetNames(NameTable{}); },
         "The font has no 'name' table."},
        {"mappings", [&] { return font->SetMappings(*font->Cmap()); }, ""},
        {"glyph names", [&] { return font->SetPostNames(*font->Post()); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<void> changed = c.change();
        // A case with an empty reason must succeed; any other must fail with exactly that reason.
        EXPECT_EQ(changed.ok(), *c.reason == 0);
        EXPECT_EQ(changed.error(), c.reason);
        ASSERT_EQ(font->Glyf()->GetComponentCount(composite), 1);
        EXPECT_EQ(font->Glyf()->GetComponents(composite)->front().dx, before.dx);
        // The font never gains a 'name' table, whether or not the case succeeded.
        EXPECT_EQ(font->Name(), nullptr);
    }

    const Result<int16_t> added = font->AddComponent(composite, GlyphId(0));
    ASSERT_TRUE(added.ok()) << added.error();
    // The added component is number 2, after the existing one.
    EXPECT_EQ(*added, 2);
    ASSERT_TRUE(font->SetComponent(composite, 2, moved).ok());
    EXPECT_EQ(font->Glyf()->GetComponents(composite)->back().dx, 40);
    // Deleting number 1 leaves the moved component, with dx 40, as the only one.
    ASSERT_TRUE(font->DeleteComponent(composite, 1).ok());
    EXPECT_EQ(font->Glyf()->GetComponentCount(composite), 1);
    EXPECT_EQ(font->Glyf()->GetComponents(composite)->front().dx, 40);
}

}  // namespace zel
