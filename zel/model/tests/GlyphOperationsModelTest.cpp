// Random glyph operations, undos, redos and repeats on a small font,
// compared after every action with a history of snapshots kept beside it:
// undo must give back the state before the step, redo the state after it,
// and every glyph-indexed table must stay in step with the glyph list.
#include "GlyphOperationsTestFont.h"

#include "zel/testsupport/ShownMessages.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace zel {

using namespace glyph_ops_test;

namespace {

// Fails unless maxp's numGlyphs, the hmtx entries and the post entries all equal the glyph count.
// It also fails unless every cmap target and every component is a glyph ID below that count, since
// IDs run from 0 to count minus 1.
void ExpectTablesInStep(const Font& font, const std::string& context) {
    const int32_t count = font.Glyf()->GetCount();
    ASSERT_EQ(font.Maxp()->numGlyphs, count) << context;
    ASSERT_EQ(font.Hmtx()->Count(), count) << context;
    ASSERT_EQ(font.Post()->entries.size(), size_t(count)) << context;
    for (const CmapSubtable& t : font.Cmap()->Subtables())
        for (const CmapMapping& m : t.pairs) ASSERT_LT(m.glyph.Value(), count) << context;
    for (GlyphNumber g : font.Glyf()->Glyphs())
        for (uint16_t id : StateOf(*font.Glyf(), g).components) ASSERT_LT(id, count) << context;
}

class GlyphOperationsModelTest : public testing::TestWithParam<uint32_t> {};

TEST_P(GlyphOperationsModelTest, RandomHistoryMatchesSnapshots) {
    // Each seed gives one fixed sequence of actions, so a failure replays the same way.
    std::mt19937 random(GetParam());
    auto pick = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };

    // Eight glyphs with two composites, one empty glyph and spare simple glyphs, so delete, clear
    // and paste meet both allowed and refused cases.
    auto font = MakeFont({{'S'}, {'S'}, {'C', {0, 1}}, {'E'}, {'S'}, {'C', {4}}, {'S'}, {'S'}});
    // A second font at 2048 units per em supplies a block whose paste must be scaled.
    auto other = MakeFont({{'S'}, {'C', {0}}, {'E'}, {'S'}}, 2048);
    SelectionOf(*other).Assign({GlyphNumber(1), GlyphNumber(2), GlyphNumber(3), GlyphNumber(4)});
    const std::vector<uint8_t> foreign = other->CopyGlyphsToBuffer(SelectionOf(*other));
    std::vector<uint8_t> clipboard;
    ShownMessages messages;  // refusals are expected now and then

    std::vector<FontState> history{Snapshot(*font)};  // history[n]: after step n
    const int kActions = 25000;
    for (int action = 0; action < kActions; ++action) {
        const int32_t stepBefore = font->History().CurrentStep();
        const int count = font->Glyf()->GetCount();
        std::string what;
        bool mayCreateStep = false;
        switch (pick(0, 10)) {
            case 0:
            case 1: {
                std::vector<GlyphNumber> selection;
                const int n = pick(0, 3);
                for (int i = 0; i < n; ++i) selection.push_back(GlyphNumber(pick(1, count)));
                SelectionOf(*font).Assign(selection);
                what = "select";
                break;
            }
            case 2:
                // Inserts stop at 40 glyphs to keep each snapshot small. mayCreateStep is set
                // whatever InsertGlyphs returns; the step check below decides whether a step was
                // really made.
                if (count < 40) {
                    Done(font->InsertGlyphs(static_cast<Font::InsertAt>(pick(1, 4)), pick(1, 3), SelectionOf(*font)));
                    mayCreateStep = true;
                }
                what = "insert";
                break;
            case 3:
                mayCreateStep = Done(font->DeleteSelectedGlyphs(SelectionOf(*font)));
                what = "delete";
                break;
            case 4:
                mayCreateStep = Done(font->ClearSelectedGlyphs(SelectionOf(*font)));
                what = "clear";
                break;
            case 5:
                // One copy in four takes the other font's block instead of the current selection.
                clipboard = pick(0, 3) == 0 ? foreign : font->CopyGlyphsToBuffer(SelectionOf(*font));
                what = "copy";
                break;
            case 6:
                mayCreateStep =
                    Used(font->PasteGlyphsFromBuffer(clipboard.data(), clipboard.size(), SelectionOf(*font))) > 0;
                what = "paste";
                break;
            case 7:
            case 8:
                // Undo and redo leave mayCreateStep false, so the state they reach must equal a
                // snapshot already in the history.
                Done(font->Undo(SelectionOf(*font)));
                what = "undo";
                break;
            case 9:
                Done(font->Redo(SelectionOf(*font)));
                what = "redo";
                break;
            case 10:
                if (count < 40) mayCreateStep = Done(font->Repeat(SelectionOf(*font)));
                what = "repeat";
                break;
        }
        const std::string context = "action " + std::to_string(action) + " (" + what + ")";
        ASSERT_FALSE(font->History().Updating()) << context;
        const int32_t step = font->History().CurrentStep();
        // A new step with no redo left truncates the history to the current step and appends the
        // new snapshot. For example, at step 3 with snapshots 0 to 5 kept for redo, a new command
        // gives step 4: the history keeps 0 to 3 and gains a new 4.
        if (mayCreateStep && step == stepBefore + 1 && !font->History().CanRedo()) {
            history.resize(size_t(step));
            history.push_back(Snapshot(*font));
        } else {
            // Every other action, refused commands included, must leave the font exactly at the
            // snapshot of its current step.
            ASSERT_LT(size_t(step), history.size()) << context;
            ASSERT_TRUE(Snapshot(*font) == history[size_t(step)]) << context;
        }
        ExpectTablesInStep(*font, context);
        // An ASSERT failing inside ExpectTablesInStep only returns from that function, so the loop
        // stops here rather than running on with a broken font.
        if (testing::Test::HasFatalFailure()) return;
    }
    // Over the whole run, some commands must have been recorded as steps.
    EXPECT_GT(history.size(), 5u);
}

INSTANTIATE_TEST_SUITE_P(Seeds, GlyphOperationsModelTest, testing::Values(1u, 2u, 3u, 4u));

}  // namespace

}  // namespace zel
