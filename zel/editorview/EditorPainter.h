// Painting the glyph editor through EditorSurface: the filled glyph with the
// silver bands beyond the font-unit range, the two rulers, the dotted grid,
// the metric lines and points (point mode), the frame and handles around the
// selected contours (contour mode), the guide lines, and the feedback shapes
// that the mouse handlers draw and erase while the user drags.
//
// Repaint does the whole picture; the other calls are its steps and the
// feedback that the window draws between repaints. The overlays (points,
// frame, handles, feedback, ruler markers) are drawn not-xor, so the same
// call twice removes what the first one drew.
//
// The painter keeps what lives between repaints: the rasteriser of the last
// fill (the window's hit tests read Outline()), the selection frame and the
// mouse marker of the rulers.
//
// A repaint draws only what may have changed. When the view (size, zoom,
// scroll positions) and the grid are as at the last repaint on the same
// surface, and the surface can tell what was drawn on it since
// (EditorSurface::TakeDrawn), only those rectangles get their white and
// grid dots back before the glyph, overlays and guides are drawn; the
// rulers are drawn only when their view or colours changed or something was
// drawn on them (a mouse marker). The picture is the same as a repaint from
// white would make.
#pragma once

#include <cstddef>  // before GlyphTypes.h, which uses size_t

#include "EditorSurface.h"
#include "EditorView.h"
#include "GuideLines.h"
#include "RulerLayout.h"
#include "zel/model/GlyphTypes.h"
#include "zel/model/OutlineRasterizer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zel {

class Font;

// Colours of the rulers that come from the system (button face and grey
// text); the window passes its palette's.
struct RulerColors {
    uint32_t face = 0xF0F0F0;
    uint32_t marker = 0x6D6D6D;
};

// The frame around the selected contours in pixels and its centre, and the
// drawing copies, clamped so that the not-xor drawing never meets huge
// coordinates: every value at least -2W - 1, x at most 3W + 1, y at most
// 3H + 1.
struct SelectionFrame {
    Rect frame{123456, 123456, -123456, -123456};
    Point centre{0, 0};
    Rect drawFrame{123456, 123456, -123456, -123456};
    Point drawCentre{0, 0};
    // False when no contour (with a polygon) is selected: nothing is drawn.
    bool visible = false;
};

// The handle modes around the selected contours.
inline constexpr int32_t kStretchHandles = 1;
inline constexpr int32_t kRotateHandles = 2;

// What a full repaint draws, besides the glyph.
struct EditorPaintState {
    bool contourMode = true;
    bool showAllPoints = true;
    int32_t handleMode = kStretchHandles;
    // The main window's grid setting: size 1, 2, 5 or 10 shown, 0 or
    // negative hidden.
    int32_t gridSetting = -2;
    // 1-based, ascending, no duplicates.
    const std::vector<uint16_t>* selectedContours = nullptr;
    const std::vector<uint16_t>* selectedPoints = nullptr;
    // Whether the guide lines are drawn (set by every editor's creation).
    bool drawGuides = true;
    const GuideStore* guides = nullptr;  // nullptr: none drawn
    RulerColors colors;
};

class EditorPainter {
public:
    EditorPainter();
    ~EditorPainter();
    EditorPainter(const EditorPainter&) = delete;
    EditorPainter& operator=(const EditorPainter&) = delete;

    // The whole picture: surface (W x H of the view) becomes white, the
    // rulers are drawn into their own surfaces (horizontal W x 18 above the
    // drawing surface, vertical 18 x H to its left; either may be nullptr),
    // then grid, glyph fill, the frame (contour mode) or the point overlay
    // (point mode), and the guide lines. Returns the outline's bounds in
    // font units (left = xMin, top = yMin, right = xMax, bottom = yMax;
    // all 0 for a glyph without points), which the window writes into the
    // glyph header. The window applies the view's scroll ranges first.
    Rect Repaint(const Font& font, GlyphNumber glyph, const EditorView& view, const EditorPaintState& state,
                 EditorSurface& surface, EditorSurface* horizontalRuler, EditorSurface* verticalRuler);

    // --- The steps ---------------------------------------------------------

    // Rebuilds Outline() for glyph (clip rectangle (-1, -1, W + 1, H + 1),
    // offsets W div 2 - hpos and H div 2 - vpos, scale Zoom / 1000), fills
    // the silver bands beyond the font-unit range -16384..16383 where they
    // are in view, then the polygons (black, silver outline). A glyph that
    // is not simple adds nothing. Returns Outline().fontBounds.
    Rect FillGlyph(const Font& font, GlyphNumber glyph, const EditorView& view, EditorSurface& surface);
    // The rasteriser of the last fill (empty before the first).
    const EditorRasterizer& Outline() const { return *outline_; }

    // Both rulers (either may be nullptr); forgets the mouse marker.
    void DrawRulers(const EditorView& view, EditorSurface* horizontalRuler, EditorSurface* verticalRuler,
                    const RulerColors& colors);
    // The grid dots in silver for a positive grid setting.
    static void DrawGrid(const EditorView& view, int32_t gridSetting, EditorSurface& surface);

    // Point mode: the two metric lines (at the origin and at the advance
    // width, over the surface's whole height) and every point in
    // view: on-curve squares, off-curve circles when showAllPoints; selected
    // points grey. Not-xor. Nothing unless the glyph is simple.
    static void DrawPointOverlay(const Font& font, GlyphNumber glyph, const EditorView& view,
                                 const std::vector<uint16_t>& selectedPoints, bool showAllPoints,
                                 EditorSurface& surface);
    // The selected points as selected points, (dx, dy) pixels away from their
    // place (drag feedback). Twice with the same arguments erases.
    static void DrawShiftedSelectedPoints(const Font& font, GlyphNumber glyph, const EditorView& view,
                                          const std::vector<uint16_t>& selectedPoints, int32_t dx, int32_t dy,
                                          EditorSurface& surface);

    // Contour mode: the frame from the union of the pixel rectangles of the
    // selected contours in Outline() (contours without a polygon do not
    // count), kept as Frame(), then drawn with handleMode.
    const SelectionFrame& UpdateSelectionFrame(const EditorView& view, const std::vector<uint16_t>& selectedContours,
                                               int32_t handleMode, EditorSurface& surface);
    // The frame of the last UpdateSelectionFrame, drawn with mode 1 (dashed
    // rectangle and eight stretch handles) or 2 (corner arcs and side bars).
    // Nothing when the frame is not Visible.
    void DrawSelectionFrame(int32_t mode, EditorSurface& surface) const;
    const SelectionFrame& Frame() const { return frame_; }
    // Computes the frame without drawing (for tests and for the window's
    // handle hit tests after an outline change).
    static SelectionFrame ComputeSelectionFrame(const EditorRasterizer& outline, const EditorView& view,
                                                const std::vector<uint16_t>& selectedContours);
    static void DrawSelectionFrame(const SelectionFrame& frame, int32_t mode, EditorSurface& surface);

    // --- Feedback while dragging (pen black, dashed, not-xor, no fill) -----

    // The rectangle from the press point to the current point.
    static void DrawRubberBand(Point press, Point current, EditorSurface& surface);
    // rect in order, x kept within -5..W + 5 and y within -5..H + 5.
    static void DrawStretchFrame(const Rect& rect, EditorSurface& surface);
    // The parallelogram of a skew by handle 2 (top edge, by -dx), 6 (bottom,
    // -dx), 4 (right, -dy) or 8 (left, -dy); returns the status text
    // "skewing: " plus the negated shift with one decimal (at most 40
    // characters).
    static std::string DrawSkewFeedback(int32_t handle, const Rect& rect, double dx, double dy, EditorSurface& surface);
    // rect turned by angle (radians) about centre.
    static void DrawRotateFeedback(const Rect& rect, Point centre, double angle, EditorSurface& surface);

    // --- Rulers' mouse markers ----------------------------------------------

    // Removes the old markers and draws new ones at (x, y) (drawing-surface
    // pixels): a dotted not-xor line at x on the horizontal ruler when
    // 0 <= x <= W, at y on the vertical ruler when 0 <= y <= H.
    void MarkRulers(Point pixel, const EditorView& view, EditorSurface* horizontalRuler, EditorSurface* verticalRuler,
                    const RulerColors& colors);
    Point RulerMarker() const { return rulerMarker_; }

    // --- Guide lines -------------------------------------------------------

    // All guide lines in view: silver, dash-dot-dot, copy mode.
    static void DrawGuides(const GuideStore& guides, const EditorView& view, EditorSurface& surface);
    // One line of a guide drag: kind and pixel of line; fromRuler: silver
    // exclusive-or (making a guide), else black not-xor (moving one);
    // copyMode: the silver line of a guide just added.
    enum class GuideLineStyle { RulerFeedback, MoveFeedback, Added };
    static void DrawGuideLine(const GuideLine& line, GuideLineStyle style, EditorSurface& surface);

private:
    // What the white ground with its grid dots and the rulers depend on.
    struct ViewKey {
        int32_t width = -1, height = -1;
        double zoom = 0.0;
        int32_t hPos = 0, vPos = 0, offsetX = 0, offsetY = 0;
        friend bool operator==(const ViewKey&, const ViewKey&) = default;
    };
    struct GroundKey {
        ViewKey view;
        int32_t surfaceWidth = -1, surfaceHeight = -1;
        int32_t gridSetting = 0;
        friend bool operator==(const GroundKey&, const GroundKey&) = default;
    };
    struct RulerKey {
        ViewKey view;
        RulerColors colors;
        const EditorSurface* horizontal = nullptr;
        const EditorSurface* vertical = nullptr;
        friend bool operator==(const RulerKey& a, const RulerKey& b) {
            return a.view == b.view && a.colors.face == b.colors.face && a.colors.marker == b.colors.marker &&
                   a.horizontal == b.horizontal && a.vertical == b.vertical;
        }
    };
    static ViewKey KeyOf(const EditorView& view);
    // White and the grid dots within rect (the dots from gridXs_ and gridYs_).
    void RestoreGround(const Rect& rect, EditorSurface& surface);
    // The rulers, unless they still show this view untouched.
    void UpdateRulers(const EditorView& view, EditorSurface* horizontalRuler, EditorSurface* verticalRuler,
                      const RulerColors& colors);

    std::unique_ptr<EditorRasterizer> outline_;
    SelectionFrame frame_;
    Point rulerMarker_{-1000, -1000};
    // The ground of the last repaint: its surface (nullptr: none yet), what
    // it was drawn for, and the columns and rows of its grid dots.
    const EditorSurface* groundSurface_ = nullptr;
    GroundKey ground_;
    std::vector<int32_t> gridXs_, gridYs_;
    // RestoreGround's lists, kept for their room.
    std::vector<int32_t> dotXs_;
    std::vector<Point> dots_;
    // The rulers of the last repaint (both surfaces nullptr: none yet).
    bool rulersKnown_ = false;
    RulerKey rulers_;
};

}  // namespace zel
