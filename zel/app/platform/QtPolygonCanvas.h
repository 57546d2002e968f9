// The model's polygon canvas over a QImage: every polygon of one fill in
// one path, non-zero winding, antialiasing off.
#pragma once

#include "ScanlineFiller.h"
#include "zel/model/PolygonCanvas.h"

#include <QColor>
#include <QImage>

#include <vector>

class QPainter;

namespace zel {

class QtPolygonCanvas : public PolygonCanvas {
public:
    // Draws into image, which must outlive the canvas; each fill opens and
    // closes its own painter. The resolution is the one the drawing code
    // scales by (96 pixels per inch on screen).
    explicit QtPolygonCanvas(QImage& image, int32_t dpiX = 96, int32_t dpiY = 96);
    // Draws with painter, which is active on image and stays the caller's:
    // for many fills into one image, or fills among the caller's own drawing.
    QtPolygonCanvas(QPainter& painter, QImage& image, int32_t dpiX = 96, int32_t dpiY = 96);
    // Draws with painter on whatever device it is active on (a printer, a
    // PDF writer); the resolution is the one the drawing code scales by,
    // not necessarily the device's own.
    QtPolygonCanvas(QPainter& painter, int32_t dpiX, int32_t dpiY);

    bool FillPolygons(std::span<const Point> points, std::span<const int32_t> counts) override;

    uint32_t PenColor() const override { return pen_; }
    void SetPenColor(uint32_t color) override { pen_ = color; }
    uint32_t BrushColor() const override { return brush_; }
    void SetBrushColor(uint32_t color) override { brush_ = color; }
    int32_t DpiX() const override { return dpiX_; }
    int32_t DpiY() const override { return dpiY_; }
    int32_t Width() const override;
    int32_t Height() const override;

    // 0x00BBGGRR to Qt and back.
    static QColor ToQColor(uint32_t color);
    static uint32_t FromQColor(const QColor& color);

private:
    // The fill on a device that is not an image: one path of closed contours.
    bool FillOnDevice(std::span<const Point> points, std::span<const int32_t> counts);

    QImage* image_ = nullptr;      // none when drawing on the painter's device
    QPainter* painter_ = nullptr;  // the caller's, when given
    int32_t dpiX_;
    int32_t dpiY_;
    uint32_t pen_ = 0x000000;
    uint32_t brush_ = 0xFFFFFF;
    ScanlineFiller filler_;
    std::vector<Point> polygonPoints_;
    std::vector<int32_t> polygonCounts_;
};

}  // namespace zel
