#include "QtEditorSurface.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <QString>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

QRgb ToRgb(uint32_t color) { return QtPolygonCanvas::ToQColor(color).rgb(); }

// One pixel written in a pen mode; colour and pixel are 0xAARRGGBB.
inline void Apply(uint32_t& pixel, QRgb colour, PenMode mode) {
    switch (mode) {
        case PenMode::Copy:
            pixel = colour;
            break;
        case PenMode::NotXor:
            pixel = (~(colour ^ pixel) & 0x00FFFFFFu) | 0xFF000000u;
            break;
        case PenMode::Xor:
            pixel = ((colour ^ pixel) & 0x00FFFFFFu) | (pixel & 0xFF000000u);
            break;
    }
}

bool DirectFormat(const QImage& image) {
    return image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32 ||
           image.format() == QImage::Format_ARGB32_Premultiplied;
}

Qt::PenStyle ToQtStyle(PenStyle style) {
    switch (style) {
        case PenStyle::Solid:
            return Qt::SolidLine;
        case PenStyle::Dash:
            return Qt::DashLine;
        case PenStyle::Dot:
            return Qt::DotLine;
        case PenStyle::DashDot:
            return Qt::DashDotLine;
        case PenStyle::DashDotDot:
            return Qt::DashDotDotLine;
    }
    return Qt::SolidLine;
}

QPainter::CompositionMode ToComposition(PenMode mode) {
    switch (mode) {
        case PenMode::Copy:
            return QPainter::CompositionMode_SourceOver;
        case PenMode::NotXor:
            return QPainter::RasterOp_NotSourceXorDestination;
        case PenMode::Xor:
            return QPainter::RasterOp_SourceXorDestination;
    }
    return QPainter::CompositionMode_SourceOver;
}

// rect with Left <= Right and Top <= Bottom.
Rect Ordered(const Rect& r) {
    return Rect{std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
                std::max(r.Top, r.Bottom)};
}

}  // namespace

QFont QtEditorSurface::MakeRulerFont(int dpi) {
    QFont font;
    // The ruler font, or a face with the same metrics.
    font.setFamilies({QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"), QStringLiteral("Tinos"),
                      QStringLiteral("serif")});
    font.setPixelSize(std::max(1, (7 * dpi + 36) / 72));
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

QtEditorSurface::QtEditorSurface(QImage& image, int dpi) : image_(image), font_(MakeRulerFont(dpi)), metrics_(font_) {}

QtEditorSurface::~QtEditorSurface() = default;

// --- Pixels -----------------------------------------------------------------

void QtEditorSurface::FillRect(const Rect& rect, uint32_t color) {
    const Rect r = Ordered(rect);
    const int32_t left = std::max(r.Left, 0), right = std::min(r.Right, Width());
    const int32_t top = std::max(r.Top, 0), bottom = std::min(r.Bottom, Height());
    if (left >= right || top >= bottom) return;
    if (!DirectFormat(image_)) {
        QPainter painter(&image_);
        painter.fillRect(QRect(left, top, right - left, bottom - top), QtPolygonCanvas::ToQColor(color));
        return;
    }
    const QRgb colour = ToRgb(color);
    for (int32_t y = top; y < bottom; ++y) {
        uint32_t* line = reinterpret_cast<uint32_t*>(image_.scanLine(y));
        std::fill(line + left, line + right, colour);
    }
}

void QtEditorSurface::SetPixel(int32_t x, int32_t y, uint32_t color) {
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return;
    if (DirectFormat(image_))
        reinterpret_cast<uint32_t*>(image_.scanLine(y))[x] = ToRgb(color);
    else
        image_.setPixelColor(x, y, QtPolygonCanvas::ToQColor(color));
}

void QtEditorSurface::FillPolygons(std::span<const Point> points, std::span<const int32_t> counts, uint32_t fill,
                                   uint32_t outline) {
    // The inside exactly as the font window fills it.
    QtPolygonCanvas canvas(image_);
    canvas.SetBrushColor(fill);
    canvas.SetPenColor(outline);
    if (!canvas.FillPolygons(points, counts)) return;
    // Then each polygon's outline with a one-pixel pen.
    QPainter painter;
    if (!painter.begin(&image_)) return;
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(QtPolygonCanvas::ToQColor(outline));
    pen.setWidth(1);
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    QPolygon polygon;
    size_t first = 0;
    for (const int32_t count : counts) {
        if (count <= 0 || first + static_cast<size_t>(count) > points.size()) break;
        polygon.resize(count);
        for (int32_t i = 0; i < count; ++i) polygon[i] = QPoint(points[first + i].X, points[first + i].Y);
        painter.drawPolygon(polygon);
        first += static_cast<size_t>(count);
    }
}

// --- Shapes -----------------------------------------------------------------

void QtEditorSurface::PreparePainter(QPainter& painter) const {
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(QtPolygonCanvas::ToQColor(pen_.Color));
    pen.setWidth(std::max(pen_.Width, 1));
    pen.setCosmetic(pen_.Width <= 1);
    pen.setStyle(ToQtStyle(pen_.Style));
    // Like the system's lines, a line leaves out its last pixel.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    if (DirectFormat(image_) || pen_.Mode == PenMode::Copy) painter.setCompositionMode(ToComposition(pen_.Mode));
}

void QtEditorSurface::Line(Point a, Point b) {
    QPainter painter;
    if (!painter.begin(&image_)) return;
    PreparePainter(painter);
    painter.drawLine(QPoint(a.X, a.Y), QPoint(b.X, b.Y));
}

void QtEditorSurface::Rectangle(const Rect& rect) {
    const Rect r = Ordered(rect);
    if (r.Right <= r.Left || r.Bottom <= r.Top) return;
    const bool direct = DirectFormat(image_);
    if (direct && (pen_.Style == PenStyle::Solid || brush_.Solid)) {
        // Solid outline and inside, each pixel once.
        const int32_t w = std::max(pen_.Width, 1);
        const QRgb penColour = ToRgb(pen_.Color), brushColour = ToRgb(brush_.Color);
        const bool dashed = pen_.Style != PenStyle::Solid;
        const int32_t top = std::max(r.Top, 0), bottom = std::min(r.Bottom, Height());
        const int32_t left = std::max(r.Left, 0), right = std::min(r.Right, Width());
        if (left < right) {
            for (int32_t y = top; y < bottom; ++y) {
                uint32_t* line = reinterpret_cast<uint32_t*>(image_.scanLine(y));
                const bool edgeRow = y < r.Top + w || y >= r.Bottom - w;
                for (int32_t x = left; x < right; ++x) {
                    const bool edge = edgeRow || x < r.Left + w || x >= r.Right - w;
                    if (edge && !dashed)
                        Apply(line[x], penColour, pen_.Mode);
                    else if (!edge && brush_.Solid)
                        Apply(line[x], brushColour, pen_.Mode);
                }
            }
        }
        if (!dashed) return;
        // A dashed outline around a filled inside: the outline by the painter.
    }
    QPainter painter;
    if (!painter.begin(&image_)) return;
    PreparePainter(painter);
    if (!direct && brush_.Solid) painter.setBrush(QtPolygonCanvas::ToQColor(brush_.Color));
    painter.drawRect(QRect(r.Left, r.Top, r.Right - r.Left - 1, r.Bottom - r.Top - 1));
}

void QtEditorSurface::Ellipse(const Rect& rect) {
    const Rect r = Ordered(rect);
    if (r.Right <= r.Left || r.Bottom <= r.Top) return;
    if (!DirectFormat(image_)) {
        QPainter painter;
        if (!painter.begin(&image_)) return;
        PreparePainter(painter);
        if (brush_.Solid) painter.setBrush(QtPolygonCanvas::ToQColor(brush_.Color));
        painter.drawEllipse(QRect(r.Left, r.Top, r.Right - r.Left - 1, r.Bottom - r.Top - 1));
        return;
    }
    // A pixel belongs to the ellipse when its centre does; it is outline
    // when it lies outside the ellipse made smaller by the pen's width.
    const double cx = (r.Left + r.Right) * 0.5, cy = (r.Top + r.Bottom) * 0.5;
    const double rx = (r.Right - r.Left) * 0.5, ry = (r.Bottom - r.Top) * 0.5;
    const double w = std::max(pen_.Width, 1);
    auto inside = [](double dx, double dy, double ax, double ay) {
        if (ax <= 0 || ay <= 0) return false;
        return (dx * dx) / (ax * ax) + (dy * dy) / (ay * ay) <= 1.0;
    };
    const QRgb penColour = ToRgb(pen_.Color), brushColour = ToRgb(brush_.Color);
    for (int32_t y = std::max(r.Top, 0); y < std::min(r.Bottom, Height()); ++y) {
        uint32_t* line = reinterpret_cast<uint32_t*>(image_.scanLine(y));
        for (int32_t x = std::max(r.Left, 0); x < std::min(r.Right, Width()); ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            if (!inside(dx, dy, rx, ry)) continue;
            if (!inside(dx, dy, rx - w, ry - w))
                Apply(line[x], penColour, pen_.Mode);
            else if (brush_.Solid)
                Apply(line[x], brushColour, pen_.Mode);
        }
    }
}

void QtEditorSurface::Arc(const Rect& box, Point start, Point end) {
    const Rect r = Ordered(box);
    const double cx = (r.Left + r.Right) * 0.5, cy = (r.Top + r.Bottom) * 0.5;
    // Angles counter-clockwise from three o'clock, y upwards.
    const double a0 = std::atan2(cy - start.Y, start.X - cx) * 180.0 / std::numbers::pi;
    const double a1 = std::atan2(cy - end.Y, end.X - cx) * 180.0 / std::numbers::pi;
    double span = a1 - a0;
    while (span <= 0) span += 360.0;
    QPainter painter;
    if (!painter.begin(&image_)) return;
    PreparePainter(painter);
    painter.drawArc(QRect(r.Left, r.Top, r.Right - r.Left - 1, r.Bottom - r.Top - 1),
                    static_cast<int>(std::lround(a0 * 16)), static_cast<int>(std::lround(span * 16)));
}

void QtEditorSurface::Polyline(std::span<const Point> points) {
    if (points.size() < 2) return;
    QPolygon polygon(static_cast<int>(points.size()));
    for (size_t i = 0; i < points.size(); ++i) polygon[static_cast<int>(i)] = QPoint(points[i].X, points[i].Y);
    QPainter painter;
    if (!painter.begin(&image_)) return;
    PreparePainter(painter);
    painter.drawPolyline(polygon);
}

// --- Text -------------------------------------------------------------------

void QtEditorSurface::Text(int32_t x, int32_t y, std::string_view text, uint32_t color) {
    QPainter painter;
    if (!painter.begin(&image_)) return;
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(font_);
    painter.setPen(QtPolygonCanvas::ToQColor(color));
    painter.drawText(QPoint(x, y + metrics_.ascent()),
                     QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

int32_t QtEditorSurface::TextWidth(std::string_view text) const {
    return metrics_.horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

int32_t QtEditorSurface::TextHeight(std::string_view) const { return metrics_.height(); }
