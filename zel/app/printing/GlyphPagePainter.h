// The printed glyph overview, drawn page by page on any paged device: a
// printer, or a PDF writer for a file. Each page has a header line (the
// font's file, the glyph count, the size and the page number) and the
// glyphs in square cells with their PostScript names above them.
#pragma once

#include "zel/app/printing/core/PrintLayout.h"
#include "zel/model/Font.h"

#include <QString>

#include <functional>
#include <string>
#include <vector>

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;

namespace zel {

class GlyphPagePainter {
public:
    // glyphs: the glyphs to print, in order; caption
    // heads every page. The font must outlive the painter.
    GlyphPagePainter(const Font& font, QString caption, std::vector<GlyphNumber> glyphs, double size);

    // The printable area and resolution of a device as the layout takes them.
    static PrintDevice DeviceOf(const QPaintDevice& device);
    PrintGeometry Geometry(const QPaintDevice& device) const;
    int64_t GlyphCount() const { return static_cast<int64_t>(glyphs_.size()); }

    // Told how far the printing has come: when the first page starts
    // (0 glyphs), when each further page starts (with the number of the
    // glyph it starts with) and after every 10th glyph. Printing stops when
    // it answers false.
    std::function<bool(int64_t glyph, int64_t page)> progress;

    enum class Outcome {
        Printed,
        Stopped,         // progress answered false
        NothingToPrint,  // no glyph, or no cell fits a page
        DeviceFailed,    // the device refused a new page
    };
    // Draws every page with painter, which is active on device.
    Outcome Paint(QPainter& painter, QPagedPaintDevice& device);
    // False when some glyph could not be drawn (a font without the tables
    // drawing needs).
    bool AllGlyphsDrawn() const { return allDrawn_; }

private:
    void DrawHeader(QPainter& painter, int64_t page, int64_t pages) const;
    void DrawCell(QPainter& painter, const PrintGeometry& geometry, const PrintCell& cell, GlyphNumber glyph);
    std::string GlyphName(GlyphNumber glyph) const;

    const Font& font_;
    QString caption_;
    std::vector<GlyphNumber> glyphs_;
    double size_;
    bool allDrawn_ = true;
};

}  // namespace zel
