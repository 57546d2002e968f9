#include "QtEditorSurface.h"

QFont QtEditorSurface::MakeRulerFont(int dpi) {
    QFont font(QStringLiteral("Times New Roman"));
    font.setPixelSize((7 * dpi + 36) / 72);
    return font;
}

QtEditorSurface::QtEditorSurface(QImage& image, int dpi) : image_(image), font_(MakeRulerFont(dpi)), metrics_(font_) {}

QtEditorSurface::~QtEditorSurface() = default;

void QtEditorSurface::FillRect(const Rect&, uint32_t) {}
void QtEditorSurface::SetPixel(int32_t, int32_t, uint32_t) {}
void QtEditorSurface::FillPolygons(std::span<const Point>, std::span<const int32_t>, uint32_t, uint32_t) {}
void QtEditorSurface::Line(Point, Point) {}
void QtEditorSurface::Rectangle(const Rect&) {}
void QtEditorSurface::Ellipse(const Rect&) {}
void QtEditorSurface::Arc(const Rect&, Point, Point) {}
void QtEditorSurface::Polyline(std::span<const Point>) {}
void QtEditorSurface::Text(int32_t, int32_t, std::string_view, uint32_t) {}
int32_t QtEditorSurface::TextWidth(std::string_view) const { return 0; }
int32_t QtEditorSurface::TextHeight(std::string_view) const { return 0; }
