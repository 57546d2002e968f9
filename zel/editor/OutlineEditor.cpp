/*
 * Edits the outline of one simple glyph in a font. Each operation copies the glyph's point and
 * contour arrays, changes and checks the copy, and commits it, which recomputes the bounds and
 * notifies onOutlineChanged. Public commands check the selection, pack it into a step and call
 * RunCommand, which runs the operation once with checkOnly_ set and only then opens a history step
 * and runs it for real. Operations register their inverse, and transforms and point moves also
 * register a repeat, so history playback calls the same members. Selections are sorted 1-based
 * numbers, and contours travel between glyphs as tagged little-endian blocks.
 */
#include "OutlineEditor.h"

#include "NewContourShape.h"
#include "zel/model/GlyphSelectionBlock.h"
#include "zel/model/ResourceData.h"
#include "zel/model/TrueTypeValues.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <numbers>
#include <utility>

using common::ByteView;
using common::ByteWriter;

namespace zel {

namespace {

constexpr size_t kMaxPoints = 0xFFFF;
constexpr size_t kMaxContours = 0x7FFF;
// The units-per-em limits are taken from HeadTable, so a contour block's units per em are held to
// the same range as the head table's.
constexpr int32_t kMinUnitsPerEm = HeadTable::kMinUnitsPerEm;
constexpr int32_t kMaxUnitsPerEm = HeadTable::kMaxUnitsPerEm;
// In a place of InsertPoints: the contour is created by the insertion.
constexpr uint16_t kNewContour = 0x8000;

// Sorting then erasing adjacent duplicates turns {3, 1, 3} into {1, 3}, so a step that lists a
// number twice acts on it once.
std::vector<uint16_t> SortedUnique(std::vector<uint16_t> numbers) {
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

// Up to ten significant digits keep refusal messages short, so 1e20 prints as 1e+20 rather than a
// long run of digits.
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

// 0-based index of the first point of contour c (0-based).
size_t FirstPoint(const GlyphArrays& a, size_t c) { return c == 0 ? 0 : size_t(a.endPts[c - 1]) + 1; }

// The 0-based contour that holds the 0-based point index i.
size_t ContourHolding(const GlyphArrays& a, size_t i) {
    // lower_bound finds the first contour whose last index is not below i. With endPts {3, 7},
    // index 5 gives contour 1. An index past the last end gives endPts.size(), which callers clamp
    // or test.
    return size_t(std::lower_bound(a.endPts.begin(), a.endPts.end(), i) - a.endPts.begin());
}

// Refused unless every number lies in 1..limit.
Result<void> CheckNumbers(const std::vector<uint16_t>& numbers, size_t limit, const char* what, const char* kind) {
    // The numbers are 1-based, so 0 is refused as well as anything past the count; an empty list
    // passes.
    for (uint16_t n : numbers)
        if (n < 1 || n > limit)
            return Fail(std::string(what) + " is refused: the glyph has no " + kind + " " + std::to_string(n) +
                        " (it has " + std::to_string(limit) + ").");
    return {};
}

// Refused unless the glyph writer can store the arrays: at most 65535
// points and 32767 contours, every coordinate within -32768..32767 after
// rounding half to even, and so every step between two points.
Result<void> CheckFits(const GlyphArrays& a, const char* what) {
    const std::string refused = std::string(what) + " is refused: ";
    if (a.points.size() > kMaxPoints)
        return Fail(refused + "the glyph would have " + std::to_string(a.points.size()) +
                    " points; it can hold at most 65535.");
    if (a.endPts.size() > kMaxContours)
        return Fail(refused + "the glyph would have " + std::to_string(a.endPts.size()) +
                    " contours; it can hold at most 32767.");
    // Steps are measured between rounded coordinates, and the first point is checked only against
    // the coordinate range.
    int32_t previousX = 0;
    int32_t previousY = 0;
    for (size_t i = 0; i < a.points.size(); ++i) {
        const GlyphPoint& p = a.points[i];
        const double x = RoundHalfEven(p.x);
        const double y = RoundHalfEven(p.y);
        // The test is written as a negated range so that a NaN coordinate, which fails every
        // comparison, is refused too.
        if (!(x >= -32768 && x <= 32767 && y >= -32768 && y <= 32767))
            return Fail(refused + "point " + std::to_string(i + 1) + " would lie at (" + Number(p.x) + ", " +
                        Number(p.y) + "), outside the coordinates -32768 to 32767 that a glyph can hold.");
        const auto ix = static_cast<int32_t>(x);
        const auto iy = static_cast<int32_t>(y);
        // Each axis is checked on its own: x at -20000 and then 20000 lie 40000 apart and are
        // refused even though each point is in range.
        if (i > 0 && (std::abs(ix - previousX) > 32767 || std::abs(iy - previousY) > 32767))
            return Fail(refused + "points " + std::to_string(i) + " and " + std::to_string(i + 1) +
                        " would lie more than 32767 units apart, which a glyph cannot store.");
        previousX = ix;
        previousY = iy;
    }
    return {};
}

// Any NaN or infinity refuses the operation before it can spread into the points.
Result<void> CheckFinite(std::initializer_list<double> values, const char* what) {
    for (double v : values)
        if (!std::isfinite(v)) return Fail(std::string(what) + " is refused: its parameters are not numbers.");
    return {};
}

// Sets checkOnly for the lifetime of the guard.
class CheckOnlyGuard {
public:
    // Sets the flag on construction and clears it on destruction, also when the dry run throws.
    // The destructor writes false rather than the earlier value, so a guard must not be opened
    // while the flag is already set; DeleteContours returns early in that case.
    explicit CheckOnlyGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~CheckOnlyGuard() { flag_ = false; }
    CheckOnlyGuard(const CheckOnlyGuard&) = delete;
    CheckOnlyGuard& operator=(const CheckOnlyGuard&) = delete;

private:
    bool& flag_;
};

}  // namespace

namespace {

// The faults a contour block's content can have, each empty when there is
// none: its units per em, its running counts, its points.
std::string UnitsPerEmFault(const ContoursBlockContent& content) {
    // A units per em outside the head table's limits is refused; AppendContent later divides the
    // font's units per em by this value.
    if (content.unitsPerEm >= kMinUnitsPerEm && content.unitsPerEm <= kMaxUnitsPerEm) return {};
    return "the contour block's units per em (" + std::to_string(content.unitsPerEm) + ") lie outside 16 to 16384.";
}

std::string RunningFault(const ContoursBlockContent& content) {
    const std::vector<uint16_t>& running = content.running;
    for (size_t k = 0; k < running.size(); ++k)
        if (running[k] <= (k == 0 ? 0 : running[k - 1]))
            return "contour " + std::to_string(k + 1) + " of the contour block has no points.";
    return {};
}

std::string PointsFault(const ContoursBlockContent& content) {
    for (size_t i = 0; i < content.points.size(); ++i) {
        const GlyphPoint& p = content.points[i];
        // The on-curve flag must be exactly 0 or 1.
        if (p.onCurve > 1)
            return "point " + std::to_string(i + 1) + " of the contour block is neither on nor off the curve.";
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return "point " + std::to_string(i + 1) + " of the contour block has no finite coordinates.";
    }
    return {};
}

}  // namespace

// Reads a block laid out as a 32-bit tag, units per em and contour count, then one 16-bit running
// total per contour, then the point records, all little-endian. Only a short or wrong tag sets
// wrongTag, which tells ReadContoursBlock the data hold no block at all; every other refusal means
// a damaged block.
Result<ContoursBlockContent, ContoursBlockRefusal> ParseContoursBlock(std::span<const uint8_t> block) {
    const auto refuse = [](std::string text) { return ContoursBlockRefusal{false, std::move(text)}; };
    const ByteView data(block.data(), block.size());
    if (block.size() < 4 || int32_t(data.U32LE(0)) != kContoursBlockTag)
        return ContoursBlockRefusal{true, "the data are no contour block."};
    if (block.size() < 12) return refuse("the contour block is shorter than its header.");
    ContoursBlockContent content;
    content.unitsPerEm = static_cast<int32_t>(data.U32LE(4));
    const auto count = static_cast<int32_t>(data.U32LE(8));
    if (std::string why = UnitsPerEmFault(content); !why.empty()) return refuse(std::move(why));
    // The count is bounded by the bytes left for its running totals before anything is sized: a
    // 20-byte block allows at most 4 contours, and a count that reads as negative from the
    // unsigned field is refused.
    if (count < 0 || size_t(count) > (block.size() - 12) / 2)
        return refuse("the contour block is too short for its " + std::to_string(count) + " contours.");
    const size_t n = size_t(count);
    content.running.resize(n);
    for (size_t k = 0; k < n; ++k) content.running[k] = data.U16LE(12 + 2 * k);
    if (std::string why = RunningFault(content); !why.empty()) return refuse(std::move(why));
    // The last running total is the point count; no contours means no points.
    const size_t total = n == 0 ? 0 : content.running.back();
    // size is the number of bytes the block takes. Bytes after it are allowed and left to the
    // caller, which ReadContoursBlock reports through this value.
    content.size = 12 + 2 * n + kGlyphPointRecordSize * total;
    if (block.size() < content.size) return refuse("the contour block is cut short.");
    content.points.reserve(total);
    // Point records start right after the running table, at 12 + 2n bytes.
    for (size_t i = 0; i < total; ++i)
        content.points.push_back(ReadGlyphPointRecord(data, 12 + 2 * n + i * kGlyphPointRecordSize));
    if (std::string why = PointsFault(content); !why.empty()) return refuse(std::move(why));
    return content;
}

// Writes the layout ParseContoursBlock reads, with the count taken from running.size(). The
// content is not checked here.
std::vector<uint8_t> EncodeContoursBlock(const ContoursBlockContent& content) {
    std::vector<uint8_t> block;
    block.reserve(12 + 2 * content.running.size() + kGlyphPointRecordSize * content.points.size());
    ByteWriter w(block);
    w.U32LE(uint32_t(kContoursBlockTag));
    w.U32LE(uint32_t(content.unitsPerEm));
    w.U32LE(uint32_t(content.running.size()));
    for (uint16_t running : content.running) w.U16LE(running);
    for (const GlyphPoint& p : content.points) AppendGlyphPointRecord(block, p);
    return block;
}

// Gives the direction from p1 to p2 in radians, measured clockwise from the positive y axis toward
// positive x. (0,0) to (1,1) gives pi/4, to (1,-1) gives atan(-1) + pi = 3pi/4, and to (-1,1)
// gives -pi/4, so results lie above -pi/2 and up to 3pi/2. Equal points give 0.
double AngleBetweenPoints(Point p1, Point p2) {
    const double dx = double(p2.x) - double(p1.x);
    const double dy = double(p2.y) - double(p1.y);
    if (dx == 0 && dy == 0) return 0.0;
    // Horizontal steps avoid the division by zero: pi/2 to the right, 3pi/2 to the left.
    if (dy == 0) return dx > 0 ? 1.5707963267948966 : 4.71238898038469;
    const double angle = std::atan(dx / dy);
    return dy < 0 ? angle + std::numbers::pi : angle;
}

// Holds a reference to the font, which must outlive the editor.
OutlineEditor::OutlineEditor(Font& font, GlyphNumber glyph) : font_(font), glyph_(glyph) {}

OutlineEditor::~OutlineEditor() = default;

// ---------------------------------------------------------------------------
// The outline

const GlyphArrays& OutlineEditor::Arrays() const {
    // Throws when the font has no glyph list. The readers below call it directly and so can throw,
    // while CopyArrays checks first and returns a failure instead.
    if (!font_.Glyf()) throw std::out_of_range("The font has no glyph list.");
    return static_cast<const GlyfTable&>(*font_.Glyf()).GetGlyphArrays(glyph_);
}

int32_t OutlineEditor::ContourCount() const { return static_cast<int32_t>(Arrays().endPts.size()); }

int32_t OutlineEditor::PointCount() const { return static_cast<int32_t>(Arrays().points.size()); }

std::pair<int32_t, int32_t> OutlineEditor::ContourPoints(int32_t c) const {
    const GlyphArrays& a = Arrays();
    if (c < 1 || size_t(c) > a.endPts.size()) return {0, 0};
    // Returns the 1-based first and last point numbers of 1-based contour c, or {0, 0} when there
    // is no such contour. With endPts {3, 7}, contour 2 gives {5, 8}.
    return {static_cast<int32_t>(FirstPoint(a, size_t(c - 1))) + 1, int32_t(a.endPts[size_t(c - 1)]) + 1};
}

int32_t OutlineEditor::ContourOfPoint(int32_t p) const {
    const GlyphArrays& a = Arrays();
    if (p < 1 || size_t(p) > a.points.size()) return 0;
    const size_t c = ContourHolding(a, size_t(p - 1));
    // Returns 0 for a point number out of range and for a point past the last contour's end.
    return c < a.endPts.size() ? static_cast<int32_t>(c + 1) : 0;
}

void OutlineEditor::UpdateGlyphBounds() {
    // Only simple glyphs get bounds computed here; other kinds keep their header.
    if (!font_.Glyf() || font_.Glyf()->GetGlyphKind(glyph_) != GlyphKind::Simple) return;
    GlyphHeader header;
    font_.Glyf()->GetGlyphHeader(glyph_, header);
    // An outline without points gets all-zero bounds.
    header.xMin = header.yMin = header.xMax = header.yMax = 0.0;
    const std::vector<GlyphPoint>& points = Arrays().points;
    for (size_t i = 0; i < points.size(); ++i) {
        // Bounds come from the rounded coordinates, not the raw doubles.
        const double x = RoundHalfEven(points[i].x);
        const double y = RoundHalfEven(points[i].y);
        if (i == 0) {
            header.xMin = header.xMax = x;
            header.yMin = header.yMax = y;
            continue;
        }
        header.xMin = std::min(header.xMin, x);
        header.xMax = std::max(header.xMax, x);
        header.yMin = std::min(header.yMin, y);
        header.yMax = std::max(header.yMax, y);
    }
    font_.SetGlyphHeader(glyph_, header);
}

// Returns a copy the caller may change freely. It refuses instead of throwing when the glyph list
// is gone or the glyph is not simple.
Result<GlyphArrays> OutlineEditor::CopyArrays() const {
    if (!font_.Glyf() || font_.Glyf()->GetGlyphKind(glyph_) != GlyphKind::Simple)
        return Fail("Glyph " + font_.GlyphLabel(glyph_) +
                    " is no longer a simple glyph; its outline cannot be edited.");
    return Arrays();
}

// Every operation writes the outline through here: store it, recompute the bounds from the new
// points, then notify.
void OutlineEditor::Commit(GlyphArrays&& arrays) {
    font_.SetGlyphOutline(glyph_, std::move(arrays));
    UpdateGlyphBounds();
    if (onOutlineChanged) onOutlineChanged();
}

// ---------------------------------------------------------------------------
// Selections

namespace {

// Selections are sorted 16-bit lists of 1-based numbers, so lookup is a binary search; numbers
// outside 1 to 65535 are never in a list.
bool Contains(const std::vector<uint16_t>& list, int32_t n) {
    return n >= 1 && n <= 0xFFFF && std::binary_search(list.begin(), list.end(), static_cast<uint16_t>(n));
}

void Insert(std::vector<uint16_t>& list, int32_t n) {
    if (n < 1 || n > 0xFFFF) return;
    const auto at = std::lower_bound(list.begin(), list.end(), static_cast<uint16_t>(n));
    // Inserting at the lower bound keeps the list sorted and free of duplicates.
    if (at == list.end() || *at != n) list.insert(at, static_cast<uint16_t>(n));
}

void Remove(std::vector<uint16_t>& list, int32_t n) {
    if (n < 1 || n > 0xFFFF) return;
    const auto at = std::lower_bound(list.begin(), list.end(), static_cast<uint16_t>(n));
    // A number that is not in the list is ignored.
    if (at != list.end() && *at == n) list.erase(at);
}

}  // namespace

bool OutlineEditor::IsContourSelected(int32_t n) const { return Contains(selectedContours_, n); }
bool OutlineEditor::IsPointSelected(int32_t n) const { return Contains(selectedPoints_, n); }
void OutlineEditor::SelectContour(int32_t n) { Insert(selectedContours_, n); }
void OutlineEditor::SelectPoint(int32_t n) { Insert(selectedPoints_, n); }
void OutlineEditor::DeselectContour(int32_t n) { Remove(selectedContours_, n); }
void OutlineEditor::DeselectPoint(int32_t n) { Remove(selectedPoints_, n); }

// After sorting and deduplicating, at most one 0 is left, and it sits at the front to be dropped.
// Numbers beyond the outline are kept and are refused only when an operation checks them.
void OutlineEditor::SetContourSelection(std::vector<uint16_t> contours) {
    selectedContours_ = SortedUnique(std::move(contours));
    if (!selectedContours_.empty() && selectedContours_.front() == 0)
        selectedContours_.erase(selectedContours_.begin());
}

void OutlineEditor::SetPointSelection(std::vector<uint16_t> points) {
    selectedPoints_ = SortedUnique(std::move(points));
    if (!selectedPoints_.empty() && selectedPoints_.front() == 0) selectedPoints_.erase(selectedPoints_.begin());
}

// ---------------------------------------------------------------------------
// Recording and commands

Result<bool> OutlineEditor::RunCommand(std::string_view stepName, const std::function<Result<void>()>& operation,
                                       const std::function<bool()>& before) {
    // While the history replays steps it calls the operations directly, so a command issued then
    // does nothing and reports false.
    if (undo_.PlayingBack()) return false;
    // A refused operation must leave the history as it was: opening the
    // step would already drop the redo steps and the repeat entries.
    {
        CheckOnlyGuard guard(checkOnly_);
        if (const Result<void> checked = operation(); !checked) return checked.failure();
    }
    // before runs only after the dry run has passed. When it returns false, as when a cut's
    // publish fails, the command stops with no history step.
    if (before && !before()) return false;
    // The scope closes the step also when the operation throws.
    auto step = undo_.Update(stepName);
    // The operation runs a second time for real and must meet the same checks as in the dry run.
    // The steps that the lambdas capture by reference are still alive here.
    if (const Result<void> done = operation(); !done) return done.failure();
    return true;
}

Result<void> OutlineEditor::SomethingSelected(const std::vector<uint16_t>& selection, const char* what,
                                              const char* kind) const {
    // Skipped during playback, where the recorded step, not the current selection, decides what
    // changes.
    if (!selection.empty() || undo_.PlayingBack()) return {};
    return Fail(std::string(what) + " is refused: no " + kind + " is selected.");
}

// A playback the outline cannot take is rolled back by the history, which
// returns the refusal of the operation that found it.
Result<bool> OutlineEditor::Undo() { return undo_.Undo(); }
Result<bool> OutlineEditor::Redo() { return undo_.Redo(); }
// Repeat replays the entries that transforms and point moves record with their own parameters.
Result<bool> OutlineEditor::Repeat() { return undo_.Repeat(); }

Result<bool> OutlineEditor::MoveSelectedContours(double dx, double dy) {
    if (Result<void> selected = SomethingSelected(selectedContours_, "Moving the contours", "contour"); !selected)
        return selected.failure();
    // The step copies the current selection, so later selection changes do not alter what is
    // recorded.
    const MoveContoursStep step{{dx, dy}, selectedContours_};
    return RunCommand("Move contours", [&] { return MoveContours(step); });
}

Result<bool> OutlineEditor::StretchSelectedContours(double sx, double sy, double ox, double oy) {
    // Packs the four numbers into the parameter struct the recorded step stores.
    StretchParameters parameters;
    parameters.sx = sx;
    parameters.sy = sy;
    parameters.ox = ox;
    parameters.oy = oy;
    return StretchSelectedContours(parameters);
}

Result<bool> OutlineEditor::StretchSelectedContours(const StretchParameters& parameters) {
    if (Result<void> selected = SomethingSelected(selectedContours_, "Stretching the contours", "contour"); !selected)
        return selected.failure();
    const StretchStep step{parameters, selectedContours_};
    return RunCommand("Stretch contours", [&] { return StretchContours(step); });
}

Result<bool> OutlineEditor::RotateSelectedContours(double angle, double cx, double cy) {
    if (Result<void> selected = SomethingSelected(selectedContours_, "Rotating the contours", "contour"); !selected)
        return selected.failure();
    const RotateStep step{{angle, cx, cy}, selectedContours_};
    return RunCommand("Rotate contours", [&] { return RotateContours(step); });
}

Result<bool> OutlineEditor::SkewSelectedContours(double kx, double ky, double ox, double oy) {
    if (Result<void> selected = SomethingSelected(selectedContours_, "Skewing the contours", "contour"); !selected)
        return selected.failure();
    const SkewStep step{{kx, ky, ox, oy}, selectedContours_};
    return RunCommand("Skew contours", [&] { return SkewContours(step); });
}

Result<bool> OutlineEditor::MoveSelectedPoints(double dx, double dy) {
    if (Result<void> selected = SomethingSelected(selectedPoints_, "Moving the points", "point"); !selected)
        return selected.failure();
    const MovePointsStep step{{dx, dy}, selectedPoints_};
    return RunCommand("Move points", [&] { return MovePoints(step); });
}

Result<bool> OutlineEditor::ReverseSelectedContours() {
    if (Result<void> selected = SomethingSelected(selectedContours_, "Changing the direction", "contour"); !selected)
        return selected.failure();
    const ContourDirectionStep step{selectedContours_};
    return RunCommand("Change direction", [&] { return ChangeContourDirection(step); });
}

Result<bool> OutlineEditor::SetSelectedPointsOnCurve(bool onCurve) {
    if (Result<void> selected = SomethingSelected(selectedPoints_, "Setting the points on or off the curve", "point");
        !selected)
        return selected.failure();
    const OnCurveStep step{selectedPoints_, onCurve};
    return RunCommand(onCurve ? "On curve" : "Off curve", [&] { return SetPointsOnCurve(step); });
}

Result<bool> OutlineEditor::InsertPointsAfterSelected() {
    if (Result<void> selected = SomethingSelected(selectedPoints_, "Adding points", "point"); !selected)
        return selected.failure();
    // Each selected point gets one new point after it, halfway to the next point of its contour.
    // The last point pairs with the contour's first, so selecting point 4 of a contour 1 to 4
    // places the new point midway between 4 and 1.
    const std::vector<uint16_t> after = selectedPoints_;
    // Empty only during playback, where SomethingSelected lets an empty selection through.
    if (after.empty()) return false;
    const Result<GlyphArrays> copied = CopyArrays();
    if (!copied) return copied.failure();
    const GlyphArrays& a = *copied;
    if (const Result<void> checked = CheckNumbers(after, a.points.size(), "Adding points", "point"); !checked)
        return checked.failure();
    std::vector<GlyphPoint> records;
    for (uint16_t n : after) {
        const size_t i = size_t(n) - 1;
        // The clamp keeps c within the contours; CheckNumbers has already limited the numbers to
        // existing points.
        const size_t c = std::min(ContourHolding(a, i), a.endPts.size() - 1);
        const size_t next = i == a.endPts[c] ? FirstPoint(a, c) : i + 1;
        GlyphPoint p;
        // The new point takes the on-curve flag of the point it follows.
        p.onCurve = a.points[i].onCurve;
        p.x = (a.points[i].x + a.points[next].x) * 0.5;
        p.y = (a.points[i].y + a.points[next].y) * 0.5;
        records.push_back(p);
    }
    // Without places, every new point joins the contour of the point it follows.
    const InsertPointsStep step{after, {}, std::move(records)};
    return RunCommand("Add points", [&] { return InsertPoints(step); });
}

Result<bool> OutlineEditor::DeleteSelectedPoints() {
    if (Result<void> selected = SomethingSelected(selectedPoints_, "Deleting the points", "point"); !selected)
        return selected.failure();
    // Empty only during playback, which then reports no change.
    if (selectedPoints_.empty()) return false;
    const DeletePointsStep step{selectedPoints_};
    return RunCommand("Delete points", [&] { return DeletePoints(step); });
}

Result<bool> OutlineEditor::DeleteContoursCommand() {
    if (Result<void> selected = SomethingSelected(selectedContours_, "Deleting the contours", "contour"); !selected)
        return selected.failure();
    // The lambda reads selectedContours_ when it runs, not a copy, so both runs in RunCommand see
    // the same selection.
    return RunCommand("Delete contours", [&] { return DeleteSelectedContours(); });
}

Result<bool> OutlineEditor::NewContour() { return NewContour(NewContourShapeData()); }

Result<bool> OutlineEditor::NewContour(common::ByteView storedShape) {
    // The shape is pasted like any block, so its points are scaled from its units per em to the
    // font's.
    const std::vector<uint8_t> block = ReadResourcePayload(storedShape.data(), storedShape.size());
    return PasteContours(block, "New contour");
}

Result<std::vector<uint8_t>> OutlineEditor::CutSelectedContours() {
    std::vector<uint8_t> taken;
    // Captures the block instead of publishing it. An empty vector means nothing was cut; a
    // failure carries the refusal.
    const Result<bool> cut = CutSelectedContours([&](const std::vector<uint8_t>& block) {
        taken = block;
        return true;
    });
    if (!cut) return cut.failure();
    if (!*cut) return std::vector<uint8_t>{};
    return taken;
}

Result<bool> OutlineEditor::CutSelectedContours(const std::function<bool(const std::vector<uint8_t>&)>& publish) {
    if (Result<void> selected = SomethingSelected(selectedContours_, "Cutting the contours", "contour"); !selected)
        return selected.failure();
    // Checked before the block is written, so playback publishes nothing.
    if (undo_.PlayingBack()) return false;
    // The block is written from the selection before anything changes, and publish runs only after
    // the dry run of the deletion has passed.
    const Result<std::vector<uint8_t>> block = WriteContoursBlock();
    if (!block) return block.failure();
    return RunCommand(
        "Cut contours", [&] { return DeleteSelectedContours(); }, [&] { return publish(*block); });
}

Result<bool> OutlineEditor::PasteContours(std::span<const uint8_t> block, std::string_view stepName) {
    if (undo_.PlayingBack()) return false;
    const Result<ContoursBlockContent, ContoursBlockRefusal> parsed = ParseContoursBlock(block);
    // A wrong tag and a damaged block both refuse here; only ReadContoursBlock treats a wrong tag
    // as no block.
    if (!parsed) return Fail("Inserting the contours is refused: " + parsed.error());
    const InsertContoursStep step{*parsed};
    return RunCommand(stepName, [&] { return InsertContoursBlock(step); });
}

// ---------------------------------------------------------------------------
// Transforms

template <class Parameters>
Result<void> OutlineEditor::TransformContours(Operation<TransformStep<Parameters>> self, const char* what,
                                              const TransformStep<Parameters>& step, const Parameters& inverse,
                                              const std::function<void(GlyphPoint&)>& transform) {
    // Sorted and deduplicated, so a contour listed twice is transformed once.
    const std::vector<uint16_t> contours = SortedUnique(step.contours);
    Result<GlyphArrays> copied = CopyArrays();
    if (!copied) return copied.failure();
    GlyphArrays& arrays = *copied;
    if (Result<void> checked = CheckNumbers(contours, arrays.endPts.size(), what, "contour"); !checked) return checked;
    for (uint16_t c : contours)
        for (size_t i = FirstPoint(arrays, c - 1u); i <= arrays.endPts[c - 1u]; ++i) transform(arrays.points[i]);
    if (Result<void> fits = CheckFits(arrays, what); !fits) return fits;
    // The dry run stops here, having checked everything the real run will meet.
    if (checkOnly_) return {};

    // The repeat entry keeps the original parameters and the undo entry the inverse, both with the
    // sorted contours.
    undo_.AddRepeat(this, self, TransformStep<Parameters>{step.parameters, contours});
    undo_.AddUndo(this, self, TransformStep<Parameters>{inverse, contours});
    // The transformed contours become the selection, so the next command acts on them.
    selectedContours_ = contours;
    Commit(std::move(arrays));
    return {};
}

Result<void> OutlineEditor::StretchContours(const StretchStep& step) {
    const char* what = "Stretching the contours";
    const StretchParameters& p = step.parameters;
    // A zero scale collapses the points and has no inverse. Tiny factors are caught next through
    // their reciprocals: sx = 1e-320 gives 1/sx = inf.
    if (p.sx == 0 || p.sy == 0) return Fail(std::string(what) + " is refused: a scale factor of 0 cannot be undone.");
    if (Result<void> finite = CheckFinite({p.sx, p.sy, p.ox, p.oy, 1.0 / p.sx, 1.0 / p.sy}, what); !finite)
        return finite;
    // The inverse scales by the reciprocals about the same origin: with sx 2 and ox 100, x 150
    // goes to 200, and 0.5 brings it back to (200 - 100) * 0.5 + 100 = 150.
    StretchParameters inverse = p;
    inverse.sx = 1.0 / p.sx;
    inverse.sy = 1.0 / p.sy;
    return TransformContours(&OutlineEditor::StretchContours, what, step, inverse, [&p](GlyphPoint& q) {
        q.x = (q.x - p.ox) * p.sx + p.ox;
        q.y = (q.y - p.oy) * p.sy + p.oy;
    });
}

Result<void> OutlineEditor::SkewContours(const SkewStep& step) {
    const char* what = "Skewing the contours";
    const SkewParameters& p = step.parameters;
    if (Result<void> finite = CheckFinite({p.kx, p.ky, p.ox, p.oy}, what); !finite) return finite;
    SkewParameters inverse = p;
    inverse.kx = -p.kx;
    inverse.ky = -p.ky;
    return TransformContours(&OutlineEditor::SkewContours, what, step, inverse, [&p](GlyphPoint& q) {
        // Only one axis is skewed per step, kx when it is non-zero and otherwise ky, so negating
        // both gives the exact inverse. With kx 0.5 and oy 0, the point (10, 20) moves to (20,
        // 20).
        if (p.kx != 0)
            q.x = q.x + (q.y - p.oy) * p.kx;
        else if (p.ky != 0)
            q.y = q.y + (q.x - p.ox) * p.ky;
    });
}

Result<void> OutlineEditor::RotateContours(const RotateStep& step) {
    const char* what = "Rotating the contours";
    const RotateParameters& p = step.parameters;
    if (Result<void> finite = CheckFinite({p.angle, p.cx, p.cy}, what); !finite) return finite;
    RotateParameters inverse = p;
    inverse.angle = -p.angle;
    // cos and sin are computed once for all points; the lambda captures them by reference.
    const double c = std::cos(p.angle);
    const double s = std::sin(p.angle);
    return TransformContours(&OutlineEditor::RotateContours, what, step, inverse, [&](GlyphPoint& q) {
        const double dx = q.x - p.cx;
        const double dy = q.y - p.cy;
        // With this formula a positive angle turns points clockwise in y-up coordinates: (1, 0)
        // turned about the origin by pi/2 goes to (0, -1).
        q.x = c * dx + s * dy + p.cx;
        q.y = c * dy - s * dx + p.cy;
    });
}

Result<void> OutlineEditor::MoveContours(const MoveContoursStep& step) {
    const char* what = "Moving the contours";
    const OutlineOffset& p = step.parameters;
    if (Result<void> finite = CheckFinite({p.dx, p.dy}, what); !finite) return finite;
    const OutlineOffset inverse{-p.dx, -p.dy};
    return TransformContours(&OutlineEditor::MoveContours, what, step, inverse, [&p](GlyphPoint& q) {
        q.x = q.x + p.dx;
        // dx is added to x and dy is subtracted from y, so a positive dy lowers y. MovePoints
        // applies the offset the same way.
        q.y = q.y - p.dy;
    });
}

Result<void> OutlineEditor::MovePoints(const MovePointsStep& step) {
    const char* what = "Moving the points";
    const OutlineOffset& p = step.offset;
    if (Result<void> finite = CheckFinite({p.dx, p.dy}, what); !finite) return finite;
    // Sorted and deduplicated, so a point listed twice moves once.
    const std::vector<uint16_t> points = SortedUnique(step.points);
    Result<GlyphArrays> copied = CopyArrays();
    if (!copied) return copied.failure();
    GlyphArrays& arrays = *copied;
    if (Result<void> checked = CheckNumbers(points, arrays.points.size(), what, "point"); !checked) return checked;
    for (uint16_t n : points) {
        GlyphPoint& q = arrays.points[n - 1u];
        q.x = q.x + p.dx;
        q.y = q.y - p.dy;
    }
    if (Result<void> fits = CheckFits(arrays, what); !fits) return fits;
    if (checkOnly_) return {};

    // Records a repeat and an inverse as the transforms do, but leaves the point selection as it
    // is.
    undo_.AddRepeat(this, &OutlineEditor::MovePoints, MovePointsStep{p, points});
    undo_.AddUndo(this, &OutlineEditor::MovePoints, MovePointsStep{{-p.dx, -p.dy}, points});
    Commit(std::move(arrays));
    return {};
}

Result<void> OutlineEditor::ChangeContourDirection(const ContourDirectionStep& step) {
    const char* what = "Changing the direction";
    const std::vector<uint16_t> contours = SortedUnique(step.contours);
    Result<GlyphArrays> copied = CopyArrays();
    if (!copied) return copied.failure();
    GlyphArrays& arrays = *copied;
    if (Result<void> checked = CheckNumbers(contours, arrays.endPts.size(), what, "contour"); !checked) return checked;
    for (uint16_t c : contours) {
        const size_t first = FirstPoint(arrays, c - 1u);
        const size_t last = arrays.endPts[c - 1u];
        // Swap i with first + last - i for i up to first + (last - first) / 2
        // (integer division truncates), the first point included.
        for (size_t i = first; i <= first + (last - first) / 2; ++i) {
            // j mirrors i about the middle of the contour. With first 4 and last 7 the loop swaps
            // 4 with 7 and 5 with 6, and i < j skips the middle point of an odd-sized contour.
            const size_t j = first + last - i;
            if (i < j) std::swap(arrays.points[i], arrays.points[j]);
        }
    }
    if (Result<void> fits = CheckFits(arrays, what); !fits) return fits;
    if (checkOnly_) return {};

    // Reversing is its own inverse, so the undo entry is the same step; no repeat entry is
    // recorded.
    undo_.AddUndo(this, &OutlineEditor::ChangeContourDirection, ContourDirectionStep{contours});
    selectedContours_ = contours;
    Commit(std::move(arrays));
    return {};
}

// ---------------------------------------------------------------------------
// Points: insert, delete, on curve

Result<void> OutlineEditor::InsertPoints(const InsertPointsStep& step) {
    const char* what = "Inserting the points";
    const std::vector<uint16_t>& after = step.after;
    const size_t n = after.size();
    // An empty step does nothing, even in the dry run.
    if (n == 0) return {};
    // Mismatched lengths can only come from a malformed step, so they throw instead of refusing.
    if (step.records.size() != n || (!step.places.empty() && step.places.size() != n))
        throw std::invalid_argument("Point insertions without a record or a place for each point");
    // A place of 0 means the new point joins the contour of the point it follows.
    std::vector<uint16_t> places(n, 0);
    if (!step.places.empty()) places = step.places;
    const std::vector<GlyphPoint>& records = step.records;

    const Result<GlyphArrays> copied = CopyArrays();
    if (!copied) return copied.failure();
    const GlyphArrays& old = *copied;
    const size_t oldPoints = old.points.size();
    const size_t oldContours = old.endPts.size();
    const std::string refused = std::string(what) + " is refused: ";
    if (oldPoints + n > kMaxPoints)
        return Fail(refused + "the glyph would have " + std::to_string(oldPoints + n) +
                    " points; it can hold at most 65535.");
    for (size_t k = 0; k < n; ++k) {
        // after holds 1-based numbers of old points, with 0 meaning before the first point. They
        // must not decrease; InsertPointsAfterSelected takes them from the sorted selection and
        // DeletePoints from sorted numbers.
        if (after[k] > oldPoints)
            return Fail(refused + "the glyph has no point " + std::to_string(after[k]) + " (it has " +
                        std::to_string(oldPoints) + ").");
        if (k > 0 && after[k] < after[k - 1]) throw std::invalid_argument("Point insertions are not in order");
    }

    // The contours created by the insertion, in the numbering afterwards.
    std::vector<bool> created;
    // A place with the kNewContour bit names, in its low 15 bits, the 1-based number the created
    // contour will have; several points may name the same one.
    for (uint16_t place : places)
        if (place & kNewContour) {
            const size_t c = place & ~kNewContour;
            if (c == 0) throw std::invalid_argument("A new contour without a number");
            if (created.size() < c) created.resize(c, false);
            created[c - 1] = true;
        }
    const size_t newContours = size_t(std::count(created.begin(), created.end(), true));
    const size_t contours = oldContours + newContours;
    // created is widened to the final contour count. A created number beyond it, such as contour 5
    // in an outline that will have 3, cannot be placed and is refused.
    created.resize(std::max(created.size(), contours), false);
    if (created.size() > contours)
        return Fail(refused + "the glyph has no contour " + std::to_string(created.size()) + ".");
    // Each old contour's number afterwards (0-based).
    std::vector<size_t> renumbered;
    // Old contours take the numbers that created ones leave free, in order: when contour 1 of 0 to
    // 2 is created, old contours 0 and 1 become 0 and 2.
    for (size_t c = 0; c < contours; ++c)
        if (!created[c]) renumbered.push_back(c);

    // The contour (0-based, numbering afterwards) of every new point.
    std::vector<size_t> contourOf(n);
    for (size_t k = 0; k < n; ++k) {
        if (places[k] != 0) {
            // An explicit place names the 1-based contour in the numbering afterwards, with the
            // kNewContour bit masked off.
            contourOf[k] = size_t(places[k] & ~kNewContour) - 1;
            if (contourOf[k] >= contours)
                return Fail(refused + "the glyph has no contour " + std::to_string(contourOf[k] + 1) + ".");
            continue;
        }
        if (oldContours == 0) return Fail(refused + "the glyph has no contour to take them.");
        // The first contour whose last point is not before after[k].
        const size_t c = after[k] == 0 ? 0 : std::min(ContourHolding(old, after[k] - 1u), oldContours - 1);
        contourOf[k] = renumbered[c];
    }

    // Sizes and ends of the contours afterwards.
    std::vector<size_t> sizes(contours, 0);
    // Old contours keep their sizes under their new numbers; the new points are then counted into
    // theirs.
    for (size_t c = 0; c < oldContours; ++c) sizes[renumbered[c]] = size_t(old.endPts[c]) + 1 - FirstPoint(old, c);
    for (size_t k = 0; k < n; ++k) ++sizes[contourOf[k]];
    GlyphArrays arrays;
    arrays.instructions = old.instructions;
    size_t end = 0;
    // The ends follow from the running sum of the sizes, so a created contour holds exactly the
    // points whose places name it.
    for (size_t c = 0; c < contours; ++c) {
        end += sizes[c];
        arrays.endPts.push_back(static_cast<uint16_t>(end - 1));
    }

    // New point k lands at 0-based index after[k] + k; the old points fill
    // the other places in their order.
    std::vector<uint16_t> inserted(n);
    arrays.points.reserve(oldPoints + n);
    size_t next = 0;
    for (size_t k = 0; k < n; ++k) {
        while (next < after[k]) arrays.points.push_back(old.points[next++]);
        const size_t at = arrays.points.size();
        const size_t c = contourOf[k];
        // Each new point must land inside its contour's range; a step whose places disagree with
        // the outline's contours is refused here.
        if (at < FirstPoint(arrays, c) || at > arrays.endPts[c])
            return Fail(refused + "the outline no longer has the contours the points belong to.");
        arrays.points.push_back(records[k]);
        // The new points' 1-based numbers feed both the undo and the new selection.
        inserted[k] = static_cast<uint16_t>(at + 1);
    }
    while (next < oldPoints) arrays.points.push_back(old.points[next++]);
    if (Result<void> fits = CheckFits(arrays, what); !fits) return fits;
    if (checkOnly_) return {};

    // The undo deletes exactly the inserted points, and that deletion gives back the places needed
    // to recreate emptied contours.
    undo_.AddUndo(this, &OutlineEditor::DeletePoints, DeletePointsStep{inserted});
    selectedPoints_ = inserted;
    // Created contours shift later old contours up, so the contour selection is mapped through
    // renumbered and numbers past the old count are dropped.
    if (newContours > 0) {
        std::vector<uint16_t> contourSelection;
        for (uint16_t c : selectedContours_)
            if (c <= oldContours) contourSelection.push_back(static_cast<uint16_t>(renumbered[c - 1u] + 1));
        selectedContours_ = std::move(contourSelection);
    }
    Commit(std::move(arrays));
    return {};
}

Result<void> OutlineEditor::DeletePoints(const DeletePointsStep& step) {
    const char* what = "Deleting the points";
    // An empty step does nothing, even in the dry run.
    if (step.points.empty()) return {};
    const std::vector<uint16_t> points = SortedUnique(step.points);
    const Result<GlyphArrays> copied = CopyArrays();
    if (!copied) return copied.failure();
    const GlyphArrays& old = *copied;
    if (Result<void> checked = CheckNumbers(points, old.points.size(), what, "point"); !checked) return checked;
    const size_t n = points.size();
    const size_t oldContours = old.endPts.size();

    // Per deleted point: its record, the point it comes back after and its
    // own contour (created again when it loses all its points).
    std::vector<GlyphPoint> records;
    std::vector<uint16_t> after(n);
    std::vector<uint16_t> places(n);
    std::vector<size_t> removed(oldContours, 0);
    std::vector<bool> deleted(old.points.size(), false);
    for (size_t k = 0; k < n; ++k) {
        const size_t i = points[k] - 1u;
        const size_t c = ContourHolding(old, i);
        records.push_back(old.points[i]);
        // after is the number of the point each deleted point follows once the earlier ones are
        // back: deleting 3 and 5 gives after {2, 3}, and reinsertion puts them at numbers 3 and
        // then 3 + 1 + 1 = 5.
        after[k] = static_cast<uint16_t>(points[k] - k - 1);
        // Places use the old 1-based contour numbers, which are also the numbers after the undo
        // restores them.
        places[k] = static_cast<uint16_t>(c + 1);
        ++removed[c];
        deleted[i] = true;
    }
    std::vector<bool> emptied(oldContours, false);
    for (size_t k = 0; k < n; ++k) {
        const size_t c = places[k] - 1u;
        // A contour that loses every point is dropped, and its points get the kNewContour bit so
        // the undo recreates it at its old number.
        if (removed[c] == size_t(old.endPts[c]) + 1 - FirstPoint(old, c)) {
            emptied[c] = true;
            places[k] |= kNewContour;
        }
    }

    GlyphArrays arrays;
    arrays.instructions = old.instructions;
    for (size_t i = 0; i < old.points.size(); ++i)
        if (!deleted[i]) arrays.points.push_back(old.points[i]);
    // gone counts the points removed up to and including contour c, so each kept end moves down by
    // it: endPts {3, 7} with point 2 deleted become {2, 6}.
    size_t gone = 0;
    std::vector<uint16_t> renumbered(oldContours, 0);  // 1-based afterwards, 0 when removed
    for (size_t c = 0; c < oldContours; ++c) {
        gone += removed[c];
        if (emptied[c]) continue;
        arrays.endPts.push_back(static_cast<uint16_t>(old.endPts[c] - gone));
        renumbered[c] = static_cast<uint16_t>(arrays.endPts.size());
    }
    if (Result<void> fits = CheckFits(arrays, what); !fits) return fits;
    if (checkOnly_) return {};

    undo_.AddUndo(this, &OutlineEditor::InsertPoints,
                  InsertPointsStep{std::move(after), std::move(places), std::move(records)});
    // Point numbers shift after a deletion, so the point selection is cleared. Contour numbers
    // change only when a contour was emptied.
    selectedPoints_.clear();
    if (arrays.endPts.size() != oldContours) {
        std::vector<uint16_t> contourSelection;
        for (uint16_t c : selectedContours_)
            if (c <= oldContours && renumbered[c - 1u] != 0) contourSelection.push_back(renumbered[c - 1u]);
        selectedContours_ = std::move(contourSelection);
    }
    Commit(std::move(arrays));
    return {};
}

Result<void> OutlineEditor::SetPointsOnCurve(const OnCurveStep& step) {
    const char* what = "Setting the points on or off the curve";
    const std::vector<uint16_t>& points = step.points;
    if (points.empty()) return {};
    const uint8_t value = step.onCurve ? 1 : 0;
    Result<GlyphArrays> copied = CopyArrays();
    if (!copied) return copied.failure();
    GlyphArrays& arrays = *copied;
    if (Result<void> checked = CheckNumbers(points, arrays.points.size(), what, "point"); !checked) return checked;
    std::vector<uint8_t> oldFlags;
    // The old flags are taken in listing order, one per listing, before any flag changes, so the
    // restore can pair them back.
    for (uint16_t n : points) oldFlags.push_back(arrays.points[n - 1u].onCurve);
    for (uint16_t n : points) arrays.points[n - 1u].onCurve = value;
    // Flags do not move points, so no fit check is needed.
    if (checkOnly_) return {};

    undo_.AddUndo(this, &OutlineEditor::RestorePointsOnCurve,
                  OnCurveRestoreStep{points, step.onCurve, std::move(oldFlags)});
    // The changed points become the selection, sorted and without duplicates.
    selectedPoints_ = SortedUnique(points);
    Commit(std::move(arrays));
    return {};
}

Result<void> OutlineEditor::RestorePointsOnCurve(const OnCurveRestoreStep& step) {
    const char* what = "Restoring the on-curve flags";
    const std::vector<uint16_t>& points = step.points;
    if (points.empty()) return {};
    // A flag count that does not match can only come from a malformed step, so it throws.
    if (step.oldFlags.size() != points.size()) throw std::invalid_argument("On-curve flags without a point each");
    Result<GlyphArrays> copied = CopyArrays();
    if (!copied) return copied.failure();
    GlyphArrays& arrays = *copied;
    if (Result<void> checked = CheckNumbers(points, arrays.points.size(), what, "point"); !checked) return checked;
    // From the last to the first, so that a point listed twice gets the
    // flag it had before the first listing changed it.
    for (size_t k = points.size(); k-- > 0;) arrays.points[points[k] - 1u].onCurve = step.oldFlags[k] ? 1 : 0;
    if (checkOnly_) return {};

    // The redo sets the same value again on the same points.
    undo_.AddUndo(this, &OutlineEditor::SetPointsOnCurve, OnCurveStep{points, step.onCurve});
    selectedPoints_ = SortedUnique(points);
    Commit(std::move(arrays));
    return {};
}

// ---------------------------------------------------------------------------
// Contours: the block, insert, delete

Result<ContoursBlockContent> OutlineEditor::ContoursContent(const std::vector<uint16_t>& contours) const {
    const Result<GlyphArrays> copied = CopyArrays();
    if (!copied) return copied.failure();
    const GlyphArrays& a = *copied;
    if (Result<void> checked = CheckNumbers(contours, a.endPts.size(), "Writing the contours", "contour"); !checked)
        return checked.failure();
    ContoursBlockContent content;
    // 0 when the font has no head table.
    content.unitsPerEm = font_.Head() ? font_.Head()->unitsPerEm : 0;
    size_t total = 0;
    for (uint16_t c : contours) {
        total += size_t(a.endPts[c - 1u]) + 1 - FirstPoint(a, c - 1u);
        // running holds cumulative totals as the block needs; this guard keeps them within 16
        // bits.
        if (total > kMaxPoints)
            return Fail("Writing the contours is refused: they hold more than 65535 points together.");
        content.running.push_back(static_cast<uint16_t>(total));
    }
    content.points.reserve(total);
    // Points are copied contour by contour in the order given, which may differ from the glyph's
    // order.
    for (uint16_t c : contours)
        for (size_t i = FirstPoint(a, c - 1u); i <= a.endPts[c - 1u]; ++i) content.points.push_back(a.points[i]);
    // Same size formula as ParseContoursBlock, so the content matches what encoding and parsing it
    // would give.
    content.size = 12 + 2 * contours.size() + kGlyphPointRecordSize * total;
    return content;
}

Result<std::vector<uint8_t>> OutlineEditor::WriteContoursBlock() const {
    // This refuses an empty selection even during playback, unlike SomethingSelected.
    if (selectedContours_.empty()) return Fail("Copying the contours is refused: no contour is selected.");
    const Result<ContoursBlockContent> content = ContoursContent(selectedContours_);
    if (!content) return content.failure();
    return EncodeContoursBlock(*content);
}

Result<size_t> OutlineEditor::ReadContoursBlock(std::span<const uint8_t> block) {
    const Result<ContoursBlockContent, ContoursBlockRefusal> parsed = ParseContoursBlock(block);
    // Data without the tag are no block: nothing is appended and 0 bytes are consumed, and outside
    // a dry run the contour selection is emptied.
    if (!parsed && parsed.failure().wrongTag) {
        if (!checkOnly_) selectedContours_.clear();
        return size_t{0};
    }
    if (!parsed) return Fail("Inserting the contours is refused: " + parsed.error());
    // Unlike pasting, no delete is recorded here.
    if (Result<void> appended = AppendContent(*parsed, false); !appended) return appended.failure();
    // Reports the bytes the block took, so the caller can read on past it.
    return parsed->size;
}

Result<void> OutlineEditor::AppendContent(const ContoursBlockContent& content, bool recordDelete) {
    const char* what = "Inserting the contours";
    const std::string refused = std::string(what) + " is refused: ";
    // Checked as a block of them is read (contours taken from a font
    // without a usable units per em cannot be scaled back).
    for (const auto fault : {UnitsPerEmFault, RunningFault, PointsFault})
        if (std::string why = fault(content); !why.empty()) return Fail(refused + why);
    const size_t n = content.running.size();
    const size_t total = content.points.size();

    Result<GlyphArrays> copied = CopyArrays();
    if (!copied) return copied.failure();
    GlyphArrays& arrays = *copied;
    const size_t oldPoints = arrays.points.size();
    const size_t oldContours = arrays.endPts.size();
    if (oldPoints + total > kMaxPoints)
        return Fail(refused + "the glyph would have " + std::to_string(oldPoints + total) +
                    " points; it can hold at most 65535.");
    if (oldContours + n > kMaxContours)
        return Fail(refused + "the glyph would have " + std::to_string(oldContours + n) +
                    " contours; it can hold at most 32767.");
    // Points are scaled from the block's em to the font's: a block at 2048 units pasted into a
    // 1000-unit font is scaled by 1000 / 2048 = 0.48828125. Without a head table they are copied
    // unscaled.
    const double factor = font_.Head() ? double(font_.Head()->unitsPerEm) / double(content.unitsPerEm) : 1.0;
    for (GlyphPoint p : content.points) {
        if (factor != 1.0) {
            p.x *= factor;
            p.y *= factor;
        }
        arrays.points.push_back(p);
    }
    // Each running total becomes an end after the old points: with 10 old points and running {4,
    // 8}, the new ends are 13 and 17.
    for (size_t k = 0; k < n; ++k) arrays.endPts.push_back(static_cast<uint16_t>(oldPoints + content.running[k] - 1));
    if (Result<void> fits = CheckFits(arrays, what); !fits) return fits;
    if (checkOnly_) return {};

    // The appended contours become the selection, which the recorded DeleteContours step copies.
    selectedContours_.clear();
    for (size_t k = 0; k < n; ++k) selectedContours_.push_back(static_cast<uint16_t>(oldContours + k + 1));
    // The inverse is registered before the glyph changes, so that a failure
    // after the change still leaves it undoable.
    if (recordDelete) undo_.AddUndo(this, &OutlineEditor::DeleteContours, DeleteContoursStep{selectedContours_});
    Commit(std::move(arrays));
    return {};
}

Result<void> OutlineEditor::InsertContoursBlock(const InsertContoursStep& step) {
    // Recording the delete makes pasted contours undoable; the delete's own undo re-inserts them
    // through this function.
    return AppendContent(step.contours, true);
}

Result<void> OutlineEditor::DeleteContours(const DeleteContoursStep& step) {
    // Sorted and deduplicated, so a contour listed twice is removed once.
    const std::vector<uint16_t> contours = SortedUnique(step.contours);
    // A dry run checks only the removal and leaves the selection alone.
    if (checkOnly_) return RemoveContours(contours);
    // Checked before the selection changes.
    {
        CheckOnlyGuard guard(checkOnly_);
        if (Result<void> checked = RemoveContours(contours); !checked) return checked;
    }
    // The step's contours become the selection because DeleteSelectedContours removes the
    // selection.
    selectedContours_ = contours;
    return DeleteSelectedContours();
}

Result<void> OutlineEditor::DeleteSelectedContours() { return RemoveContours(selectedContours_); }

Result<void> OutlineEditor::RemoveContours(const std::vector<uint16_t>& contours) {
    const char* what = "Deleting the contours";
    const Result<GlyphArrays> copied = CopyArrays();
    if (!copied) return copied.failure();
    const GlyphArrays& old = *copied;
    if (Result<void> checked = CheckNumbers(contours, old.endPts.size(), what, "contour"); !checked) return checked;
    // removed marks each listed contour by its 0-based index; CheckNumbers has already bounded
    // them.
    std::vector<bool> removed(old.endPts.size(), false);
    for (uint16_t c : contours) removed[c - 1u] = true;
    GlyphArrays arrays;
    arrays.instructions = old.instructions;
    // Kept contours are copied in order, and each end is the last index written so far.
    for (size_t c = 0; c < old.endPts.size(); ++c) {
        if (removed[c]) continue;
        for (size_t i = FirstPoint(old, c); i <= old.endPts[c]; ++i) arrays.points.push_back(old.points[i]);
        arrays.endPts.push_back(static_cast<uint16_t>(arrays.points.size() - 1));
    }
    if (Result<void> fits = CheckFits(arrays, what); !fits) return fits;
    if (checkOnly_) return {};

    // The restore is written from the contours in the order given.
    Result<ContoursBlockContent> restore = ContoursContent(contours);
    if (!restore) return restore.failure();
    // The undo appends the removed contours after the remaining ones, not at their old numbers,
    // and selects them.
    undo_.AddUndo(this, &OutlineEditor::InsertContoursBlock, InsertContoursStep{std::move(*restore)});
    // Both selections are cleared since numbers shift once contours are gone.
    selectedContours_.clear();
    selectedPoints_.clear();
    Commit(std::move(arrays));
    return {};
}

}  // namespace zel
