/*
 * Paints the stored image from the widget's top left and fills the part it leaves uncovered with
 * Background().
 */
#include "PictureWidget.h"

#include <QPaintEvent>
#include <QPainter>

namespace zel {

PictureWidget::PictureWidget(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QColor PictureWidget::Background() const { return palette().color(QPalette::Window); }

void PictureWidget::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    // An opaque widget is not cleared by Qt, so the exposed area outside the image is filled here
    // and only the rest is copied from the image.
    for (const QRect& r : event->region() - picture_.rect()) p.fillRect(r, Background());
    for (const QRect& r : event->region() & picture_.rect()) p.drawImage(r.topLeft(), picture_, r);
}

}  // namespace zel
