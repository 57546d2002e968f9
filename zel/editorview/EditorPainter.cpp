/*
 * Paints the glyph editor's surface and rulers, and draws the mouse's feedback on them. Repaint
 * paints the ground (white plus grid dots), brings the rulers up to date, fills the glyph through
 * a fresh EditorRasterizer, and then draws either the selection frame (contour mode) or the point
 * overlay, followed by the guide lines. The ground is cached against a key of view, surface size
 * and grid. When that key is unchanged, only the rectangles the surface recorded as drawn since
 * the last repaint are restored. The rasterizer and frame_ are kept so that later hit tests and
 * frame redraws see the last repaint. Feedback uses NotXor pens, so drawing a figure a second time
 * at the same place removes it.
 */
#include "EditorPainter.h"

#include "EditorMath.h"
#include "zel/model/Font.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zel {

namespace {

// The pens of the drawing code.
constexpr Pen kOverlayPen{kEditorBlack, 1, PenStyle::Solid, PenMode::NotXor};
// Both pens use NotXor, so the mouse can erase a drag's dashed feedback or the overlay by drawing
// the same figure again.
constexpr Pen kFeedbackPen{kEditorBlack, 1, PenStyle::Dash, PenMode::NotXor};

// Every point of glyph, or nothing when the glyph is not simple.
const SimpleGlyphData* ReadGlyph(const Font& font, GlyphNumber glyph, SimpleGlyphData& scratch) {
    // Without a glyf table there is nothing to read, and every caller then draws nothing for the
    // glyph.
    if (!font.Glyf()) return nullptr;
    return font.Glyf()->ReadSimpleGlyph(glyph, scratch);
}

// Whether the rounded pixel p lies within 0..W and 0..H.
bool InView(Point p, const EditorView& view) {
    // The test is inclusive at both ends, so a point at x == Width() or y == Height() still counts
    // as in view.
    return p.x >= 0 && p.x <= view.Width() && p.y >= 0 && p.y <= view.Height();
}

// One point of the overlay at pixel p.
void DrawPoint(EditorSurface& surface, Point p, bool onCurve, bool selected) {
    // Selected points are drawn grey, the others black with a white fill.
    const uint32_t colour = selected ? kEditorGrey : kEditorBlack;
    Pen pen = kOverlayPen;
    pen.color = colour;
    surface.SetPen(pen);
    surface.SetBrush(SolidBrush(selected ? kEditorGrey : kEditorWhite));
    // An on-curve point is a square from p - 3 to p + 4; an unselected one also gets a small black
    // centre square.
    if (onCurve) {
        surface.Rectangle(Rect{p.x - 3, p.y - 3, p.x + 4, p.y + 4});
        surface.SetBrush(SolidBrush(kEditorBlack));
        if (!selected) surface.Rectangle(Rect{p.x - 1, p.y - 1, p.x + 2, p.y + 2});
        return;
    }
    // An off-curve point is a circle; a selected one has a second circle drawn over it with the
    // plain overlay pen and a white brush.
    surface.Ellipse(Rect{p.x - 3, p.y - 3, p.x + 3, p.y + 3});
    surface.SetBrush(SolidBrush(kEditorWhite));
    surface.SetPen(kOverlayPen);
    if (selected) surface.Ellipse(Rect{p.x - 3, p.y - 3, p.x + 3, p.y + 3});
}

// The point markers as marks of four kinds: on-curve or off-curve, selected
// or not.
template <bool OnCurve, bool Selected>
void PointMarker(EditorSurface& surface, Point p) {
    DrawPoint(surface, p, OnCurve, Selected);
}
// The table is indexed by PointMarkerKind, so its order must match that function: 0 on-curve, 1
// on-curve selected, 2 off-curve, 3 off-curve selected. For example, a selected off-curve point
// gives 2 + 1 = 3, which is PointMarker<false, true>.
constexpr EditorSurface::MarkDrawer kPointMarkers[] = {PointMarker<true, false>, PointMarker<true, true>,
                                                       PointMarker<false, false>, PointMarker<false, true>};
constexpr uint32_t PointMarkerKind(bool onCurve, bool selected) { return (onCurve ? 0u : 2u) + (selected ? 1u : 0u); }

// Each coordinate is rounded on its own with RoundToInt.
Point RoundPoint(double x, double y) { return Point{RoundToInt(x), RoundToInt(y)}; }

// The rectangle whose only visible side is the line of a guide or marker:
// its right column at x, or its bottom row at y.
Rect VerticalLineRect(int32_t x, int32_t height) { return Rect{-1, -1, x + 1, height + 1}; }
Rect HorizontalLineRect(int32_t y, int32_t width) { return Rect{-1, -1, width + 1, y + 1}; }

// Draws the whole horizontal ruler: the face colour, a border line on the bottom row, centred
// labels, ticks rising from the bottom, and the word "units" 10 pixels from the right edge.
void DrawHorizontalRuler(EditorSurface& ruler, const EditorView& view, const RulerColors& colors) {
    const int32_t w = ruler.Width();
    const int32_t h = ruler.Height();
    ruler.FillRect(Rect{0, 0, w, h}, colors.face);
    ruler.SetPen(Pen{});
    ruler.SetBrush(kNoBrush);
    ruler.Line(Point{0, h - 1}, Point{w, h - 1});
    const RulerLayout layout = HorizontalRulerLayout(view);
    for (const RulerLabel& label : layout.labels)
        ruler.Text(label.position + 1 - DivTrunc(ruler.TextWidth(label.text), 2), 0, label.text, kEditorBlack);
    for (const RulerTick& tick : layout.ticks) {
        const int32_t x = tick.position;
        ruler.SetPen(Pen{});
        // Each tick is a line in the default pen with a silver companion line one pixel right and
        // one pixel lower.
        ruler.Line(Point{x, h}, Point{x, h - tick.length});
        ruler.SetPen(Pen{kEditorSilver});
        ruler.Line(Point{x + 1, h + 1}, Point{x + 1, h - tick.length});
    }
    static constexpr const char kUnits[] = "units";
    ruler.Text(w - 10 - ruler.TextWidth(kUnits), 0, kUnits, kEditorBlack);
}

// The vertical ruler is drawn like the horizontal one, but each label is written one character per
// line, each character centred on kVerticalLabelCentre.
void DrawVerticalRuler(EditorSurface& ruler, const EditorView& view, const RulerColors& colors) {
    const int32_t w = ruler.Width();
    const int32_t h = ruler.Height();
    ruler.FillRect(Rect{0, 0, w, h}, colors.face);
    ruler.SetPen(Pen{});
    ruler.SetBrush(kNoBrush);
    ruler.Line(Point{w - 1, 0}, Point{w - 1, h});
    const RulerLayout layout = VerticalRulerLayout(view);
    for (const RulerLabel& label : layout.labels) {
        const int32_t n = static_cast<int32_t>(label.text.size());
        const std::vector<int32_t> tops = VerticalLabelCharacterTops(label.position, n, ruler.TextHeight(label.text));
        for (int32_t k = 0; k < n; ++k) {
            // Labels are split byte by byte, so each string_view holds a single char of
            // label.text.
            const std::string_view c(label.text.data() + k, 1);
            ruler.Text(kVerticalLabelCentre - DivTrunc(ruler.TextWidth(c), 2), tops[static_cast<size_t>(k)], c,
                       kEditorBlack);
        }
    }
    for (const RulerTick& tick : layout.ticks) {
        const int32_t y = tick.position;
        ruler.SetPen(Pen{});
        ruler.Line(Point{w, y}, Point{w - tick.length, y});
        ruler.SetPen(Pen{kEditorSilver});
        // The silver companion line here sits one pixel lower than the tick.
        ruler.Line(Point{w + 1, y + 1}, Point{w - tick.length, y + 1});
    }
}

// The marker pen is dotted NotXor, so MarkRulers removes the previous marker by drawing it again.
Pen MarkerPen(const RulerColors& colors) { return Pen{colors.marker, 1, PenStyle::Dot, PenMode::NotXor}; }

}  // namespace

// Starting with an empty rasterizer lets UpdateSelectionFrame dereference outline_ even before the
// first FillGlyph.
EditorPainter::EditorPainter() : outline_(std::make_unique<EditorRasterizer>()) {}

EditorPainter::~EditorPainter() = default;

// Returns the glyph's bounds in font units, as computed by FillGlyph. The rulers are optional, and
// any null ruler is skipped.
Rect EditorPainter::Repaint(const Font& font, GlyphNumber glyph, const EditorView& view, const EditorPaintState& state,
                            EditorSurface& surface, EditorSurface* horizontalRuler, EditorSurface* verticalRuler) {
    // kNone stands in for a selection pointer left null in state.
    static const std::vector<uint16_t> kNone;
    // The grid setting is clamped at 0, so every non-positive setting (no grid) gives the same
    // key; for example, -1 and 0 compare equal.
    const GroundKey ground{KeyOf(view), surface.Width(), surface.Height(), std::max(state.gridSetting, 0)};
    std::vector<Rect> drawn;
    // TakeDrawn is evaluated first, so the surface's record is always emptied. The fast path needs
    // a record, the same surface object, and an equal ground key.
    if (surface.TakeDrawn(drawn) && groundSurface_ == &surface && ground == ground_) {
        // The ground is as it was: only where something was drawn since.
        for (const Rect& r : drawn) RestoreGround(r, surface);
        UpdateRulers(view, horizontalRuler, verticalRuler, state.colors);
    } else {
        // This is the full paint. The grid's dot columns and rows are cached here for
        // RestoreGround, together with the surface and key that the fast path compares against.
        surface.FillRect(Rect{0, 0, surface.Width(), surface.Height()}, kEditorWhite);
        UpdateRulers(view, horizontalRuler, verticalRuler, state.colors);
        DrawGrid(view, state.gridSetting, surface);
        GridDotLines lines = GridDotAxes(HorizontalRulerLayout(view), VerticalRulerLayout(view), state.gridSetting);
        gridXs_ = std::move(lines.xs);
        gridYs_ = std::move(lines.ys);
        groundSurface_ = &surface;
        ground_ = ground;
    }
    // Discards whatever painting the ground recorded, so the next Repaint restores only the glyph,
    // overlays, guides and feedback drawn after this point.
    surface.TakeDrawn(drawn);  // what is drawn from here on lies on the ground
    const Rect bounds = FillGlyph(font, glyph, view, surface);
    // In point mode frame_ is reset to an empty frame, so the stored frame no longer reflects any
    // earlier contour selection.
    if (state.contourMode) {
        UpdateSelectionFrame(view, state.selectedContours ? *state.selectedContours : kNone, state.handleMode, surface);
    } else {
        frame_ = SelectionFrame{};
        DrawPointOverlay(font, glyph, view, state.selectedPoints ? *state.selectedPoints : kNone, state.showAllPoints,
                         surface);
    }
    // Guides are drawn last, and only when both the flag and the store are given.
    if (state.drawGuides && state.guides) DrawGuides(*state.guides, view, surface);
    return bounds;
}

// Collects the view values that the ground and ruler keys compare; a change in any of them forces
// a full paint.
EditorPainter::ViewKey EditorPainter::KeyOf(const EditorView& view) {
    return ViewKey{view.Width(), view.Height(), view.Zoom(), view.HPos(), view.VPos(), view.OffsetX(), view.OffsetY()};
}

// Rows and columns use half-open ranges: a grid x is restored when left <= x < right. dotXs_ and
// dots_ are reused as scratch buffers across calls.
void EditorPainter::RestoreGround(const Rect& rect, EditorSurface& surface) {
    surface.FillRect(rect, kEditorWhite);
    // The columns within rect first, then each row within rect across them.
    dotXs_.clear();
    for (const int32_t x : gridXs_)
        if (x >= rect.left && x < rect.right) dotXs_.push_back(x);
    dots_.clear();
    // When no grid column falls inside rect, the rows are not scanned at all.
    if (!dotXs_.empty())
        for (const int32_t y : gridYs_) {
            if (y < rect.top || y >= rect.bottom) continue;
            for (const int32_t x : dotXs_) dots_.push_back(Point{x, y});
        }
    if (!dots_.empty()) surface.SetPixels(dots_, kEditorSilver);
}

// The rulers are redrawn when the key (view, colours, ruler surfaces) differs from the last one
// drawn, or when anything was drawn on either ruler since. A missing ruler counts as untouched.
void EditorPainter::UpdateRulers(const EditorView& view, EditorSurface* horizontalRuler, EditorSurface* verticalRuler,
                                 const RulerColors& colors) {
    const RulerKey key{KeyOf(view), colors, horizontalRuler, verticalRuler};
    std::vector<Rect> drawn;
    auto untouched = [&drawn](EditorSurface* ruler) { return !ruler || (ruler->TakeDrawn(drawn) && drawn.empty()); };
    const bool kept = rulersKnown_ && key == rulers_;
    // Both records are taken, so that each starts afresh.
    const bool horizontalUntouched = untouched(horizontalRuler);
    // The two calls are separate statements rather than part of the if below, because && would
    // skip the second ruler's TakeDrawn whenever the first test failed.
    const bool verticalUntouched = untouched(verticalRuler);
    if (kept && horizontalUntouched && verticalUntouched) {
        // The value -1000 fails MarkRulers' >= 0 tests, so its next erase step draws nothing.
        rulerMarker_ = Point{-1000, -1000};  // nothing was drawn on them: no marker either
        return;
    }
    // Taking the records again after drawing means the fresh ruler drawing itself is not counted
    // as "touched" next time.
    DrawRulers(view, horizontalRuler, verticalRuler, colors);
    for (EditorSurface* ruler : {horizontalRuler, verticalRuler})
        if (ruler) ruler->TakeDrawn(drawn);
    // rulersKnown_ stays false until the first draw, so the first call always draws.
    rulersKnown_ = true;
    rulers_ = key;
}

// A new rasterizer is built on every repaint. It is configured from the view's scale, offsets and
// clip, and its polygons and contour boxes are what later hit tests and selection frames use.
Rect EditorPainter::FillGlyph(const Font& font, GlyphNumber glyph, const EditorView& view, EditorSurface& surface) {
    outline_ = std::make_unique<EditorRasterizer>();
    EditorRasterizer& outline = *outline_;
    const double scale = view.Scale();
    const int32_t offX = view.OffsetX();
    const int32_t offY = view.OffsetY();
    const Rect clip = view.ClipRect();
    outline.height = 0;
    outline.width = view.Width();
    outline.clipRect = clip;
    outline.zoomX = scale;
    outline.zoomY = scale;
    outline.offsetX = offX;
    outline.offsetY = offY;
    SimpleGlyphData scratch;
    // A glyph that is not simple adds no outline, so only the silver margins are painted.
    if (const SimpleGlyphData* simple = ReadGlyph(font, glyph, scratch))
        outline.AddGlyphOutline(simple->points, simple->endPts, simple->endPts.size());

    // Beyond the font-unit range the surface is silver.
    const int32_t left = RoundToInt(offX - (-EditorView::kFontUnitMin) * scale);
    const int32_t top = RoundToInt(offY - (-EditorView::kFontUnitMin) * scale);
    const int32_t right = RoundToInt(offX + EditorView::kFontUnitMax * scale);
    const int32_t bottom = RoundToInt(offY + EditorView::kFontUnitMax * scale);
    // A margin band is filled only when its edge lies strictly inside the clip. The right and
    // bottom bands start one pixel past the edge.
    if (left > clip.left && left < clip.right)
        surface.FillRect(Rect{clip.left, clip.top, left, clip.bottom}, kEditorSilver);
    if (top > clip.top && top < clip.bottom)
        surface.FillRect(Rect{clip.left, clip.top, clip.right, top}, kEditorSilver);
    if (right > clip.left && right < clip.right)
        surface.FillRect(Rect{right + 1, clip.top, clip.right, clip.bottom}, kEditorSilver);
    if (bottom > clip.top && bottom < clip.bottom)
        surface.FillRect(Rect{clip.left, bottom + 1, clip.right, clip.bottom}, kEditorSilver);

    // BuildPolygons returns the polygon count; when it is 0 nothing is filled.
    if (outline.BuildPolygons() > 0)
        surface.FillPolygons(outline.Points(), outline.Counts(), kEditorBlack, kEditorSilver);
    return outline.fontBounds;
}

void EditorPainter::DrawRulers(const EditorView& view, EditorSurface* horizontalRuler, EditorSurface* verticalRuler,
                               const RulerColors& colors) {
    // Freshly drawn rulers carry no marker, so MarkRulers must not try to erase one.
    rulerMarker_ = Point{-1000, -1000};
    if (horizontalRuler) DrawHorizontalRuler(*horizontalRuler, view, colors);
    if (verticalRuler) DrawVerticalRuler(*verticalRuler, view, colors);
}

// A setting of 0 or less means no grid and draws no dots.
void EditorPainter::DrawGrid(const EditorView& view, int32_t gridSetting, EditorSurface& surface) {
    if (gridSetting <= 0) return;
    surface.SetPixels(GridDots(HorizontalRulerLayout(view), VerticalRulerLayout(view), gridSetting), kEditorSilver);
}

// Draws the metric lines at x = 0 and at the advance width across the full height, then a marker
// for each point that is shown.
void EditorPainter::DrawPointOverlay(const Font& font, GlyphNumber glyph, const EditorView& view,
                                     const std::vector<uint16_t>& selectedPoints, bool showAllPoints,
                                     EditorSurface& surface) {
    SimpleGlyphData scratch;
    const SimpleGlyphData* simple = ReadGlyph(font, glyph, scratch);
    if (!simple) return;
    surface.SetPen(kOverlayPen);
    surface.SetBrush(kNoBrush);
    // The metric lines: the glyph's origin and its advance width. (The side
    // bearing is where the outline starts, not where the glyph does.)
    if (font.Hmtx()) {
        const uint32_t metric = font.Hmtx()->GetMetric(GlyphNumber(glyph));
        // The advance is the low 16 bits of the metric, read as unsigned.
        const double advance = static_cast<uint16_t>(metric & 0xFFFF);
        for (const double x : {0.0, advance}) {
            const int32_t px = view.FontToPixelRounded(PointF{x, 0.0}).x;
            surface.Line(Point{px, 0}, Point{px, surface.Height()});
        }
    }
    // Points; the selection is ascending, so one pass over both.
    std::vector<EditorSurface::Mark> marks;
    marks.reserve(simple->points.size());
    size_t next = 0;
    for (size_t i = 0; i < simple->points.size(); ++i) {
        const uint32_t number = static_cast<uint32_t>(i + 1);
        while (next < selectedPoints.size() && selectedPoints[next] < number) ++next;
        const bool selected = next < selectedPoints.size() && selectedPoints[next] == number;
        const GlyphPoint& gp = simple->points[i];
        // Off-curve points are hidden unless showAllPoints is set. The selection walk above has
        // already advanced for them.
        if (gp.onCurve == 0 && !showAllPoints) continue;
        const Point p = view.FontToPixelRounded(PointF{gp.x, gp.y});
        if (!InView(p, view)) continue;
        marks.push_back(EditorSurface::Mark{p, PointMarkerKind(gp.onCurve != 0, selected)});
    }
    surface.DrawMarks(marks, kPointMarkers);
}

// Draws the selected points as selected markers moved by minus (dx, dy); for example, dx = 4 draws
// each one 4 pixels left of its place. Numbers are 1-based, and any number outside the glyph is
// skipped.
void EditorPainter::DrawShiftedSelectedPoints(const Font& font, GlyphNumber glyph, const EditorView& view,
                                              const std::vector<uint16_t>& selectedPoints, int32_t dx, int32_t dy,
                                              EditorSurface& surface) {
    SimpleGlyphData scratch;
    const SimpleGlyphData* simple = ReadGlyph(font, glyph, scratch);
    if (!simple) return;
    std::vector<EditorSurface::Mark> marks;
    marks.reserve(selectedPoints.size());
    for (const uint16_t number : selectedPoints) {
        if (number < 1 || number > simple->points.size()) continue;
        const GlyphPoint& gp = simple->points[number - 1u];
        Point p = view.FontToPixelRounded(PointF{gp.x, gp.y});
        p.x -= dx;
        p.y -= dy;
        if (!InView(p, view)) continue;
        marks.push_back(EditorSurface::Mark{p, PointMarkerKind(gp.onCurve != 0, true)});
    }
    surface.DrawMarks(marks, kPointMarkers);
}

// Unites the pixel boxes of the selected contours (1-based; out-of-range numbers are skipped). The
// frame is visible only when at least one of them has a polygon.
SelectionFrame EditorPainter::ComputeSelectionFrame(const EditorRasterizer& outline, const EditorView& view,
                                                    const std::vector<uint16_t>& selectedContours) {
    SelectionFrame frame;
    Rect& f = frame.frame;
    for (const uint16_t contour : selectedContours) {
        if (contour < 1 || contour > outline.contourBounds.size()) continue;
        const ContourBox& box = outline.contourBounds[contour - 1u];
        // A contour without a polygon has an all-zero record: it has no
        // place on the surface.
        if (box.polygon == 0) continue;
        f.left = std::min(f.left, box.left);
        f.top = std::min(f.top, box.top);
        f.right = std::max(f.right, box.right);
        f.bottom = std::max(f.bottom, box.bottom);
        frame.visible = true;
    }
    // The centre uses the unclamped frame with truncating halving; only the draw copies below are
    // clamped.
    frame.centre = Point{DivTrunc(f.left + f.right, 2), DivTrunc(f.top + f.bottom, 2)};
    // The draw coordinates are kept near the view. For example, with Width 500, x is clamped to
    // -1001..1501, so a frame left of -5000 is drawn at -1001.
    const int32_t low = -2 * view.Width() - 1;
    const int32_t highX = 3 * view.Width() + 1;
    const int32_t highY = 3 * view.Height() + 1;
    auto clampX = [&](int32_t x) { return std::min(std::max(x, low), highX); };
    auto clampY = [&](int32_t y) { return std::min(std::max(y, low), highY); };
    frame.drawFrame = Rect{clampX(f.left), clampY(f.top), clampX(f.right), clampY(f.bottom)};
    frame.drawCentre = Point{clampX(frame.centre.x), clampY(frame.centre.y)};
    return frame;
}

// The frame comes from outline_, so this must follow FillGlyph of the same repaint for the boxes
// to match what was drawn.
const SelectionFrame& EditorPainter::UpdateSelectionFrame(const EditorView& view,
                                                          const std::vector<uint16_t>& selectedContours,
                                                          int32_t handleMode, EditorSurface& surface) {
    frame_ = ComputeSelectionFrame(*outline_, view, selectedContours);
    DrawSelectionFrame(frame_, handleMode, surface);
    return frame_;
}

// Redraws the stored frame_. Because its pens are NotXor, a second call removes it again.
void EditorPainter::DrawSelectionFrame(int32_t mode, EditorSurface& surface) const {
    DrawSelectionFrame(frame_, mode, surface);
}

// Nothing is drawn for an invisible frame or for a mode other than the two handled here.
void EditorPainter::DrawSelectionFrame(const SelectionFrame& frame, int32_t mode, EditorSurface& surface) {
    if (!frame.visible) return;
    const int32_t l = frame.drawFrame.left, t = frame.drawFrame.top;
    const int32_t r = frame.drawFrame.right, b = frame.drawFrame.bottom;
    const int32_t cx = frame.drawCentre.x, cy = frame.drawCentre.y;
    // Stretch mode draws a dashed frame plus eight filled 7-pixel handles, each set 2 pixels
    // outside the frame: four at the corners and four at the edge centres.
    if (mode == kStretchHandles) {
        surface.SetPen(kFeedbackPen);
        surface.SetBrush(kNoBrush);
        // The +1 makes the frame include column r and row b.
        surface.Rectangle(Rect{l, t, r + 1, b + 1});
        surface.SetPen(kOverlayPen);
        surface.SetBrush(SolidBrush(kEditorBlack));
        const Rect handles[] = {
            {l - 8, t - 8, l - 1, t - 1},   {r + 2, t - 8, r + 9, t - 1},   {l - 8, b + 2, l - 1, b + 9},
            {r + 2, b + 2, r + 9, b + 9},   {cx - 3, t - 8, cx + 4, t - 1}, {cx - 3, b + 2, cx + 4, b + 9},
            {l - 8, cy - 3, l - 1, cy + 4}, {r + 2, cy - 3, r + 9, cy + 4},
        };
        for (const Rect& handle : handles) surface.Rectangle(handle);
    } else if (mode == kRotateHandles) {
        surface.SetPen(Pen{kEditorBlack, 2, PenStyle::Solid, PenMode::NotXor});
        surface.SetBrush(kNoBrush);
        surface.Arc(Rect{l - 5, t - 5, l + 4, t + 4}, Point{l, t - 5}, Point{l - 5, t - 1});
        surface.Arc(Rect{r - 3, t - 5, r + 6, t + 4}, Point{r + 6, t - 1}, Point{r + 1, t - 5});
        surface.Arc(Rect{l - 5, b - 3, l + 4, b + 6}, Point{l - 5, b + 1}, Point{l - 1, b + 6});
        surface.Arc(Rect{r - 3, b - 3, r + 6, b + 6}, Point{r + 1, b + 6}, Point{r + 6, b + 1});
        surface.SetBrush(SolidBrush(kEditorBlack));
        const Rect bars[] = {
            {cx - 3, t - 4, cx + 4, t - 3},
            {cx - 3, b + 5, cx + 4, b + 6},
            {l - 4, cy - 3, l - 3, cy + 4},
            {r + 5, cy - 3, r + 6, cy + 4},
        };
        for (const Rect& bar : bars) surface.Rectangle(bar);
    }
}

// The band runs from press to current, with +1 so that the current pixel is included.
void EditorPainter::DrawRubberBand(Point press, Point current, EditorSurface& surface) {
    surface.SetPen(kFeedbackPen);
    surface.SetBrush(kNoBrush);
    surface.Rectangle(Rect{press.x, press.y, current.x + 1, current.y + 1});
}

// The corners are sorted, so a drag past the opposite edge still draws, and each is clamped to 5
// pixels outside the surface. For example, with w = 400, left 600 and right 100 give l = 100 and r
// = 405.
void EditorPainter::DrawStretchFrame(const Rect& rect, EditorSurface& surface) {
    const int32_t w = surface.Width(), h = surface.Height();
    auto clampX = [&](int32_t x) { return std::min(std::max(x, -5), w + 5); };
    auto clampY = [&](int32_t y) { return std::min(std::max(y, -5), h + 5); };
    const int32_t l = clampX(std::min(rect.left, rect.right)), r = clampX(std::max(rect.left, rect.right));
    const int32_t t = clampY(std::min(rect.top, rect.bottom)), b = clampY(std::max(rect.top, rect.bottom));
    surface.SetPen(kFeedbackPen);
    surface.SetBrush(kNoBrush);
    surface.Rectangle(Rect{l, t, r + 1, b + 1});
}

std::string EditorPainter::DrawSkewFeedback(int32_t handle, const Rect& rect, double dx, double dy,
                                            EditorSurface& surface) {
    // Corners: (left, bottom), (right, bottom), (right, top), (left, top).
    double x[4] = {double(rect.left), double(rect.right), double(rect.right), double(rect.left)};
    double y[4] = {double(rect.bottom), double(rect.bottom), double(rect.top), double(rect.top)};
    double shift = 0.0;
    switch (handle) {
        case 2:  // top edge
            x[2] -= dx, x[3] -= dx, shift = -dx;
            break;
        case 6:  // bottom edge
            x[0] -= dx, x[1] -= dx, shift = -dx;
            break;
        case 4:  // right edge
            y[1] -= dy, y[2] -= dy, shift = -dy;
            break;
        case 8:  // left edge
            y[0] -= dy, y[3] -= dy, shift = -dy;
            break;
        default:
            break;
    }
    char value[64];
    std::snprintf(value, sizeof value, "%.1f", shift);
    std::string status = "skewing: ";
    // The "-0.0" that a tiny negative shift prints is shown as "0.0". The text is capped at 40
    // characters.
    status += std::string_view(value) == "-0.0" ? "0.0" : value;
    if (status.size() > 40) status.resize(40);
    // The first corner is repeated so that the polyline closes.
    const Point polygon[5] = {RoundPoint(x[0], y[0]), RoundPoint(x[1], y[1]), RoundPoint(x[2], y[2]),
                              RoundPoint(x[3], y[3]), RoundPoint(x[0], y[0])};
    surface.SetPen(kFeedbackPen);
    surface.SetBrush(kNoBrush);
    surface.Polyline(polygon);
    return status;
}

// Turns each corner about centre by angle. With y pointing down, angle π/2 moves a corner 10
// pixels right of the centre to 10 pixels above it.
void EditorPainter::DrawRotateFeedback(const Rect& rect, Point centre, double angle, EditorSurface& surface) {
    const double c = std::cos(angle), s = std::sin(angle);
    auto turn = [&](int32_t x, int32_t y) {
        const double rx = double(x) - centre.x, ry = double(y) - centre.y;
        return RoundPoint(centre.x + c * rx + s * ry, centre.y + c * ry - s * rx);
    };
    const Point polygon[5] = {turn(rect.left, rect.top), turn(rect.right, rect.top), turn(rect.right, rect.bottom),
                              turn(rect.left, rect.bottom), turn(rect.left, rect.top)};
    surface.SetPen(kFeedbackPen);
    surface.SetBrush(kNoBrush);
    surface.Polyline(polygon);
}

// Draws the old marker again, which erases it under the NotXor pen, then draws the new one. A
// ruler is marked only while the coordinate lies within 0..Width() or 0..Height().
void EditorPainter::MarkRulers(Point pixel, const EditorView& view, EditorSurface* horizontalRuler,
                               EditorSurface* verticalRuler, const RulerColors& colors) {
    auto draw = [&](Point marker) {
        if (horizontalRuler && marker.x >= 0 && marker.x <= view.Width()) {
            horizontalRuler->SetPen(MarkerPen(colors));
            horizontalRuler->SetBrush(kNoBrush);
            horizontalRuler->Rectangle(VerticalLineRect(marker.x, horizontalRuler->Height()));
        }
        if (verticalRuler && marker.y >= 0 && marker.y <= view.Height()) {
            verticalRuler->SetPen(MarkerPen(colors));
            verticalRuler->SetBrush(kNoBrush);
            verticalRuler->Rectangle(HorizontalLineRect(marker.y, verticalRuler->Width()));
        }
    };
    draw(rulerMarker_);
    rulerMarker_ = pixel;
    draw(rulerMarker_);
}

// Guides are drawn with a Copy pen, so they stay until the next repaint. A guide is drawn only
// when its pixel position lies inside the view (inclusive).
void EditorPainter::DrawGuides(const GuideStore& guides, const EditorView& view, EditorSurface& surface) {
    surface.SetPen(Pen{kEditorSilver, 1, PenStyle::DashDotDot, PenMode::Copy});
    surface.SetBrush(kNoBrush);
    for (const int32_t value : guides.Guides(GuideKind::Horizontal)) {
        const double y = view.FontToPixel(PointF{0.0, double(value)}).y;
        if (y >= 0.0 && y <= view.Height()) surface.Rectangle(HorizontalLineRect(RoundToInt(y), view.Width()));
    }
    for (const int32_t value : guides.Guides(GuideKind::Vertical)) {
        const double x = view.FontToPixel(PointF{double(value), 0.0}).x;
        if (x >= 0.0 && x <= view.Width()) surface.Rectangle(VerticalLineRect(RoundToInt(x), view.Height()));
    }
}

// line.pixel is already in pixels. The RulerFeedback (Xor) and MoveFeedback (NotXor) styles
// disappear when drawn a second time; Added uses Copy and stays.
void EditorPainter::DrawGuideLine(const GuideLine& line, GuideLineStyle style, EditorSurface& surface) {
    switch (style) {
        case GuideLineStyle::RulerFeedback:
            surface.SetPen(Pen{kEditorSilver, 1, PenStyle::DashDotDot, PenMode::Xor});
            break;
        case GuideLineStyle::MoveFeedback:
            surface.SetPen(Pen{kEditorBlack, 1, PenStyle::DashDotDot, PenMode::NotXor});
            break;
        case GuideLineStyle::Added:
            surface.SetPen(Pen{kEditorSilver, 1, PenStyle::DashDotDot, PenMode::Copy});
            break;
    }
    surface.SetBrush(kNoBrush);
    if (line.kind == GuideKind::Horizontal)
        surface.Rectangle(HorizontalLineRect(line.pixel, surface.Width()));
    else
        surface.Rectangle(VerticalLineRect(line.pixel, surface.Height()));
}

}  // namespace zel
