// The guide lines: dotted construction lines at whole font-unit positions,
// shared by every glyph editor of the program. Horizontal guides are made
// from the horizontal ruler, vertical ones from the vertical ruler; they are
// moved by dragging them on the drawing surface and removed by dragging them
// out of it. Creating an editor empties both lists.
//
// GuideStore is the program-wide list; GuideDrag is one editor's drag state
// with the press/move/release decisions, telling the window which feedback
// lines to draw (EditorPainter::DrawGuideFeedback) and when to repaint.
#pragma once

#include <cstddef>  // before GlyphTypes.h, which uses size_t

#include "EditorView.h"
#include "zel/model/GlyphTypes.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace zel {

enum class GuideKind {
    Horizontal,  // a line of constant font y
    Vertical,    // a line of constant font x
};

class GuideStore {
public:
    // At most this many guides of each kind.
    static constexpr int32_t kMaxGuides = 100;
    // A press within this many pixels of a guide's line hits it.
    static constexpr int32_t kHitDistance = 2;

    // The positions in font units; entry k - 1 is guide number k.
    const std::vector<int32_t>& Guides(GuideKind kind) const;
    int32_t Count(GuideKind kind) const { return static_cast<int32_t>(Guides(kind).size()); }

    // Appends a guide; false (nothing added) when 100 of that kind exist.
    bool Add(GuideKind kind, int32_t value);
    // Guide number index (from 1): its value changes, or it is removed and the
    // guides after it move down one place, keeping their order. Numbers out
    // of range are ignored.
    void Set(GuideKind kind, int32_t index, int32_t value);
    void Remove(GuideKind kind, int32_t index);
    // Empties both lists (every editor's creation does this).
    void Clear();

    // The first guide of that kind whose rounded pixel position is within 2
    // pixels of the pixel position (y for horizontal, x for vertical guides);
    // its number from 1, or 0 for none.
    int32_t Hit(GuideKind kind, const EditorView& view, Point pixel) const;

private:
    std::vector<int32_t> horizontal_;
    std::vector<int32_t> vertical_;
};

// A guide line on the drawing surface: the kind and the pixel (y for a
// horizontal, x for a vertical line).
struct GuideLine {
    GuideKind kind = GuideKind::Horizontal;
    int32_t pixel = 0;
    friend bool operator==(const GuideLine&, const GuideLine&) = default;
};

// What the window draws for one step of a drag: first Erase (the feedback
// line drawn before, drawn again to remove it), then Draw. Feedback from a
// ruler is silver, dash-dot-dot, exclusive-or; feedback of a move is black,
// dash-dot-dot, not-xor (EditorPainter::DrawGuideFeedback).
struct GuideFeedback {
    std::optional<GuideLine> erase;
    std::optional<GuideLine> draw;
};

// What a release did.
enum class GuideRelease {
    Nothing,  // no guide drag was going on
    Added,    // a new guide (the window draws it in copy mode, Added line)
    Refused,  // released outside the surface or the list is full: nothing added
    Moved,    // the guide took the release point's whole font unit; repaint
    Removed,  // dragged out of the surface; repaint
    Ended,    // a hit guide was released without being moved; repaint
};

class GuideDrag {
public:
    // Same values as the editor's ruler-drag state: 0 none, 1 a vertical
    // guide is being made from the vertical ruler, 2 a horizontal one from
    // the horizontal ruler, 3 a guide is being moved.
    static constexpr uint8_t kNone = 0;
    static constexpr uint8_t kFromVerticalRuler = 1;
    static constexpr uint8_t kFromHorizontalRuler = 2;
    static constexpr uint8_t kMoving = 3;
    // A move starts once the mouse is more than this many pixels away from
    // the guide in either direction.
    static constexpr int32_t kMoveThreshold = 3;

    uint8_t RulerDrag() const { return rulerDrag_; }
    // The guides hit by the last press (from 1; 0 for none).
    int32_t HitHorizontal() const { return hitHorizontal_; }
    int32_t HitVertical() const { return hitVertical_; }
    // Where the guide being made or moved is drawn at the moment.
    Point DragPoint() const { return dragPoint_; }
    // True while a guide is being moved or a press hit a guide: the glyph's
    // own mouse handling does not run then.
    bool Active() const { return rulerDrag_ != kNone || hitHorizontal_ != 0 || hitVertical_ != 0; }

    // Making a guide: left button down on a ruler (kind: the guide kind that
    // ruler makes: Horizontal for the horizontal ruler).
    void RulerPress(GuideKind kind);
    // Mouse move over a ruler at pixel (drawing-surface pixels): while a
    // guide is being made, the feedback line moves to the whole font unit.
    GuideFeedback RulerMove(const EditorView& view, Point pixel);
    // Button up: adds the guide at the whole font unit when its pixel lies
    // within 0..W (0..H) and the list has room. *feedback gets the line to
    // erase and, for Added, the line drawn in copy mode.
    GuideRelease RulerRelease(GuideStore& store, const EditorView& view, Point pixel, GuideFeedback* feedback);

    // Button down on the drawing surface: a hit on a horizontal guide (tried
    // first) or a vertical guide. True when a guide was hit; the press then
    // ends there. DragPoint becomes the point of the guide's line next to
    // the press (the press's x on the row of a horizontal guide, its y on the
    // column of a vertical one).
    bool SurfacePress(const GuideStore& store, const EditorView& view, Point pixel);
    // Mouse move with the button down: once the mouse is more than 3 pixels
    // from DragPoint in either direction the move starts and the feedback
    // line follows the whole font unit under the mouse.
    GuideFeedback SurfaceMove(const EditorView& view, Point pixel);
    // Button up: a guide dragged out of the surface (x < 0 or x > W; y for a
    // horizontal guide) is removed, otherwise it takes the release point's
    // whole font unit. Ended when the press hit a guide that never moved.
    GuideRelease SurfaceRelease(GuideStore& store, const EditorView& view, Point pixel);

    // Back to no drag (the editor's creation).
    void Reset();

private:
    uint8_t rulerDrag_ = kNone;
    int32_t hitHorizontal_ = 0;
    int32_t hitVertical_ = 0;
    Point dragPoint_{-1000, -1000};
};

}  // namespace zel
