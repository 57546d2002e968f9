// The pictures of the glyph editor: the drawing surface and the two rulers.
// Each shows the image its window draws into and hands its mouse and the
// drops on it to the window through EditorImageInput.
#pragma once

#include "zel/editorview/EditorMouse.h"

#include <QImage>
#include <QPoint>
#include <QWidget>

class QMimeData;

namespace zel {

class EditorImageInput;

class EditorImageWidget : public QWidget {
public:
    enum class Role { Surface, HorizontalRuler, VerticalRuler, Corner };
    EditorImageWidget(QWidget* parent, EditorImageInput& input, Role role);
    // What the control shows; the window draws into it.
    const QImage& Picture() const { return picture_; }
    QImage& Picture() { return picture_; }
    // Shows the cursor the editor's mouse asks for.
    void ShowCursor(EditorCursor cursor);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The surface takes dropped contour blocks.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QImage picture_;
    EditorImageInput& input_;
    Role role_;
};

// Where the pictures hand their mouse: the surface's in its own pixels, a
// ruler's in the pixels of the widget that holds the pictures.
class EditorImageInput {
public:
    virtual void SurfacePress(QPoint pixel, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) = 0;
    virtual void SurfaceMove(QPoint pixel, Qt::MouseButtons buttons) = 0;
    virtual void SurfaceRelease(QPoint pixel, Qt::MouseButton button) = 0;
    virtual void RulerPress(EditorImageWidget::Role ruler, QPoint pixel, Qt::MouseButton button) = 0;
    virtual void RulerMove(EditorImageWidget::Role ruler, QPoint pixel) = 0;
    virtual void RulerRelease(EditorImageWidget::Role ruler, QPoint pixel, Qt::MouseButton button) = 0;
    // A picture's size changed (also when it is first laid out).
    virtual void SurfaceResized() = 0;
    // Whether a drop of mime on the surface would be taken, and the drop.
    virtual bool AcceptsDrop(const QMimeData* mime) const = 0;
    virtual bool DropContours(const QMimeData* mime) = 0;

protected:
    ~EditorImageInput() = default;
};

}  // namespace zel
