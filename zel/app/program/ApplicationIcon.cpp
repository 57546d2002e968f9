#include "ApplicationIcon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace zel {

void DrawProgramTile(QPainter& p, const QRectF& square, qreal edgeWeight, bool withPoints) {
    p.save();
    p.translate(square.topLeft());
    const qreal scale = square.width() / 64.0;
    p.scale(scale, scale);
    const qreal tileEdge = 2 * edgeWeight;
    const qreal glyphEdge = 1.5 * edgeWeight;

    // The tile.
    QLinearGradient tile(0, 0, 0, 64);
    tile.setColorAt(0, QColor(0x3A, 0x6E, 0xC8));
    tile.setColorAt(1, QColor(0x1C, 0x3C, 0x82));
    p.setPen(QPen(QColor(0x12, 0x2A, 0x5E), tileEdge));
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);

    // A letter Z as an outline glyph: straight bars and a curved diagonal.
    QPainterPath z;
    z.moveTo(15, 13);
    z.lineTo(49, 13);
    z.lineTo(49, 20);
    z.quadTo(32, 32, 25, 44);
    z.lineTo(50, 44);
    z.lineTo(50, 51);
    z.lineTo(14, 51);
    z.lineTo(14, 44);
    z.quadTo(24, 30, 38, 20);
    z.lineTo(15, 20);
    z.closeSubpath();
    p.setPen(QPen(QColor(0x10, 0x10, 0x10), glyphEdge));
    p.setBrush(Qt::white);
    p.drawPath(z);

    // Its on-curve points as the editor marks them.
    if (withPoints) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xF0, 0x80, 0x20));
        for (const QPointF& point : {QPointF(15, 13), QPointF(49, 13), QPointF(50, 51), QPointF(14, 51)})
            p.drawRect(QRectF(point.x() - 3, point.y() - 3, 6, 6));
    }
    p.restore();
}

namespace {

// The picture scaled to size pixels; the points where there is room to see them.
QPixmap DrawIcon(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    DrawProgramTile(p, QRectF(0, 0, size, size), 1, size >= 24);
    return pixmap;
}

}  // namespace

QIcon ApplicationIcon() {
    static const QIcon icon = [] {
        QIcon made;
        for (int size : {16, 24, 32, 48, 64, 128, 256}) made.addPixmap(DrawIcon(size));
        return made;
    }();
    return icon;
}

}  // namespace zel
