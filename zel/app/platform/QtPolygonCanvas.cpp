#include "QtPolygonCanvas.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

QtPolygonCanvas::QtPolygonCanvas(QImage& image, int32_t dpiX, int32_t dpiY)
    : image_(image), dpiX_(dpiX), dpiY_(dpiY) {}

QtPolygonCanvas::QtPolygonCanvas(QPainter& painter, QImage& image, int32_t dpiX, int32_t dpiY)
    : image_(image), painter_(&painter), dpiX_(dpiX), dpiY_(dpiY) {}

QColor QtPolygonCanvas::ToQColor(uint32_t color) {
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

uint32_t QtPolygonCanvas::FromQColor(const QColor& color) {
    return static_cast<uint32_t>(color.red()) | static_cast<uint32_t>(color.green()) << 8 |
           static_cast<uint32_t>(color.blue()) << 16;
}

bool QtPolygonCanvas::FillPolygons(std::span<const TPoint> points, std::span<const int32_t> counts) {
    if (counts.empty() || image_.isNull())
        return false;
    // One path for all polygons, so that overlapping contours and holes are
    // resolved by the winding rule across the whole glyph.
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.reserve(static_cast<int>(points.size() + counts.size()));
    size_t first = 0;
    for (const int32_t count : counts) {
        if (count < 0 || first + static_cast<size_t>(count) > points.size())
            return false;
        if (count > 0) {
            // A point on the line from the last point kept to the next one
            // changes no pixel of the fill (a spike along that line runs
            // there and back and cancels); leaving it out saves the painter
            // a third of the points of a small flattened glyph.
            const TPoint* p = points.data() + first;
            path.moveTo(p[0].X, p[0].Y);
            TPoint last = p[0];
            for (int32_t i = 1; i < count; ++i) {
                const TPoint b = p[i];
                const TPoint c = i + 1 < count ? p[i + 1] : p[0];
                const int64_t cross = (int64_t{b.X} - last.X) * (int64_t{c.Y} - b.Y) -
                                      (int64_t{b.Y} - last.Y) * (int64_t{c.X} - b.X);
                if (cross == 0)
                    continue;
                path.lineTo(b.X, b.Y);
                last = b;
            }
            path.closeSubpath();
        }
        first += static_cast<size_t>(count);
    }
    if (painter_) {
        if (!painter_->isActive())
            return false;
        const bool antialiased = painter_->testRenderHint(QPainter::Antialiasing);
        painter_->setRenderHint(QPainter::Antialiasing, false);
        painter_->fillPath(path, ToQColor(brush_));
        painter_->setRenderHint(QPainter::Antialiasing, antialiased);
        return true;
    }
    QPainter painter;
    if (!painter.begin(&image_))
        return false;
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillPath(path, ToQColor(brush_));
    return painter.end();
}
