// The contour block byte by byte, pasting between fonts of other units per
// em, cutting only once the block is published, steps closed when an
// operation fails inside them, and the keys and pop-up menus of the editor.
#include "OutlineTestSupport.h"
#include "zel/editor/EditorCommands.h"
#include "zel/editor/NewContourShape.h"
#include "zel/model/ResourceData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace zel {

using namespace outline_test;

namespace {

// Little-endian helpers for writing a block by hand.
void Int32(std::vector<uint8_t>& b, int32_t v) {
    // Each value is cast to uint32_t before shifting, so a negative value is written as its two's
    // complement bytes; the low byte goes first, so 100 becomes 0x64 0x00 0x00 0x00.
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(uint32_t(v) >> (8 * i)));
}
void UInt16(std::vector<uint8_t>& b, uint16_t v) {
    // The low byte goes first, then the high byte: 7 becomes 0x07 0x00.
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
// Writes one 20-byte point record: the on-curve flag byte, three zero bytes of padding, then x and
// y as 8-byte doubles. The memcpy copies each double's in-memory bytes as they are.
void Point(std::vector<uint8_t>& b, uint8_t onCurve, double x, double y) {
    b.push_back(onCurve);
    b.insert(b.end(), 3, 0);
    uint8_t bytes[8];
    std::memcpy(bytes, &x, 8);
    b.insert(b.end(), bytes, bytes + 8);
    std::memcpy(bytes, &y, 8);
    b.insert(b.end(), bytes, bytes + 8);
}

// Two contours of 3 and 4 points at 1000 units per em, as the block of
// copying both: 12 + 2 * 2 + 20 * 7 = 156 bytes.
constexpr char kTwo[] = "0,0 100,0 50,80~ | 200,0 300,0 300,100~ 200,100";

// The header is three int32 values: 100, the units per em (1000) and the contour count (2). Then
// come the running point counts 3 and 7, which give the total points up to the end of each
// contour, not each contour's own size. The seven point records follow, with flag 0 for the points
// that kTwo marks with '~'.
std::vector<uint8_t> HandBlock() {
    std::vector<uint8_t> b;
    Int32(b, 100);
    Int32(b, 1000);
    Int32(b, 2);
    UInt16(b, 3);
    UInt16(b, 7);
    Point(b, 1, 0, 0);
    Point(b, 1, 100, 0);
    Point(b, 0, 50, 80);
    Point(b, 1, 200, 0);
    Point(b, 1, 300, 0);
    Point(b, 0, 300, 100);
    Point(b, 1, 200, 100);
    return b;
}

TEST(ContoursBlockBytes, TwoContoursOfThreeAndFourPoints) {
    const std::vector<uint8_t> hand = HandBlock();
    // 12 header bytes + 2 * 2 running counts + 20 * 7 point records = 156.
    ASSERT_EQ(hand.size(), 156u);
    EditedFont f(kTwo);
    // Contour numbers start at 1, so {1, 2} selects both contours of kTwo in order. The writer
    // must then give exactly the hand-made bytes.
    f.editor->SetContourSelection({1, 2});
    EXPECT_EQ(*f.editor->WriteContoursBlock(), hand);

    const Result<ContoursBlockContent, ContoursBlockRefusal> parse = ParseContoursBlock(hand);
    ASSERT_TRUE(parse) << parse.error();
    EXPECT_EQ(parse->unitsPerEm, 1000);
    EXPECT_EQ(parse->running, (std::vector<uint16_t>{3, 7}));
    EXPECT_EQ(parse->points.size(), 7u);
    EXPECT_EQ(parse->size, 156u);
    // Bytes after the block do not belong to it.
    std::vector<uint8_t> longer = hand;
    // One extra byte after a whole block must not make the parse fail. The parse's size still
    // reports only the 156 bytes the block used.
    longer.push_back(0xEE);
    ASSERT_TRUE(ParseContoursBlock(longer));
    EXPECT_EQ(ParseContoursBlock(longer)->size, 156u);
}

// Each row is one instantiation: name becomes the test's suffix, and factor is the multiplier
// expected from the block's 1000 units to the target font's units per em.
struct ScaleRow {
    const char* name;
    uint16_t targetUnitsPerEm;
    double factor;
};

class ContoursBlockScaling : public testing::TestWithParam<ScaleRow> {};

TEST_P(ContoursBlockScaling, PasteIntoAnotherFont) {
    const ScaleRow& row = GetParam();
    // Two contours, 10 points; the block's contours become 3 and 4.
    EditedFont f("0,0 1,0 1,1 0,1 | 5,5 6,5 6,6 5,6 7,7 8,8", row.targetUnitsPerEm);
    // The target has contours of 4 and 6 points, so its endPts are {3, 9} and the pasted points
    // start at index 10.
    ASSERT_TRUE(Done(f.editor->PasteContours(HandBlock())));
    const GlyphArrays& a = f.editor->Arrays();
    // The running counts 3 and 7 become the 0-based last indexes 10 + 3 - 1 = 12 and 10 + 7 - 1 =
    // 16.
    EXPECT_EQ(a.endPts, (std::vector<uint16_t>{3, 9, 10 + 3 - 1, 10 + 7 - 1}));
    // The pasted contours become contours 3 and 4 and replace the selection.
    EXPECT_EQ(f.editor->SelectedContours(), (std::vector<uint16_t>{3, 4}));
    const GlyphArrays source = Parse(kTwo);
    for (size_t i = 0; i < source.points.size(); ++i) {
        const GlyphPoint& p = a.points[10 + i];
        EXPECT_EQ(p.onCurve, source.points[i].onCurve);
        // Bit for bit: the same multiplication, no rounding.
        const double x = row.factor == 1.0 ? source.points[i].x : source.points[i].x * row.factor;
        const double y = row.factor == 1.0 ? source.points[i].y : source.points[i].y * row.factor;
        EXPECT_EQ(std::memcmp(&p.x, &x, 8), 0) << i << ": " << p.x << " against " << x;
        EXPECT_EQ(std::memcmp(&p.y, &y, 8), 0) << i;
    }
    // The whole paste is one undo step, and undoing it leaves only the original two contours.
    EXPECT_EQ(f.editor->History().GetUndoName(), "Paste contours");
    ASSERT_TRUE(Done(f.editor->Undo()));
    EXPECT_EQ(f.editor->Arrays().endPts, (std::vector<uint16_t>{3, 9}));
}

// The lambda names each instance after its row, for example
// Table/ContoursBlockScaling.PasteIntoAnotherFont/from1000to2048.
INSTANTIATE_TEST_SUITE_P(Table, ContoursBlockScaling,
                         testing::Values(ScaleRow{"from1000to2048", 2048, 2048.0 / 1000.0},
                                         ScaleRow{"equalUnits", 1000, 1.0}),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(ContoursBlockScaling, EqualUnitsCopyBitForBit) {
    // Coordinates that no scaling would give back exactly.
    EditedFont from("0.1,0.7 1e-300,3.3333333333333335 12345.678,-0.30000000000000004", 2048);
    from.editor->SetContourSelection({1});
    const std::vector<uint8_t> block = *from.editor->WriteContoursBlock();
    EditedFont to("0,0 1,0 1,1", 2048);
    ASSERT_TRUE(Done(to.editor->PasteContours(block)));
    // The pasted contour is contour 2 of the three-point target. Writing it again must reproduce
    // the copied block byte for byte, units-per-em field included.
    to.editor->SetContourSelection({2});
    EXPECT_EQ(*to.editor->WriteContoursBlock(), block);
}

// Cut publishes first; a publisher that cannot take the block keeps the
// contours and the history as they were.
TEST(CutContours, PublishedBeforeDeletedAndKeptWhenRefused) {
    struct Row {
        const char* name;
        bool accepts;
    };
    // One pass has the publisher accept and one has it refuse. A fresh font is used each time, so
    // the passes do not affect each other.
    for (const Row row : {Row{"publisher takes the block", true}, Row{"publisher refuses", false}}) {
        SCOPED_TRACE(row.name);
        EditedFont f(kTwo);
        f.editor->SetContourSelection({1, 2});
        int pointsWhenPublished = -1;
        std::vector<uint8_t> published;
        // The publisher reads PointCount while it runs. Its bool return decides whether the cut
        // goes on to delete the contours.
        const bool cut = Done(f.editor->CutSelectedContours([&](const std::vector<uint8_t>& block) {
            pointsWhenPublished = f.editor->PointCount();
            published = block;
            return row.accepts;
        }));
        EXPECT_EQ(cut, row.accepts);
        // All 7 points are still there when the block is published, whatever the publisher
        // answers.
        EXPECT_EQ(pointsWhenPublished, 7);
        EXPECT_EQ(published, HandBlock());
        // Both contours were selected, so an accepted cut removes every point. A refused cut
        // removes nothing and records no undo step.
        EXPECT_EQ(f.editor->PointCount(), row.accepts ? 0 : 7);
        EXPECT_EQ(f.editor->History().CanUndo(), row.accepts);
        if (row.accepts) {
            EXPECT_EQ(f.editor->History().GetUndoName(), "Cut contours");
        }
    }
}

// An operation that fails inside its step (here the window's repaint
// throws) still closes the step: the change can be undone, and later
// commands open steps of their own.
TEST(CommandSteps, ClosedWhenTheOperationThrows) {
    struct Row {
        const char* name;
        // Each command returns whether it was done. It runs against the editor whose
        // onOutlineChanged throws.
        std::function<bool(OutlineEditor&)> command;
        const char* step;
        const char* undone = kTwo;  // a deleted contour comes back last
    };
    const std::vector<Row> rows = {
        {"paste", [](OutlineEditor& e) { return Done(e.PasteContours(HandBlock())); }, "Paste contours"},
        {"delete contours",
         [](OutlineEditor& e) {
             e.SetContourSelection({1});
             return Done(e.DeleteContoursCommand());
         },
         "Delete contours", "200,0 300,0 300,100~ 200,100 | 0,0 100,0 50,80~"},
        {"move contours",
         [](OutlineEditor& e) {
             e.SetContourSelection({1});
             return Done(e.MoveSelectedContours(5, 5));
         },
         "Move contours"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EditedFont f(kTwo);
        OutlineEditor& e = *f.editor;
        // While fail is true, every outline-change notification throws, so the exception leaves
        // the command after the change is made.
        bool fail = true;
        e.onOutlineChanged = [&fail] {
            if (fail) throw std::runtime_error("injected");
        };
        EXPECT_THROW(row.command(e), std::runtime_error);
        fail = false;
        // Updating() is false, so the step was closed even though the command ended with an
        // exception.
        EXPECT_FALSE(e.History().Updating());
        ASSERT_TRUE(e.History().CanUndo());
        EXPECT_EQ(e.History().GetUndoName(), row.step);
        ASSERT_TRUE(Done(e.Undo()));
        // Each row's expected outline after undo. For the delete row it differs from kTwo in
        // contour order.
        const GlyphArrays undone = Parse(row.undone);
        EXPECT_TRUE(SameOutline(e.Arrays(), undone, 0));
        // A later command must record its own "Change direction" step. Undoing that step alone
        // must give back the outline reached by the first undo.
        e.SetContourSelection({2});
        ASSERT_TRUE(Done(e.ReverseSelectedContours()));
        EXPECT_EQ(e.History().GetUndoName(), "Change direction");
        ASSERT_TRUE(Done(e.Undo()));
        EXPECT_TRUE(SameOutline(e.Arrays(), undone, 0));
    }
}

TEST(PointCommands, OnCurveWithoutPointsRecordsNothing) {
    // No point is selected in either pass, so neither setting has anything to change.
    for (bool onCurve : {true, false}) {
        EditedFont f(kTwo);
        // The result is ignored here. Only the history and the outline are checked.
        Done(f.editor->SetSelectedPointsOnCurve(onCurve));
        EXPECT_FALSE(f.editor->History().CanUndo());
        EXPECT_FALSE(f.editor->History().Updating());
        EXPECT_TRUE(SameOutline(f.editor->Arrays(), Parse(kTwo), 0));
    }
}

TEST(PointCommands, AddPointAfterAContoursLastPoint) {
    EditedFont f(kTwo);
    f.editor->SetPointSelection({3, 7});  // the last points of both contours
    ASSERT_TRUE(Done(f.editor->InsertPointsAfterSelected()));
    EXPECT_TRUE(
        SameOutline(f.editor->Arrays(), Parse("0,0 100,0 50,80~ 25,40~ | 200,0 300,0 300,100~ 200,100 200,50"), 0));
    // The selection moves to the new points. The first one is point 4, and the second contour's
    // old point 7 becomes 8, so its new point is 9.
    EXPECT_EQ(f.editor->SelectedPoints(), (std::vector<uint16_t>{4, 9}));
    EXPECT_EQ(f.editor->History().GetUndoName(), "Add points");
}

TEST(NewContour, SquareScaledToTheFont) {
    EditedFont f("0,0 1,0 1,1", 1000);
    ASSERT_TRUE(Done(f.editor->NewContour()));
    // The stored square is at 2048 units (see the next test) and is scaled by 1000 / 2048 here.
    // For example, 288 becomes 140.625, 32 becomes 15.625 and 1248 becomes 609.375.
    EXPECT_TRUE(SameOutline(f.editor->Arrays(),
                            Parse("0,0 1,0 1,1 | 140.625,15.625 609.375,15.625 609.375,609.375 140.625,609.375"), 0));
    // The glyph had one contour, so the new square is contour 2 and becomes the selection.
    EXPECT_EQ(f.editor->SelectedContours(), (std::vector<uint16_t>{2}));
    EXPECT_EQ(f.editor->History().GetUndoName(), "New contour");
}

// The shape is resource data compiled in: the writer's banner and a contour
// block of the square. Unreadable data is refused like any damaged block,
// and the glyph keeps its outline.
TEST(NewContour, ShapeIsResourceData) {
    const common::ByteView stored = NewContourShapeData();
    // The banner is what WriteResourceData writes for an empty payload. The stored shape must
    // start with exactly those bytes and be longer than them.
    const std::vector<uint8_t> banner = WriteResourceData({});
    ASSERT_GT(stored.size(), banner.size());
    EXPECT_TRUE(std::equal(banner.begin(), banner.end(), stored.data()));
    // With the banner removed, the payload must parse as a contour block at 2048 units with a
    // single contour of 4 points.
    const std::vector<uint8_t> payload = ReadResourcePayload(stored.data(), stored.size());
    const Result<ContoursBlockContent, ContoursBlockRefusal> parse = ParseContoursBlock(payload);
    ASSERT_TRUE(parse) << parse.error();
    EXPECT_EQ(parse->unitsPerEm, 2048);
    EXPECT_EQ(parse->running, (std::vector<uint16_t>{4}));

    std::vector<uint8_t> damaged(stored.data(), stored.data() + stored.size());
    damaged[0] = 0xFF;  // a banner longer than the data
    EditedFont f("0,0 1,0 1,1", 1000);
    const Result<bool> refused = f.editor->NewContour(common::ByteView(damaged));
    ASSERT_FALSE(refused.ok());
    // rfind from position 0 returns 0 only when the message starts with the given prefix.
    EXPECT_EQ(refused.error().rfind("Inserting the contours is refused: ", 0), 0u) << refused.error();
    EXPECT_TRUE(SameOutline(f.editor->Arrays(), Parse("0,0 1,0 1,1"), 0));
    // The refused insertion records no undo step.
    EXPECT_FALSE(f.editor->History().CanUndo());
}

// Each row is one key combination, the editor's mode, and the action CommandForKey must give for
// them.
struct KeyRow {
    const char* name;
    EditorKey key;
    KeyModifiers modifiers;
    bool contourMode;
    EditorAction expected;
};

class EditorKeys : public testing::TestWithParam<KeyRow> {};

TEST_P(EditorKeys, Command) {
    const KeyRow& row = GetParam();
    EXPECT_EQ(CommandForKey(row.key, row.modifiers, row.contourMode), row.expected);
}

// Fields are in the order shift, control, alt, as the names of the constants below show.
constexpr KeyModifiers kNone{};
constexpr KeyModifiers kShift{true, false, false};
constexpr KeyModifiers kControl{false, true, false};
constexpr KeyModifiers kAlt{false, false, true};

INSTANTIATE_TEST_SUITE_P(
    Table, EditorKeys,
    testing::Values(KeyRow{"contourDelete", EditorKey::Delete, kNone, true, EditorAction::DeleteContours},
                    KeyRow{"contourC", EditorKey::C, kNone, true, EditorAction::ChangeDirection},
                    KeyRow{"contourInsert", EditorKey::Insert, kNone, true, EditorAction::None},
                    KeyRow{"contourN", EditorKey::N, kNone, true, EditorAction::None},
                    KeyRow{"contourF", EditorKey::F, kNone, true, EditorAction::None},
                    KeyRow{"pointInsert", EditorKey::Insert, kNone, false, EditorAction::AddPoints},
                    KeyRow{"pointDelete", EditorKey::Delete, kNone, false, EditorAction::DeletePoints},
                    KeyRow{"pointN", EditorKey::N, kNone, false, EditorAction::OnCurve},
                    KeyRow{"pointF", EditorKey::F, kNone, false, EditorAction::OffCurve},
                    KeyRow{"pointC", EditorKey::C, kNone, false, EditorAction::None},
                    KeyRow{"otherKey", EditorKey::Other, kNone, true, EditorAction::None},
                    KeyRow{"ctrlDelete", EditorKey::Delete, kControl, true, EditorAction::None},
                    KeyRow{"shiftDelete", EditorKey::Delete, kShift, true, EditorAction::None},
                    KeyRow{"altDelete", EditorKey::Delete, kAlt, true, EditorAction::None},
                    KeyRow{"ctrlDeletePoints", EditorKey::Delete, kControl, false, EditorAction::None},
                    KeyRow{"shiftC", EditorKey::C, kShift, true, EditorAction::None},
                    KeyRow{"ctrlInsert", EditorKey::Insert, kControl, false, EditorAction::None},
                    KeyRow{"shiftInsert", EditorKey::Insert, kShift, false, EditorAction::None},
                    KeyRow{"altN", EditorKey::N, kAlt, false, EditorAction::None},
                    KeyRow{"ctrlF", EditorKey::F, kControl, false, EditorAction::None}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// contours and points are the counts passed to PopupItemEnabled. The two vectors give the expected
// enabled flag of each menu item, position by position.
struct PopupRow {
    const char* name;
    bool contourMode;
    int contours;
    int points;
    // Enabled: Add, Delete, On Curve, Off Curve, Join, Split; New Contour, Direction.
    std::vector<bool> pointsMenu;
    std::vector<bool> contoursMenu;
};

TEST(EditorPopupMenus, Enabling) {
    const std::vector<PopupRow> rows = {
        {"point mode with points", false, 0, 2, {true, true, true, true, false, false}, {true, false}},
        {"point mode without points", false, 1, 0, {false, false, false, false, false, false}, {true, false}},
        {"contour mode with contours", true, 1, 3, {false, false, false, false, false, false}, {true, true}},
        {"contour mode without contours", true, 0, 0, {false, false, false, false, false, false}, {true, false}},
    };
    for (const PopupRow& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<bool> pointsMenu, contoursMenu;
        // The flags are collected in the order of kPointsMenuItems and kContoursMenuItems. That
        // order must match the order in the comment on PopupRow.
        for (const PopupMenuItem& item : kPointsMenuItems)
            pointsMenu.push_back(PopupItemEnabled(item.command, row.contourMode, row.contours, row.points));
        for (const PopupMenuItem& item : kContoursMenuItems)
            contoursMenu.push_back(PopupItemEnabled(item.command, row.contourMode, row.contours, row.points));
        EXPECT_EQ(pointsMenu, row.pointsMenu);
        EXPECT_EQ(contoursMenu, row.contoursMenu);
    }
}

}  // namespace

}  // namespace zel
