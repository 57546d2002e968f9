#include "EditorPainter.h"

#include "Font.h"

EditorPainter::EditorPainter() : outline_(std::make_unique<EditorRasterizer>()) {}

EditorPainter::~EditorPainter() = default;

Rect EditorPainter::Repaint(const Font&, uint16_t, const EditorView&, const EditorPaintState&, EditorSurface&,
                            EditorSurface*, EditorSurface*) {
    return Rect{};
}

Rect EditorPainter::FillGlyph(const Font&, uint16_t, const EditorView&, EditorSurface&) { return Rect{}; }

void EditorPainter::DrawRulers(const EditorView&, EditorSurface*, EditorSurface*, const RulerColors&) {}

void EditorPainter::DrawGrid(const EditorView&, int32_t, EditorSurface&) {}

void EditorPainter::DrawPointOverlay(const Font&, uint16_t, const EditorView&, const std::vector<uint16_t>&, bool,
                                     EditorSurface&) {}

void EditorPainter::DrawShiftedSelectedPoints(const Font&, uint16_t, const EditorView&, const std::vector<uint16_t>&,
                                              int32_t, int32_t, EditorSurface&) {}

const SelectionFrame& EditorPainter::UpdateSelectionFrame(const EditorView&, const std::vector<uint16_t>&, int32_t,
                                                          EditorSurface&) {
    return frame_;
}

void EditorPainter::DrawSelectionFrame(int32_t, EditorSurface&) const {}

SelectionFrame EditorPainter::ComputeSelectionFrame(const EditorRasterizer&, const EditorView&,
                                                    const std::vector<uint16_t>&) {
    return SelectionFrame{};
}

void EditorPainter::DrawSelectionFrame(const SelectionFrame&, int32_t, EditorSurface&) {}

void EditorPainter::DrawRubberBand(Point, Point, EditorSurface&) {}

void EditorPainter::DrawStretchFrame(const Rect&, EditorSurface&) {}

std::string EditorPainter::DrawSkewFeedback(int32_t, const Rect&, double, double, EditorSurface&) { return {}; }

void EditorPainter::DrawRotateFeedback(const Rect&, Point, double, EditorSurface&) {}

void EditorPainter::MarkRulers(Point, const EditorView&, EditorSurface*, EditorSurface*, const RulerColors&) {}

void EditorPainter::DrawGuides(const GuideStore&, const EditorView&, EditorSurface&) {}

void EditorPainter::DrawGuideLine(const GuideLine&, GuideLineStyle, EditorSurface&) {}
