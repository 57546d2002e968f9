// Glyph operations on a real font: after op and undo the saved bytes are the
// bytes of a plain save, after redo the bytes of the operation's save.
#include "GlyphOperationsTestFont.h"
#include "zel/testsupport/FontTestTables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace zel {

using namespace glyph_ops_test;

namespace {

using Bytes = std::vector<uint8_t>;

const char kFontPath[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class GlyphOperationsRealFont : public testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(kFontPath)) GTEST_SKIP() << kFontPath << " is not installed";
        // Now is pinned to one value so that saves made at different moments can give identical
        // bytes; the old clock is put back in TearDown.
        savedNow_ = HeadTable::Now;
        HeadTable::Now = [] { return 45000.5; };
    }
    void TearDown() override {
        // When SetUp skipped before saving the clock, savedNow_ stays empty and nothing is
        // restored.
        if (savedNow_) HeadTable::Now = savedNow_;
    }

    static Bytes Save(Font& font) {
        // An error from BuildFontFile fails the test, but the bytes are still returned so the
        // comparison after it runs.
        Bytes image;
        EXPECT_EQ(font.BuildFontFile(image).error(), "");
        return image;
    }

    // The first count simple glyphs with an outline from glyph number from
    // on that no composite uses.
    static std::vector<GlyphNumber> FreeSimpleGlyphs(const Font& font, uint16_t from, size_t count) {
        std::vector<GlyphNumber> glyphs;
        // The scan stops at the last glyph, so it may return fewer than count glyphs.
        for (int32_t g = from; g <= font.Glyf()->GetCount() && glyphs.size() < count; ++g) {
            const GlyphNumber n(g);
            const SimpleGlyphData* s = font.Glyf()->GetSimpleGlyph(n);
            if (s && s->numPoints() > 0 && !font.Glyf()->IsUsedAsComponent(n)) glyphs.push_back(n);
        }
        return glyphs;
    }

    // Returns GlyphNumber(), number 0, when no glyph of that kind lies at or after from.
    static GlyphNumber FirstOfKind(const Font& font, GlyphKind kind, uint16_t from) {
        for (int32_t g = from; g <= font.Glyf()->GetCount(); ++g)
            if (font.Glyf()->GetGlyphKind(GlyphNumber(g)) == kind) return GlyphNumber(g);
        return GlyphNumber();
    }

    std::function<double()> savedNow_;
};

// A named command on a freshly loaded font. selection picks glyphs from that font before the
// command; run performs the command and reports whether each of its steps was done.
struct Scenario {
    const char* name;
    std::function<std::vector<GlyphNumber>(const Font&)> selection;
    std::function<bool(Font&)> run;
};

// A block from a font with 1000 units per em: two outlines scaled on paste.
Bytes ForeignBlock() {
    auto source = MakeFont({{'S'}, {'S'}, {'E'}}, 1000);
    Tables(*source).Glyf()->GetGlyphArrays(GlyphNumber(1)).instructions.clear();
    SelectionOf(*source).Assign({GlyphNumber(1), GlyphNumber(2), GlyphNumber(3)});
    return source->CopyGlyphsToBuffer(SelectionOf(*source));
}

TEST_F(GlyphOperationsRealFont, OperationUndoRedoGiveTheExpectedBytes) {
    using Self = GlyphOperationsRealFont;
    const std::vector<Scenario> scenarios = {
        {"delete three glyphs", [](const Font& f) { return Self::FreeSimpleGlyphs(f, 6, 3); },
         [](Font& f) { return Done(f.DeleteSelectedGlyphs(SelectionOf(f))); }},
        {"delete glyphs far apart",
         [](const Font& f) {
             // One glyph low in the list and two far later, so the deleted blocks lie far apart.
             auto glyphs = Self::FreeSimpleGlyphs(f, 40, 1);
             for (GlyphNumber g : Self::FreeSimpleGlyphs(f, 3000, 2)) glyphs.push_back(g);
             return glyphs;
         },
         [](Font& f) { return Done(f.DeleteSelectedGlyphs(SelectionOf(f))); }},
        {"clear a simple, a composite and an empty glyph",
         [](const Font& f) {
             // One glyph of each kind, so one Clear and its undo cover a simple, a composite and
             // an empty glyph together.
             return std::vector<GlyphNumber>{Self::FreeSimpleGlyphs(f, 6, 1)[0],
                                             Self::FirstOfKind(f, GlyphKind::Composite, 1),
                                             Self::FirstOfKind(f, GlyphKind::Empty, 1)};
         },
         [](Font& f) { return Done(f.ClearSelectedGlyphs(SelectionOf(f))); }},
        {"insert at top", [](const Font&) { return std::vector<GlyphNumber>{}; },
         [](Font& f) { return Done(f.InsertGlyphs(Font::InsertAt::Top, 3, SelectionOf(f))); }},
        {"insert after the last glyph", [](const Font&) { return std::vector<GlyphNumber>{}; },
         [](Font& f) { return Done(f.InsertGlyphs(Font::InsertAt::AfterLast, 2, SelectionOf(f))); }},
        {"insert before selected glyphs",
         [](const Font&) {
             return std::vector<GlyphNumber>{GlyphNumber(2), GlyphNumber(40), GlyphNumber(700), GlyphNumber(6000)};
         },
         [](Font& f) { return Done(f.InsertGlyphs(Font::InsertAt::BeforeSelected, 4, SelectionOf(f))); }},
        {"insert after selected glyphs",
         [](const Font&) {
             return std::vector<GlyphNumber>{GlyphNumber(1), GlyphNumber(38), GlyphNumber(6253)};
         },
         [](Font& f) { return Done(f.InsertGlyphs(Font::InsertAt::AfterSelected, 1, SelectionOf(f))); }},
        {"insert and repeat", [](const Font&) { return std::vector<GlyphNumber>{GlyphNumber(100)}; },
         [](Font& f) {
             // Three steps in all, the insertion and two repeats, which the loop below undoes and
             // redoes one by one.
             return Done(f.InsertGlyphs(Font::InsertAt::AfterSelected, 2, SelectionOf(f))) &&
                    Done(f.Repeat(SelectionOf(f))) && Done(f.Repeat(SelectionOf(f)));
         }},
        {"copy and paste into used glyphs",
         [](const Font&) {
             return std::vector<GlyphNumber>{GlyphNumber(37), GlyphNumber(127)};
         },
         [](Font& f) {
             const Bytes block = f.CopyGlyphsToBuffer(SelectionOf(f));
             // Glyph 6 is used by no composite: it may take a composite
             // that arrives without components.
             SelectionOf(f).Assign({GlyphNumber(5), GlyphNumber(6)});
             return Used(f.PasteGlyphsFromBuffer(block.data(), block.size(), SelectionOf(f))) == block.size();
         }},
        {"paste scaled from another font",
         [](const Font&) {
             // Glyph 6, which takes the empty glyph, is used by no composite.
             return std::vector<GlyphNumber>{GlyphNumber(37), GlyphNumber(127), GlyphNumber(6)};
         },
         [](Font& f) {
             const Bytes block = ForeignBlock();
             return Used(f.PasteGlyphsFromBuffer(block.data(), block.size(), SelectionOf(f))) == block.size();
         }},
    };

    Font reference;
    ASSERT_TRUE(reference.LoadFromFile(kFontPath));
    // One save of the untouched font is the reference that every undo must reproduce byte for
    // byte.
    const Bytes plain = Save(reference);

    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.name);
        Font font;
        // Each scenario loads its own copy, so earlier scenarios leave no trace.
        ASSERT_TRUE(font.LoadFromFile(kFontPath));
        SelectionOf(font).Assign(s.selection(font));
        ASSERT_TRUE(s.run(font));
        // The font starts fresh from the file, so the current step counts the steps this scenario
        // recorded.
        const int32_t steps = font.History().CurrentStep();
        const Bytes changed = Save(font);
        EXPECT_NE(changed, plain);
        // The glyph count in maxp must follow the glyph list.
        EXPECT_EQ(font.Maxp()->numGlyphs, font.Glyf()->GetCount());

        // Two rounds show that undo and redo can each be played again after the other.
        for (int round = 0; round < 2; ++round) {
            for (int32_t i = 0; i < steps; ++i) ASSERT_TRUE(Done(font.Undo(SelectionOf(font))));
            EXPECT_TRUE(Save(font) == plain) << "after undo";
            for (int32_t i = 0; i < steps; ++i) ASSERT_TRUE(Done(font.Redo(SelectionOf(font))));
            EXPECT_TRUE(Save(font) == changed) << "after redo";
        }
    }
}

}  // namespace

}  // namespace zel
