// The glyph editor's drawing surface over a QImage: antialiasing off, the
// pen modes applied to the image's pixels (not-xor as the raster operation
// NotSourceXorDestination, exclusive-or as SourceXorDestination), the glyph
// fill through the font window's polygon canvas (so both windows set the
// same pixels), and the ruler font "Times New Roman" at size 7 or the
// nearest the system has (Liberation Serif has the same metrics).
//
// Lines, rectangles, ellipses and polygon outlines of one-pixel pens are set
// pixel by pixel, each pixel of a shape exactly once (a raster operation
// must change each pixel once: an outline pixel is never also painted by
// the inside), with the dash patterns of Qt's pen styles. Arcs and wider
// lines go through a QPainter whose composition is the pen mode's raster
// operation. Text is drawn from characters rendered once per process
// (without antialiasing) and kept. Text needs a QGuiApplication; everything
// else runs without one.
#pragma once

#include "QtPolygonCanvas.h"
#include "zel/editorview/EditorSurface.h"

#include <QFont>
#include <QImage>

#include <cstdint>
#include <vector>

class QPainter;

namespace zel {

class QtEditorSurface : public EditorSurface {
public:
    // Draws into image, which must outlive the surface and be Format_RGB32
    // or one of the two ARGB32 formats (other formats draw nothing but
    // text). The ruler font is sized for dpi pixels per inch.
    explicit QtEditorSurface(QImage& image, int dpi = 96);
    ~QtEditorSurface() override;

    int32_t Width() const override { return image_.width(); }
    int32_t Height() const override { return image_.height(); }

    void FillRect(const Rect& rect, uint32_t color) override;
    void SetPixel(int32_t x, int32_t y, uint32_t color) override;
    void SetPixels(std::span<const Point> points, uint32_t color) override;
    void FillPolygons(std::span<const Point> points, std::span<const int32_t> counts, uint32_t fill,
                      uint32_t outline) override;

    void SetPen(const Pen& pen) override;
    void SetBrush(const Brush& brush) override { brush_ = brush; }

    void Line(Point a, Point b) override;
    void Rectangle(const Rect& rect) override;
    void Ellipse(const Rect& rect) override;
    void Arc(const Rect& box, Point start, Point end) override;
    void Polyline(std::span<const Point> points) override;

    // Each kind of mark is drawn once on a small picture of its own, and
    // what it did to each pixel (an exclusive-or, and for a not-xor pen the
    // opaque alpha) is kept and applied at every place of that kind. A kind
    // whose drawing is not of that sort, or reaches too far, makes the call
    // draw its marks one by one.
    void DrawMarks(std::span<const Mark> marks, std::span<const MarkDrawer> kinds) override;

    void Text(int32_t x, int32_t y, std::string_view text, uint32_t color) override;
    int32_t TextWidth(std::string_view text) const override;
    int32_t TextHeight(std::string_view text) const override;

    // Keeps a record of the rectangles each call draws into; the image's
    // cache key tells when something else changed or replaced its pixels.
    bool TakeDrawn(std::vector<Rect>& drawn) override;

    // The ruler font for dpi as this system resolves it.
    static QFont RulerFont(int dpi = 96);

private:
    // Set up by each drawing call with the rectangle it may change: notes
    // a change of the image by anything else before the call, and the
    // rectangle after it.
    class Drawing {
    public:
        Drawing(QtEditorSurface& surface, const Rect& rect);
        ~Drawing();
        Drawing(const Drawing&) = delete;
        Drawing& operator=(const Drawing&) = delete;

    private:
        QtEditorSurface& surface_;
        Rect rect_;
    };
    void NoteDrawn(const Rect& rect);

    // Fetches the image's pixels for the drawing call that follows; false
    // when the image's format cannot be drawn on.
    bool Begin();
    uint32_t* Row(int32_t y) const { return reinterpret_cast<uint32_t*>(bits_ + y * stride_); }
    // One pixel in the pen mode; nothing outside the image.
    void Plot(int32_t x, int32_t y, uint32_t rgb, PenMode mode) {
        if (x >= 0 && y >= 0 && x < width_ && y < height_) Apply(Row(y)[x], rgb, mode);
    }
    static void Apply(uint32_t& pixel, uint32_t rgb, PenMode mode) {
        switch (mode) {
            case PenMode::Copy:
                pixel = rgb;
                break;
            case PenMode::NotXor:
                pixel = (~(rgb ^ pixel) & 0x00FFFFFFu) | 0xFF000000u;
                break;
            case PenMode::Xor:
                pixel = ((rgb ^ pixel) & 0x00FFFFFFu) | (pixel & 0xFF000000u);
                break;
        }
    }
    // A one-pixel line from a to b without b, continuing the dash pattern
    // at phase_.
    void PlainLine(Point a, Point b, uint32_t rgb, PenMode mode);
    // Whether the pattern draws at phase_, then steps it on.
    bool NextDash();
    // A painter for arcs and wide lines: no antialiasing, the pen, its mode
    // as the composition.
    void PreparePainter(QPainter& painter) const;
    bool Drawable() const;

    QImage& image_;
    uchar* bits_ = nullptr;
    qsizetype stride_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int dpi_;
    Pen pen_;
    Brush brush_;
    std::vector<uint8_t> dashes_;  // one entry per pixel of the pattern's period: 1 drawn
    size_t phase_ = 0;
    // The record of TakeDrawn: the rectangles drawn since it was last
    // taken, whether something else changed the image meanwhile, and the
    // image's cache key after this surface's last call.
    std::vector<Rect> drawn_;
    bool drawnUnknown_ = true;
    qint64 imageKey_ = 0;
    // The effect of one kind of mark on the pixels of the box left..left +
    // width, top..top + height around its place: each pixel becomes
    // (pixel ^ xorBits) | orBits. Not usable: the kind is drawn mark by mark.
    struct MarkSprite {
        MarkDrawer drawer = nullptr;
        bool usable = false;
        int32_t left = 0, top = 0, width = 0, height = 0;
        std::vector<uint32_t> xorBits, orBits;
    };
    // The kept effect of drawer, worked out on its first use.
    const MarkSprite& SpriteFor(MarkDrawer drawer);
    std::vector<MarkSprite> sprites_;
    std::vector<const MarkSprite*> kindSprites_;  // DrawMarks' sprite of each kind
    // The last small ellipse's cells (0 outside, 1 pen, 2 inside) and its
    // width, height and pen width.
    int32_t ellipseWidth_ = -1, ellipseHeight_ = -1, ellipsePen_ = -1;
    std::vector<uint8_t> ellipseCells_;
};

}  // namespace zel
