#include "zel/editorview/EditorMouse.h"

#include "RecordingSurface.h"
#include "zel/editor/OutlineEditor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace zel {

namespace {

bool Did(const Result<bool>& outcome) { return outcome && *outcome; }

GlyphPoint On(double x, double y) { return GlyphPoint{1, x, y}; }

// In a 500 x 400 view at Zoom 100 with both scroll positions 0, font (x, y)
// lies at pixel (250 + x / 10, 200 - y / 10).
//
// Glyph 1: contour 1 is the rectangle 0..2000 x 0..1000 (pixels 250..450 x
// 100..200); contour 2 the square -2000..-500 x -1500..0 (pixels 50..200 x
// 200..350) and contour 3 the square -1500..-1000 x -1000..-500 inside it
// (pixels 100..150 x 250..300).
// Glyph 2: the same with the inner square before the outer one.
// Glyph 3: a flat contour (no height) and a thin one (no width).
// Glyph 4: the square 0..40 x 0..40.
std::vector<TestGlyph> Glyphs() {
    const std::vector<GlyphPoint> rect = {On(0, 0), On(2000, 0), On(2000, 1000), On(0, 1000)};
    const std::vector<GlyphPoint> outer = {On(-2000, -1500), On(-500, -1500), On(-500, 0), On(-2000, 0)};
    const std::vector<GlyphPoint> inner = {On(-1500, -1000), On(-1000, -1000), On(-1000, -500), On(-1500, -500)};
    TestGlyph nested;
    nested.points = rect;
    nested.points.insert(nested.points.end(), outer.begin(), outer.end());
    nested.points.insert(nested.points.end(), inner.begin(), inner.end());
    nested.endPts = {3, 7, 11};
    nested.advance = 2000;
    TestGlyph innerFirst = nested;
    innerFirst.points = rect;
    innerFirst.points.insert(innerFirst.points.end(), inner.begin(), inner.end());
    innerFirst.points.insert(innerFirst.points.end(), outer.begin(), outer.end());
    TestGlyph flat;
    flat.points = {On(0, 0), On(1000, 0), On(2000, 0), On(-1000, 0), On(-1000, 500), On(-1000, 1000)};
    flat.endPts = {2, 5};
    flat.advance = 2000;
    TestGlyph small;
    small.points = {On(0, 0), On(40, 0), On(40, 40), On(0, 40)};
    small.endPts = {3};
    small.advance = 40;
    return {nested, innerFirst, flat, small};
}

// An editor with its view, painter and mouse on one glyph of the test font,
// repainted whenever the mouse asks for it.
struct Bench {
    explicit Bench(GlyphNumber glyph = GlyphNumber(1)) : font(MakeTestFont(Glyphs())), editor(*font, glyph) {
        view.SetSize(500, 400);
        editor.UpdateGlyphBounds();
        mouse = std::make_unique<EditorMouse>(editor, view, painter, guides);
        Repaint();
    }

    void Repaint() {
        EditorPaintState state;
        state.contourMode = mouse->ContourMode();
        state.showAllPoints = mouse->ShowAllPoints();
        state.handleMode = mouse->HandleMode();
        state.selectedContours = &editor.SelectedContours();
        state.selectedPoints = &editor.SelectedPoints();
        state.guides = &guides;
        RecordingSurface picture(500, 400);
        painter.Repaint(*font, editor.Glyph(), view, state, picture, nullptr, nullptr);
    }
    void PointMode() {
        mouse->SetContourMode(false);
        editor.ClearContourSelection();
        Repaint();
    }

    MouseOutcome Press(Point p, bool shift = false, MouseButton button = MouseButton::Left) {
        return Done(mouse->Press(p, button, shift, surface));
    }
    MouseOutcome Move(Point p) { return Done(mouse->Move(p, surface)); }
    MouseOutcome Release(Point p, MouseButton button = MouseButton::Left) {
        return Done(mouse->Release(p, button, surface));
    }
    // Press at from, move to to, release there.
    MouseOutcome Drag(Point from, Point to, bool shift = false) {
        Press(from, shift);
        Move(to);
        return Release(to);
    }
    MouseOutcome Click(Point p, bool shift = false) {
        Press(p, shift);
        return Release(p);
    }
    MouseOutcome Done(MouseOutcome outcome) {
        if (outcome.repaint) Repaint();
        return outcome;
    }
    std::vector<uint16_t> Selected() const { return editor.SelectedContours(); }
    GlyphArrays Outline() const { return editor.Arrays(); }

    std::unique_ptr<Font> font;
    OutlineEditor editor;
    EditorView view;
    EditorPainter painter;
    GuideStore guides;
    std::unique_ptr<EditorMouse> mouse;
    RecordingSurface surface{500, 400};
};

testing::AssertionResult SameOutline(const GlyphArrays& got, const GlyphArrays& want, double tolerance) {
    if (got.endPts != want.endPts || got.points.size() != want.points.size())
        return testing::AssertionFailure() << "different contours";
    for (size_t i = 0; i < got.points.size(); ++i) {
        const GlyphPoint& g = got.points[i];
        const GlyphPoint& w = want.points[i];
        if (!(std::abs(g.x - w.x) <= tolerance && std::abs(g.y - w.y) <= tolerance) || g.onCurve != w.onCurve)
            return testing::AssertionFailure()
                   << "point " << i + 1 << " is (" << g.x << ", " << g.y << "), want (" << w.x << ", " << w.y << ")";
    }
    return testing::AssertionSuccess();
}

// Glyph 1 with contour 1 selected: the frame is 250, 100, 450, 200, its
// centre (350, 150).
constexpr Point kContour1{350, 150};
constexpr Point kContour2{75, 225};
constexpr Point kContour3{125, 275};
constexpr Point kEmpty{10, 10};

TEST(EditorMouseTest, TheFrameOfTheTestContour) {
    Bench b;
    b.Click(kContour1);
    const SelectionFrame& frame = b.painter.Frame();
    EXPECT_EQ(RecordingSurface::RectText(frame.frame), "250,100,450,200");
    EXPECT_EQ(RecordingSurface::PointText(frame.centre), "350,150");
}

TEST(EditorMouseTest, HandlesExcludeTheirBoundaryPixels) {
    struct Case {
        Point pixel;
        int32_t handle;
    };
    // l = 250, t = 100, r = 450, b = 200, cx = 350, cy = 150.
    const Case cases[] = {
        {{245, 95}, 1},  {{242, 92}, 1},  {{248, 98}, 1},  {{241, 95}, 0},  {{249, 95}, 0},  {{245, 91}, 0},
        {{245, 99}, 0},  {{350, 95}, 2},  {{347, 95}, 2},  {{353, 95}, 2},  {{346, 95}, 0},  {{354, 95}, 0},
        {{455, 95}, 3},  {{452, 95}, 3},  {{458, 95}, 3},  {{451, 95}, 0},  {{459, 95}, 0},  {{455, 150}, 4},
        {{455, 147}, 4}, {{455, 153}, 4}, {{455, 146}, 0}, {{455, 154}, 0}, {{455, 205}, 5}, {{455, 202}, 5},
        {{455, 208}, 5}, {{455, 201}, 0}, {{455, 209}, 0}, {{350, 205}, 6}, {{350, 150}, 0}, {{245, 205}, 7},
        {{245, 150}, 8}, {{245, 120}, 0}, {{300, 95}, 0},
    };
    Bench b;
    for (const Case& c : cases) EXPECT_EQ(b.mouse->HitSelectionHandle(c.pixel), 0) << "nothing selected";
    b.Click(kContour1);
    for (const Case& c : cases)
        EXPECT_EQ(b.mouse->HitSelectionHandle(c.pixel), c.handle) << c.pixel.x << "," << c.pixel.y;
}

TEST(EditorMouseTest, CursorOverAHandleFollowsTheHandleMode) {
    struct Case {
        Point pixel;
        EditorCursor stretch;
        EditorCursor rotate;
    };
    const Case cases[] = {
        {{245, 95}, EditorCursor::SizeNWSE, EditorCursor::Cross},
        {{350, 95}, EditorCursor::SizeNS, EditorCursor::SizeWE},
        {{455, 95}, EditorCursor::SizeNESW, EditorCursor::Cross},
        {{455, 150}, EditorCursor::SizeWE, EditorCursor::SizeNS},
        {{455, 205}, EditorCursor::SizeNWSE, EditorCursor::Cross},
        {{350, 205}, EditorCursor::SizeNS, EditorCursor::SizeWE},
        {{245, 205}, EditorCursor::SizeNESW, EditorCursor::Cross},
        {{245, 150}, EditorCursor::SizeWE, EditorCursor::SizeNS},
        {{300, 300}, EditorCursor::Default, EditorCursor::Default},
    };
    Bench b;
    b.Click(kContour1);
    for (const Case& c : cases) {
        b.Move(c.pixel);
        EXPECT_EQ(b.mouse->Cursor(), c.stretch) << c.pixel.x << "," << c.pixel.y;
    }
    b.Click(kContour1);  // a click on the selected contour: rotate and skew handles
    ASSERT_EQ(b.mouse->HandleMode(), kRotateHandles);
    for (const Case& c : cases) {
        b.Move(c.pixel);
        EXPECT_EQ(b.mouse->Cursor(), c.rotate) << c.pixel.x << "," << c.pixel.y;
    }
}

TEST(EditorMouseTest, ComputeStretch) {
    struct Case {
        const char* what;
        Point press;
        Point to;
        double sx;
        double sy;
        double ox;  // the fixed point's coordinate where its factor is not 1
        double oy;
    };
    // Frame 250..450 x 100..200 (200 x 100 pixels), font 0..2000 x 0..1000.
    const Case cases[] = {
        {"corner: the smaller of 1.5 and 2", {455, 205}, {555, 305}, 1.5, 1.5, 0, 1000},
        {"top-left corner outwards", {245, 95}, {145, 45}, 1.5, 1.5, 2000, 0},
        {"bottom-left: 0.75 and 1.5", {245, 205}, {295, 255}, 0.75, 0.75, 2000, 1000},
        {"right edge onto the left edge", {455, 150}, {255, 150}, 0.01, 1, 0, 0},
        {"right edge past the left edge", {455, 150}, {155, 150}, -0.5, 1, 0, 0},
        {"left edge inwards", {245, 150}, {345, 150}, 0.5, 1, 2000, 0},
        {"top edge onto the bottom edge", {350, 95}, {350, 195}, 1, 0.01, 0, 0},
        {"bottom edge past the top edge", {350, 205}, {350, 55}, 1, -0.5, 0, 1000},
        {"top-right corner mirrored", {455, 95}, {55, 95}, -1, 1, 0, 0},
        {"right edge just past the left edge", {455, 150}, {254, 150}, -0.01, 1, 0, 0},
    };
    for (const Case& c : cases) {
        Bench b;
        b.Click(kContour1);
        b.Press(c.press);
        b.Move(c.to);
        ASSERT_EQ(b.mouse->State(), EditorMouse::kDraggingHandle) << c.what;
        const StretchParameters p = b.mouse->ComputeStretch(b.mouse->Handle());
        EXPECT_DOUBLE_EQ(p.sx, c.sx) << c.what;
        EXPECT_DOUBLE_EQ(p.sy, c.sy) << c.what;
        if (c.sx != 1) {
            EXPECT_DOUBLE_EQ(p.ox, c.ox) << c.what;
        }
        if (c.sy != 1) {
            EXPECT_DOUBLE_EQ(p.oy, c.oy) << c.what;
        }
    }
}

TEST(EditorMouseTest, StretchFeedbackFrameAndStatus) {
    Bench b;
    b.Click(kContour1);
    b.Press({455, 205});
    b.Move({555, 305});
    const StretchParameters p = b.mouse->ComputeStretch(5);
    EXPECT_EQ(RecordingSurface::RectText(Rect{p.left, p.top, p.right, p.bottom}), "250,100,550,250");
    EXPECT_EQ(b.mouse->StatusText(), "Scale: (150.0 , 150.0)");
    // The feedback drawn: the frame erased, then the dashed stretch frame.
    // (x kept within -5..W + 5).
    EXPECT_EQ(b.surface.Calls("rect 250,100,506,251").size(), 1u);
}

TEST(EditorMouseTest, DragFeedbackIsErasedBeforeItMoves) {
    struct Case {
        const char* what;
        bool selectFirst;
        Point press;
        Point first;
        Point second;
        const char* firstShape;  // the dashed rectangle drawn at each move
        const char* secondShape;
    };
    const Case cases[] = {
        {"rubber band", false, {240, 90}, {300, 210}, {320, 230}, "rect 240,90,301,211 ", "rect 240,90,321,231 "},
        {"moved frame", false, kContour1, {360, 160}, {370, 170}, "rect 260,110,461,211 ", "rect 270,120,471,221 "},
        {"stretch frame", true, {455, 205}, {475, 215}, {495, 225}, "rect 250,100,471,211 ", "rect 250,100,491,221 "},
    };
    for (const Case& c : cases) {
        Bench b;
        if (c.selectFirst) b.Click(kContour1);
        b.surface.calls.clear();
        b.Press(c.press);
        b.Move(c.first);
        b.Move(c.second);
        // Drawn and drawn again (not-xor: erased); the last one stays.
        EXPECT_EQ(b.surface.Calls(c.firstShape).size(), 2u) << c.what;
        EXPECT_EQ(b.surface.Calls(c.secondShape).size(), 1u) << c.what;
        b.Release(c.second);
    }
}

TEST(EditorMouseTest, TheInnermostContourWins) {
    struct Case {
        GlyphNumber glyph;
        Point pixel;
        int32_t contour;
    };
    const Case cases[] = {
        {GlyphNumber(1), kContour3, 3}, {GlyphNumber(1), kContour2, 2},  {GlyphNumber(1), kContour1, 1},
        {GlyphNumber(1), kEmpty, 0},    {GlyphNumber(2), kContour3, 2},  {GlyphNumber(2), kContour2, 3},
        {GlyphNumber(2), kContour1, 1}, {GlyphNumber(2), {175, 330}, 3},
    };
    for (const Case& c : cases) {
        Bench b(c.glyph);
        EXPECT_EQ(b.mouse->HitContour(c.pixel), c.contour) << c.glyph << " " << c.pixel.x;
        b.Click(c.pixel);
        EXPECT_EQ(b.Selected(), c.contour ? std::vector<uint16_t>{uint16_t(c.contour)} : std::vector<uint16_t>{});
    }
}

TEST(EditorMouseTest, AClickThatMovesLessThanFivePixelsChangesNothing) {
    Bench b;
    const GlyphArrays before = b.Outline();
    b.Press(kContour1);
    b.Move({354, 154});
    EXPECT_EQ(b.mouse->State(), EditorMouse::kPressedContour);
    const MouseOutcome first = b.Release({354, 154});
    EXPECT_EQ(b.Selected(), (std::vector<uint16_t>{1}));
    EXPECT_EQ(b.mouse->HandleMode(), kStretchHandles);
    // Again on the now selected contour: the handles switch, nothing else.
    b.Press(kContour1);
    b.Move({346, 146});
    const MouseOutcome second = b.Release({346, 146});
    EXPECT_EQ(b.mouse->HandleMode(), kRotateHandles);
    for (const MouseOutcome& o : {first, second}) EXPECT_TRUE(o.step.empty());
    EXPECT_TRUE(SameOutline(b.Outline(), before, 0));
    EXPECT_FALSE(b.editor.History().CanUndo());
    EXPECT_EQ(b.mouse->State(), EditorMouse::kIdle);
}

TEST(EditorMouseTest, ShiftClickAddsAndRemoves) {
    struct Case {
        Point pixel;
        bool shift;
        std::vector<uint16_t> selected;
    };
    const Case cases[] = {
        {kContour1, false, {1}}, {kContour2, true, {1, 2}},  {kContour3, true, {1, 2, 3}}, {kContour1, true, {2, 3}},
        {kEmpty, true, {2, 3}},  {kContour2, false, {2, 3}}, {kContour1, false, {1}},      {kEmpty, false, {}},
    };
    Bench b;
    for (const Case& c : cases) {
        b.mouse->SetHandleMode(kRotateHandles);
        b.Click(c.pixel, c.shift);
        EXPECT_EQ(b.Selected(), c.selected) << c.pixel.x << "," << c.pixel.y << (c.shift ? " shift" : "");
        EXPECT_EQ(b.mouse->State(), EditorMouse::kIdle);
        if (c.shift && c.pixel.x != kEmpty.x) {
            EXPECT_EQ(b.mouse->HandleMode(), kStretchHandles);
        }
    }
    EXPECT_FALSE(b.editor.History().CanUndo());
}

TEST(EditorMouseTest, RubberBandInContourMode) {
    struct Case {
        const char* what;
        std::vector<uint16_t> before;
        Point from;
        Point to;
        bool shift;
        std::vector<uint16_t> after;
    };
    const Case cases[] = {
        {"all three", {}, {40, 90}, {460, 360}, false, {1, 2, 3}},
        {"contour 1 wholly", {2}, {240, 90}, {460, 210}, false, {1}},
        {"contour 1 wholly, with Shift", {2}, {240, 90}, {460, 210}, true, {1, 2}},
        {"contour 1 partly", {}, {240, 90}, {300, 210}, false, {}},
        {"contour 1 partly, with Shift", {2}, {240, 90}, {300, 210}, true, {2}},
        {"a selected contour is deselected", {1, 2}, {460, 210}, {240, 90}, true, {2}},
    };
    for (const Case& c : cases) {
        Bench b;
        b.editor.SetContourSelection(c.before);
        b.Repaint();
        b.Press(c.from, c.shift);
        b.Move(c.to);
        EXPECT_EQ(b.mouse->State(), EditorMouse::kSelectBand) << c.what;
        b.Release(c.to);
        EXPECT_EQ(b.Selected(), c.after) << c.what;
        EXPECT_EQ(b.mouse->State(), EditorMouse::kIdle);
    }
}

TEST(EditorMouseTest, RubberBandInPointMode) {
    struct Case {
        Point from;
        Point to;
        std::vector<uint16_t> after;
    };
    // Contour 1's points lie at (250, 200), (450, 200), (450, 100), (250, 100).
    const Case cases[] = {
        {{240, 90}, {460, 97}, {3, 4}},  // within 3 pixels of the band
        {{240, 90}, {460, 96}, {}},      // 4 pixels away
        {{460, 210}, {240, 90}, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        Bench b;
        b.PointMode();
        b.Drag(c.from, c.to);
        EXPECT_EQ(b.editor.SelectedPoints(), c.after) << c.to.y;
    }
}

TEST(EditorMouseTest, PointClicks) {
    struct Case {
        Point pixel;
        bool shift;
        std::vector<uint16_t> selected;
    };
    const Case cases[] = {
        {{453, 197}, false, {2}}, {{250, 100}, true, {2, 4}}, {{447, 203}, true, {4}},
        {{446, 200}, true, {4}},  {{446, 200}, false, {}},
    };
    Bench b;
    b.PointMode();
    for (const Case& c : cases) {
        EXPECT_EQ(b.Click(c.pixel, c.shift).step, "");
        EXPECT_EQ(b.editor.SelectedPoints(), c.selected) << c.pixel.x << "," << c.pixel.y;
    }
}

TEST(EditorMouseTest, APointDragIsOneStep) {
    Bench b;
    b.PointMode();
    const GlyphArrays before = b.Outline();
    b.Press({450, 200});
    b.Move({455, 202});
    EXPECT_EQ(b.mouse->State(), EditorMouse::kMovingPoints);
    EXPECT_EQ(b.mouse->Cursor(), EditorCursor::Cross);
    b.Move({460, 205});
    const MouseOutcome o = b.Release({460, 205});
    EXPECT_EQ(o.step, "Move points");
    EXPECT_EQ(b.mouse->Cursor(), EditorCursor::Default);
    GlyphArrays want = before;
    want.points[1].x += 100;
    want.points[1].y -= 50;
    EXPECT_TRUE(SameOutline(b.Outline(), want, 0));
    EXPECT_EQ(b.editor.History().GetUndoName(), "Move points");
    ASSERT_TRUE(Did(b.editor.Undo()));
    EXPECT_FALSE(b.editor.History().CanUndo());
    EXPECT_TRUE(SameOutline(b.Outline(), before, 0));
}

TEST(EditorMouseTest, DraggingAContourIsOneStep) {
    struct Case {
        GlyphNumber glyph;
        double zoom;
        Point from;
        Point to;
        double dx;  // font units
        double dy;
    };
    const Case cases[] = {
        {GlyphNumber(1), 100, kContour1, {373, 138}, 230, 120},
        // At Zoom 30 the contours move by whole pixels of 33.3 units.
        {GlyphNumber(1), 30, {309, 185}, {319, 180}, 10 * 1000 / 30.0, 5 * 1000 / 30.0},
        // At Zoom 2500 a unit is 2.5 pixels: the frame's corner (256, 101)
        // snaps to the whole unit (2, 40) at pixel (255, 100).
        {GlyphNumber(4), 2500, {300, 150}, {306, 151}, 2, 0},
    };
    for (const Case& c : cases) {
        Bench b(c.glyph);
        b.view.SetZoom(c.zoom);
        b.Repaint();
        const GlyphArrays before = b.Outline();
        const MouseOutcome o = b.Drag(c.from, c.to);
        EXPECT_EQ(o.step, "Move contours");
        EXPECT_EQ(b.Selected(), (std::vector<uint16_t>{1}));
        GlyphArrays want = before;
        for (size_t i = 0; i < 4; ++i) want.points[i].x += c.dx, want.points[i].y += c.dy;
        EXPECT_TRUE(SameOutline(b.Outline(), want, 0)) << c.zoom;
        EXPECT_EQ(b.editor.History().GetUndoName(), "Move contours");
        ASSERT_TRUE(Did(b.editor.Undo()));
        EXPECT_FALSE(b.editor.History().CanUndo());
        EXPECT_TRUE(SameOutline(b.Outline(), before, 1e-9));
    }
}

// A drag the outline cannot take records no step and hands back the
// editor's reason, for the window to show.
TEST(EditorMouseTest, ARefusedDragReturnsTheReason) {
    Bench b;
    const GlyphArrays before = b.Outline();
    const MouseOutcome o = b.Drag(kContour1, {kContour1.x + 3200, kContour1.y});
    EXPECT_EQ(o.step, "");
    ASSERT_FALSE(o.change);
    EXPECT_NE(o.change.error().find("Moving the contours is refused"), std::string::npos) << o.change.error();
    EXPECT_TRUE(SameOutline(b.Outline(), before, 0));
    EXPECT_FALSE(b.editor.History().CanUndo());
    EXPECT_TRUE(b.Drag(kContour1, {kContour1.x + 20, kContour1.y}).change);

    // So does a stretch by its handle.
    Bench s;
    s.Click(kContour1);
    ASSERT_EQ(s.mouse->HandleMode(), kStretchHandles);
    s.Press({455, 205});
    s.Move({455 + 8000, 205 + 8000});
    const MouseOutcome stretched = s.Release({455 + 8000, 205 + 8000});
    EXPECT_EQ(stretched.step, "");
    ASSERT_FALSE(stretched.change);
    EXPECT_NE(stretched.change.error().find("refused"), std::string::npos) << stretched.change.error();
    EXPECT_TRUE(SameOutline(s.Outline(), before, 0));
    EXPECT_FALSE(s.editor.History().CanUndo());
}

TEST(EditorMouseTest, HandleDragsAreOneStepEach) {
    struct Case {
        const char* step;
        int32_t handleMode;
        Point from;
        Point to;
        std::string status;               // while dragging
        std::vector<GlyphPoint> contour;  // contour 1 afterwards
    };
    const Case cases[] = {
        {"Stretch contours",
         kStretchHandles,
         {455, 205},
         {555, 305},
         "Scale: (150.0 , 150.0)",
         {On(0, -500), On(3000, -500), On(3000, 1000), On(0, 1000)}},
        // A quarter turn counter-clockwise around the centre (350, 150).
        {"Rotate contours",
         kRotateHandles,
         {455, 95},
         {295, 45},
         "rotating: 90.0 degrees",
         {On(1500, -500), On(1500, 1500), On(500, 1500), On(500, -500)}},
        {"Skew contours",
         kRotateHandles,
         {350, 95},
         {400, 95},
         "skewing: 50.0",
         {On(0, 0), On(2000, 0), On(2500, 1000), On(500, 1000)}},
        {"Skew contours",
         kRotateHandles,
         {455, 150},
         {455, 170},
         "skewing: 20.0",
         {On(0, 0), On(2000, -200), On(2000, 800), On(0, 1000)}},
    };
    for (const Case& c : cases) {
        Bench b;
        b.Click(kContour1);
        if (c.handleMode == kRotateHandles) b.Click(kContour1);
        ASSERT_EQ(b.mouse->HandleMode(), c.handleMode);
        const GlyphArrays before = b.Outline();
        b.Press(c.from);
        b.Move(c.to);
        EXPECT_EQ(b.mouse->StatusText(), c.status) << c.step;
        const MouseOutcome o = b.Release(c.to);
        EXPECT_EQ(o.step, c.step);
        EXPECT_TRUE(o.repaint);
        EXPECT_EQ(b.mouse->StatusText(), "");
        EXPECT_EQ(b.mouse->Handle(), 0);
        GlyphArrays want = before;
        for (size_t i = 0; i < 4; ++i) want.points[i] = c.contour[i];
        EXPECT_TRUE(SameOutline(b.Outline(), want, 1e-9)) << c.step;
        EXPECT_EQ(b.editor.History().GetUndoName(), c.step);
        ASSERT_TRUE(Did(b.editor.Undo()));
        EXPECT_FALSE(b.editor.History().CanUndo());
        EXPECT_TRUE(SameOutline(b.Outline(), before, 1e-9)) << c.step;
    }
}

TEST(EditorMouseTest, SkewOfAFrameWithoutHeightOrWidth) {
    struct Case {
        uint16_t contour;
        Point from;  // a skew handle of the frame
        Point to;
    };
    // Contour 1 of glyph 3 lies on pixel row 200 (x 250..450),
    // contour 2 on pixel column 150 (y 100..200).
    const Case cases[] = {
        {1, {350, 195}, {360, 195}},
        {1, {350, 205}, {340, 205}},
        {2, {155, 150}, {155, 160}},
        {2, {145, 150}, {145, 140}},
    };
    for (const Case& c : cases) {
        Bench b(GlyphNumber(3));
        b.editor.SetContourSelection({c.contour});
        b.mouse->SetHandleMode(kRotateHandles);
        b.Repaint();
        const GlyphArrays before = b.Outline();
        b.Press(c.from);
        b.Move(c.to);
        ASSERT_EQ(b.mouse->State(), EditorMouse::kDraggingHandle) << c.contour;
        EXPECT_EQ(b.Release(c.to).step, "Skew contours");
        // The points all lie on the skew's axis: nothing moves.
        EXPECT_TRUE(SameOutline(b.Outline(), before, 0)) << c.contour << " " << c.from.x << "," << c.from.y;
        ASSERT_TRUE(Did(b.editor.Undo()));
        EXPECT_TRUE(SameOutline(b.Outline(), before, 0));
    }
}

TEST(EditorMouseTest, ZoomTool) {
    struct Case {
        double zoom;
        Point from;
        Point to;
        double zoomAfter;
        int32_t hpos;
        int32_t vpos;
    };
    // A 500 x 400 view scrolled to (0, 0).
    const Case cases[] = {
        {100, {250, 200}, {250, 200}, 200, 0, 0},          // a click centres the point
        {100, {300, 220}, {301, 222}, 200, 101, 42},       // the middle of press and release
        {100, {100, 100}, {150, 120}, 1000, -1250, -900},  // a 50 x 20 band: 500 / 50
        {100, {100, 100}, {140, 300}, 200, -260, 0},       // a 40 x 200 band: 400 / 200
        {100, {100, 100}, {150, 103}, 200, -250, -197},    // a band of 3 pixels: twice
        // A band of 40 x 20: 12.5 times; the middle x 121 gives -1612.5,
        // which rounds half to even.
        {100, {101, 100}, {141, 120}, 1250, -1612, -1125},
        {100000, {250, 200}, {250, 200}, 128000, 0, 0},
    };
    for (const Case& c : cases) {
        Bench b;
        b.view.SetZoom(c.zoom);
        b.mouse->ArmZoomTool();
        EXPECT_EQ(b.mouse->Cursor(), EditorCursor::Cross);
        b.Press(c.from);
        b.Move(c.to);
        const MouseOutcome o = b.Release(c.to);
        EXPECT_TRUE(o.repaint);
        EXPECT_TRUE(o.zoomControlsChanged);
        EXPECT_EQ(b.mouse->State(), EditorMouse::kIdle);
        EXPECT_EQ(b.view.Zoom(), c.zoomAfter) << c.to.x << "," << c.to.y;
        EXPECT_EQ(b.view.HPos(), c.hpos) << c.to.x << "," << c.to.y;
        EXPECT_EQ(b.view.VPos(), c.vpos) << c.to.x << "," << c.to.y;
        EXPECT_TRUE(b.Selected().empty());
    }
}

TEST(EditorMouseTest, RightClickAsksForTheMenuOfTheMode) {
    Bench b;
    EXPECT_EQ(b.Press(kContour1, false, MouseButton::Right).popup, EditorPopup::Contours);
    b.Release(kContour1, MouseButton::Right);
    b.PointMode();
    EXPECT_EQ(b.Press({450, 200}, false, MouseButton::Right).popup, EditorPopup::Points);
    b.Release({450, 200}, MouseButton::Right);
    EXPECT_TRUE(b.Selected().empty());
    EXPECT_TRUE(b.editor.SelectedPoints().empty());
    EXPECT_EQ(b.mouse->State(), EditorMouse::kIdle);
}

TEST(EditorMouseTest, AGuideLineComesFirst) {
    Bench b;
    ASSERT_TRUE(b.guides.Add(GuideKind::Horizontal, 500));  // pixel row 150
    b.Move(kContour1);
    EXPECT_EQ(b.mouse->Cursor(), EditorCursor::VSplit);
    b.Press(kContour1);
    EXPECT_TRUE(b.Selected().empty());
    EXPECT_EQ(b.mouse->State(), EditorMouse::kIdle);
    b.Move({380, 120});
    const MouseOutcome o = b.Release({380, 120});
    EXPECT_TRUE(o.repaint);
    EXPECT_EQ(b.guides.Guides(GuideKind::Horizontal), (std::vector<int32_t>{800}));
    EXPECT_FALSE(b.editor.History().CanUndo());
}

}  // namespace

}  // namespace zel
