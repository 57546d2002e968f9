/*
 * Turns mouse presses, moves and releases on the glyph editor surface into selection changes, drag
 * feedback and OutlineEditor commands. A left press stores press_ and sets state_ from what lies
 * under it: a guide, a frame handle, a contour or a point, depending on contourMode_. Moves turn a
 * pressed state into a drag once the pointer is far enough away, drawing feedback at the old
 * position and then at the new one. The release finishes according to state_; for drags it
 * converts pixel deltas to font units, runs one command and reports it in MouseOutcome.
 */
#include "EditorMouse.h"

#include "EditorMath.h"
#include "zel/model/GlyfTable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <span>
#include <string_view>
#include <vector>

namespace zel {

namespace {

// A polygon's pixels by the even-odd rule: pixel (x, y) belongs when its
// centre (x + 0.5, y + 0.5) lies inside. Kept row by row as sorted,
// disjoint, non-adjacent runs [from, to).
struct PixelRegion {
    struct Run {
        int32_t from;
        int32_t to;
    };
    int32_t top = 0;
    std::vector<std::vector<Run>> rows;  // row Top + i

    // Also true when rows exist but hold no runs, as for a polygon of zero width.
    bool Empty() const {
        for (const auto& row : rows)
            if (!row.empty()) return false;
        return true;
    }
    // Rows outside the region give nullptr, which callers treat as a row with no pixels.
    const std::vector<Run>* Row(int32_t y) const {
        if (y < top || y - top >= static_cast<int32_t>(rows.size())) return nullptr;
        return &rows[static_cast<size_t>(y - top)];
    }
};

// The runs of one row (pixel centre y + 0.5) of a polygon.
std::vector<PixelRegion::Run> RowRuns(std::span<const Point> polygon, int32_t y) {
    // Vertex coordinates are integers and yc is a half, so the sample line never passes through a
    // vertex and no crossing is counted twice.
    const double yc = y + 0.5;
    std::vector<double> crossings;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Point a = polygon[i];
        const Point b = polygon[(i + 1) % polygon.size()];
        // Keeps only edges with one end at or below yc and the other above it; horizontal edges
        // drop out, so the division below is never by zero.
        if ((a.y <= yc) == (b.y <= yc)) continue;
        crossings.push_back(a.x + (yc - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y));
    }
    // After sorting, crossings pair up as entry and exit under the even-odd rule: (0, 1), (2, 3)
    // and so on.
    std::sort(crossings.begin(), crossings.end());
    std::vector<PixelRegion::Run> runs;
    for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
        // The pixels whose centre lies in [x0, x1).
        const auto from = static_cast<int32_t>(std::ceil(crossings[i] - 0.5));
        // Example: crossings 2.3 and 5.7 give from = ceil(1.8) = 2 and to = ceil(5.2) = 6, which
        // are pixels 2 to 5, with centres 2.5 to 5.5.
        const auto to = static_cast<int32_t>(std::ceil(crossings[i + 1] - 0.5));
        // A span holding no pixel centre, such as 2.6 to 3.4, gives from = to = 3 and is dropped.
        if (from >= to) continue;
        // Crossings are sorted, so from never decreases; merging a run that touches or overlaps
        // the last one keeps runs disjoint and non-adjacent.
        if (!runs.empty() && runs.back().to >= from)
            runs.back().to = std::max(runs.back().to, to);
        else
            runs.push_back({from, to});
    }
    return runs;
}

// Rows go from the smallest vertex y up to, but not including, the largest, because a row at the
// largest y samples above every vertex.
PixelRegion MakeRegion(std::span<const Point> polygon) {
    PixelRegion region;
    if (polygon.empty()) return region;
    int32_t top = polygon[0].y, bottom = polygon[0].y;
    for (const Point p : polygon) top = std::min(top, p.y), bottom = std::max(bottom, p.y);
    region.top = top;
    for (int32_t y = top; y < bottom; ++y) region.rows.push_back(RowRuns(polygon, y));
    return region;
}

bool RegionContains(std::span<const Point> polygon, Point pixel) {
    for (const PixelRegion::Run& run : RowRuns(polygon, pixel.y))
        if (pixel.x >= run.from && pixel.x < run.to) return true;
    return false;
}

// Whether every pixel of inner also belongs to outer.
bool RegionInside(const PixelRegion& inner, const PixelRegion& outer) {
    for (size_t i = 0; i < inner.rows.size(); ++i) {
        const std::vector<PixelRegion::Run>* row = outer.Row(inner.top + static_cast<int32_t>(i));
        for (const PixelRegion::Run& run : inner.rows[i]) {
            // Outer runs are disjoint and non-adjacent, so a covered inner run must fit within a
            // single outer run; a missing outer row gives nullptr and means uncovered.
            const bool covered = row && std::any_of(row->begin(), row->end(), [&](const PixelRegion::Run& o) {
                                     return o.from <= run.from && run.to <= o.to;
                                 });
            if (!covered) return false;
        }
    }
    return true;
}

// The polygons of an outline as spans, with the contour of each.
std::vector<std::span<const Point>> Polygons(const EditorRasterizer& outline) {
    std::vector<std::span<const Point>> polygons;
    const std::span<const Point> points = outline.Points();
    size_t start = 0;
    // Points holds all polygons back to back, and each count says how many points the next polygon
    // takes; a negative count takes none.
    for (const int32_t count : outline.Counts()) {
        const auto n = static_cast<size_t>(std::max(count, 0));
        polygons.push_back(points.subspan(start, n));
        start += n;
    }
    return polygons;
}

// A value fixed with one decimal; a negative zero shows as "0.0".
std::string Fixed1(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", value);
    // Example: -0.04 prints as "-0.0" and is shown as "0.0", while -0.06 stays "-0.1".
    return std::string_view(text) == "-0.0" ? "0.0" : text;
}

constexpr size_t kMaxStatusLength = 40;

std::string StatusOf(std::string text) {
    if (text.size() > kMaxStatusLength) text.resize(kMaxStatusLength);
    return text;
}

// A factor at least 0.01 in size, keeping its sign (0 becomes +0.01).
double LimitFactor(double factor) {
    // Example: 0.004 becomes 0.01 and -0.003 becomes -0.01, so a drag never shrinks the frame to
    // zero size.
    if (std::abs(factor) < 0.01) return factor < 0.0 ? -0.01 : 0.01;
    return factor;
}

// Corner handles scale proportionally: both factors take the smaller size.
void MakeProportional(double& sx, double& sy) {
    // Example: sx = 1.5 and sy = -0.8 give size 0.8, so sx = 0.8 and sy = -0.8, and a mirrored
    // axis stays mirrored.
    const double size = std::min(std::abs(sx), std::abs(sy));
    sx = sx < 0.0 ? -size : size;
    sy = sy < 0.0 ? -size : size;
}

// What a release's command did: its step when done, its reason when refused.
void Record(MouseOutcome& outcome, const Result<bool>& done, const char* step) {
    // A command that returns false, meaning there was nothing to do, sets neither change nor step.
    if (!done)
        outcome.change = Fail(done.error());
    else if (*done)
        outcome.step = step;
}

}  // namespace

EditorMouse::EditorMouse(OutlineEditor& editor, EditorView& view, EditorPainter& painter, GuideStore& guides)
    : editor_(editor), view_(view), painter_(painter), guides_(guides) {}

// ---------------------------------------------------------------------------
// State

bool EditorMouse::SetState(uint8_t state) {
    if (state == state_) return false;
    state_ = state;
    // Entering a zoom state shows the cross and returns false; any other new state resets the
    // cursor and returns true, which callers pass on as zoomControlsChanged.
    if (state == kZoomArmed || state == kZoomBand) {
        cursor_ = EditorCursor::Cross;
        return false;
    }
    cursor_ = EditorCursor::Default;
    return true;
}

EditorCursor EditorMouse::HandleCursor(int32_t h, int32_t mode) {
    const bool stretch = mode == kStretchHandles;
    // Handles are numbered clockwise from the top-left corner (1) to the left side (8). In
    // rotate/skew mode the corners show the cross and the sides show a resize cursor along the
    // side.
    switch (h) {
        case 1:
        case 5:
            return stretch ? EditorCursor::SizeNWSE : EditorCursor::Cross;
        case 2:
        case 6:
            return stretch ? EditorCursor::SizeNS : EditorCursor::SizeWE;
        case 3:
        case 7:
            return stretch ? EditorCursor::SizeNESW : EditorCursor::Cross;
        case 4:
        case 8:
            return stretch ? EditorCursor::SizeWE : EditorCursor::SizeNS;
        default:
            return EditorCursor::Default;
    }
}

// ---------------------------------------------------------------------------
// Hit tests and selection

int32_t EditorMouse::HitSelectionHandle(Point pixel) const {
    if (editor_.SelectedContours().empty()) return 0;
    const SelectionFrame& frame = painter_.Frame();
    const int32_t l = frame.frame.left, t = frame.frame.top, r = frame.frame.right, b = frame.frame.bottom;
    const int32_t cx = frame.centre.x, cy = frame.centre.y;
    const int32_t x = pixel.x, y = pixel.y;
    auto between = [](int32_t v, int32_t low, int32_t high) { return low < v && v < high; };
    // The strict comparisons make each band 7 pixels wide: rows t - 8 to t - 2, b + 2 to b + 8,
    // and cy - 3 to cy + 3.
    const bool topRow = between(y, t - 9, t - 1);
    const bool bottomRow = between(y, b + 1, b + 9);
    const bool middleRow = between(y, cy - 4, cy + 4);
    // The centre column has no middle handle, because the middle of the frame is not a handle.
    if (between(x, l - 9, l - 1)) return topRow ? 1 : bottomRow ? 7 : middleRow ? 8 : 0;
    if (between(x, r + 1, r + 9)) return topRow ? 3 : bottomRow ? 5 : middleRow ? 4 : 0;
    if (between(x, cx - 4, cx + 4)) return topRow ? 2 : bottomRow ? 6 : 0;
    return 0;
}

int32_t EditorMouse::HitContour(Point pixel) const {
    const EditorRasterizer& outline = painter_.Outline();
    const std::vector<std::span<const Point>> polygons = Polygons(outline);
    // A polygon under the pixel replaces the candidate unless it wholly contains it, so nested
    // polygons resolve to the innermost and unrelated ones to the later one.
    int32_t candidate = -1;
    PixelRegion candidateRegion;
    for (size_t k = 0; k < polygons.size(); ++k) {
        if (!RegionContains(polygons[k], pixel)) continue;
        if (candidate >= 0) {
            // The candidate stays when it lies wholly inside this polygon:
            // the innermost of nested polygons wins.
            if (RegionInside(candidateRegion, MakeRegion(polygons[k]))) continue;
        }
        candidate = static_cast<int32_t>(k);
        candidateRegion = MakeRegion(polygons[k]);
    }
    // 0 means no contour, which includes a polygon index with no entry in polygonContours.
    if (candidate < 0 || static_cast<size_t>(candidate) >= outline.polygonContours.size()) return 0;
    return outline.polygonContours[static_cast<size_t>(candidate)];
}

int32_t EditorMouse::HitPoint(Point pixel) const {
    const GlyfTable* list = editor_.GetFont().Glyf();
    if (!list || list->GetGlyphKind(editor_.Glyph()) != GlyphKind::Simple) return 0;
    const std::vector<GlyphPoint>& points = editor_.Arrays().points;
    int32_t hit = 0;
    // The last point within kPointHitDistance on both axes wins, so among overlapping points the
    // highest number is hit; point numbers are 1-based.
    for (size_t i = 0; i < points.size(); ++i) {
        const Point p = view_.FontToPixelRounded(PointF{points[i].x, points[i].y});
        if (std::abs(p.x - pixel.x) <= kPointHitDistance && std::abs(p.y - pixel.y) <= kPointHitDistance)
            hit = static_cast<int32_t>(i + 1);
    }
    return hit;
}

void EditorMouse::SelectContoursInRect(Point a, Point b) {
    // The rectangle's pixels: right and bottom exclusive.
    const int32_t left = std::min(a.x, b.x), right = std::max(a.x, b.x);
    const int32_t top = std::min(a.y, b.y), bottom = std::max(a.y, b.y);
    const EditorRasterizer& outline = painter_.Outline();
    const std::vector<std::span<const Point>> polygons = Polygons(outline);
    for (size_t k = 0; k < polygons.size() && k < outline.polygonContours.size(); ++k) {
        const PixelRegion region = MakeRegion(polygons[k]);
        // A polygon with no pixels would pass the test below without any check, so it is skipped.
        if (region.Empty()) continue;
        bool inside = true;
        for (size_t i = 0; inside && i < region.rows.size(); ++i) {
            const int32_t y = region.top + static_cast<int32_t>(i);
            for (const PixelRegion::Run& run : region.rows[i])
                if (y < top || y >= bottom || run.from < left || run.to > right) inside = false;
        }
        if (!inside) continue;
        const int32_t contour = outline.polygonContours[k];
        if (editor_.IsContourSelected(contour))
            editor_.DeselectContour(contour);
        else
            editor_.SelectContour(contour);
    }
}

void EditorMouse::SelectPointsInRect(Point a, Point b) {
    const GlyfTable* list = editor_.GetFont().Glyf();
    if (!list || list->GetGlyphKind(editor_.Glyph()) != GlyphKind::Simple) return;
    // Unlike the contour band, this rectangle grows by kPointHitDistance on every side and is
    // inclusive, matching how a click hits a point.
    const int32_t left = std::min(a.x, b.x) - kPointHitDistance, right = std::max(a.x, b.x) + kPointHitDistance;
    const int32_t top = std::min(a.y, b.y) - kPointHitDistance, bottom = std::max(a.y, b.y) + kPointHitDistance;
    const std::vector<GlyphPoint> points = editor_.Arrays().points;
    for (size_t i = 0; i < points.size(); ++i) {
        const Point p = view_.FontToPixelRounded(PointF{points[i].x, points[i].y});
        if (p.x < left || p.x > right || p.y < top || p.y > bottom) continue;
        const auto number = static_cast<int32_t>(i + 1);
        if (editor_.IsPointSelected(number))
            editor_.DeselectPoint(number);
        else
            editor_.SelectPoint(number);
    }
}

StretchParameters EditorMouse::ComputeStretch(int32_t h) const {
    const Rect& f = painter_.Frame().frame;
    const double l0 = f.left, t0 = f.top, r0 = f.right, b0 = f.bottom;
    // A frame of zero width or height divides by 1, so the factor follows the drag in pixels: dx =
    // 3 gives sx = 4.
    const double a = r0 - l0 != 0.0 ? r0 - l0 : 1.0;
    const double e = b0 - t0 != 0.0 ? b0 - t0 : 1.0;
    const double dx = current_.x - press_.x;
    const double dy = current_.y - press_.y;
    double left = l0, top = t0, right = r0, bottom = b0;
    double sx = 1.0, sy = 1.0;
    double fx = l0, fy = t0;  // the fixed point
    // Handle 0 moves the frame; any other handle scales about the opposite corner or side.
    // Example: handle 5 on a 100 by 50 frame at (0, 0), dragged by (50, 10), gives sx = 1.5 and sy
    // = 1.2, which become 1.2 each, so right = 120 and bottom = 60.
    switch (h) {
        case 0:
            left += dx, right += dx, top += dy, bottom += dy;
            break;
        case 1:
            // Left and top handles shrink the frame as they move right or down: dragging handle 1
            // right by 20 on a frame 100 wide gives sx = 0.8.
            sx = LimitFactor(1.0 - dx / a), sy = LimitFactor(1.0 - dy / e);
            MakeProportional(sx, sy);
            left = r0 - sx * a, top = b0 - sy * e, fx = r0, fy = b0;
            break;
        case 2:
            sy = LimitFactor(1.0 - dy / e);
            top = b0 - sy * e, fy = b0;
            break;
        case 3:
            sx = LimitFactor(1.0 + dx / a), sy = LimitFactor(1.0 - dy / e);
            MakeProportional(sx, sy);
            right = l0 + sx * a, top = b0 - sy * e, fx = l0, fy = b0;
            break;
        case 4:
            sx = LimitFactor(1.0 + dx / a);
            right = l0 + sx * a, fx = l0;
            break;
        case 5:
            sx = LimitFactor(1.0 + dx / a), sy = LimitFactor(1.0 + dy / e);
            MakeProportional(sx, sy);
            right = l0 + sx * a, bottom = t0 + sy * e, fx = l0, fy = t0;
            break;
        case 6:
            sy = LimitFactor(1.0 + dy / e);
            bottom = t0 + sy * e, fy = t0;
            break;
        case 7:
            sx = LimitFactor(1.0 - dx / a), sy = LimitFactor(1.0 + dy / e);
            MakeProportional(sx, sy);
            left = r0 - sx * a, bottom = t0 + sy * e, fx = r0, fy = t0;
            break;
        case 8:
            sx = LimitFactor(1.0 - dx / a);
            left = r0 - sx * a, fx = r0;
            break;
        default:
            break;
    }
    // The new frame snaps to whole font units.
    const Point topLeft = view_.SnapPixelToFontUnit(Point{RoundToInt(left), RoundToInt(top)});
    const Point bottomRight = view_.SnapPixelToFontUnit(Point{RoundToInt(right), RoundToInt(bottom)});
    StretchParameters p;
    p.left = topLeft.x;
    p.top = topLeft.y;
    p.right = bottomRight.x;
    p.bottom = bottomRight.y;
    p.sx = sx;
    p.sy = sy;
    const PointF fixed = view_.PixelToFont(PointF{fx, fy});
    p.ox = fixed.x;
    p.oy = fixed.y;
    // Handles outside 0 to 8 leave the frame and the factors unchanged, and are stored clamped.
    p.handle = static_cast<uint8_t>(std::clamp(h, 0, 8));
    return p;
}

// ---------------------------------------------------------------------------
// Drawing helpers

void EditorMouse::EraseFrame(EditorSurface& surface) const { painter_.DrawSelectionFrame(handleMode_, surface); }

void EditorMouse::UpdateFrame(EditorSurface& surface) {
    painter_.UpdateSelectionFrame(view_, editor_.SelectedContours(), handleMode_, surface);
}

void EditorMouse::DrawOverlay(EditorSurface& surface) const {
    EditorPainter::DrawPointOverlay(editor_.GetFont(), editor_.Glyph(), view_, editor_.SelectedPoints(), showAllPoints_,
                                    surface);
}

void EditorMouse::DrawHandleFeedback(EditorSurface& surface) {
    const SelectionFrame& frame = painter_.Frame();
    if (handleMode_ == kStretchHandles) {
        const StretchParameters p = ComputeStretch(handle_);
        EditorPainter::DrawStretchFrame(Rect{p.left, p.top, p.right, p.bottom}, surface);
        statusText_ = StatusOf("Scale: (" + Fixed1(p.sx * 100.0) + " , " + Fixed1(p.sy * 100.0) + ")");
    } else if (handle_ % 2 == 1) {
        // The angles are measured about the frame centre and stored for ReleaseHandleDrag.
        startAngle_ = AngleBetweenPoints(frame.centre, press_);
        currentAngle_ = AngleBetweenPoints(frame.centre, current_);
        const double turn = currentAngle_ - startAngle_;
        // The turn goes from radians to degrees: pi/2 shows as 90.0.
        statusText_ = StatusOf("rotating: " + Fixed1(turn * 360.0 / (2.0 * std::numbers::pi)) + " degrees");
        EditorPainter::DrawRotateFeedback(frame.drawFrame, frame.drawCentre, turn, surface);
    } else {
        statusText_ = EditorPainter::DrawSkewFeedback(handle_, frame.drawFrame, press_.x - current_.x,
                                                      press_.y - current_.y, surface);
    }
}

bool EditorMouse::Far(Point pixel) const {
    // Moves smaller than kDragDistance on both axes keep the press a click.
    return std::abs(pixel.x - press_.x) >= kDragDistance || std::abs(pixel.y - press_.y) >= kDragDistance;
}

// ---------------------------------------------------------------------------
// Press

MouseOutcome EditorMouse::Press(Point pixel, MouseButton button, bool shift, EditorSurface& surface) {
    MouseOutcome outcome;
    press_ = pixel;
    current_ = pixel;
    // Cleared on every press, so a release never switches the handle mode because of an earlier
    // click.
    pressedOnContour_ = false;
    if (button == MouseButton::Left)
        PressLeft(pixel, shift, surface);
    else if (button == MouseButton::Right)
        outcome.popup = contourMode_ ? EditorPopup::Contours : EditorPopup::Points;
    return outcome;
}

void EditorMouse::PressLeft(Point pixel, bool shift, EditorSurface& surface) {
    // Set before the guide test, so the moves that follow are handled as a drag, including a guide
    // drag.
    buttonDown_ = true;
    // Guide lines come before anything else under the mouse.
    if (guideDrag_.SurfacePress(guides_, view_, pixel)) return;
    // While a zoom tool is armed, a press only records its position, and the state decides what
    // the moves do.
    if (state_ != kIdle) return;

    if (contourMode_) {
        if (const int32_t h = HitSelectionHandle(pixel); h != 0) {
            cursor_ = HandleCursor(h, handleMode_);
            state_ = kPressedHandle;
            handle_ = h;
            return;
        }
        const int32_t c = HitContour(pixel);
        // With shift, the contour is toggled at once and the state stays idle, so the release does
        // nothing more; shift on empty space starts a band that keeps the selection.
        if (shift) {
            if (c == 0) {
                state_ = kPressedEmpty;  // the selection stays
                return;
            }
            pressedContourSelected_ = false;
            // The frame is erased before the selection changes and drawn after it; the point
            // overlay below follows the same order.
            EraseFrame(surface);
            handleMode_ = kStretchHandles;
            if (editor_.IsContourSelected(c))
                editor_.DeselectContour(c);
            else
                editor_.SelectContour(c);
            UpdateFrame(surface);
            return;
        }
        if (c == 0) {
            EraseFrame(surface);
            editor_.ClearContourSelection();
            UpdateFrame(surface);
            state_ = kPressedEmpty;
        } else if (editor_.IsContourSelected(c)) {
            pressedContourSelected_ = true;
            pressedOnContour_ = true;
            state_ = kPressedContour;
        } else {
            pressedContourSelected_ = false;
            EraseFrame(surface);
            editor_.SetContourSelection({static_cast<uint16_t>(c)});
            handleMode_ = kStretchHandles;
            UpdateFrame(surface);
            pressedOnContour_ = true;
            state_ = kPressedContour;
        }
        return;
    }

    const int32_t p = HitPoint(pixel);
    if (shift) {
        if (p == 0) {
            state_ = kPressedEmpty;
            return;
        }
        DrawOverlay(surface);
        if (editor_.IsPointSelected(p))
            editor_.DeselectPoint(p);
        else
            editor_.SelectPoint(p);
        DrawOverlay(surface);
        return;
    }
    if (p == 0) {
        DrawOverlay(surface);
        editor_.ClearPointSelection();
        DrawOverlay(surface);
        state_ = kPressedEmpty;
    } else if (editor_.IsPointSelected(p)) {
        state_ = kPressedPoint;
    } else {
        DrawOverlay(surface);
        editor_.SetPointSelection({static_cast<uint16_t>(p)});
        DrawOverlay(surface);
        state_ = kPressedPoint;
    }
}

// ---------------------------------------------------------------------------
// Move

MouseOutcome EditorMouse::Move(Point pixel, EditorSurface& surface) {
    MouseOutcome outcome;
    // Hover only sets the cursor: guides come before handles, and horizontal guides before
    // vertical ones.
    if (!buttonDown_) {
        // The armed zoom tool keeps its cross.
        cursor_ = state_ == kZoomArmed || state_ == kZoomBand ? EditorCursor::Cross : EditorCursor::Default;
        if (contourMode_)
            if (const int32_t h = HitSelectionHandle(pixel); h != 0) cursor_ = HandleCursor(h, handleMode_);
        if (guides_.Hit(GuideKind::Horizontal, view_, pixel) != 0)
            cursor_ = EditorCursor::VSplit;
        else if (guides_.Hit(GuideKind::Vertical, view_, pixel) != 0)
            cursor_ = EditorCursor::HSplit;
        return outcome;
    }
    if (guideDrag_.Active()) {
        const GuideFeedback feedback = guideDrag_.SurfaceMove(view_, pixel);
        if (feedback.erase)
            EditorPainter::DrawGuideLine(*feedback.erase, EditorPainter::GuideLineStyle::MoveFeedback, surface);
        if (feedback.draw)
            EditorPainter::DrawGuideLine(*feedback.draw, EditorPainter::GuideLineStyle::MoveFeedback, surface);
        return outcome;
    }
    const bool far = Far(pixel);
    switch (state_) {
        case kZoomArmed:
        case kPressedEmpty:
            if (!far) break;
            // Past the drag distance, an armed zoom becomes a zoom band and an empty press becomes
            // a selection band.
            state_ = state_ == kZoomArmed ? kZoomBand : kSelectBand;
            current_ = pixel;
            EditorPainter::DrawRubberBand(press_, current_, surface);
            break;
        case kZoomBand:
        case kSelectBand:
            // The band is drawn again at the old position before current_ moves, then drawn at the
            // new one.
            EditorPainter::DrawRubberBand(press_, current_, surface);
            current_ = pixel;
            EditorPainter::DrawRubberBand(press_, current_, surface);
            break;
        case kPressedContour:
        case kMovingContours: {
            if (state_ == kPressedContour) {
                if (!far) break;
                // The selection frame is not drawn again until the repaint that EndDrag requests.
                EraseFrame(surface);
                state_ = kMovingContours;
            } else {
                const StretchParameters old = ComputeStretch(0);
                EditorPainter::DrawStretchFrame(Rect{old.left, old.top, old.right, old.bottom}, surface);
            }
            cursor_ = EditorCursor::Cross;
            current_ = pixel;
            // The preview uses the offset frame snapped to font units, which is where the release
            // will move the contours.
            const StretchParameters moved = ComputeStretch(0);
            EditorPainter::DrawStretchFrame(Rect{moved.left, moved.top, moved.right, moved.bottom}, surface);
            break;
        }
        case kPressedHandle:
            if (!far) break;
            EraseFrame(surface);
            state_ = kDraggingHandle;
            current_ = pixel;
            DrawHandleFeedback(surface);
            break;
        case kDraggingHandle:
            // In rotate mode this also refreshes the angles that the release uses.
            DrawHandleFeedback(surface);
            current_ = pixel;
            DrawHandleFeedback(surface);
            break;
        case kPressedPoint:
        case kMovingPoints:
            if (state_ == kPressedPoint) {
                if (!far) break;
                // This single overlay call has no matching call at release; the full repaint from
                // EndDrag covers it.
                DrawOverlay(surface);
                state_ = kMovingPoints;
            } else {
                // The drag is passed as press minus current, the opposite of the pointer's
                // movement.
                EditorPainter::DrawShiftedSelectedPoints(editor_.GetFont(), editor_.Glyph(), view_,
                                                         editor_.SelectedPoints(), press_.x - current_.x,
                                                         press_.y - current_.y, surface);
            }
            cursor_ = EditorCursor::Cross;
            current_ = pixel;
            EditorPainter::DrawShiftedSelectedPoints(editor_.GetFont(), editor_.Glyph(), view_,
                                                     editor_.SelectedPoints(), press_.x - current_.x,
                                                     press_.y - current_.y, surface);
            break;
        default:
            break;
    }
    return outcome;
}

// ---------------------------------------------------------------------------
// Release

MouseOutcome EditorMouse::Release(Point pixel, MouseButton button, EditorSurface& surface) {
    MouseOutcome outcome;
    statusText_.clear();
    if (button == MouseButton::Left) ReleaseLeft(pixel, surface, outcome);
    return outcome;
}

void EditorMouse::EndDrag(MouseOutcome& outcome) {
    cursor_ = EditorCursor::Default;
    // The state returns to idle before the command runs, so a refused command still leaves the
    // mouse idle.
    if (SetState(kIdle)) outcome.zoomControlsChanged = true;
    // The outline changes (or the feedback is left over): a full repaint.
    outcome.repaint = true;
}

void EditorMouse::ZoomTo(double zoom, Point release) {
    const double z = std::clamp(zoom, EditorView::kMinZoom, EditorView::kMaxZoom);
    const double old = view_.Zoom();
    // The view centres on the middle of the press and the release point.
    const int32_t x = RoundToInt(((release.x + press_.x) * 0.5 + view_.HPos() - view_.Width() * 0.5) * z / old);
    const int32_t y = RoundToInt(((release.y + press_.y) * 0.5 + view_.VPos() - view_.Height() * 0.5) * z / old);
    view_.SetZoom(z);
    view_.ScrollTo(x, y);
}

void EditorMouse::ReleaseLeft(Point pixel, EditorSurface& surface, MouseOutcome& outcome) {
    // A guide drag that changed a guide asks for a repaint; the state switch below still runs.
    if (guideDrag_.Active() && guideDrag_.SurfaceRelease(guides_, view_, pixel) != GuideRelease::Nothing)
        outcome.repaint = true;
    buttonDown_ = false;

    switch (state_) {
        case kZoomArmed:
        case kZoomBand:
            ReleaseZoom(pixel, surface, outcome);
            break;
        case kSelectBand:
            ReleaseSelectBand(pixel, surface, outcome);
            break;
        case kPressedEmpty:
        case kPressedHandle:
        case kPressedPoint:
            ReleasePress(outcome);
            break;
        case kPressedContour:
            ReleaseContourClick(surface, outcome);
            break;
        case kMovingContours:
            ReleaseContourMove(outcome);
            break;
        case kDraggingHandle:
            ReleaseHandleDrag(outcome);
            break;
        case kMovingPoints:
            ReleasePointMove(outcome);
            break;
        default:
            break;
    }
}

// The zoom tool: a click doubles the zoom, a band of more than 4 pixels each
// way fills the view.
void EditorMouse::ReleaseZoom(Point pixel, EditorSurface& surface, MouseOutcome& outcome) {
    // A click, or a band 4 pixels or less on either axis, doubles the zoom.
    double z = view_.Zoom() * 2.0;
    if (state_ == kZoomBand) {
        EditorPainter::DrawRubberBand(press_, current_, surface);
        const int32_t dx = std::abs(press_.x - pixel.x), dy = std::abs(press_.y - pixel.y);
        const double w = view_.Width(), h = view_.Height();
        // Example: a view 800 by 600 and a band 200 by 100 give 0.25 against 0.167, so the zoom
        // grows by 800 / 200 = 4.
        if (dx > 4 && dy > 4) z = dx / w >= dy / h ? view_.Zoom() * (w / dx) : view_.Zoom() * (h / dy);
    }
    ZoomTo(z, pixel);
    outcome.repaint = true;
    // The zoom tool works once: leaving a zoom state for idle always reports a change of the zoom
    // controls.
    if (SetState(kIdle)) outcome.zoomControlsChanged = true;
}

// The selection band: toggles the contours or points inside it.
void EditorMouse::ReleaseSelectBand(Point pixel, EditorSurface& surface, MouseOutcome& outcome) {
    if (SetState(kIdle)) outcome.zoomControlsChanged = true;
    EditorPainter::DrawRubberBand(press_, current_, surface);
    if (contourMode_) {
        // The band at the last move position is erased before current_ takes the release point.
        current_ = pixel;
        EraseFrame(surface);
        handleMode_ = kStretchHandles;
        SelectContoursInRect(press_, current_);
        UpdateFrame(surface);
    } else {
        DrawOverlay(surface);
        current_ = pixel;
        SelectPointsInRect(press_, current_);
        DrawOverlay(surface);
    }
}

// A press on nothing, a handle or a point that did not become a drag.
void EditorMouse::ReleasePress(MouseOutcome& outcome) {
    if (state_ == kPressedHandle) {
        handle_ = 0;
        cursor_ = EditorCursor::Default;
    }
    if (SetState(kIdle)) outcome.zoomControlsChanged = true;
}

// A click on a contour: on a selected one it switches between stretch
// handles and rotate/skew handles.
void EditorMouse::ReleaseContourClick(EditorSurface& surface, MouseOutcome& outcome) {
    if (SetState(kIdle)) outcome.zoomControlsChanged = true;
    // Only a press on a contour that was already selected switches the handle mode; a contour
    // selected by that same press keeps stretch handles.
    if (pressedOnContour_ && pressedContourSelected_) {
        pressedContourSelected_ = false;
        EraseFrame(surface);
        handleMode_ = handleMode_ == kStretchHandles ? kRotateHandles : kStretchHandles;
        painter_.DrawSelectionFrame(handleMode_, surface);
    }
}

void EditorMouse::ReleaseContourMove(MouseOutcome& outcome) {
    EndDrag(outcome);
    const Rect& frame = painter_.Frame().frame;
    // The snapped frame offset is used rather than the raw pointer delta; at zoom 500, 20 pixels
    // become 20 * 1000 / 500 = 40 units.
    const StretchParameters moved = ComputeStretch(0);
    const double dx = (moved.left - frame.left) * 1000.0 / view_.Zoom();
    const double dy = (moved.top - frame.top) * 1000.0 / view_.Zoom();
    Record(outcome, editor_.MoveSelectedContours(dx, dy), "Move contours");
}

// A handle of the selection frame: stretches, or with rotate/skew handles
// rotates (corners) or skews (sides) the selected contours.
void EditorMouse::ReleaseHandleDrag(MouseOutcome& outcome) {
    EndDrag(outcome);
    const SelectionFrame& frame = painter_.Frame();
    if (handleMode_ == kStretchHandles) {
        Record(outcome, editor_.StretchSelectedContours(ComputeStretch(handle_)), "Stretch contours");
    } else if (handle_ % 2 == 1) {
        const PointF centre = view_.PixelToFont(PointF{double(frame.centre.x), double(frame.centre.y)});
        // The angles come from the last feedback; the command turns by start minus current, the
        // opposite of the displayed turn, about the frame centre in font units.
        Record(outcome, editor_.RotateSelectedContours(startAngle_ - currentAngle_, centre.x, centre.y),
               "Rotate contours");
    } else {
        const Rect& f = frame.frame;
        // A frame without height or width counts as one pixel.
        const double height = f.bottom != f.top ? double(f.bottom) - f.top : 1.0;
        const double width = f.right != f.left ? double(f.right) - f.left : 1.0;
        double kx = 0.0, ky = 0.0, ox = 0.0, oy = 0.0;
        // Each side skews along itself about the opposite side. Example with height 100: dragging
        // the top handle 20 pixels right gives kx = 0.2; the same drag on the bottom handle gives
        // kx = -0.2.
        switch (handle_) {
            case 2:
                kx = (press_.x - current_.x) / -height, oy = f.bottom;
                break;
            case 6:
                kx = (current_.x - press_.x) / -height, oy = f.top;
                break;
            case 4:
                // Example with width 100: dragging the right handle 10 pixels up gives ky = 0.1,
                // and the left handle gives -0.1.
                ky = (current_.y - press_.y) / -width, ox = f.left;
                break;
            case 8:
                ky = (press_.y - current_.y) / -width, ox = f.right;
                break;
            default:
                break;
        }
        const PointF origin = view_.PixelToFont(PointF{ox, oy});
        Record(outcome, editor_.SkewSelectedContours(kx, ky, origin.x, origin.y), "Skew contours");
    }
    handle_ = 0;
}

void EditorMouse::ReleasePointMove(MouseOutcome& outcome) {
    EndDrag(outcome);
    // Points move by the raw, unsnapped delta: at zoom 250, 10 pixels become 40 units.
    const double dx = (current_.x - press_.x) * 1000.0 / view_.Zoom();
    const double dy = (current_.y - press_.y) * 1000.0 / view_.Zoom();
    Record(outcome, editor_.MoveSelectedPoints(dx, dy), "Move points");
}

}  // namespace zel
