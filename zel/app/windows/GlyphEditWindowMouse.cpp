// The glyph editor's mouse: on the drawing surface (through the editor's
// EditorMouse) and on the rulers (guide lines), with what the mouse shows
// on the rulers and in the status panels.
#include "GlyphEditWindow.h"
#include "zel/app/platform/QtEditorSurface.h"

#include <QLabel>

namespace zel {

// Shows the pointer in font units, rounded, as "x,y" in the position panel, and shows statusText_
// in the status panel as ApplyMouseOutcome last set it.
void GlyphEditWindow::ShowMousePosition(QPoint pixel) {
    const Point font = view_.PixelToFontRounded(ToPoint(pixel));
    positionPanel_->setText(QString::number(font.x) + QStringLiteral(",") + QString::number(font.y));
    statusPanel_->setText(statusText_);
}

void GlyphEditWindow::MarkRulers(QPoint pixel) {
    // Until both rulers have a picture (before the first layout) there is nothing to mark, so the
    // call does nothing.
    if (horizontalRuler_->Picture().isNull() || verticalRuler_->Picture().isNull()) return;
    QtEditorSurface& top = *horizontalCanvas_;
    QtEditorSurface& left = *verticalCanvas_;
    painter_.MarkRulers(ToPoint(pixel), view_, &top, &left, RulerColours());
    horizontalRuler_->update();
    verticalRuler_->update();
}

void GlyphEditWindow::DrawGuideFeedback(const GuideFeedback& feedback, EditorPainter::GuideLineStyle style) {
    // Overlays are drawn in an inverting mode, so drawing the erase line again removes the
    // previous feedback line; the draw line is then drawn as the new one, and the surface is asked
    // to repaint only if either line was drawn.
    if (surface_->Picture().isNull() || (!feedback.erase && !feedback.draw)) return;
    QtEditorSurface& surface = *surfaceCanvas_;
    if (feedback.erase) EditorPainter::DrawGuideLine(*feedback.erase, style, surface);
    if (feedback.draw) EditorPainter::DrawGuideLine(*feedback.draw, style, surface);
    surface_->update();
}

void GlyphEditWindow::ApplyMouseOutcome(const MouseOutcome& outcome, QPoint pixel) {
    // The status text is taken from the mouse before any repaint, refusal or pop-up, so the panels
    // that follow show the state this event left.
    surface_->update();
    surface_->ShowCursor(mouse_.Cursor());
    statusText_ = QString::fromStdString(mouse_.StatusText());
    if (outcome.repaint) RepaintGlyph();
    // A change that holds an error is shown as a refusal; the pop-up opens at the pressed pixel
    // mapped to screen coordinates.
    if (!outcome.change) ShowRefusal(outcome.change.error());
    if (outcome.zoomControlsChanged) Q_EMIT ZoomChanged();
    if (outcome.popup != EditorPopup::None)
        ShowPopupMenu(outcome.popup == EditorPopup::Points ? PopupMenuKind::Points : PopupMenuKind::Contours,
                      surface_->mapToGlobal(pixel));
}

void GlyphEditWindow::SurfacePress(QPoint pixel, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    if (glyphGone_ || surface_->Picture().isNull()) return;
    // Every button other than left and right is passed on as Middle.
    const MouseButton which = button == Qt::LeftButton    ? MouseButton::Left
                              : button == Qt::RightButton ? MouseButton::Right
                                                          : MouseButton::Middle;
    // Shift counts only when it is the sole modifier, the keypad flag aside: Shift+Ctrl gives
    // false.
    const bool shift = (modifiers & ~Qt::KeypadModifier) == Qt::ShiftModifier;
    MouseOutcome outcome;
    {
        QtEditorSurface& surface = *surfaceCanvas_;
        outcome = mouse_.Press(ToPoint(pixel), which, shift, surface);
    }
    ApplyMouseOutcome(outcome, pixel);
}

void GlyphEditWindow::SurfaceMove(QPoint pixel, Qt::MouseButtons) {
    if (glyphGone_ || surface_->Picture().isNull()) return;
    // The ruler marks follow the pointer before the mouse handles the move.
    MarkRulers(pixel);
    MouseOutcome outcome;
    {
        QtEditorSurface& surface = *surfaceCanvas_;
        outcome = mouse_.Move(ToPoint(pixel), surface);
    }
    ApplyMouseOutcome(outcome, pixel);
    // Runs after ApplyMouseOutcome, so the panel shows the status text this move produced.
    ShowMousePosition(pixel);
}

void GlyphEditWindow::SurfaceRelease(QPoint pixel, Qt::MouseButton button) {
    if (glyphGone_ || surface_->Picture().isNull()) return;
    const MouseButton which = button == Qt::LeftButton    ? MouseButton::Left
                              : button == Qt::RightButton ? MouseButton::Right
                                                          : MouseButton::Middle;
    MouseOutcome outcome;
    {
        QtEditorSurface& surface = *surfaceCanvas_;
        outcome = mouse_.Release(ToPoint(pixel), which, surface);
    }
    ApplyMouseOutcome(outcome, pixel);
    // The release ended the drag's text: the panel says so at once.
    statusPanel_->setText(statusText_);
    // A release can change the selection, so Cut and Copy are re-enabled from it, and the menus
    // are told only while this window is the active child.
    UpdateCutCopyItems();
    if (IsActiveChild()) Q_EMIT MenusChanged();
}

void GlyphEditWindow::RulerPress(EditorImageWidget::Role ruler, QPoint pixel, Qt::MouseButton button) {
    // Only the left button starts a guide; the press only chooses its kind, and its place comes
    // with the moves and the release.
    if (glyphGone_ || button != Qt::LeftButton) return;
    // The horizontal ruler makes horizontal guides, the vertical one vertical.
    mouse_.Guides().RulerPress(ruler == EditorImageWidget::Role::HorizontalRuler ? GuideKind::Horizontal
                                                                                 : GuideKind::Vertical);
    (void)pixel;
}

void GlyphEditWindow::RulerMove(EditorImageWidget::Role, QPoint windowPixel) {
    if (glyphGone_) return;
    // The ruler reports pixels of this window; they are mapped to surface pixels, the frame the
    // view and the guides work in.
    const QPoint pixel = surface_->mapFrom(this, windowPixel);
    DrawGuideFeedback(mouse_.Guides().RulerMove(view_, ToPoint(pixel)), EditorPainter::GuideLineStyle::RulerFeedback);
    MarkRulers(pixel);
    ShowMousePosition(pixel);
}

void GlyphEditWindow::RulerRelease(EditorImageWidget::Role, QPoint windowPixel, Qt::MouseButton button) {
    if (glyphGone_ || button != Qt::LeftButton) return;
    const QPoint pixel = surface_->mapFrom(this, windowPixel);
    GuideFeedback feedback;
    // A guide that is made goes into the shared settings, so every editor of the main window gets
    // it.
    const GuideRelease release = mouse_.Guides().RulerRelease(settings_.guides, view_, ToPoint(pixel), &feedback);
    // The feedback line is erased in the feedback style and the new guide drawn in the Added
    // style, which takes two calls because the styles differ; on other outcomes nothing is drawn.
    if (release == GuideRelease::Added) {
        GuideFeedback erase{feedback.erase, std::nullopt};
        DrawGuideFeedback(erase, EditorPainter::GuideLineStyle::RulerFeedback);
        GuideFeedback added{std::nullopt, feedback.draw};
        DrawGuideFeedback(added, EditorPainter::GuideLineStyle::Added);
    } else if (release == GuideRelease::Refused) {
        // The feedback line of a guide that was not made goes at once.
        DrawGuideFeedback(GuideFeedback{feedback.erase, std::nullopt}, EditorPainter::GuideLineStyle::RulerFeedback);
    }
}

}  // namespace zel
