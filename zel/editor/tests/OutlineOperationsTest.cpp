// Every outline operation of the editor on a glyph with three contours: the
// outline and the selections after it, after a repeat on other selections,
// after undo and after redo, with the consistency of glyph and selections
// checked after every step.
#include "OutlineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zel {

using namespace outline_test;

namespace {

using Numbers = std::vector<uint16_t>;

// Contour 1: four points, contour 2: five, contour 3: three.
constexpr char kThree[] = "0,0 100,0 100,100~ 0,100 | 200,0 300,0 300,50~ 300,100 200,100 | 400,0 500,0 450,80~";
// Each of these is one contour of kThree on its own, so a row that changes a single contour can
// write its expected outline as Join of two untouched constants and one changed text.
constexpr char kC1[] = "0,0 100,0 100,100~ 0,100";
constexpr char kC2[] = "200,0 300,0 300,50~ 300,100 200,100";
constexpr char kC3[] = "400,0 500,0 450,80~";

// Joins contour texts with the " | " separator that the outline text uses between contours:
// Join({kC1, kC2}) gives kC1 + " | " + kC2, and an empty list gives the empty outline "".
std::string Join(std::initializer_list<std::string> contours) {
    std::string text;
    // The separator goes only between contours, never before the first one.
    for (const std::string& c : contours) text += (text.empty() ? "" : " | ") + c;
    return text;
}

// A contour block: tag 100, units per em, then the contours' points.
std::vector<uint8_t> Block(int32_t unitsPerEm, const std::string& outline, int32_t tag = 100) {
    // Parse gives the points in order plus endPts, the 0-based index of each contour's last point;
    // for "1,2 3,4 5,6 | 7,8 9,9 1,1" endPts is {2, 5}.
    const GlyphArrays a = Parse(outline);
    std::vector<uint8_t> block;
    // Writes the low byte first, so every header field and count is little-endian; bytes keeps
    // only the lowest 4 or 2 bytes of v.
    auto put = [&block](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) block.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    // The header is 12 bytes: the tag at 0, units per em at 4 and the contour count at 8. The
    // refusal tests below cut and patch blocks at exactly these offsets.
    put(uint32_t(tag), 4);
    put(uint32_t(unitsPerEm), 4);
    put(uint32_t(a.endPts.size()), 4);
    // Each contour is stored as a 2-byte running count, its last index plus one, so the endPts {2,
    // 5} above become 3 and 6. A one-contour block therefore has its first point record at byte
    // 14.
    for (uint16_t end : a.endPts) put(end + 1u, 2);
    // The refusal tests treat each record as 20 bytes, with the flag in its first byte and x as a
    // double starting 4 bytes in.
    for (const GlyphPoint& p : a.points) AppendGlyphPointRecord(block, p);
    return block;
}

// One command that must succeed: its start state, the command, and the outline, selections and
// captions it must leave after the step, a repeat, undo and redo.
struct Row {
    const char* name;
    // Points are written "x,y", a trailing "~" marks a point off the curve, and " | " separates
    // contours; the rows' selections number contours and points from 1 in this order.
    std::string initial = kThree;
    Numbers contours = {};  // selected before the operation
    Numbers points = {};
    // Returns true when the command ran and recorded a step; a false result stops the row.
    std::function<bool(OutlineEditor&)> action;
    const char* step = "";  // the Undo caption afterwards
    std::string after;
    // Left empty, these expect the command to leave that kind of selection empty, as the delete
    // rows do.
    Numbers contoursAfter = {};
    Numbers pointsAfter = {};
    // Passed to SameOutline as the tolerance for both undo checks. Rows whose inverse isn't exact
    // in floating point, such as a scale by 3 or a rotation, set kClose.
    double undoTolerance = 0;  // 0: undo restores the coordinates exactly
    // When undo does not give the initial outline back.
    std::optional<std::string> undone = {};
    // Each undone field is checked only when set. Numbers{} expects an empty selection after undo,
    // while an unset field leaves that selection unchecked.
    std::optional<Numbers> contoursUndone = {};
    std::optional<Numbers> pointsUndone = {};
    // For the repeatable operations: the selection set before Repeat, and
    // what Repeat gives.
    Numbers repeatContours = {};
    Numbers repeatPoints = {};
    // Set only for rows whose step can be repeated; when it is unset, the repeat part of the test
    // is skipped.
    std::optional<std::string> repeated = {};
};

// Tolerance for results that floating point cannot reach exactly, such as cos(pi / 2), which is
// close to 0 but not 0.
constexpr double kClose = 1e-9;

// Moves add dx to x and subtract dy from y, so (10, 20) takes 0,0 to 10,-20. Stretch by 2 about
// 100,0 takes x 200 to 100 + 2 * 100 = 300. Skew with kx 0.5 about 0,0 takes 100,100 to 150,100
// and ignores ky. In every repeat row, Repeat applies the transform again to the contours or
// points of the first step, not to the selection set just before it: after moving contours 1 and
// 3, repeating with contour 2 selected moves 1 and 3 again.
std::vector<Row> Rows() {
    // A quarter turn about 450,0 takes 400,0 to 450,50 and 450,80 to 530,0, clockwise with y
    // upward, and its repeat completes a half turn, 400,0 to 500,0. Pasted blocks are scaled to
    // the font: a block at 500 units per em comes in doubled, 10,20 as 20,40, while one at 1000
    // comes in unchanged. The pasted contours become the contour selection.
    const double quarter = std::numbers::pi / 2;
    // Inserting after point 4, the last of contour 1, wraps to that contour's first point and adds
    // the midpoint 0,50 on the curve; inserting after point 10 adds 450,0. The new points become
    // the selection, at 5 and 12 because point 10 moves to 11, and undo leaves no point selected.
    // Deleting every point of contour 1 while contours 2 and 3 are selected shifts that selection
    // to 1 and 2. Undoing a contour delete or cut appends the restored contours last and selects
    // them.
    return {
        {.name = "move contours",
         .contours = {1, 3},
         .action = [](OutlineEditor& e) { return Done(e.MoveSelectedContours(10, 20)); },
         .step = "Move contours",
         .after = Join({"10,-20 110,-20 110,80~ 10,80", kC2, "410,-20 510,-20 460,60~"}),
         .contoursAfter = {1, 3},
         .repeatContours = {2},
         .repeated = Join({"20,-40 120,-40 120,60~ 20,60", kC2, "420,-40 520,-40 470,40~"})},
        {.name = "stretch by 2",
         .contours = {2},
         .action = [](OutlineEditor& e) { return Done(e.StretchSelectedContours(2, 2, 100, 0)); },
         .step = "Stretch contours",
         .after = Join({kC1, "300,0 500,0 500,100~ 500,200 300,200", kC3}),
         .contoursAfter = {2},
         .repeatContours = {1},
         .repeated = Join({kC1, "500,0 900,0 900,200~ 900,400 500,400", kC3})},
        {.name = "stretch by 3, whose inverse is inexact",
         .contours = {3},
         .action = [](OutlineEditor& e) { return Done(e.StretchSelectedContours(3, 1, 400, 0)); },
         .step = "Stretch contours",
         .after = Join({kC1, kC2, "400,0 700,0 550,80~"}),
         .contoursAfter = {3},
         .undoTolerance = kClose},
        {.name = "rotate a quarter turn clockwise",
         .contours = {3},
         .action = [quarter](OutlineEditor& e) { return Done(e.RotateSelectedContours(quarter, 450, 0)); },
         .step = "Rotate contours",
         .after = Join({kC1, kC2, "450,50 450,-50 530,0~"}),
         .contoursAfter = {3},
         .undoTolerance = kClose,
         .repeatContours = {1},
         .repeated = Join({kC1, kC2, "500,0 400,0 450,-80~"})},
        {.name = "skew horizontally; kx wins over ky",
         .contours = {1},
         .action = [](OutlineEditor& e) { return Done(e.SkewSelectedContours(0.5, 0.25, 0, 0)); },
         .step = "Skew contours",
         .after = Join({"0,0 100,0 150,100~ 50,100", kC2, kC3}),
         .contoursAfter = {1},
         .repeatContours = {3},
         .repeated = Join({"0,0 100,0 200,100~ 100,100", kC2, kC3})},
        {.name = "skew vertically",
         .contours = {1},
         .action = [](OutlineEditor& e) { return Done(e.SkewSelectedContours(0, 0.5, 100, 0)); },
         .step = "Skew contours",
         .after = Join({"0,-50 100,0 100,100~ 0,50", kC2, kC3}),
         .contoursAfter = {1}},
        {.name = "move points",
         .points = {2, 6},
         .action = [](OutlineEditor& e) { return Done(e.MoveSelectedPoints(5, -5)); },
         .step = "Move points",
         .after = Join({"0,0 105,5 100,100~ 0,100", "200,0 305,5 300,50~ 300,100 200,100", kC3}),
         .pointsAfter = {2, 6},
         .repeatPoints = {1},
         .repeated = Join({"0,0 110,10 100,100~ 0,100", "200,0 310,10 300,50~ 300,100 200,100", kC3})},
        {.name = "add points after a contour's last point and inside a contour",
         .points = {4, 10},
         .action = [](OutlineEditor& e) { return Done(e.InsertPointsAfterSelected()); },
         .step = "Add points",
         .after = Join({"0,0 100,0 100,100~ 0,100 0,50", kC2, "400,0 450,0 500,0 450,80~"}),
         .pointsAfter = {5, 12},
         .pointsUndone = Numbers{}},
        {.name = "add a point after point n - 1",
         .points = {11},
         .action = [](OutlineEditor& e) { return Done(e.InsertPointsAfterSelected()); },
         .step = "Add points",
         .after = Join({kC1, kC2, "400,0 500,0 475,40 450,80~"}),
         .pointsAfter = {12}},
        {.name = "on curve",
         .points = {1, 3},
         .action = [](OutlineEditor& e) { return Done(e.SetSelectedPointsOnCurve(true)); },
         .step = "On curve",
         .after = Join({"0,0 100,0 100,100 0,100", kC2, kC3}),
         .pointsAfter = {1, 3},
         .pointsUndone = Numbers{1, 3}},
        {.name = "on curve on points already on the curve",
         .points = {1, 2},
         .action = [](OutlineEditor& e) { return Done(e.SetSelectedPointsOnCurve(true)); },
         .step = "On curve",
         .after = kThree,
         .pointsAfter = {1, 2}},
        {.name = "off curve",
         .points = {1, 12},
         .action = [](OutlineEditor& e) { return Done(e.SetSelectedPointsOnCurve(false)); },
         .step = "Off curve",
         .after = Join({"0,0~ 100,0 100,100~ 0,100", kC2, kC3}),
         .pointsAfter = {1, 12}},
        {.name = "delete points",
         .points = {2, 7},
         .action = [](OutlineEditor& e) { return Done(e.DeleteSelectedPoints()); },
         .step = "Delete points",
         .after = Join({"0,0 100,100~ 0,100", "200,0 300,0 300,100 200,100", kC3}),
         .pointsUndone = Numbers{2, 7}},
        {.name = "delete points 3 and 5 of a 6-point contour",
         .initial = "0,0 100,0 200,0 200,100 100,100 0,100",
         .points = {3, 5},
         .action = [](OutlineEditor& e) { return Done(e.DeleteSelectedPoints()); },
         .step = "Delete points",
         .after = "0,0 100,0 200,100 0,100",
         .pointsUndone = Numbers{3, 5}},
        // The point comes back as the first point of its own contour.
        {.name = "delete the first point of contour 2",
         .points = {5},
         .action = [](OutlineEditor& e) { return Done(e.DeleteSelectedPoints()); },
         .step = "Delete points",
         .after = Join({kC1, "300,0 300,50~ 300,100 200,100", kC3}),
         .pointsUndone = Numbers{5}},
        // Emptied contours go in the same step and come back with its undo.
        {.name = "delete every point of the last contour",
         .points = {10, 11, 12},
         .action = [](OutlineEditor& e) { return Done(e.DeleteSelectedPoints()); },
         .step = "Delete points",
         .after = Join({kC1, kC2}),
         .pointsUndone = Numbers{10, 11, 12}},
        {.name = "delete every point of the first contour",
         .contours = {2, 3},
         .points = {1, 2, 3, 4},
         .action = [](OutlineEditor& e) { return Done(e.DeleteSelectedPoints()); },
         .step = "Delete points",
         .after = Join({kC2, kC3}),
         .contoursAfter = {1, 2},
         .contoursUndone = Numbers{2, 3},
         .pointsUndone = Numbers{1, 2, 3, 4}},
        {.name = "delete a middle contour's points and points of the others",
         .points = {1, 5, 6, 7, 8, 9, 12},
         .action = [](OutlineEditor& e) { return Done(e.DeleteSelectedPoints()); },
         .step = "Delete points",
         .after = Join({"100,0 100,100~ 0,100", "400,0 500,0"})},
        {.name = "delete every point",
         .points = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
         .action = [](OutlineEditor& e) { return Done(e.DeleteSelectedPoints()); },
         .step = "Delete points",
         .after = ""},
        {.name = "change the direction of a 4- and a 5-point contour",
         .contours = {1, 2},
         .action = [](OutlineEditor& e) { return Done(e.ReverseSelectedContours()); },
         .step = "Change direction",
         .after = Join({"0,100 100,100~ 100,0 0,0", "200,100 300,100 300,50~ 300,0 200,0", kC3}),
         .contoursAfter = {1, 2}},
        // Undo appends the deleted contours after all others.
        {.name = "delete contours 1 and 3",
         .contours = {1, 3},
         .points = {6},
         .action = [](OutlineEditor& e) { return Done(e.DeleteContoursCommand()); },
         .step = "Delete contours",
         .after = kC2,
         .undone = Join({kC2, kC1, kC3}),
         .contoursUndone = Numbers{2, 3}},
        {.name = "delete contours 1 and 3 of 4",
         .initial = "0,0 10,0 10,10 | 100,0 110,0 110,10 | 200,0 210,0 210,10 | 300,0 310,0 310,10",
         .contours = {1, 3},
         .action = [](OutlineEditor& e) { return Done(e.DeleteContoursCommand()); },
         .step = "Delete contours",
         .after = "100,0 110,0 110,10 | 300,0 310,0 310,10",
         .undone = "100,0 110,0 110,10 | 300,0 310,0 310,10 | 0,0 10,0 10,10 | 200,0 210,0 210,10",
         .contoursUndone = Numbers{3, 4}},
        {.name = "cut contours",
         .contours = {2},
         .action = [](OutlineEditor& e) { return Taken(e.CutSelectedContours()); },
         .step = "Cut contours",
         .after = Join({kC1, kC3}),
         .undone = Join({kC1, kC3, kC2}),
         .contoursUndone = Numbers{3}},
        {.name = "new contour, scaled to 1000 units per em",
         .contours = {1},
         .points = {2},
         .action = [](OutlineEditor& e) { return Done(e.NewContour()); },
         .step = "New contour",
         .after = Join({kC1, kC2, kC3, "140.625,15.625 609.375,15.625 609.375,609.375 140.625,609.375"}),
         .contoursAfter = {4},
         .pointsAfter = {2}},
        {.name = "paste contours from a font with half the units per em",
         .action =
             [](OutlineEditor& e) { return Done(e.PasteContours(Block(500, "10,20 30,40~ 50,60 | 1,2 3,4 5,6"))); },
         .step = "Paste contours",
         .after = Join({kC1, kC2, kC3, "20,40 60,80~ 100,120", "2,4 6,8 10,12"}),
         .contoursAfter = {4, 5}},
        {.name = "drop a sample glyph's contours",
         .action =
             [](OutlineEditor& e) { return Done(e.PasteContours(Block(1000, "7,8 9,10 11,12~"), "Drag Sample")); },
         .step = "Drag Sample",
         .after = Join({kC1, kC2, kC3, "7,8 9,10 11,12~"}),
         .contoursAfter = {4}},
    };
}

// gtest prints a test parameter through a PrintTo found next to its type; printing only the name
// keeps failure output short instead of showing the struct's raw bytes.
void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

class OutlineOperations : public testing::TestWithParam<Row> {};

// Runs one row through the step, a repeat when the row allows it, undo, redo and undo again,
// checking the outline, selections and Consistent after each.
TEST_P(OutlineOperations, DoRepeatUndoRedo) {
    const Row& row = GetParam();
    EditedFont f(row.initial);
    OutlineEditor& e = *f.editor;
    // Contour and point selections are set separately and both are kept; rows such as "delete
    // contours 1 and 3" set both.
    e.SetContourSelection(row.contours);
    e.SetPointSelection(row.points);
    // Taken after selecting, so it is the outline undo must restore when the row gives no undone
    // text.
    const GlyphArrays initial = e.Arrays();
    // Glyphs 1 and 3 are snapshotted here and compared at the end, so the whole run must leave
    // them exactly as they were.
    const auto other1 = glyph_ops_test::StateOf(*f.font->Glyf(), GlyphNumber(1));
    const auto other3 = glyph_ops_test::StateOf(*f.font->Glyf(), GlyphNumber(3));

    // ASSERT rather than EXPECT, because every later check assumes the step was recorded.
    ASSERT_TRUE(row.action(e));
    EXPECT_TRUE(SameOutline(e.Arrays(), Parse(row.after), kClose));
    EXPECT_EQ(e.SelectedContours(), row.contoursAfter);
    EXPECT_EQ(e.SelectedPoints(), row.pointsAfter);
    EXPECT_TRUE(Consistent(e));
    // The caption of the step just recorded; a paste can carry its own caption, as "Drag Sample"
    // shows.
    EXPECT_EQ(e.History().GetUndoName(), row.step);
    // Only the five transforms can be repeated.
    const std::set<std::string> repeatable = {"Move contours", "Stretch contours", "Rotate contours", "Skew contours",
                                              "Move points"};
    // A step outside these five, such as "Add points", must leave no repeat entry.
    EXPECT_EQ(e.History().CanRepeat(), repeatable.contains(row.step));
    // Kept for the repeat's undo and for redo, both of which must give this outline back.
    const GlyphArrays after = e.Arrays();

    // The selection changes first, so the expected outline shows whether Repeat follows the new
    // selection; the rows expect it not to.
    if (row.repeated) {
        e.SetContourSelection(row.repeatContours);
        e.SetPointSelection(row.repeatPoints);
        ASSERT_TRUE(Done(e.Repeat()));
        EXPECT_TRUE(SameOutline(e.Arrays(), Parse(*row.repeated), kClose));
        EXPECT_EQ(e.History().GetUndoName(), row.step);
        // The repeat is a step of its own, so the history holds two steps and one undo returns to
        // after.
        EXPECT_EQ(e.History().CurrentStep(), 2);
        EXPECT_TRUE(Consistent(e));
        ASSERT_TRUE(Done(e.Undo()));
        EXPECT_TRUE(SameOutline(e.Arrays(), after, kClose));
        EXPECT_TRUE(Consistent(e));
    }

    // Undoes the row's own step; with the repeat already undone, this returns the history to its
    // start.
    ASSERT_TRUE(Done(e.Undo()));
    // Rows whose undo changes the contour order, such as deleting contours, give undone. The
    // others expect initial back within undoTolerance, which is 0 unless the row sets it.
    EXPECT_TRUE(SameOutline(e.Arrays(), row.undone ? Parse(*row.undone) : initial, row.undoTolerance));
    if (row.contoursUndone) {
        EXPECT_EQ(e.SelectedContours(), *row.contoursUndone);
    }
    if (row.pointsUndone) {
        EXPECT_EQ(e.SelectedPoints(), *row.pointsUndone);
    }
    EXPECT_TRUE(Consistent(e));
    // Nothing is left to undo; the only entry now waits as the redo step under the row's caption.
    EXPECT_FALSE(e.History().CanUndo());
    EXPECT_EQ(e.History().GetRedoName(), row.step);

    // Redo must give the outline after the first step, not after the repeat, since the repeat step
    // was undone.
    ASSERT_TRUE(Done(e.Redo()));
    EXPECT_TRUE(SameOutline(e.Arrays(), after, kClose));
    EXPECT_TRUE(Consistent(e));
    // A second undo shows that the redone step can itself be undone, with the same result as the
    // first time.
    ASSERT_TRUE(Done(e.Undo()));
    EXPECT_TRUE(SameOutline(e.Arrays(), row.undone ? Parse(*row.undone) : initial, row.undoTolerance));
    EXPECT_TRUE(Consistent(e));

    // The editor never writes another glyph.
    EXPECT_EQ(glyph_ops_test::StateOf(*f.font->Glyf(), GlyphNumber(1)), other1);
    EXPECT_EQ(glyph_ops_test::StateOf(*f.font->Glyf(), GlyphNumber(3)), other3);
}

// gtest parameter names may hold only letters, digits and underscores, so every other character
// becomes '_': "stretch by 2" becomes "stretch_by_2". Two rows whose names differ only in such
// characters would get the same name.
std::string RowName(const testing::TestParamInfo<Row>& info) {
    std::string name;
    for (const char* p = info.param.name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

// Each row becomes its own test, named with the Table prefix followed by the row name from
// RowName.
INSTANTIATE_TEST_SUITE_P(Table, OutlineOperations, testing::ValuesIn(Rows()), RowName);

// ---------------------------------------------------------------------------
// Refusals: nothing changes, no step, no repeat entry, nothing lost.

struct RefusalRow {
    // One command that must be refused: its start state and selections, the command, and a text
    // its error must contain.
    const char* name;
    std::string initial = kThree;
    Numbers contours = {};
    Numbers points = {};
    // Returns the command's Result; a refused command gives a failure whose error() holds the
    // message.
    std::function<Result<bool>(OutlineEditor&)> action;
    // Matched as a substring, so a row may give only the part it cares about.
    const char* message;  // what the message must contain
};

// A block of contours of the given point counts, all points at x.
std::vector<uint8_t> BigBlock(size_t contours, size_t pointsPerContour, double x = 0) {
    std::vector<uint8_t> block;
    auto put = [&block](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) block.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    put(100, 4);
    put(1000, 4);
    put(uint32_t(contours), 4);
    // put keeps only 2 bytes of each count, which is enough for the counts used here, the largest
    // being 65530.
    for (size_t c = 1; c <= contours; ++c) put(uint32_t(c * pointsPerContour), 2);
    // With x = 40000 and 12 points already in the glyph, the first pasted point, number 13, lies
    // outside the coordinate range, as a refusal row expects.
    for (size_t i = 0; i < contours * pointsPerContour; ++i) AppendGlyphPointRecord(block, GlyphPoint{1, x, 0});
    return block;
}

// The first size bytes of block.
std::vector<uint8_t> Cut(std::vector<uint8_t> block, size_t size) {
    block.resize(size);
    return block;
}

// The block with another contour count in its header.
std::vector<uint8_t> WithN(std::vector<uint8_t> block, int32_t n) {
    // Rewrites bytes 8 to 11, the contour count, low byte first. n = -1 becomes all ones, which
    // the matching row expects to be reported as -1, so the count is read as signed.
    for (int i = 0; i < 4; ++i) block[8 + i] = static_cast<uint8_t>(uint32_t(n) >> (8 * i));
    return block;
}

// The block with x of its point i (0-based) replaced; one contour.
std::vector<uint8_t> WithX(std::vector<uint8_t> block, size_t i, double x) {
    // Offset 14 is the 12-byte header plus a single 2-byte running count, so this holds only for
    // one-contour blocks. Each point record is 20 bytes and x starts 4 bytes in; memcpy writes the
    // double in the machine's byte order.
    std::memcpy(block.data() + 14 + 20 * i + 4, &x, sizeof x);
    return block;
}

// Contour 2 lies between two contours far apart.
constexpr char kWide[] = "-20000,0 -19000,0 -19000,10 | 0,0 10,0 10,10 | 20000,0 20010,0 20010,10";

// A cut or copy as a command's outcome: done when it gave a block.
Result<bool> GaveBlock(const Result<std::vector<uint8_t>>& block) {
    if (!block) return block.failure();
    return !block->empty();
}

// Moving contour 3 by 32300 takes point 11, 500,0, to 32800. Moving 32767 by 0.5 gives 32767.5,
// which rounds to the even value 32768, though the message shows the unrounded value. Stretching
// contour 2 by 1000 about 0,0 takes point 5 to 200000. Skewing with kx 400 takes 100,100 to
// 40100,100. Block(16, ...) is scaled by 1000 / 16 = 62.5, taking 600,6 to 37500,375 as point 15.
std::vector<RefusalRow> RefusalRows() {
    return {
        // Every command needs a selection of its own kind: a contour command
        // finds none while points are selected, and the other way round.
        {.name = "move nothing",
         .points = {1},
         .action = [](OutlineEditor& e) { return e.MoveSelectedContours(10, 20); },
         .message = "Moving the contours is refused: no contour is selected."},
        {.name = "stretch nothing",
         .points = {1},
         .action = [](OutlineEditor& e) { return e.StretchSelectedContours(2, 2, 0, 0); },
         .message = "Stretching the contours is refused: no contour is selected."},
        {.name = "rotate nothing",
         .points = {1},
         .action = [](OutlineEditor& e) { return e.RotateSelectedContours(1, 0, 0); },
         .message = "Rotating the contours is refused: no contour is selected."},
        {.name = "skew nothing",
         .points = {1},
         .action = [](OutlineEditor& e) { return e.SkewSelectedContours(0.5, 0, 0, 0); },
         .message = "Skewing the contours is refused: no contour is selected."},
        {.name = "reverse nothing",
         .points = {1},
         .action = [](OutlineEditor& e) { return e.ReverseSelectedContours(); },
         .message = "Changing the direction is refused: no contour is selected."},
        {.name = "delete no contours",
         .points = {1},
         .action = [](OutlineEditor& e) { return e.DeleteContoursCommand(); },
         .message = "Deleting the contours is refused: no contour is selected."},
        {.name = "cut nothing",
         .points = {1},
         .action = [](OutlineEditor& e) { return GaveBlock(e.CutSelectedContours()); },
         .message = "Cutting the contours is refused: no contour is selected."},
        {.name = "copy nothing",
         .points = {1},
         .action = [](OutlineEditor& e) { return GaveBlock(e.WriteContoursBlock()); },
         .message = "Copying the contours is refused: no contour is selected."},
        {.name = "move no points",
         .contours = {1},
         .action = [](OutlineEditor& e) { return e.MoveSelectedPoints(10, 20); },
         .message = "Moving the points is refused: no point is selected."},
        {.name = "no points on the curve",
         .contours = {1},
         .action = [](OutlineEditor& e) { return e.SetSelectedPointsOnCurve(true); },
         .message = "Setting the points on or off the curve is refused: no point is selected."},
        {.name = "no points off the curve",
         .contours = {1},
         .action = [](OutlineEditor& e) { return e.SetSelectedPointsOnCurve(false); },
         .message = "Setting the points on or off the curve is refused: no point is selected."},
        {.name = "add no points",
         .contours = {1},
         .action = [](OutlineEditor& e) { return e.InsertPointsAfterSelected(); },
         .message = "Adding points is refused: no point is selected."},
        {.name = "delete no points",
         .contours = {1},
         .action = [](OutlineEditor& e) { return e.DeleteSelectedPoints(); },
         .message = "Deleting the points is refused: no point is selected."},
        {.name = "move contours past 32767",
         .contours = {3},
         .action = [](OutlineEditor& e) { return e.MoveSelectedContours(32300, 0); },
         .message = "Moving the contours is refused: point 11 would lie at (32800, 0)"},
        {.name = "a half that rounds to even 32768",
         .initial = "32767,0 32767,10 32760,10",
         .contours = {1},
         .action = [](OutlineEditor& e) { return e.MoveSelectedContours(0.5, 0); },
         .message = "point 1 would lie at (32767.5, 0)"},
        {.name = "stretch far out",
         .contours = {2},
         .action = [](OutlineEditor& e) { return e.StretchSelectedContours(1000, 1, 0, 0); },
         .message = "Stretching the contours is refused: point 5 would lie at (200000, 0)"},
        {.name = "stretch by 0",
         .contours = {2},
         .action = [](OutlineEditor& e) { return e.StretchSelectedContours(0, 1, 0, 0); },
         .message = "a scale factor of 0 cannot be undone"},
        {.name = "rotate out of range",
         .initial = "30000,30000 30000,29000 29000,29000",
         .contours = {1},
         .action = [](OutlineEditor& e) { return e.RotateSelectedContours(std::numbers::pi / 4, 0, 0); },
         .message = "Rotating the contours is refused: point 1"},
        {.name = "skew out of range",
         .contours = {1},
         .action = [](OutlineEditor& e) { return e.SkewSelectedContours(400, 0, 0, 0); },
         .message = "Skewing the contours is refused: point 3 would lie at (40100, 100)"},
        {.name = "move a point too far from its neighbour",
         .initial = kWide,
         .points = {4},
         .action = [](OutlineEditor& e) { return e.MoveSelectedPoints(14000, 0); },
         .message = "Moving the points is refused: points 3 and 4 would lie more than 32767 units apart"},
        {.name = "delete a contour between two far apart",
         .initial = kWide,
         .contours = {2},
         .action = [](OutlineEditor& e) { return e.DeleteContoursCommand(); },
         .message = "Deleting the contours is refused: points 3 and 4 would lie more than 32767 units apart"},
        {.name = "delete the points of a contour between two far apart",
         .initial = kWide,
         .points = {4, 5, 6},
         .action = [](OutlineEditor& e) { return e.DeleteSelectedPoints(); },
         .message = "Deleting the points is refused: points 3 and 4"},
        {.name = "reverse a contour so that its first point lies too far",
         .initial = "-20000,0 -19000,0 -19000,10 | 0,0 10,0 14000,10",
         .contours = {2},
         .action = [](OutlineEditor& e) { return e.ReverseSelectedContours(); },
         .message = "Changing the direction is refused: points 3 and 4"},
        {.name = "paste past 65535 points",
         .action = [](OutlineEditor& e) { return e.PasteContours(BigBlock(1, 65530)); },
         .message = "the glyph would have 65542 points; it can hold at most 65535"},
        {.name = "paste past 32767 contours",
         .action = [](OutlineEditor& e) { return e.PasteContours(BigBlock(32765, 1)); },
         .message = "the glyph would have 32768 contours; it can hold at most 32767"},
        {.name = "paste beyond the coordinates",
         .action = [](OutlineEditor& e) { return e.PasteContours(BigBlock(1, 3, 40000)); },
         .message = "Inserting the contours is refused: point 13 would lie at (40000, 0)"},
        {.name = "paste a block cut short",
         .action =
             [](OutlineEditor& e) {
                 // The block is built valid first, so each row breaks exactly one thing.
                 std::vector<uint8_t> block = Block(1000, "1,2 3,4 5,6");
                 // Drops the last byte of the last y, so every header field and count stays valid
                 // and only the point data falls short.
                 block.pop_back();
                 return e.PasteContours(block);
             },
         .message = "the contour block is cut short"},
        {.name = "paste a block with a contour without points",
         .action =
             [](OutlineEditor& e) {
                 std::vector<uint8_t> block = Block(1000, "1,2 3,4 5,6");
                 // The first running count is 3; setting its low byte to 0 leaves contour 1 with
                 // no points while the block still holds 3.
                 block[12] = 0;  // first running count 0
                 return e.PasteContours(block);
             },
         .message = "contour 1 of the contour block has no points"},
        {.name = "paste a block that cannot be scaled",
         .action = [](OutlineEditor& e) { return e.PasteContours(Block(0, "1,2 3,4 5,6")); },
         .message = "units per em (0) lie outside 16 to 16384"},
        {.name = "paste a block with a bad flag",
         .action =
             [](OutlineEditor& e) {
                 std::vector<uint8_t> block = Block(1000, "1,2 3,4 5,6");
                 // Byte 14 is the first byte of the first point record; 2 is a flag the reader
                 // takes as neither on nor off the curve.
                 block[14] = 2;  // the first point's flag
                 return e.PasteContours(block);
             },
         .message = "point 1 of the contour block is neither on nor off the curve"},
        // A block from outside is checked whole before a step opens.
        {.name = "paste a block with another tag",
         .contours = {1},
         .action = [](OutlineEditor& e) { return e.PasteContours(Block(1000, "7,8 9,10 11,12~", 99)); },
         .message = "the data are no contour block"},
        {.name = "paste nothing",
         .action = [](OutlineEditor& e) { return e.PasteContours({}); },
         .message = "the data are no contour block"},
        {.name = "paste a block cut short in the tag",
         .action = [](OutlineEditor& e) { return e.PasteContours(Cut(Block(1000, "1,2 3,4 5,6"), 3)); },
         .message = "the data are no contour block"},
        {.name = "paste a block cut short in the units per em",
         .action = [](OutlineEditor& e) { return e.PasteContours(Cut(Block(1000, "1,2 3,4 5,6"), 6)); },
         .message = "the contour block is shorter than its header"},
        {.name = "paste a block cut short in N",
         .action = [](OutlineEditor& e) { return e.PasteContours(Cut(Block(1000, "1,2 3,4 5,6"), 11)); },
         .message = "the contour block is shorter than its header"},
        {.name = "paste a block cut short in the running counts",
         .action = [](OutlineEditor& e) { return e.PasteContours(Cut(Block(1000, "1,2 3,4 5,6 | 7,8 9,9 1,1"), 15)); },
         .message = "the contour block is too short for its 2 contours"},
        {.name = "paste a block cut short in a flag",
         .action = [](OutlineEditor& e) { return e.PasteContours(Cut(Block(1000, "1,2 3,4 5,6"), 14)); },
         .message = "the contour block is cut short"},
        {.name = "paste a block cut short in an x",
         .action = [](OutlineEditor& e) { return e.PasteContours(Cut(Block(1000, "1,2 3,4 5,6"), 14 + 20 + 7)); },
         .message = "the contour block is cut short"},
        {.name = "paste a block cut short in the last y",
         .action = [](OutlineEditor& e) { return e.PasteContours(Cut(Block(1000, "1,2 3,4 5,6"), 14 + 60 - 1)); },
         .message = "the contour block is cut short"},
        {.name = "paste a block with N = -1",
         .action = [](OutlineEditor& e) { return e.PasteContours(WithN(Block(1000, "1,2 3,4 5,6"), -1)); },
         .message = "too short for its -1 contours"},
        {.name = "paste a block with N = 70000",
         .action = [](OutlineEditor& e) { return e.PasteContours(WithN(Block(1000, "1,2 3,4 5,6"), 70000)); },
         .message = "too short for its 70000 contours"},
        {.name = "paste a block whose running counts fall",
         .action =
             [](OutlineEditor& e) {
                 std::vector<uint8_t> block = Block(1000, "1,2 3,4 5,6 | 7,8 9,9 1,1");
                 // The counts now read 6 and then 3, so the total still matches the block's 6
                 // point records and only the falling count is at issue.
                 block[12] = 6;  // 6, then 3 points in all
                 block[14] = 3;
                 return e.PasteContours(block);
             },
         .message = "contour 2 of the contour block has no points"},
        {.name = "paste a block with units per em 17000",
         .action = [](OutlineEditor& e) { return e.PasteContours(Block(17000, "1,2 3,4 5,6")); },
         .message = "units per em (17000) lie outside 16 to 16384"},
        {.name = "paste a block with a NaN",
         .action = [](OutlineEditor& e) { return e.PasteContours(WithX(Block(1000, "1,2 3,4 5,6"), 1, NAN)); },
         .message = "point 2 of the contour block has no finite coordinates"},
        {.name = "paste a block with an infinite coordinate",
         .action = [](OutlineEditor& e) { return e.PasteContours(WithX(Block(1000, "1,2 3,4 5,6"), 2, INFINITY)); },
         .message = "point 3 of the contour block has no finite coordinates"},
        {.name = "paste a block that scales beyond the coordinates",
         .action = [](OutlineEditor& e) { return e.PasteContours(Block(16, "1,2 3,4 600,6")); },
         .message = "point 15 would lie at (37500, 375)"},
    };
}

// Prints only the row name in failure output, as for Row.
void PrintTo(const RefusalRow& row, std::ostream* out) { *out << row.name; }

class OutlineRefusals : public testing::TestWithParam<RefusalRow> {};

// After a command with a repeat entry, and after an undo (a redo pending).
TEST_P(OutlineRefusals, ChangeNothingAndRecordNothing) {
    // Each row runs twice: once after a recorded step that can be repeated, and once with that
    // step undone so that a redo is pending. A refusal must leave either state as it was.
    const RefusalRow& row = GetParam();
    for (bool afterUndo : {false, true}) {
        SCOPED_TRACE(afterUndo ? "with a redo step" : "with a repeat entry");
        EditedFont f(row.initial);
        OutlineEditor& e = *f.editor;
        e.SetContourSelection({1});
        // A move by 0,0 changes no coordinate but is still recorded as a "Move contours" step with
        // a repeat entry.
        ASSERT_TRUE(Done(e.MoveSelectedContours(0, 0)));
        if (afterUndo) {
            ASSERT_TRUE(Done(e.Undo()));
        }
        // The selections are set after the setup step, so that step's contour selection does not
        // carry into the row.
        e.SetContourSelection(row.contours);
        e.SetPointSelection(row.points);
        const GlyphArrays before = e.Arrays();
        // Reads the stored bounding box of glyph 2, so a refusal that rewrote the glyph header
        // would show even if the outline were unchanged.
        const auto header = [&f] {
            GlyphHeader h;
            f.font->Glyf()->GetGlyphHeader(GlyphNumber(2), h);
            return std::vector<double>{h.xMin, h.yMin, h.xMax, h.yMax};
        };
        const auto box = header();
        // These counts are compared afterwards, because a refusal must open no step.
        const auto entries = e.History().UndoEntries().size();
        const auto step = e.History().CurrentStep();
        int changes = 0;
        // Counts outline-change notifications; a refused command must send none.
        e.onOutlineChanged = [&changes] { ++changes; };

        const Result<bool> refused = row.action(e);
        // ASSERT, because the error text is read next and exists only on failure.
        ASSERT_FALSE(refused);
        EXPECT_NE(refused.error().find(row.message), std::string::npos) << refused.error();
        // Tolerance 0: the points may not change at all, not even by rounding.
        EXPECT_TRUE(SameOutline(e.Arrays(), before, 0));
        EXPECT_EQ(header(), box);
        EXPECT_EQ(changes, 0);
        EXPECT_EQ(e.SelectedContours(), row.contours);
        EXPECT_EQ(e.SelectedPoints(), row.points);
        EXPECT_EQ(e.History().UndoEntries().size(), entries);
        EXPECT_EQ(e.History().CurrentStep(), step);
        // A refusal must keep a pending redo, and keep the repeat entry of the setup step when no
        // undo came before.
        EXPECT_EQ(e.History().CanRedo(), afterUndo);
        EXPECT_EQ(e.History().CanRepeat(), !afterUndo);
        if (!afterUndo) {
            EXPECT_EQ(e.History().GetRepeatName(), "Move contours");
        }
    }
}

// Maps the row name to a gtest parameter name the same way RowName does.
std::string RefusalName(const testing::TestParamInfo<RefusalRow>& info) {
    std::string name;
    for (const char* p = info.param.name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

// Each refusal row becomes its own test under the Table prefix.
INSTANTIATE_TEST_SUITE_P(Table, OutlineRefusals, testing::ValuesIn(RefusalRows()), RefusalName);

}  // namespace

}  // namespace zel
