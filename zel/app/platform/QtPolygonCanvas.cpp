#include "QtPolygonCanvas.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <algorithm>

namespace zel {

QtPolygonCanvas::QtPolygonCanvas(QImage& image, int32_t dpiX, int32_t dpiY)
    : image_(&image), dpiX_(dpiX), dpiY_(dpiY) {}

QtPolygonCanvas::QtPolygonCanvas(QPainter& painter, QImage& image, int32_t dpiX, int32_t dpiY)
    : image_(&image), painter_(&painter), dpiX_(dpiX), dpiY_(dpiY) {}

QtPolygonCanvas::QtPolygonCanvas(QPainter& painter, int32_t dpiX, int32_t dpiY)
    : painter_(&painter), dpiX_(dpiX), dpiY_(dpiY) {}

int32_t QtPolygonCanvas::Width() const {
    if (image_) return image_->width();
    return painter_->device() ? painter_->device()->width() : 0;
}

int32_t QtPolygonCanvas::Height() const {
    if (image_) return image_->height();
    return painter_->device() ? painter_->device()->height() : 0;
}

QColor QtPolygonCanvas::ToQColor(uint32_t color) {
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

uint32_t QtPolygonCanvas::FromQColor(const QColor& color) {
    return static_cast<uint32_t>(color.red()) | static_cast<uint32_t>(color.green()) << 8 |
           static_cast<uint32_t>(color.blue()) << 16;
}

namespace {

// A point on the line from the last point kept to the next one changes no
// pixel of the fill (a spike along that line runs there and back and
// cancels); leaving it out saves a third of the points of a small flattened
// glyph. Writes the points of the contour that stay to out (room for count
// points), without branches (a straight run is hard to foresee); returns
// the number of points kept.
size_t WriteTurningPoints(const Point* p, int32_t count, Point* out) {
    out[0] = p[0];
    size_t written = 1;
    Point last = p[0];
    for (int32_t i = 1; i < count; ++i) {
        const Point b = p[i];
        const Point c = i + 1 < count ? p[i + 1] : p[0];
        const int64_t cross =
            (int64_t{b.x} - last.x) * (int64_t{c.y} - b.y) - (int64_t{b.y} - last.y) * (int64_t{c.x} - b.x);
        out[written] = b;
        const bool turns = cross != 0;
        written += turns;
        last.x = turns ? b.x : last.x;
        last.y = turns ? b.y : last.y;
    }
    return written;
}

// Calls keep(point) for every point of the contour that stays.
template <typename Keep>
void KeepTurningPoints(const Point* p, int32_t count, Keep&& keep) {
    std::vector<Point> kept(static_cast<size_t>(count));
    const size_t n = WriteTurningPoints(p, count, kept.data());
    for (size_t k = 0; k < n; ++k) keep(kept[k]);
}

// True when the caller's painter would fill straight into image with
// nothing that changes the pixels an opaque fill sets: no transform, no
// clipping, plain source-over drawing at full opacity.
bool PainterIsPlain(QPainter& painter, const QImage& image) {
    const QPaintEngine* engine = painter.paintEngine();
    return painter.isActive() && painter.device() == &image && engine && engine->type() == QPaintEngine::Raster &&
           painter.deviceTransform().isIdentity() && !painter.hasClipping() &&
           painter.compositionMode() == QPainter::CompositionMode_SourceOver && painter.opacity() == 1.0;
}

bool CountsFit(std::span<const Point> points, std::span<const int32_t> counts) {
    size_t total = 0;
    for (const int32_t count : counts) {
        if (count < 0 || total + static_cast<size_t>(count) > points.size()) return false;
        total += static_cast<size_t>(count);
    }
    return true;
}

}  // namespace

bool QtPolygonCanvas::FillOnDevice(std::span<const Point> points, std::span<const int32_t> counts) {
    // A printer or PDF writer keeps the shape and has it drawn later, with
    // antialiasing: there the two edges of a bridge between contours do not
    // cancel but leave a hairline across the glyph. So each contour is a
    // closed subpath of one path, filled once with the winding rule.
    if (!painter_->isActive()) return false;
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    size_t first = 0;
    for (const int32_t count : counts) {
        if (count > 0) {
            bool start = true;
            KeepTurningPoints(points.data() + first, count, [&](Point p) {
                if (start)
                    path.moveTo(p.x, p.y);
                else
                    path.lineTo(p.x, p.y);
                start = false;
            });
            path.closeSubpath();
        }
        first += static_cast<size_t>(count);
    }
    painter_->save();
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setPen(Qt::NoPen);
    painter_->setBrush(ToQColor(brush_));
    painter_->drawPath(path);
    painter_->restore();
    return true;
}

bool QtPolygonCanvas::FillPolygons(std::span<const Point> points, std::span<const int32_t> counts) {
    if (counts.empty() || (image_ && image_->isNull()) || !CountsFit(points, counts)) return false;
    const bool direct =
        image_ && (image_->format() == QImage::Format_RGB32 || image_->format() == QImage::Format_ARGB32 ||
                   image_->format() == QImage::Format_ARGB32_Premultiplied);
    if (direct && (!painter_ || PainterIsPlain(*painter_, *image_))) {
        // Straight into the image's pixels, the same pixels the painter
        // would set; the brush is opaque. The caller's painter, when plain,
        // would draw the same. The filler takes the contours
        // apart and resolves the winding across all of them.
        // Room for every point; cut to the points kept.
        polygonPoints_.resize(points.size());
        polygonCounts_.clear();
        Point* const kept = polygonPoints_.data();
        size_t written = 0;
        size_t first = 0;
        for (const int32_t count : counts) {
            if (count > 0) {
                const size_t n = WriteTurningPoints(points.data() + first, count, kept + written);
                written += n;
                polygonCounts_.push_back(static_cast<int32_t>(n));
            }
            first += static_cast<size_t>(count);
        }
        polygonPoints_.resize(written);
        const QRgb colour = ToQColor(brush_).rgb();  // alpha 255
        return filler_.Fill(polygonPoints_, polygonCounts_, reinterpret_cast<uint32_t*>(image_->bits()),
                            image_->width(), image_->height(), image_->bytesPerLine() / 4, colour);
    }
    if (painter_ && !image_) return FillOnDevice(points, counts);
    // All polygons are filled together with the winding rule, so that
    // overlapping contours and holes are resolved across the whole glyph.
    // They travel as one polygon: after each contour the outline returns to
    // the first point of the first contour, and every such bridge is run in
    // both directions, so its two edges cancel in the winding count and
    // change no pixel. One polygon is drawn much faster than a path.
    QPolygon polygon;
    polygon.reserve(static_cast<int>(points.size() + 2 * counts.size()));
    size_t first = 0;
    QPoint anchor;
    bool haveAnchor = false;
    for (const int32_t count : counts) {
        if (count > 0) {
            const QPoint start(points[first].x, points[first].y);
            if (!haveAnchor) {
                anchor = start;
                haveAnchor = true;
            }
            KeepTurningPoints(points.data() + first, count, [&](Point p) { polygon.append(QPoint(p.x, p.y)); });
            polygon.append(start);
            if (start != anchor) polygon.append(anchor);
        }
        first += static_cast<size_t>(count);
    }
    auto fill = [&](QPainter& painter) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(ToQColor(brush_));
        painter.drawPolygon(polygon, Qt::WindingFill);
    };
    if (painter_) {
        if (!painter_->isActive()) return false;
        painter_->save();
        painter_->setRenderHint(QPainter::Antialiasing, false);
        fill(*painter_);
        painter_->restore();
        return true;
    }
    QPainter painter;
    if (!painter.begin(image_)) return false;
    painter.setRenderHint(QPainter::Antialiasing, false);
    fill(painter);
    return painter.end();
}

}  // namespace zel
