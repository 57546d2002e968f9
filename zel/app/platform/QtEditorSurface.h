// The glyph editor's drawing surface over a QImage: antialiasing off,
// not-xor and exclusive-or drawing as raster operations on the image's
// pixels, the glyph fill through the font window's polygon canvas (so both
// windows set the same pixels), and the ruler font "Times New Roman" at size
// 7 or the nearest the system has (Liberation Serif has the same metrics).
//
// Lines, arcs, polylines and dashed outlines go through a QPainter whose
// composition is the raster operation of the pen mode. Solid rectangles and
// ellipses (the points and handles) are set pixel by pixel, so that a pixel
// of the outline is never also painted by the inside: with a raster
// operation each pixel must be changed exactly once. Text needs a
// QGuiApplication.
#pragma once

#include "EditorSurface.h"
#include "QtPolygonCanvas.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>

#include <memory>

class QPainter;

class QtEditorSurface : public EditorSurface {
public:
    // Draws into image, which must outlive the surface and should be
    // Format_RGB32 (or one of the two ARGB32 formats; other formats go
    // through a painter, slower and without raster operations). The ruler
    // font is sized for dpi pixels per inch.
    explicit QtEditorSurface(QImage& image, int dpi = 96);
    ~QtEditorSurface() override;

    int32_t Width() const override { return image_.width(); }
    int32_t Height() const override { return image_.height(); }

    void FillRect(const Rect& rect, uint32_t color) override;
    void SetPixel(int32_t x, int32_t y, uint32_t color) override;
    void FillPolygons(std::span<const Point> points, std::span<const int32_t> counts, uint32_t fill,
                      uint32_t outline) override;

    void SetPen(const Pen& pen) override { pen_ = pen; }
    void SetBrush(const Brush& brush) override { brush_ = brush; }

    void Line(Point a, Point b) override;
    void Rectangle(const Rect& rect) override;
    void Ellipse(const Rect& rect) override;
    void Arc(const Rect& box, Point start, Point end) override;
    void Polyline(std::span<const Point> points) override;

    void Text(int32_t x, int32_t y, std::string_view text, uint32_t color) override;
    int32_t TextWidth(std::string_view text) const override;
    int32_t TextHeight(std::string_view text) const override;

    // The ruler font as resolved on this system.
    const QFont& RulerFont() const { return font_; }
    static QFont MakeRulerFont(int dpi);

private:
    // A painter for the pen-only shapes: no antialiasing, the pen, its mode
    // as the composition (raster operations on 32-bit images).
    void PreparePainter(QPainter& painter) const;

    QImage& image_;
    Pen pen_;
    Brush brush_;
    QFont font_;
    QFontMetrics metrics_;
};
