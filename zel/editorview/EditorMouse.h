// The glyph editor's mouse on its drawing surface, without any window:
// selecting contours or points by clicking, Shift-clicking and with a rubber
// band; moving contours; stretching, rotating and skewing the selected
// contours with the handles around them; moving points; the zoom tool; and
// which pop-up menu a right click opens. Guide lines come first: a press on
// a guide line belongs to the guide drag and nothing else happens.
//
// The window hands every press, move and release of the drawing surface
// over (pixels of the surface) together with the surface to draw on. During
// a drag only not-xor feedback is drawn (EditorPainter's feedback calls);
// the outline changes once, on release, through one command of the
// OutlineEditor, which opens and closes one named step. The window then
// repaints when the outcome asks for it, shows StatusText() and Cursor(),
// and updates its menus and Cut/Copy items after every release.
//
// The window also marks the rulers (EditorPainter::MarkRulers) before each
// move and shows the mouse position and StatusText() after it.
#pragma once

#include <cstddef>  // before GlyphTypes.h, which uses size_t

#include "EditorPainter.h"
#include "EditorSurface.h"
#include "EditorView.h"
#include "GuideLines.h"
#include "zel/editor/OutlineEditor.h"
#include "common/result/Result.h"
#include "zel/model/GlyphTypes.h"

#include <cstdint>
#include <string>

namespace zel {

enum class MouseButton { Left, Right, Middle };

// The cursor that the drawing surface should show.
enum class EditorCursor {
    Default,
    Cross,
    SizeNWSE,  // top-left / bottom-right
    SizeNESW,  // top-right / bottom-left
    SizeNS,    // vertical arrows
    SizeWE,    // horizontal arrows
    VSplit,    // over a horizontal guide line
    HSplit,    // over a vertical guide line
};

// The pop-up menu that a right click opens at the mouse.
enum class EditorPopup { None, Points, Contours };

// What one mouse event asks of the window.
struct MouseOutcome {
    // Repaint the whole picture (after an outline change, a zoom, a guide
    // move, or a drag whose feedback is left on the surface).
    bool repaint = false;
    // The mouse state left or entered the zoom tool's states: the main
    // window updates its zoom controls (the zoom-in button).
    bool zoomControlsChanged = false;
    // The name of the step that the release recorded; empty when none.
    std::string step;
    // The release's change: made (or none asked for), or why the editor
    // refused it.
    Result<void> change;
    // Right button: the menu to open.
    EditorPopup popup = EditorPopup::None;
};

class EditorMouse {
public:
    // The mouse states.
    static constexpr uint8_t kIdle = 0;
    static constexpr uint8_t kZoomArmed = 1;       // the main window's zoom tool is down
    static constexpr uint8_t kZoomBand = 2;        // zoom rubber band being drawn
    static constexpr uint8_t kSelectBand = 3;      // selection rubber band being drawn
    static constexpr uint8_t kPressedEmpty = 4;    // pressed on empty space
    static constexpr uint8_t kPressedContour = 5;  // pressed on a contour
    static constexpr uint8_t kMovingContours = 6;  // moving the selected contours
    static constexpr uint8_t kPressedHandle = 7;   // pressed on a handle
    static constexpr uint8_t kDraggingHandle = 8;  // stretching, rotating or skewing
    static constexpr uint8_t kPressedPoint = 9;    // pressed on a point
    static constexpr uint8_t kMovingPoints = 10;   // moving the selected points
    // A drag starts once the mouse is this many pixels from the press point
    // in either direction.
    static constexpr int32_t kDragDistance = 5;
    // A point is hit within this many pixels in both directions.
    static constexpr int32_t kPointHitDistance = 3;

    // painter is the one that paints this editor: its Outline() and Frame()
    // of the last repaint are what the hit tests see. guides is the store of
    // the guide lines (the main window's in the program). All must outlive
    // the mouse.
    EditorMouse(OutlineEditor& editor, EditorView& view, EditorPainter& painter, GuideStore& guides);

    // --- The three events ---------------------------------------------------

    // A button went down at pixel; shift: Shift was held (and no other
    // modifier). Left: guide lines first, then, when idle, a handle, a
    // contour or a point (contour or point mode) or empty space. Right: the
    // pop-up menu of the mode. While the zoom tool is armed a press only
    // records its point.
    MouseOutcome Press(Point pixel, MouseButton button, bool shift, EditorSurface& surface);
    // The mouse moved to pixel. With the left button up only the cursor
    // follows what lies under the mouse; with it down (since a left press)
    // a guide drag or the current drag goes on.
    MouseOutcome Move(Point pixel, EditorSurface& surface);
    // A button went up at pixel. Always clears StatusText(). Left: ends the
    // guide drag or the mouse action; a drag records its one step here.
    MouseOutcome Release(Point pixel, MouseButton button, EditorSurface& surface);

    // --- State ----------------------------------------------------------------

    uint8_t State() const { return state_; }
    // Sets the state; the cursor becomes Cross for the zoom states and
    // Default for any other. True when the state changed to a state other
    // than the zoom states: the main window then updates its zoom controls.
    bool SetState(uint8_t state);
    // The main window's zoom-in tool went down.
    void ArmZoomTool() { SetState(kZoomArmed); }
    // Back to idle without touching the cursor (activation of the window).
    void ResetState() { state_ = kIdle; }

    bool ContourMode() const { return contourMode_; }
    // Just the flag: the window clears the selections and repaints.
    void SetContourMode(bool value) { contourMode_ = value; }
    bool ShowAllPoints() const { return showAllPoints_; }
    void SetShowAllPoints(bool value) { showAllPoints_ = value; }
    // kStretchHandles or kRotateHandles: what surrounds the selected
    // contours (the window paints with it).
    int32_t HandleMode() const { return handleMode_; }
    void SetHandleMode(int32_t mode) { handleMode_ = mode; }

    const std::string& StatusText() const { return statusText_; }
    EditorCursor Cursor() const { return cursor_; }
    bool ButtonDown() const { return buttonDown_; }
    Point PressPoint() const { return press_; }
    Point CurrentPoint() const { return current_; }
    // The handle pressed (1..8), 0 for none.
    int32_t Handle() const { return handle_; }
    // The guide drag of this editor; the window routes the rulers' mouse
    // through it as well.
    GuideDrag& Guides() { return guideDrag_; }

    // --- Hit tests and selection (pixels of the surface) ----------------------

    // The handle around the selected contours under pixel: 1 top-left,
    // 2 top, 3 top-right, 4 right, 5 bottom-right, 6 bottom, 7 bottom-left,
    // 8 left; 0 for none or when no contour is selected. Each handle's
    // area excludes its boundary pixels.
    int32_t HitSelectionHandle(Point pixel) const;
    // The innermost contour under pixel (even-odd rule on the polygons of
    // the last repaint), 1-based; 0 for none.
    int32_t HitContour(Point pixel) const;
    // The last point (1-based, over the glyph) whose rounded pixel position
    // is within 3 pixels of pixel in both directions; 0 for none.
    int32_t HitPoint(Point pixel) const;
    // Toggles every contour whose polygon lies wholly inside the rectangle
    // spanned by a and b.
    void SelectContoursInRect(Point a, Point b);
    // Toggles every point within the rectangle spanned by a and b, widened
    // by 3 pixels on every side.
    void SelectPointsInRect(Point a, Point b);

    // The cursor shown over handle h in handle mode mode (Default for 0).
    static EditorCursor HandleCursor(int32_t h, int32_t mode);

    // The stretch of handle h (0: a move of the whole frame) for the drag
    // from the press point to the current point: each factor kept at least
    // 0.01 in size, corners proportional (both take the smaller size, each
    // its own sign), the new frame snapped to whole font units, and the
    // fixed point in font units.
    StretchParameters ComputeStretch(int32_t h) const;

private:
    void EraseFrame(EditorSurface& surface) const;
    void UpdateFrame(EditorSurface& surface);
    void DrawOverlay(EditorSurface& surface) const;
    void DrawHandleFeedback(EditorSurface& surface);
    bool Far(Point pixel) const;
    void PressLeft(Point pixel, bool shift, EditorSurface& surface);
    void ReleaseLeft(Point pixel, EditorSurface& surface, MouseOutcome& outcome);
    // The left button's release, one handler per state it ends.
    void ReleaseZoom(Point pixel, EditorSurface& surface, MouseOutcome& outcome);
    void ReleaseSelectBand(Point pixel, EditorSurface& surface, MouseOutcome& outcome);
    void ReleasePress(MouseOutcome& outcome);
    void ReleaseContourClick(EditorSurface& surface, MouseOutcome& outcome);
    void ReleaseContourMove(MouseOutcome& outcome);
    void ReleaseHandleDrag(MouseOutcome& outcome);
    void ReleasePointMove(MouseOutcome& outcome);
    void ZoomTo(double zoom, Point release);
    void EndDrag(MouseOutcome& outcome);

    OutlineEditor& editor_;
    EditorView& view_;
    EditorPainter& painter_;
    GuideStore& guides_;
    GuideDrag guideDrag_;

    uint8_t state_ = kIdle;
    bool contourMode_ = true;
    bool showAllPoints_ = true;
    int32_t handleMode_ = kStretchHandles;
    bool buttonDown_ = false;
    bool pressedContourSelected_ = false;
    bool pressedOnContour_ = false;
    int32_t handle_ = 0;
    Point press_{0, 0};
    Point current_{0, 0};
    double startAngle_ = 0.0;
    double currentAngle_ = 0.0;
    std::string statusText_;
    EditorCursor cursor_ = EditorCursor::Default;
};

}  // namespace zel
