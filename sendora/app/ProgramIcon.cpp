/*
 * Draws the program icon with QPainter at several pixel sizes and gathers them into one QIcon,
 * which is built on the first call and returned on every later one.
 */
#include "ProgramIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace sendora::ui {

namespace {

// The picture on a 64 x 64 design grid, scaled to size pixels.
QPixmap DrawIcon(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Maps the 64-unit design grid onto the pixmap; at size 16 the factor is 0.25, so the bubble's
    // x from 4 to 60 lands on 1 to 15.
    p.scale(size / 64.0, size / 64.0);
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(4, 6, 56, 40), 10, 10);
    QPainterPath tail;
    tail.moveTo(14, 42);
    tail.lineTo(10, 58);
    tail.lineTo(28, 44);
    tail.closeSubpath();
    p.setPen(QPen(QColor(0x1E, 0x5A, 0x2E), 2));
    p.setBrush(QColor(0x3C, 0xA0, 0x55));
    // The union gives one outline, so no border line is drawn where the tail meets the bubble.
    p.drawPath(bubble.united(tail));
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(14, 20), QPointF(50, 20));
    p.drawLine(QPointF(14, 32), QPointF(40, 32));
    return pixmap;
}

}  // namespace

QIcon ProgramIcon() {
    // A function-local static is built once, on the first call, and C++ makes that first build
    // thread-safe.
    static const QIcon icon = [] {
        QIcon made;
        for (int size : {16, 24, 32, 48, 64, 128, 256}) made.addPixmap(DrawIcon(size));
        return made;
    }();
    return icon;
}

}  // namespace sendora::ui
