/*
 * Shows one picture that another window paints into, and passes this widget's mouse, resize and
 * drag-and-drop events to an EditorImageInput, picking the call by the widget's role. The surface
 * reports points in its own pixels. The rulers report points mapped into the parent widget, so
 * both rulers share one coordinate space. Painting only copies picture_ to the screen; all drawing
 * into it is done by the owner through Picture().
 */
#include "EditorImageWidget.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

namespace zel {

namespace {

// Ruler thickness in pixels: the fixed height of the horizontal ruler, the fixed width of the
// vertical one, and both sides of the corner square.
constexpr int kRulerSize = 18;

}  // namespace

EditorImageWidget::EditorImageWidget(QWidget* parent, EditorImageInput& input, Role role)
    : QWidget(parent), input_(input), role_(role) {
    // paintEvent covers every pixel itself, with the fill or the image, so Qt is told it need not
    // erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Tracking delivers moves with no button held, so the input side can follow hovering as well
    // as dragging.
    setMouseTracking(true);
    switch (role) {
        case Role::Surface:
            setMinimumSize(1, 1);
            break;
        case Role::HorizontalRuler:
            setFixedHeight(kRulerSize);
            break;
        case Role::VerticalRuler:
            setFixedWidth(kRulerSize);
            break;
        case Role::Corner:
            setFixedSize(kRulerSize, kRulerSize);
            break;
    }
}

void EditorImageWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The fill covers any area the picture leaves bare, for example right after a resize before
    // the owner has drawn at the new size. The image is always placed at the top-left corner.
    if (picture_.isNull() || picture_.size() != size()) p.fillRect(rect(), palette().button());
    if (!picture_.isNull()) p.drawImage(0, 0, picture_);
}

void EditorImageWidget::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // A press on the corner is dropped. A ruler press names its role, so one handler can serve
    // both rulers.
    if (role_ == Role::Surface)
        input_.SurfacePress(at, event->button(), event->modifiers());
    else if (role_ != Role::Corner)
        input_.RulerPress(role_, mapTo(parentWidget(), at), event->button());
}

void EditorImageWidget::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // Unlike press and release, a move over the corner is still passed on, as RulerMove with the
    // Corner role.
    if (role_ == Role::Surface)
        input_.SurfaceMove(at, event->buttons());
    else
        input_.RulerMove(role_, mapTo(parentWidget(), at));
}

void EditorImageWidget::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (role_ == Role::Surface)
        input_.SurfaceRelease(at, event->button());
    else if (role_ != Role::Corner)
        input_.RulerRelease(role_, mapTo(parentWidget(), at), event->button());
}

void EditorImageWidget::resizeEvent(QResizeEvent* event) {
    // The base handler runs first. Every role except the corner then reports the new size through
    // the single SurfaceResized call.
    QWidget::resizeEvent(event);
    // The rulers are drawn with the surface: a ruler that is laid out after
    // the surface is drawn again at its own new size.
    if (role_ != Role::Corner) input_.SurfaceResized();
}

void EditorImageWidget::dragEnterEvent(QDragEnterEvent* event) {
    // Only the surface takes drops, and only when the input accepts the data. dragMoveEvent
    // repeats the same check so the acceptance holds for each move.
    if (role_ == Role::Surface && input_.AcceptsDrop(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void EditorImageWidget::dragMoveEvent(QDragMoveEvent* event) {
    if (role_ == Role::Surface && input_.AcceptsDrop(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void EditorImageWidget::dropEvent(QDropEvent* event) {
    if (role_ == Role::Surface && input_.DropContours(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

// Maps each EditorCursor value to a Qt cursor shape. Default unsets the widget's cursor, so the
// parent's cursor shows instead.
void EditorImageWidget::ShowCursor(EditorCursor cursor) {
    switch (cursor) {
        case EditorCursor::Default:
            unsetCursor();
            break;
        case EditorCursor::Cross:
            setCursor(Qt::CrossCursor);
            break;
        case EditorCursor::SizeNWSE:
            setCursor(Qt::SizeFDiagCursor);
            break;
        case EditorCursor::SizeNESW:
            setCursor(Qt::SizeBDiagCursor);
            break;
        case EditorCursor::SizeNS:
            setCursor(Qt::SizeVerCursor);
            break;
        case EditorCursor::SizeWE:
            setCursor(Qt::SizeHorCursor);
            break;
        case EditorCursor::VSplit:
            setCursor(Qt::SplitVCursor);
            break;
        case EditorCursor::HSplit:
            setCursor(Qt::SplitHCursor);
            break;
    }
}

}  // namespace zel
