// The editing state of one glyph editor without any window: the font and
// the glyph number, the editor's own undo history, the contour and point
// selections, and every undoable change of the outline.
//
// The editor keeps no copy of the glyph. Each operation reads the glyph's
// arrays from the font's glyph list into a copy of its own, changes the
// copy, checks it, and only then registers its inverse and hands the arrays
// back (SetGlyphArrays), sets the glyph's box from the points
// (UpdateGlyphBounds) and calls onOutlineChanged. An operation that cannot
// be done changes nothing, records nothing and returns a failure that says
// why (the window shows it).
//
// Numbering: contours and points are numbered from 1; points over the whole
// glyph. Contour c holds the points after the end of contour c - 1 up to its
// own end (the glyph's contour ends are 0-based point indices).
//
// Each operation takes the typed value of its step (StretchStep, ...) and
// is at the same time the undo action that plays such a step back. When it
// runs, it registers its inverse with the history (and the five transforms
// also register themselves as a repeat entry), so the same function serves
// the command, Undo, Redo and Repeat.
//
// The commands (MoveSelectedContours, ...) open one named step of the
// history, call one operation with the current selection and close the
// step; they return true when done, false inside a playback, and a failure
// with the reason when refused, also when nothing is selected for them to
// work on (the window disables them then).
#pragma once

#include "common/bytes/ByteIO.h"
#include "common/result/Result.h"
#include "zel/model/Font.h"
#include "zel/model/UndoHistory.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace zel {

// Stretch: x := (x - ox) * sx + ox; y := (y - oy) * sy + oy. The frame and
// the handle are what the window showed while dragging; the operation uses
// only sx, sy, ox and oy. Neither factor may be 0 (it could not be undone).
struct StretchParameters {
    int32_t left = 0;  // feedback frame, pixels
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    double sx = 1.0;  // scale factors
    double sy = 1.0;
    double ox = 0.0;  // the fixed point, font units
    double oy = 0.0;
    uint8_t handle = 0;  // the handle that was dragged
};

// Skew: when kx is not 0, x := x + (y - oy) * kx; otherwise, when ky is not
// 0, y := y + (x - ox) * ky; never both.
struct SkewParameters {
    double kx = 0.0;
    double ky = 0.0;
    double ox = 0.0;  // font units
    double oy = 0.0;
};

// Rotate about (cx, cy): with dx = x - cx, dy = y - cy,
// x := cos(a) * dx + sin(a) * dy + cx; y := cos(a) * dy - sin(a) * dx + cy.
// A positive angle turns clockwise as the glyph is seen (font y upwards).
struct RotateParameters {
    double angle = 0.0;  // radians
    double cx = 0.0;     // font units
    double cy = 0.0;
};

// Move: x := x + dx; y := y - dy. dy counts downwards, as screen y does.
struct OutlineOffset {
    double dx = 0.0;  // font units
    double dy = 0.0;
};

// The tag that opens a "ZEL Glyph Contours" block.
inline constexpr int32_t kContoursBlockTag = 100;

// A contour block taken apart and checked on its own, before any glyph is
// touched: tag 100, units per em 16 to 16384, N >= 0, the running counts
// strictly rising, the block long enough for its points, every point on or
// off the curve with finite coordinates. Bytes after the points are ignored.
struct ContoursBlockContent {
    int32_t unitsPerEm = 0;
    std::vector<uint16_t> running;  // per contour, points of it and all before
    std::vector<GlyphPoint> points;
    size_t size = 0;  // 12 + 2N + 20P
};

// Why ParseContoursBlock refused a block.
struct ContoursBlockRefusal {
    bool wrongTag = false;  // shorter than a tag, or a tag other than 100
    std::string text;
};

// The content of a contour block, or why the block was refused.
Result<ContoursBlockContent, ContoursBlockRefusal> ParseContoursBlock(std::span<const uint8_t> block);
// The contour block that holds content (its size is not used).
std::vector<uint8_t> EncodeContoursBlock(const ContoursBlockContent& content);

// The typed values of the outline's undoable steps: each operation of
// OutlineEditor takes one, and its undo and repeat entries hold one.
// Contour and point numbers are 1-based.

// A transform of contours.
template <class Parameters>
struct TransformStep {
    Parameters parameters;
    std::vector<uint16_t> contours;
};
using StretchStep = TransformStep<StretchParameters>;
using SkewStep = TransformStep<SkewParameters>;
using RotateStep = TransformStep<RotateParameters>;
using MoveContoursStep = TransformStep<OutlineOffset>;

struct MovePointsStep {
    OutlineOffset offset;
    std::vector<uint16_t> points;
};

struct ContourDirectionStep {
    std::vector<uint16_t> contours;
};

// N new points: per point the existing point after which it goes (0:
// before the first point), ascending and counted before any of the N is
// inserted; optionally per point its place (empty: none); its record.
struct InsertPointsStep {
    std::vector<uint16_t> after;
    std::vector<uint16_t> places;
    std::vector<GlyphPoint> records;
};

struct DeletePointsStep {
    std::vector<uint16_t> points;
};

struct OnCurveStep {
    std::vector<uint16_t> points;
    bool onCurve = true;
};

// The value that was set and the old flag of each listed point.
struct OnCurveRestoreStep {
    std::vector<uint16_t> points;
    bool onCurve = true;
    std::vector<uint8_t> oldFlags;
};

struct InsertContoursStep {
    ContoursBlockContent contours;
};

struct DeleteContoursStep {
    std::vector<uint16_t> contours;
};

// The angle of the way from p1 to p2 in pixel coordinates (y downwards),
// measured from the downward direction towards the right, between -pi/2 and
// 3 pi/2: 0 when the points coincide, pi/2 straight right, 3 pi/2 straight
// left, pi straight up.
double AngleBetweenPoints(Point p1, Point p2);

class OutlineEditor {
public:
    // Edits the glyph of font, which must be simple whenever an operation
    // runs. The font must outlive the editor.
    OutlineEditor(Font& font, GlyphNumber glyph);
    ~OutlineEditor();
    OutlineEditor(const OutlineEditor&) = delete;
    OutlineEditor& operator=(const OutlineEditor&) = delete;

    Font& GetFont() const { return font_; }
    GlyphNumber Glyph() const { return glyph_; }
    // Follows a renumbering of the glyph list (Font::onGlyphNumbersMoved):
    // the same glyph under its new number. Selections and history stay.
    void SetGlyph(GlyphNumber glyph) { glyph_ = glyph; }

    // The editor's own history (its steps never merge): the window builds its
    // Undo, Redo and Repeat captions from it.
    UndoHistory& History() { return undo_; }
    const UndoHistory& History() const { return undo_; }

    // Called after every change of the outline, also during undo, redo and
    // repeat (the window repaints there).
    std::function<void()> onOutlineChanged;

    // ---------------------------------------------------------------------
    // The outline, read-only

    int32_t ContourCount() const;
    int32_t PointCount() const;
    // The glyph's live arrays (valid until the next change).
    const GlyphArrays& Arrays() const;
    // First and last point (1-based) of contour c (1-based).
    std::pair<int32_t, int32_t> ContourPoints(int32_t c) const;
    // The contour (1-based) that holds point p (1-based); 0 when none does.
    int32_t ContourOfPoint(int32_t p) const;

    // Sets the glyph's box from its points: xMin, yMin, xMax, yMax are the
    // smallest and largest RoundHalfEven(x) and RoundHalfEven(y); all 0 for
    // a glyph without points. Every operation calls it.
    void UpdateGlyphBounds();

    // ---------------------------------------------------------------------
    // Selections: 1-based, ascending, no duplicates

    const std::vector<uint16_t>& SelectedContours() const { return selectedContours_; }
    const std::vector<uint16_t>& SelectedPoints() const { return selectedPoints_; }
    bool IsContourSelected(int32_t n) const;
    bool IsPointSelected(int32_t n) const;
    // Insert n at its place; nothing when n is already selected or not a
    // number 1..65535.
    void SelectContour(int32_t n);
    void SelectPoint(int32_t n);
    // Remove n; nothing when it is not selected.
    void DeselectContour(int32_t n);
    void DeselectPoint(int32_t n);
    void ClearContourSelection() { selectedContours_.clear(); }
    void ClearPointSelection() { selectedPoints_.clear(); }
    // Exactly these (sorted, duplicates dropped).
    void SetContourSelection(std::vector<uint16_t> contours);
    void SetPointSelection(std::vector<uint16_t> points);

    // ---------------------------------------------------------------------
    // Commands: one named step each, on the current selection. True when
    // done; a failure with the reason when refused (nothing changed, not
    // even the redo or repeat lists). The contour commands are refused
    // without a selected contour, the point commands without a selected
    // point ("... is refused: no contour is selected.").
    // Opening a step drops the redo steps and the repeat entries. Inside a
    // playback of this history they do nothing and return false.

    Result<bool> MoveSelectedContours(double dx, double dy);                           // "Move contours"; dy downwards
    Result<bool> StretchSelectedContours(double sx, double sy, double ox, double oy);  // "Stretch contours"
    Result<bool> StretchSelectedContours(const StretchParameters& parameters);         // the same, frame kept
    Result<bool> RotateSelectedContours(double angle, double cx, double cy);           // "Rotate contours"; radians
    Result<bool> SkewSelectedContours(double kx, double ky, double ox, double oy);     // "Skew contours"
    Result<bool> MoveSelectedPoints(double dx, double dy);                             // "Move points"; dy downwards
    Result<bool> ReverseSelectedContours();                                            // "Change direction"
    Result<bool> SetSelectedPointsOnCurve(bool onCurve);                               // "On curve" / "Off curve"
    // "Add points": a midpoint after every selected point, between it and
    // its successor on the closed contour, with the selected point's flag;
    // afterwards exactly the new points are selected.
    Result<bool> InsertPointsAfterSelected();
    // "Delete points". A contour that loses all its points is removed in
    // the same step.
    Result<bool> DeleteSelectedPoints();
    // "Delete contours".
    Result<bool> DeleteContoursCommand();
    // "New contour": appends the default contour (the contour block stored
    // as resource data in NewContourShapeData: a square 960 units wide in a
    // 2048-unit em), scaled to the font, and selects it.
    Result<bool> NewContour();
    // The same with the contour block of the given stored resource data;
    // unreadable data is refused as a block of no contours.
    Result<bool> NewContour(common::ByteView storedShape);
    // "Cut contours": the selected contours as a contour block, then deleted
    // in one step; a failure when refused, empty during a playback.
    Result<std::vector<uint8_t>> CutSelectedContours();
    // The same, with the block handed to publish first: the contours are
    // deleted only when publish took it (returned true; false otherwise).
    // Nothing is published when the deletion would be refused.
    Result<bool> CutSelectedContours(const std::function<bool(const std::vector<uint8_t>&)>& publish);
    // Appends the contours of a contour block as one step ("Paste contours",
    // or "Drag Sample" for a dropped sample glyph) and selects them. A block
    // that ParseContoursBlock refuses, or whose contours the glyph cannot
    // take, changes nothing, opens no step and is refused.
    Result<bool> PasteContours(std::span<const uint8_t> block, std::string_view stepName = "Paste contours");

    // Undo, Redo and Repeat of the editor's history. A playback the outline
    // cannot take (it has been changed so that a step no longer fits) is
    // rolled back and refused. False when there is nothing to play back.
    Result<bool> Undo();
    Result<bool> Redo();
    Result<bool> Repeat();

private:
    // ---------------------------------------------------------------------
    // The operations, each also the undo action that plays it back. A
    // refused operation changes nothing and returns why; the command or
    // playback that ran it reports it. Contour and point numbers are 1-based.

    // Registers itself with 1/sx, 1/sy for undo and itself unchanged for
    // repeat; selects exactly these contours.
    Result<void> StretchContours(const StretchStep& step);
    // Registers itself with -dx, -dy for undo and itself for repeat; the
    // point selection is not touched.
    Result<void> MovePoints(const MovePointsStep& step);
    // New point k ends up as point after[k] + k. Without places a new point
    // joins the first contour whose last point is not before after[k] (the
    // last contour when none is), so a point after a contour's last point
    // becomes that contour's new last point. A place c (1-based, in the
    // contour numbering afterwards) puts it into contour c instead;
    // c | 0x8000 also creates contour c, which holds only new points.
    // Registers DeletePoints with the new points' numbers; selects exactly
    // the new points. Nothing at all happens without points.
    Result<void> InsertPoints(const InsertPointsStep& step);
    // Registers RestorePointsOnCurve with the old flags; selects exactly
    // these points.
    Result<void> SetPointsOnCurve(const OnCurveStep& step);
    // Registers SetPointsOnCurve with the value that was set; selects
    // exactly these points.
    Result<void> RestorePointsOnCurve(const OnCurveRestoreStep& step);
    // Contours left without points are removed. Registers InsertPoints with
    // the saved records and their places, so that undo puts every point
    // back into its own contour (re-creating removed contours). Clears the
    // point selection (and the contour selection when contours were
    // removed).
    Result<void> DeletePoints(const DeletePointsStep& step);
    // Undo with -kx, -ky; repeat; selects exactly these contours.
    Result<void> SkewContours(const SkewStep& step);
    // Undo with the angle negated; repeat; selects exactly these contours.
    Result<void> RotateContours(const RotateStep& step);
    // Undo with -dx, -dy; repeat; selects exactly these contours.
    Result<void> MoveContours(const MoveContoursStep& step);
    // Every listed contour runs backwards, its first point included;
    // registers itself; selects exactly these contours.
    Result<void> ChangeContourDirection(const ContourDirectionStep& step);
    // Appends the contours (as ReadContoursBlock does) and registers
    // DeleteContours with their numbers.
    Result<void> InsertContoursBlock(const InsertContoursStep& step);
    // Makes the contours the contour selection and calls
    // DeleteSelectedContours.
    Result<void> DeleteContours(const DeleteContoursStep& step);

    // Deletes the selected contours and registers their restore
    // (InsertContoursBlock with a contour block of them); clears both
    // selections. Undoing it appends the contours after all others, in
    // selection order, and selects them.
    Result<void> DeleteSelectedContours();

public:
    // ---------------------------------------------------------------------
    // The contour block "ZEL Glyph Contours" (little-endian, no padding):
    // tag 100 (int32), the source font's units per em (int32), N (int32),
    // per contour the running point count (uint16: points of this and all
    // earlier contours of the block), then the 20-byte point records.

    // The selected contours, in selection order, with head's unitsPerEm.
    // Fails, saying why, when no contour is selected, the glyph is no longer
    // simple or a selected contour is not in it.
    Result<std::vector<uint8_t>> WriteContoursBlock() const;
    // Clears the contour selection, appends the block's contours after all
    // others (points scaled by this font's units per em over the block's
    // when they differ, without rounding) and selects exactly them. Returns
    // the bytes read: 0 when the tag is not 100 (nothing else changes); a
    // failure when the block is damaged or the result would not fit a glyph.
    // Registers nothing.
    Result<size_t> ReadContoursBlock(std::span<const uint8_t> block);

private:
    template <class Step>
    using Operation = Result<void> (OutlineEditor::*)(const Step&);

    // Runs operation as the named step: first as a check that changes and
    // records nothing, then, when it passes, for real inside the step.
    // before, when given, runs after the check and before the step opens;
    // when it returns false nothing is done.
    Result<bool> RunCommand(std::string_view stepName, const std::function<Result<void>()>& operation,
                            const std::function<bool()>& before = {});

    // Refused, saying why, when a command finds nothing selected to work on
    // (what: the command's doing; kind: "contour" or "point"); passes
    // inside a playback, where the command does nothing.
    Result<void> SomethingSelected(const std::vector<uint16_t>& selection, const char* what, const char* kind) const;

    // Shared parts of the operations.
    // The glyph's arrays; refused when the glyph is no longer simple.
    Result<GlyphArrays> CopyArrays() const;
    void Commit(GlyphArrays&& arrays);
    template <class Parameters>
    Result<void> TransformContours(Operation<TransformStep<Parameters>> self, const char* what,
                                   const TransformStep<Parameters>& step, const Parameters& inverse,
                                   const std::function<void(GlyphPoint&)>& transform);
    // recordDelete: registers DeleteContours with the new contours.
    Result<void> AppendContent(const ContoursBlockContent& content, bool recordDelete);
    Result<void> RemoveContours(const std::vector<uint16_t>& contours);
    Result<ContoursBlockContent> ContoursContent(const std::vector<uint16_t>& contours) const;

    Font& font_;
    GlyphNumber glyph_;
    UndoHistory undo_;
    std::vector<uint16_t> selectedContours_;
    std::vector<uint16_t> selectedPoints_;
    // While set, operations stop after their checks: nothing is recorded or
    // changed.
    bool checkOnly_ = false;
};

}  // namespace zel
