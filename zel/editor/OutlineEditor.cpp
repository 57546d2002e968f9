#include "OutlineEditor.h"

#include "Diagnostics.h"

#include <algorithm>
#include <cmath>
#include <numbers>

double AngleBetweenPoints(Point P1, Point P2) {
    const double dx = double(P2.X) - double(P1.X);
    const double dy = double(P2.Y) - double(P1.Y);
    if (dx == 0 && dy == 0) return 0.0;
    if (dy == 0) return dx > 0 ? 1.5707963267948966 : 4.71238898038469;
    double angle = std::atan(dx / dy);
    if (dy < 0) angle += std::numbers::pi;
    return angle;
}

OutlineEditor::OutlineEditor(Font& font, uint16_t glyph) : font_(font), glyph_(glyph) {
    undo_.SetAllowGroupUndo(false);
}
OutlineEditor::~OutlineEditor() = default;

int32_t OutlineEditor::ContourCount() const { return static_cast<int32_t>(Arrays().endPts.size()); }
int32_t OutlineEditor::PointCount() const { return static_cast<int32_t>(Arrays().points.size()); }
const GlyphArrays& OutlineEditor::Arrays() const {
    return static_cast<const GlyfTable&>(*font_.glyf).GetGlyphArrays(glyph_);
}
std::pair<int32_t, int32_t> OutlineEditor::ContourPoints(int32_t) const { return {0, 0}; }
int32_t OutlineEditor::ContourOfPoint(int32_t) const { return 0; }
void OutlineEditor::UpdateGlyphBounds() {}
bool OutlineEditor::IsContourSelected(int32_t) const { return false; }
bool OutlineEditor::IsPointSelected(int32_t) const { return false; }
void OutlineEditor::SelectContour(int32_t) {}
void OutlineEditor::SelectPoint(int32_t) {}
void OutlineEditor::DeselectContour(int32_t) {}
void OutlineEditor::DeselectPoint(int32_t) {}
void OutlineEditor::SetContourSelection(std::vector<uint16_t>) {}
void OutlineEditor::SetPointSelection(std::vector<uint16_t>) {}
bool OutlineEditor::MoveSelectedContours(double, double) { return false; }
bool OutlineEditor::StretchSelectedContours(double, double, double, double) { return false; }
bool OutlineEditor::StretchSelectedContours(const StretchParameters&) { return false; }
bool OutlineEditor::RotateSelectedContours(double, double, double) { return false; }
bool OutlineEditor::SkewSelectedContours(double, double, double, double) { return false; }
bool OutlineEditor::MoveSelectedPoints(double, double) { return false; }
bool OutlineEditor::ReverseSelectedContours() { return false; }
bool OutlineEditor::SetSelectedPointsOnCurve(bool) { return false; }
bool OutlineEditor::InsertPointsAfterSelected() { return false; }
bool OutlineEditor::DeleteSelectedPoints() { return false; }
bool OutlineEditor::DeleteContoursCommand() { return false; }
bool OutlineEditor::NewContour() { return false; }
std::vector<uint8_t> OutlineEditor::CutSelectedContours() { return {}; }
bool OutlineEditor::PasteContours(std::span<const uint8_t>, std::string_view) { return false; }
bool OutlineEditor::Undo() { return undo_.Undo(); }
bool OutlineEditor::Redo() { return undo_.Redo(); }
bool OutlineEditor::Repeat() { return undo_.Repeat(); }
void OutlineEditor::StretchContours(UndoBlock, UndoBlock, UndoBlock) {}
void OutlineEditor::MovePoints(UndoBlock, UndoBlock, UndoBlock) {}
void OutlineEditor::InsertPoints(UndoBlock, UndoBlock, UndoBlock) {}
void OutlineEditor::SetPointsOnCurve(UndoBlock, UndoBlock, UndoBlock) {}
void OutlineEditor::RestorePointsOnCurve(UndoBlock, UndoBlock, UndoBlock) {}
void OutlineEditor::DeletePoints(UndoBlock, UndoBlock, UndoBlock) {}
void OutlineEditor::SkewContours(UndoBlock, UndoBlock, UndoBlock) {}
void OutlineEditor::RotateContours(UndoBlock, UndoBlock, UndoBlock) {}
void OutlineEditor::MoveContours(UndoBlock, UndoBlock, UndoBlock) {}
void OutlineEditor::ChangeContourDirection(UndoBlock, UndoBlock, UndoBlock) {}
void OutlineEditor::InsertContoursBlock(UndoBlock, UndoBlock, UndoBlock) {}
void OutlineEditor::DeleteContours(UndoBlock, UndoBlock, UndoBlock) {}
void OutlineEditor::DeleteSelectedContours() {}
void OutlineEditor::RegisterContoursRestore() {}
std::vector<uint8_t> OutlineEditor::WriteContoursBlock() const { return {}; }
size_t OutlineEditor::ReadContoursBlock(std::span<const uint8_t>) { return 0; }
