// Every outline operation on several glyphs of a real font and of a built
// test font: the edited font saves, and once every step is undone the saved
// bytes are those of a plain load and save.
#include "OutlineTestSupport.h"
#include "zel/testsupport/FontTestTables.h"
#include "zel/testsupport/ShownMessages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using common::ByteView;

namespace zel {

using namespace outline_test;

namespace {

using Bytes = std::vector<uint8_t>;
using Numbers = std::vector<uint16_t>;

const char kDejaVu[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Every command of the editor once or more, on contours and points chosen
// from the glyph's own numbering; contours are deleted only at the end of
// the glyph, so that undo, which appends them, puts them back in place.
void EditEverything(OutlineEditor& e) {
    const auto last = [&e] { return static_cast<uint16_t>(e.ContourCount()); };
    const auto expect = [](bool done, const char* what) { EXPECT_TRUE(done) << what; };
    const uint16_t second = std::min<uint16_t>(2, last());

    e.SetContourSelection({1});
    expect(Done(e.MoveSelectedContours(13.25, -7.5)), "move contours");
    expect(Done(e.Repeat()), "repeat");
    e.SetContourSelection({1, second});
    expect(Done(e.StretchSelectedContours(1.5, 0.75, 100, 50)), "stretch");
    expect(Done(e.RotateSelectedContours(0.3, 200, 300)), "rotate");
    expect(Done(e.SkewSelectedContours(0.2, 0, 0, 100)), "skew horizontally");
    expect(Done(e.SkewSelectedContours(0, -0.1, 50, 0)), "skew vertically");
    e.SetContourSelection({second});
    expect(Done(e.ReverseSelectedContours()), "change direction");

    const auto [first2, last2] = e.ContourPoints(second);
    e.SetPointSelection({1, 3, static_cast<uint16_t>(last2)});
    expect(Done(e.MoveSelectedPoints(4, 4)), "move points");
    expect(Done(e.SetSelectedPointsOnCurve(false)), "off curve");
    expect(Done(e.SetSelectedPointsOnCurve(true)), "on curve");
    expect(Done(e.InsertPointsAfterSelected()), "add points");
    expect(Done(e.DeleteSelectedPoints()), "delete the added points");
    e.SetPointSelection({static_cast<uint16_t>(first2)});
    expect(Done(e.DeleteSelectedPoints()), "delete a contour's first point");
    const auto [first1, last1] = e.ContourPoints(1);
    Numbers all1;
    for (int32_t p = first1; p <= last1; ++p) all1.push_back(static_cast<uint16_t>(p));
    e.SetPointSelection(all1);
    expect(Done(e.DeleteSelectedPoints()), "delete every point of contour 1");

    e.SetContourSelection({1});
    const Bytes block = *e.WriteContoursBlock();
    expect(Done(e.NewContour()), "new contour");
    expect(Done(e.PasteContours(block)), "paste contours");
    e.SetContourSelection({last()});
    expect(Taken(e.CutSelectedContours()), "cut contours");
    e.SetContourSelection({static_cast<uint16_t>(last() - 1), last()});
    expect(Done(e.DeleteContoursCommand()), "delete contours");
    EXPECT_TRUE(Consistent(e));
}

class OutlineRealFont : public testing::Test {
protected:
    void SetUp() override {
        savedNow_ = HeadTable::Now;
        HeadTable::Now = [] { return 45000.5; };
    }
    void TearDown() override { HeadTable::Now = savedNow_; }

    static Bytes Save(Font& font) {
        Bytes image;
        EXPECT_EQ(font.BuildFontFile(image).error(), "");
        return image;
    }

    // Edits the glyphs, saves, undoes every step and saves again.
    static void EditAndUndo(Font& font, const std::vector<GlyphNumber>& glyphs) {
        const Bytes plain = Save(font);
        std::vector<std::unique_ptr<OutlineEditor>> editors;
        for (GlyphNumber g : glyphs) {
            SCOPED_TRACE(g);
            editors.push_back(std::make_unique<OutlineEditor>(font, g));
            EditEverything(*editors.back());
        }
        const Bytes edited = Save(font);
        EXPECT_NE(edited, plain);

        // Read back, the saved outlines are the edited ones rounded.
        Font reread;
        ShownMessages notes;  // the instructions it drops
        ASSERT_TRUE(notes.Shown(reread.LoadFromMemory(ByteView(edited))));
        for (const auto& e : editors) {
            const SimpleGlyphData* saved = Tables(reread).Glyf()->GetSimpleGlyph(e->Glyph());
            ASSERT_TRUE(saved);
            GlyphArrays rounded = e->Arrays();
            for (GlyphPoint& p : rounded.points) p.x = std::nearbyint(p.x), p.y = std::nearbyint(p.y);
            rounded.instructions.clear();
            EXPECT_TRUE(SameOutline(*saved, rounded, 0)) << e->Glyph();
        }

        for (const auto& e : editors)
            while (e->History().CanUndo()) ASSERT_TRUE(Done(e->Undo()));
        EXPECT_EQ(Save(font), plain);
    }

    std::function<double()> savedNow_;
};

// Simple glyphs of at least two contours whose stored box is the one the
// points give (the editor sets the box from the points, also after undo).
std::vector<GlyphNumber> GlyphsToEdit(const Font& font, uint16_t from, size_t count) {
    std::vector<GlyphNumber> glyphs;
    for (int32_t g = from; g <= font.Glyf()->GetCount() && glyphs.size() < count; ++g) {
        const SimpleGlyphData* s = font.Glyf()->GetSimpleGlyph(GlyphNumber(g));
        if (!s || s->numberOfContours() < 2 || s->numPoints() < 8) continue;
        double box[4] = {s->points[0].x, s->points[0].y, s->points[0].x, s->points[0].y};
        for (const GlyphPoint& p : s->points) {
            box[0] = std::min(box[0], p.x), box[1] = std::min(box[1], p.y);
            box[2] = std::max(box[2], p.x), box[3] = std::max(box[3], p.y);
        }
        if (box[0] == s->xMin && box[1] == s->yMin && box[2] == s->xMax && box[3] == s->yMax)
            glyphs.push_back(GlyphNumber(g));
    }
    return glyphs;
}

TEST_F(OutlineRealFont, DejaVuSansEditedAndUndone) {
    if (!std::filesystem::exists(kDejaVu)) GTEST_SKIP() << kDejaVu << " is not installed";
    Font font;
    ASSERT_TRUE(font.LoadFromFile(kDejaVu));
    std::vector<GlyphNumber> glyphs = GlyphsToEdit(font, 30, 4);
    for (GlyphNumber g : GlyphsToEdit(font, 3000, 2)) glyphs.push_back(g);
    ASSERT_EQ(glyphs.size(), 6u);
    EditAndUndo(font, glyphs);
}

TEST_F(OutlineRealFont, BuiltFontEditedAndUndone) {
    auto font = glyph_ops_test::MakeFont({{'S'}, {'S'}, {'C', {0, 1}}, {'S'}, {'E'}, {'S'}}, 2048);
    Tables(*font).Set(std::make_unique<HheaTable>());
    Tables(*font).SetSfntVersion(0x00010000);
    EditAndUndo(*font, {GlyphNumber(2), GlyphNumber(4), GlyphNumber(6)});
}

}  // namespace

}  // namespace zel
