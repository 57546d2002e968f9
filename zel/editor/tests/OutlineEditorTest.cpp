// The editor's parts around the operations: the rotation angle, the
// selection lists, the box, the contour block, playbacks the outline can no
// longer take, and following the glyph's number.
#include "OutlineTestSupport.h"
#include "zel/testsupport/FontTestTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

using common::ByteView;

namespace zel {

using namespace outline_test;

namespace {

using Numbers = std::vector<uint16_t>;

// Three contours of 4, 5 and 3 points, 12 points in all, with '~' marking the off-curve points.
constexpr char kThree[] = "0,0 100,0 100,100~ 0,100 | 200,0 300,0 300,50~ 300,100 200,100 | 400,0 500,0 450,80~";

TEST(AngleBetweenPoints, MeasuredFromDownwardsTowardsTheRight) {
    const double pi = std::numbers::pi;
    // From the table: equal points give 0, (0,5) gives 0, (5,0) gives π/2 and (0,-5) gives π.
    // Results are not folded into one 2π range: (-5,5) gives -π/4, while (-5,-5) gives 5π/4 and
    // (-5,0) gives 3π/2.
    const struct {
        Point to;
        double angle;
    } cases[] = {
        {{0, 0}, 0.0},
        {{5, 0}, 1.5707963267948966},
        {{-5, 0}, 4.71238898038469},
        {{0, -5}, pi},
        {{0, 5}, 0.0},
        {{5, 5}, pi / 4},
        {{-5, 5}, -pi / 4},
        {{5, -5}, 3 * pi / 4},
        {{-5, -5}, 5 * pi / 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.to.x) + "," + std::to_string(c.to.y));
        EXPECT_DOUBLE_EQ(AngleBetweenPoints({0, 0}, c.to), c.angle);
        // Only the difference counts.
        EXPECT_DOUBLE_EQ(AngleBetweenPoints({100, -7}, {100 + c.to.x, -7 + c.to.y}), c.angle);
    }
}

TEST(OutlineSelection, ListsStayAscendingWithoutDuplicates) {
    EditedFont f(kThree);
    OutlineEditor& e = *f.editor;
    const struct {
        const char* name;
        Numbers select;
        Numbers deselect;
        Numbers result;
    } cases[] = {
        {"3, 1, 2", {3, 1, 2}, {}, {1, 2, 3}},
        {"5 after 1 and 3", {1, 3, 5}, {}, {1, 3, 5}},
        {"twice the same", {4, 4, 2}, {}, {2, 4}},
        {"deselect the middle", {1, 2, 3}, {2}, {1, 3}},
        {"deselect what is not there", {1, 3}, {2, 7}, {1, 3}},
        {"deselect all", {6}, {6}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        e.ClearContourSelection();
        e.ClearPointSelection();
        // The same numbers go into both lists, so contours and points must behave alike. The point
        // lists are checked by number only, not against the glyph's points.
        for (uint16_t n : c.select) e.SelectContour(n), e.SelectPoint(n);
        for (uint16_t n : c.deselect) e.DeselectContour(n), e.DeselectPoint(n);
        EXPECT_EQ(e.SelectedContours(), c.result);
        EXPECT_EQ(e.SelectedPoints(), c.result);
        // Every number from 0 to 8 is checked, so numbers left out of the result must also report
        // as not selected.
        for (int32_t n = 0; n <= 8; ++n) {
            const bool in = std::find(c.result.begin(), c.result.end(), n) != c.result.end();
            EXPECT_EQ(e.IsContourSelected(n), in) << n;
            EXPECT_EQ(e.IsPointSelected(n), in) << n;
        }
    }
    e.ClearContourSelection();
    e.SelectContour(0);
    // Contour 0 and contour 70000 are both dropped, so the contour list stays empty. In the point
    // list, 0 and the second 9 are dropped.
    e.SelectContour(70000);
    e.SetPointSelection({9, 0, 2, 9});
    EXPECT_EQ(e.SelectedContours(), Numbers{});
    EXPECT_EQ(e.SelectedPoints(), (Numbers{2, 9}));
}

TEST(OutlineEditor, ContourAndPointNumbering) {
    EditedFont f(kThree);
    const OutlineEditor& e = *f.editor;
    // ContourPoints gives 1-based first and last point numbers. A contour past the last one gives
    // (0, 0).
    EXPECT_EQ(e.ContourCount(), 3);
    EXPECT_EQ(e.PointCount(), 12);
    EXPECT_EQ(e.ContourPoints(1), std::make_pair(1, 4));
    EXPECT_EQ(e.ContourPoints(2), std::make_pair(5, 9));
    EXPECT_EQ(e.ContourPoints(3), std::make_pair(10, 12));
    EXPECT_EQ(e.ContourPoints(4), std::make_pair(0, 0));
    // Point 0 and point 13 are outside the glyph's 1-based points 1 to 12, so ContourOfPoint gives
    // 0 for both.
    const std::pair<int32_t, int32_t> owners[] = {{0, 0}, {1, 1}, {4, 1}, {5, 2}, {9, 2}, {10, 3}, {12, 3}, {13, 0}};
    for (const auto& [point, contour] : owners) EXPECT_EQ(e.ContourOfPoint(point), contour) << point;
}

// The box is set from the points rounded half to even, as the glyph writer
// rounds them; also a half below -32768 that rounds to -32768 is taken.
TEST(OutlineEditor, BoxFromPointsRoundedHalfToEven) {
    const struct {
        const char* outline;
        double dx, dy;  // a move of contour 1 (dy downwards)
        double box[4];
    } cases[] = {
        {"0,0 100,0 100,100", 0.5, -0.5, {0, 0, 100, 100}},
        {"0,0 100,0 100,100", 1.5, -1.5, {2, 2, 102, 102}},
        {"0,0 100,0 100,100", -0.5, 0.5, {0, -0, 100, 100}},
        {"0,0 100,0 100,100", -1.5, 1.5, {-2, -2, 98, 98}},
        {"-32768,0 -32700,0 -32700,10", -0.5, 0, {-32768, 0, -32700, 10}},
        {"32767,0 32700,0 32700,10", 0.49, 0, {32700, 0, 32767, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.outline) + " moved by " + std::to_string(c.dx));
        EditedFont f(c.outline);
        f.editor->SelectContour(1);
        ASSERT_TRUE(Done(f.editor->MoveSelectedContours(c.dx, c.dy)));
        GlyphHeader h;
        // The box is read from the glyph's header in the font, not from the editor.
        f.font->Glyf()->GetGlyphHeader(GlyphNumber(2), h);
        EXPECT_EQ(h.xMin, c.box[0]);
        EXPECT_EQ(h.yMin, c.box[1]);
        EXPECT_EQ(h.xMax, c.box[2]);
        EXPECT_EQ(h.yMax, c.box[3]);
    }
    // The new square is added to an empty glyph and then deleted, and the box must go back to all
    // zeros.
    EditedFont none("");
    ASSERT_TRUE(Done(none.editor->NewContour()));
    none.editor->SelectContour(1);
    ASSERT_TRUE(Done(none.editor->DeleteContoursCommand()));
    GlyphHeader h;
    none.font->Glyf()->GetGlyphHeader(GlyphNumber(2), h);
    EXPECT_EQ(std::vector<double>({h.xMin, h.yMin, h.xMax, h.yMax}), std::vector<double>(4, 0.0));
}

TEST(OutlineEditor, TellsTheWindowAfterEveryChange) {
    EditedFont f(kThree);
    OutlineEditor& e = *f.editor;
    int changes = 0;
    // The counter counts the notifications after each change.
    e.onOutlineChanged = [&changes] { ++changes; };
    e.SelectContour(1);
    ASSERT_TRUE(Done(e.MoveSelectedContours(1, 1)));
    EXPECT_EQ(changes, 1);
    ASSERT_TRUE(Done(e.Repeat()));
    ASSERT_TRUE(Done(e.Undo()));
    ASSERT_TRUE(Done(e.Redo()));
    // The move, the repeat, the undo and the redo each notify once.
    EXPECT_EQ(changes, 4);
    EXPECT_FALSE(e.MoveSelectedContours(1e9, 0));  // refused
    EXPECT_EQ(changes, 4);
}

// ---------------------------------------------------------------------------
// The contour block

int32_t Int32At(const std::vector<uint8_t>& b, size_t at) {
    // memcpy reads the four bytes in host byte order.
    int32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

// The low byte comes first, as the block writes its running counts.
uint16_t UInt16At(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

TEST(ContoursBlock, WrittenInSelectionOrder) {
    EditedFont f("0,0 1,0 1,1 | 5,5 6,5 6,6 5,6 | 7.25,-3.5~ 8,9 10,11", 2048);
    OutlineEditor& e = *f.editor;
    const struct {
        Numbers contours;
        std::vector<uint16_t> running;
        std::string points;
    } cases[] = {
        {{1, 2}, {3, 7}, "0,0 1,0 1,1 | 5,5 6,5 6,6 5,6"},
        {{3}, {3}, "7.25,-3.5~ 8,9 10,11"},
    };
    for (const auto& c : cases) {
        e.SetContourSelection(c.contours);
        const std::vector<uint8_t> block = *e.WriteContoursBlock();
        const GlyphArrays want = Parse(c.points);
        // Each block is 12 header bytes, 2 bytes per selected contour and a 20-byte record per
        // point.
        ASSERT_EQ(block.size(), 12 + 2 * c.running.size() + 20 * want.points.size());
        EXPECT_EQ(Int32At(block, 0), 100);
        EXPECT_EQ(Int32At(block, 4), 2048);
        // The third header field is the number of selected contours. The running counts start
        // again from the first selected contour, so contour 3 alone gives {3}.
        EXPECT_EQ(Int32At(block, 8), int32_t(c.contours.size()));
        for (size_t k = 0; k < c.running.size(); ++k) EXPECT_EQ(UInt16At(block, 12 + 2 * k), c.running[k]);
        const size_t points = 12 + 2 * c.running.size();
        for (size_t i = 0; i < want.points.size(); ++i) {
            const GlyphPoint p = ReadGlyphPointRecord(ByteView(block), points + 20 * i);
            EXPECT_EQ(p.onCurve, want.points[i].onCurve);
            EXPECT_EQ(p.x, want.points[i].x);
            EXPECT_EQ(p.y, want.points[i].y);
        }
    }
    // Two selected contours of 3 and 4 points: 12 + 4 + 140 bytes.
    e.SetContourSelection({1, 2});
    EXPECT_EQ(e.WriteContoursBlock()->size(), 156u);
    // Nothing selected is nothing to copy.
    e.SetContourSelection({});
    // With an empty selection, the writer returns no block at all.
    EXPECT_FALSE(e.WriteContoursBlock());
}

// Read into a glyph of 2 contours and 10 points: the block's contours become
// contours 3 and following, scaled by the units per em, and selected.
TEST(ContoursBlock, ReadAppendsScaledAndSelects) {
    // The source contours have 3 and 7 points, so the block's running counts are {3, 10}. The
    // target has 5 and 5 points, so its endPts are {4, 9}.
    const char source[] = "1,2 3,4~ 5,6 | 7,8 9,10 11,12 13,14 15,16 17,18 19,20.5";
    const char target[] = "0,0 10,0 10,10 0,10 5,5 | 20,0 30,0 30,10 20,10 25,5";
    const struct {
        uint16_t sourceUnits, targetUnits;
        double factor;
    } cases[] = {{2048, 2048, 1.0}, {1000, 2048, 2.048}, {2048, 1000, 1000.0 / 2048}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.sourceUnits) + " into " + std::to_string(c.targetUnits));
        EditedFont from(source, c.sourceUnits);
        from.editor->SetContourSelection({1, 2});
        const std::vector<uint8_t> block = *from.editor->WriteContoursBlock();

        EditedFont to(target, c.targetUnits);
        // The contour selection is replaced by the read contours. The point selection (point 4) is
        // kept.
        to.editor->SelectContour(1);
        to.editor->SelectPoint(4);
        // The read reports the number of bytes it used, here the whole block.
        ASSERT_EQ(*to.editor->ReadContoursBlock(block), block.size());
        EXPECT_EQ(to.editor->SelectedContours(), (Numbers{3, 4}));
        EXPECT_EQ(to.editor->SelectedPoints(), Numbers{4});
        const GlyphArrays& a = to.editor->Arrays();
        // Running counts 3 and 10 appended after 10 points become 10 + 3 - 1 = 12 and 10 + 10 - 1
        // = 19.
        EXPECT_EQ(a.endPts, (std::vector<uint16_t>{4, 9, 12, 19}));
        const GlyphArrays s = Parse(source);
        for (size_t i = 0; i < s.points.size(); ++i) {
            const GlyphPoint& p = a.points[10 + i];
            EXPECT_EQ(p.onCurve, s.points[i].onCurve);
            // Bit for bit when the units are the same.
            EXPECT_EQ(p.x, c.factor == 1.0 ? s.points[i].x : s.points[i].x * c.factor);
            EXPECT_EQ(p.y, c.factor == 1.0 ? s.points[i].y : s.points[i].y * c.factor);
        }
        EXPECT_TRUE(Consistent(*to.editor));
        EXPECT_FALSE(to.editor->History().CanUndo());  // reading registers nothing
    }
}

TEST(ContoursBlock, AnotherTagReadsNothingAndClearsTheContourSelection) {
    EditedFont f(kThree);
    f.editor->SelectContour(2);
    // The first int32 is 1 rather than the 100 that written blocks carry.
    std::vector<uint8_t> block = {1, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0};
    const Result<size_t> read = f.editor->ReadContoursBlock(block);
    ASSERT_TRUE(read) << read.error();
    // The read still succeeds, but it uses 0 bytes and leaves the outline as it was.
    EXPECT_EQ(*read, 0u);
    EXPECT_TRUE(SameOutline(f.editor->Arrays(), Parse(kThree), 0));
    EXPECT_TRUE(f.editor->SelectedContours().empty());
}

// ---------------------------------------------------------------------------
// Playbacks

// A repeat that would leave the coordinates is refused; the history stays.
TEST(OutlinePlayback, RefusedRepeatRecordsNoStep) {
    EditedFont f(kThree);
    OutlineEditor& e = *f.editor;
    e.SelectContour(3);
    // Contour 3 reaches x = 500, so this move takes it to 20500, and repeating the move would put
    // it near 40500.
    ASSERT_TRUE(Done(e.MoveSelectedContours(20000, 0)));
    const GlyphArrays moved = e.Arrays();
    const Result<bool> repeated = e.Repeat();
    ASSERT_FALSE(repeated);
    EXPECT_NE(repeated.error().find("Moving the contours is refused"), std::string::npos);
    EXPECT_TRUE(SameOutline(e.Arrays(), moved, 0));
    // The refused repeat adds no step, and the single "Move contours" step still undoes to kThree.
    EXPECT_EQ(e.History().CurrentStep(), 1);
    EXPECT_EQ(e.History().GetUndoName(), "Move contours");
    ASSERT_TRUE(Done(e.Undo()));
    EXPECT_TRUE(SameOutline(e.Arrays(), Parse(kThree), 0));
}

// The glyph changed behind the editor's back: undo is refused and can be
// tried again once the outline fits again.
TEST(OutlinePlayback, UndoTheOutlineCannotTakeIsRolledBack) {
    const struct {
        const char* name;
        std::function<void(Font&)> change;
        const char* message;
    } cases[] = {
        {"contour gone", [](Font& font) { Tables(font).Glyf()->SetGlyphArrays(GlyphNumber(2), Parse("0,0 1,0 1,1")); },
         "Moving the contours is refused: the glyph has no contour 3 (it has 1)."},
        {"glyph cleared", [](Font& font) { Tables(font).Glyf()->ClearGlyph(GlyphNumber(2)); },
         "Glyph 1 (g2) is no longer a simple glyph; its outline cannot be edited."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditedFont f(kThree);
        OutlineEditor& e = *f.editor;
        e.SelectContour(3);
        ASSERT_TRUE(Done(e.MoveSelectedContours(5, 5)));
        const GlyphArrays moved = e.Arrays();
        c.change(*f.font);
        const Result<bool> undone = e.Undo();
        ASSERT_FALSE(undone);
        EXPECT_EQ(undone.error(), c.message);
        // The failed undo leaves its step in place to be undone later.
        EXPECT_TRUE(e.History().CanUndo());
        // A cleared glyph must be made simple again before the moved arrays can be stored back.
        if (Tables(*f.font).Glyf()->GetGlyphKind(GlyphNumber(2)) != GlyphKind::Simple)
            Tables(*f.font).Glyf()->MakeSimpleGlyph(GlyphNumber(2));
        Tables(*f.font).Glyf()->SetGlyphArrays(GlyphNumber(2), GlyphArrays(moved));
        ASSERT_TRUE(Done(e.Undo()));
        EXPECT_TRUE(SameOutline(e.Arrays(), Parse(kThree), 0));
    }
}

// The editor follows its glyph when glyphs are inserted before it.
TEST(OutlineEditor, FollowsItsGlyphsNumber) {
    EditedFont f(kThree);
    OutlineEditor& e = *f.editor;
    // The handler shifts the editor's glyph number by the inserted count when the insertion starts
    // at or before that glyph. This keeps the editor on the same outline.
    f.font->SetGlyphNumbersMovedHandler([&e](const Font::GlyphNumbersMoved& moved) {
        if (moved.inserted && e.Glyph() >= moved.first) e.SetGlyph(GlyphNumber(e.Glyph().Value() + moved.count));
    });
    // This is the glyph before the edited one. After two glyphs are inserted at the top it becomes
    // glyph 3, and its state must stay the same.
    const auto first = glyph_ops_test::StateOf(*f.font->Glyf(), GlyphNumber(1));
    ASSERT_TRUE(f.font->InsertGlyphs(Font::InsertAt::Top, 2, glyph_ops_test::SelectionOf(*f.font)).value());
    // The edited glyph 2 moves to 4 after the two insertions.
    ASSERT_EQ(e.Glyph(), GlyphNumber(4));
    e.SelectContour(2);
    ASSERT_TRUE(Done(e.ReverseSelectedContours()));
    // Index 4 (0-based) is the first point of contour 2. After the reversal it holds (200,100),
    // which was that contour's last point.
    EXPECT_EQ(e.Arrays().points[4].x, 200);
    EXPECT_EQ(e.Arrays().points[4].y, 100);
    EXPECT_EQ(glyph_ops_test::StateOf(*f.font->Glyf(), GlyphNumber(3)), first);
    ASSERT_TRUE(Done(e.Undo()));
    // The undo acts on glyph 4, the edited glyph's new number, and gives back kThree.
    EXPECT_TRUE(SameOutline(*f.font->Glyf()->GetSimpleGlyph(GlyphNumber(4)), Parse(kThree), 0));
}

}  // namespace

}  // namespace zel
