// What the painter draws, recorded call by call.
#include "RecordingSurface.h"
#include "zel/editorview/EditorPainter.h"

#include <gtest/gtest.h>

namespace zel {

namespace {

// Builds a closed rectangle from four on-curve points, taken corner by corner: (x0,y0), (x1,y0),
// (x1,y1), (x0,y1). The leading 1 in each point is the on-curve flag, as glyph 3's mix of 1s and
// 0s shows.
std::vector<GlyphPoint> Square(double x0, double y0, double x1, double y1) {
    return {{1, x0, y0}, {1, x1, y0}, {1, x1, y1}, {1, x0, y1}};
}

// Glyph 1: contour 1 a square (0,0)-(200,200), contour 2 two points only (the
// rasteriser drops it), contour 3 a square (-300,-100)-(-100,100).
// Glyph 2: no points. Glyph 3: on (0,0), off (100,0), on (100,100), off (0,100).
std::unique_ptr<Font> MakeFont() {
    TestGlyph one;
    for (const GlyphPoint& p : Square(0, 0, 200, 200)) one.points.push_back(p);
    one.points.push_back({1, 300, 300});
    one.points.push_back({1, 310, 310});
    for (const GlyphPoint& p : Square(-300, -100, -100, 100)) one.points.push_back(p);
    // Each entry is the index of a contour's last point. Indices 0-3 are the first square, 4-5 are
    // the two-point contour, and 6-9 are the second square, so the contours have 4, 2 and 4
    // points.
    one.endPts = {3, 5, 9};
    one.advance = 600;
    // The side bearing of -300 equals the leftmost x of contour 3.
    one.lsb = -300;
    TestGlyph empty;
    TestGlyph curves;
    curves.points = {{1, 0, 0}, {0, 100, 0}, {1, 100, 100}, {0, 0, 100}};
    curves.endPts = {3};
    curves.advance = 150;
    curves.lsb = 10;
    // The vector's order sets the glyph numbers: the first entry is GlyphNumber(1) and the last is
    // GlyphNumber(3).
    return MakeTestFont({one, empty, curves});
}

// 1000 x 800 at Zoom 1000 centred on (0, 0): pixel = (500 + x, 400 - y).
EditorView MakeView(int32_t w = 1000, int32_t h = 800, double zoom = 1000) {
    EditorView view;
    view.SetSize(w, h);
    view.SetZoom(zoom);
    view.ScrollTo(0, 0);
    return view;
}

// The returned bounds are in font units and cover every point, including the dropped contour. Its
// (310,310) sets right and bottom, and top holds the smallest y (-100). Only the two squares reach
// the surface, as 2 polygons with 8 points in total. Outline() still keeps one pixel-space bound
// per contour: contour 1 starts at x 0 -> column 500, and its y 200 -> row 400-200 = 200.
TEST(EditorPainter, FillKeepsTheOutlineAndGivesItsBounds) {
    const auto font = MakeFont();
    EditorPainter painter;
    RecordingSurface surface(1000, 800);
    const Rect bounds = painter.FillGlyph(*font, GlyphNumber(1), MakeView(), surface);
    EXPECT_EQ(bounds.left, -300);
    EXPECT_EQ(bounds.top, -100);
    EXPECT_EQ(bounds.right, 310);
    EXPECT_EQ(bounds.bottom, 310);
    EXPECT_EQ(surface.Calls("polygons"), (std::vector<std::string>{"polygons 2 of 8 000000 C0C0C0"}));
    ASSERT_EQ(painter.Outline().contourBounds.size(), 3u);
    EXPECT_EQ(painter.Outline().contourBounds[0].left, 500);
    EXPECT_EQ(painter.Outline().contourBounds[0].top, 200);
    EXPECT_TRUE(surface.Calls("fill").empty());  // the font-unit range covers the view
}

// An empty glyph yields an all-zero rect and no drawing at all. At zoom 1000 the font-unit range
// covers the whole view, so no silver bands appear either.
TEST(EditorPainter, AGlyphWithoutPointsFillsNothingAndHasZeroBounds) {
    const auto font = MakeFont();
    EditorPainter painter;
    RecordingSurface surface(1000, 800);
    const Rect bounds = painter.FillGlyph(*font, GlyphNumber(2), MakeView(), surface);
    EXPECT_EQ(bounds.left, 0);
    EXPECT_EQ(bounds.top, 0);
    EXPECT_EQ(bounds.right, 0);
    EXPECT_EQ(bounds.bottom, 0);
    EXPECT_TRUE(surface.calls.empty());
}

// The four bands come in the order left, top, right, bottom, and each reaches one pixel past the
// surface (-1 and 801/601). The uncovered middle is columns 384-417 and rows 284-317. A glyph
// without points still gets its bands.
TEST(EditorPainter, SilverBandsLieBeyondTheFontUnitRange) {
    const auto font = MakeFont();
    EditorPainter painter;
    RecordingSurface surface(800, 600);
    // Zoom 1: the whole range is 33 pixels around the centre (400, 300).
    painter.FillGlyph(*font, GlyphNumber(2), MakeView(800, 600, 1), surface);
    EXPECT_EQ(surface.Calls("fill"), (std::vector<std::string>{
                                         "fill -1,-1,384,601 C0C0C0",
                                         "fill -1,-1,801,284 C0C0C0",
                                         "fill 417,-1,801,601 C0C0C0",
                                         "fill -1,317,801,601 C0C0C0",
                                     }));
}

// Selections use 1-based contour numbers. For {1, 3}, contour 3 (x -300..-100, y -100..100) maps
// to columns 200-400 and rows 300-500. The union with contour 1 is therefore 200,200-700,500, and
// its midpoint is (450,350). An empty union keeps the inverted 123456/-123456 starting rect and
// draws nothing.
TEST(EditorPainter, SelectionFrameIsTheUnionOfContoursWithPolygons) {
    const auto font = MakeFont();
    const EditorView view = MakeView();
    EditorPainter painter;
    RecordingSurface fill(1000, 800);
    painter.FillGlyph(*font, GlyphNumber(1), view, fill);
    struct Case {
        std::vector<uint16_t> selection;
        bool visible;
        Rect frame;
        Point centre;
    };
    const Case cases[] = {
        {{1}, true, {500, 200, 700, 400}, {600, 300}},
        {{1, 3}, true, {200, 200, 700, 500}, {450, 350}},
        {{1, 2}, true, {500, 200, 700, 400}, {600, 300}},  // the dropped contour adds nothing
        {{2}, false, {123456, 123456, -123456, -123456}, {0, 0}},
        {{}, false, {123456, 123456, -123456, -123456}, {0, 0}},
    };
    for (const Case& c : cases) {
        RecordingSurface surface(1000, 800);
        // The frame is computed from the outline that the earlier FillGlyph stored, so FillGlyph
        // must run first on the same painter. A visible frame makes 9 calls: one dashed rectangle
        // and eight handles.
        const SelectionFrame& frame = painter.UpdateSelectionFrame(view, c.selection, kStretchHandles, surface);
        const std::string what = ::testing::PrintToString(c.selection);
        EXPECT_EQ(frame.visible, c.visible) << what;
        EXPECT_EQ(RecordingSurface::RectText(frame.frame), RecordingSurface::RectText(c.frame)) << what;
        if (c.visible) {
            EXPECT_EQ(RecordingSurface::PointText(frame.centre), RecordingSurface::PointText(c.centre)) << what;
            EXPECT_EQ(surface.calls.size(), 9u) << what;
        } else {
            EXPECT_TRUE(surface.calls.empty()) << what;
        }
    }
}

// With stretch handles, the dashed frame's right and bottom are one pixel past the contour
// (701,401). The 7-pixel handles sit one pixel outside it. They come as four corners (top-left,
// top-right, bottom-left, bottom-right), then top, bottom, left and right middles. The middle
// handles straddle the centre: 597-604 around column 600. The notxor pen means drawing the same
// call twice undoes it.
TEST(EditorPainter, SelectionFrameModes) {
    const auto font = MakeFont();
    const EditorView view = MakeView();
    EditorPainter painter;
    RecordingSurface fill(1000, 800);
    painter.FillGlyph(*font, GlyphNumber(1), view, fill);
    RecordingSurface first(1000, 800);
    painter.UpdateSelectionFrame(view, {1}, kStretchHandles, first);
    const std::string handle = " 000000/1/solid/notxor brush 000000";
    EXPECT_EQ(first.calls, (std::vector<std::string>{
                               "rect 500,200,701,401 000000/1/dash/notxor nobrush",
                               "rect 492,192,499,199" + handle,
                               "rect 702,192,709,199" + handle,
                               "rect 492,402,499,409" + handle,
                               "rect 702,402,709,409" + handle,
                               "rect 597,192,604,199" + handle,
                               "rect 597,402,604,409" + handle,
                               "rect 492,297,499,304" + handle,
                               "rect 702,297,709,304" + handle,
                           }));
    RecordingSurface second(1000, 800);
    // DrawSelectionFrame takes no view and reuses the frame that the last update stored. Rotate
    // handles draw four 2-pixel-pen arcs at the corners and four thin bars at the edge middles,
    // with no dashed rectangle.
    painter.DrawSelectionFrame(kRotateHandles, second);
    const std::string arc = " 000000/2/solid/notxor";
    const std::string bar = " 000000/2/solid/notxor brush 000000";
    EXPECT_EQ(second.calls, (std::vector<std::string>{
                                "arc 495,195,504,204 500,195-495,199" + arc,
                                "arc 697,195,706,204 706,199-701,195" + arc,
                                "arc 495,397,504,406 495,401-499,406" + arc,
                                "arc 697,397,706,406 701,406-706,401" + arc,
                                "rect 597,196,604,197" + bar,
                                "rect 597,405,604,406" + bar,
                                "rect 496,297,497,304" + bar,
                                "rect 705,297,706,304" + bar,
                            }));
}

// At zoom 128000 one unit is 128 pixels, and the view's centre is (50,25). Contour 3's left x of
// -300 gives 50 - 38400. The frame's midpoint is (-38350+25650)/2 = -6350 across and
// (-25575+12825)/2 = -6375 down. drawFrame and drawCentre are pulled in to just outside the view,
// while frame and centre keep the true values.
TEST(EditorPainter, TheDrawnFrameIsClampedAroundTheView) {
    const auto font = MakeFont();
    // At Zoom 128000 contour 1 spans 25600 pixels.
    const EditorView view = MakeView(100, 50, 128000);
    EditorPainter painter;
    RecordingSurface fill(100, 50);
    painter.FillGlyph(*font, GlyphNumber(1), view, fill);
    const SelectionFrame frame = EditorPainter::ComputeSelectionFrame(painter.Outline(), view, {1, 3});
    EXPECT_EQ(RecordingSurface::RectText(frame.drawFrame), "-201,-201,301,151");
    EXPECT_EQ(frame.frame.left, 50 - 38400);
    EXPECT_EQ(RecordingSurface::PointText(frame.centre), "-6350,-6375");
    EXPECT_EQ(RecordingSurface::PointText(frame.drawCentre), "-201,-201");
}

TEST(EditorPainter, PointOverlayDrawsOriginAndAdvanceOverTheWholeHeightAndEveryPoint) {
    const auto font = MakeFont();
    // Glyph 3's metric lines lie at x 0 and at its advance 150 (pixels 500
    // and 650); its side bearing of 10 moves neither.
    const EditorView view = MakeView(1000, 1300);  // taller than 1000 rows
    struct Case {
        std::vector<uint16_t> selected;
        bool showAllPoints;
        std::vector<std::string> calls;
    };
    const std::string black = "000000/1/solid/notxor";
    const std::string grey = "808080/1/solid/notxor";
    // On-curve points, here 1 and 3, are drawn as a white square with a black inner square, and
    // off-curve points as white ellipses. A selected point (1-based) first gets a grey filled
    // shape. An off-curve point is then redrawn in its normal style, while an on-curve one keeps
    // only the grey square. With showAllPoints false the off-curve points are skipped, but the
    // metric lines and on-curve points remain.
    const Case cases[] = {
        {{},
         true,
         {
             "line 500,0-500,1300 " + black,
             "line 650,0-650,1300 " + black,
             "rect 497,647,504,654 " + black + " brush FFFFFF",
             "rect 499,649,502,652 " + black + " brush 000000",
             "ellipse 597,647,603,653 " + black + " brush FFFFFF",
             "rect 597,547,604,554 " + black + " brush FFFFFF",
             "rect 599,549,602,552 " + black + " brush 000000",
             "ellipse 497,547,503,553 " + black + " brush FFFFFF",
         }},
        {{2, 3},
         true,
         {
             "line 500,0-500,1300 " + black,
             "line 650,0-650,1300 " + black,
             "rect 497,647,504,654 " + black + " brush FFFFFF",
             "rect 499,649,502,652 " + black + " brush 000000",
             "ellipse 597,647,603,653 " + grey + " brush 808080",
             "ellipse 597,647,603,653 " + black + " brush FFFFFF",
             "rect 597,547,604,554 " + grey + " brush 808080",
             "ellipse 497,547,503,553 " + black + " brush FFFFFF",
         }},
        {{},
         false,
         {
             "line 500,0-500,1300 " + black,
             "line 650,0-650,1300 " + black,
             "rect 497,647,504,654 " + black + " brush FFFFFF",
             "rect 499,649,502,652 " + black + " brush 000000",
             "rect 597,547,604,554 " + black + " brush FFFFFF",
             "rect 599,549,602,552 " + black + " brush 000000",
         }},
    };
    for (const Case& c : cases) {
        RecordingSurface surface(1000, 1300);
        EditorPainter::DrawPointOverlay(*font, GlyphNumber(3), view, c.selected, c.showAllPoints, surface);
        EXPECT_EQ(surface.calls, c.calls) << ::testing::PrintToString(c.selected) << c.showAllPoints;
    }
}

TEST(EditorPainter, PointsOutsideTheViewAreLeftOut) {
    const auto font = MakeFont();
    EditorView view = MakeView(1000, 800);
    // Scrolling to x 598 maps x to column 500 + x - 598, so point 1 (x 0) falls outside the view
    // and is skipped.
    view.ScrollTo(598, 0);  // points at x 100 lie on column 2, x 0 on column -98
    RecordingSurface surface(1000, 800);
    EditorPainter::DrawShiftedSelectedPoints(*font, GlyphNumber(3), view, {1, 2, 3}, 0, 0, surface);
    // Point 3 is selected and on-curve, so it draws only its single grey square.
    EXPECT_EQ(surface.Calls("ellipse").size(), 2u);  // point 2, selected: grey, then black
    EXPECT_EQ(surface.Calls("rect").size(), 1u);     // point 3
    RecordingSurface shifted(1000, 800);
    // A shift of -100 moves every point 100 columns to the right here, which brings point 1 into
    // view.
    EditorPainter::DrawShiftedSelectedPoints(*font, GlyphNumber(3), view, {1, 2, 3}, -100, 0, shifted);
    EXPECT_EQ(shifted.Calls("rect").size(), 2u);  // points 1 and 3 now at columns 2 and 102
}

TEST(EditorPainter, FeedbackShapes) {
    RecordingSurface surface(100, 80);
    const std::string dash = "000000/1/dash/notxor";
    // The rubber band keeps its corners as given, without sorting them. Only the second corner is
    // pushed out by one pixel, giving 6,41.
    EditorPainter::DrawRubberBand(Point{10, 20}, Point{5, 40}, surface);
    EditorPainter::DrawStretchFrame(Rect{120, -50, 10, 20}, surface);
    // Rotating the 10x20 rect a quarter turn about (5,10) gives a 20x10 outline. It is drawn as a
    // closed five-point polyline that repeats its first point.
    EditorPainter::DrawRotateFeedback(Rect{0, 0, 10, 20}, Point{5, 10}, 3.14159265358979323846 / 2, surface);
    EXPECT_EQ(surface.calls, (std::vector<std::string>{
                                 "rect 10,20,6,41 " + dash + " nobrush",
                                 "rect 10,-5,106,21 " + dash + " nobrush",
                                 "polyline -5,15 -5,5 15,5 15,15 -5,15 " + dash,
                             }));
}

TEST(EditorPainter, SkewFeedbackMovesOneEdgeAndReportsTheShift) {
    struct Case {
        int32_t handle;
        double dx, dy;
        const char* polyline;
        const char* status;
    };
    // The polyline runs bottom-left, bottom-right, top-right, top-left, and back to the start.
    // Handle 2 moves the top edge, 6 the bottom edge, and 4 the right edge, each by the negated,
    // rounded delta. For example, dx 5.26 moves x 10 to 5. The status shows the negated delta to
    // one decimal, so dy -0.01 gives 0.0.
    const Case cases[] = {
        {2, 5.26, 0, "polyline 10,220 110,220 105,20 5,20 10,220", "skewing: -5.3"},
        {6, -4, 0, "polyline 14,220 114,220 110,20 10,20 14,220", "skewing: 4.0"},
        {4, 0, 7, "polyline 10,220 110,213 110,13 10,20 10,220", "skewing: -7.0"},
        {8, 0, -0.01, "polyline 10,220 110,220 110,20 10,20 10,220", "skewing: 0.0"},
    };
    for (const Case& c : cases) {
        RecordingSurface surface(300, 300);
        const std::string status =
            EditorPainter::DrawSkewFeedback(c.handle, Rect{10, 20, 110, 220}, c.dx, c.dy, surface);
        EXPECT_EQ(status, c.status) << c.handle;
        ASSERT_EQ(surface.calls.size(), 1u);
        EXPECT_EQ(surface.calls[0], std::string(c.polyline) + " 000000/1/dash/notxor") << c.handle;
    }
}

TEST(EditorPainter, RulerMarkersEraseTheOldOne) {
    EditorPainter painter;
    const EditorView view = MakeView(1000, 800);
    RecordingSurface h(1000, 18), v(18, 800);
    // The first marker is drawn at column 100 as a rect ending at 101. The y of 900 is below the
    // 800-row view, so the vertical ruler gets nothing. The second call draws the old horizontal
    // marker again to erase it through notxor, then draws the new one at 120 and at row 50.
    painter.MarkRulers(Point{100, 900}, view, &h, &v, RulerColors{});
    painter.MarkRulers(Point{120, 50}, view, &h, &v, RulerColors{});
    const std::string pen = " 6D6D6D/1/dot/notxor nobrush";
    EXPECT_EQ(h.calls, (std::vector<std::string>{"rect -1,-1,101,19" + pen, "rect -1,-1,101,19" + pen,
                                                 "rect -1,-1,121,19" + pen}));
    EXPECT_EQ(v.calls, (std::vector<std::string>{"rect -1,-1,19,51" + pen}));
}

TEST(EditorPainter, GuidesInViewAreDrawnAsDashDotDotLines) {
    GuideStore guides;
    // Each guide is drawn as a rect from -1,-1 whose right or bottom edge lies on the guide.
    // Guides outside the surface give no call.
    guides.Add(GuideKind::Horizontal, 100);   // row 300
    guides.Add(GuideKind::Horizontal, 5000);  // far above
    guides.Add(GuideKind::Vertical, -500);    // column 0
    guides.Add(GuideKind::Vertical, 501);     // column 1001
    RecordingSurface surface(1000, 800);
    EditorPainter::DrawGuides(guides, MakeView(), surface);
    const std::string pen = " C0C0C0/1/dashdotdot/copy nobrush";
    EXPECT_EQ(surface.calls, (std::vector<std::string>{"rect -1,-1,1001,301" + pen, "rect -1,-1,1,801" + pen}));
}

TEST(EditorPainter, RulersCarryLabelsTicksAndUnits) {
    EditorPainter painter;
    const EditorView view = MakeView(800, 600, 100);
    RecordingSurface h(800, 18), v(18, 600);
    // At zoom 100, ten font units make one pixel, so 500 units fall on column 450 and 1000 units
    // on row 200.
    painter.DrawRulers(view, &h, &v, RulerColors{0xF0F0F0, 0x6D6D6D});
    EXPECT_EQ(h.calls.front(), "fill 0,0,800,18 F0F0F0");
    EXPECT_EQ(h.calls[1], "line 0,17-800,17 000000/1/solid/copy");
    // "500" (15 pixels wide here) centred near 451; "units" at the right.
    EXPECT_EQ(h.Calls("text 444,0 '500'").size(), 1u);
    EXPECT_EQ(h.calls.back(), "text 765,0 'units' 000000");
    // A labelled tick is a black line from 18 up to 11, with a silver line one pixel right and
    // lower. An unlabelled tick at 750 units (column 475) is black from 18 to 12.
    EXPECT_EQ(h.Calls("line 450,18-450,11 000000").size(), 1u);
    EXPECT_EQ(h.Calls("line 451,19-451,11 C0C0C0").size(), 1u);
    EXPECT_EQ(h.Calls("line 475,18-475,12 000000").size(), 1u);
    // "1000" at row 200, one character at a time around 201.
    EXPECT_EQ(v.Calls("text 4,183 '1'").size(), 1u);
    EXPECT_EQ(v.Calls("text 4,192 '0'").size(), 1u);
    EXPECT_EQ(v.Calls("line 18,200-11,200 000000").size(), 1u);
    EXPECT_EQ(v.Calls("line 19,201-11,201 C0C0C0").size(), 1u);
    // The "units" label appears only on the horizontal ruler.
    EXPECT_TRUE(v.Calls("text 765").empty());
}

TEST(EditorPainter, RepaintDrawsTheModeItIsIn) {
    const auto font = MakeFont();
    const EditorView view = MakeView();
    const std::vector<uint16_t> contours = {1};
    const std::vector<uint16_t> points = {1};
    GuideStore guides;
    guides.Add(GuideKind::Vertical, 0);
    struct Case {
        bool contourMode;
        int32_t grid;
        size_t rects, lines, pixels;
    };
    // In point mode, every on-curve point of glyph 1 is unselected except point 1, and each gives
    // two rects. Point 1 gives one grey rect. The guide adds one more rect, for 9*2+1+1 = 20, and
    // the two lines are the metric lines.
    const Case cases[] = {
        {true, -2, 9 + 1, 0, 0},           // frame and handles, the guide
        {false, -2, 9 * 2 + 1 + 1, 2, 0},  // ten points, one selected; the metric lines
        {true, 10, 9 + 1, 0, 22 * 10},     // one grid dot per unit and direction
    };
    for (const Case& c : cases) {
        EditorPainter painter;
        EditorPaintState state;
        state.contourMode = c.contourMode;
        state.gridSetting = c.grid;
        // The state stores pointers, so these vectors and the guide store must outlive each
        // Repaint call.
        state.selectedContours = &contours;
        state.selectedPoints = &points;
        state.guides = &guides;
        RecordingSurface surface(1000, 800);
        // Both ruler surfaces are null here, and Repaint still draws the glyph, returning the same
        // font-unit bounds as FillGlyph. The first call always clears the whole surface to white.
        const Rect bounds = painter.Repaint(*font, GlyphNumber(1), view, state, surface, nullptr, nullptr);
        EXPECT_EQ(bounds.right, 310);
        EXPECT_EQ(surface.calls.front(), "fill 0,0,1000,800 FFFFFF");
        EXPECT_EQ(surface.Calls("rect").size(), c.rects) << c.contourMode;
        EXPECT_EQ(surface.Calls("line").size(), c.lines) << c.contourMode;
        EXPECT_EQ(surface.Calls("pixel").size(), c.pixels) << c.grid;
        EXPECT_EQ(surface.Calls("polygons").size(), 1u);
    }
}

}  // namespace

}  // namespace zel
