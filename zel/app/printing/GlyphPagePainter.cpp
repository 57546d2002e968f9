/*
 * Prints the glyph list page by page. Paint asks the layout for the device's geometry and places
 * each glyph's cell in order. When a cell starts a page it opens a new device page and draws that
 * page's header, then draws the glyph, its framed name box and the cell's lines. allDrawn_ is
 * reset at the start of each Paint and cleared by any glyph the font fails to draw. The progress
 * callback is asked before the first glyph, whenever a later page starts and every kProgressEvery
 * glyphs, and a false answer ends the painting.
 */
#include "GlyphPagePainter.h"

#include "zel/app/platform/QtPolygonCanvas.h"
#include "zel/model/PostTable.h"

#include <QFont>
#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>

#include <utility>

namespace zel {

namespace {

const QString kFaceName = QStringLiteral("Times New Roman");
constexpr int kHeaderPointSize = 12;
constexpr int kHeaderLeft = 10;
constexpr int kHeaderTop = 10;
constexpr int64_t kProgressEvery = 10;

// Rect holds edges while QRect takes a width and height, so left 2 and right 5 give a width of 3.
QRect ToQRect(const Rect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// Glyph names are single-byte text.
QString Latin1(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QFont Face(int pointSize) {
    QFont font(kFaceName);
    font.setPointSize(pointSize);
    return font;
}

}  // namespace

GlyphPagePainter::GlyphPagePainter(const Font& font, QString caption, std::vector<GlyphNumber> glyphs, double size)
    : font_(font), caption_(std::move(caption)), glyphs_(std::move(glyphs)), size_(size) {}

// Only the horizontal logical resolution is passed to the layout, with the device's size in dots.
PrintDevice GlyphPagePainter::DeviceOf(const QPaintDevice& device) {
    return PrintDevice{device.logicalDpiX(), device.width(), device.height()};
}

PrintGeometry GlyphPagePainter::Geometry(const QPaintDevice& device) const {
    return ComputePrintGeometry(DeviceOf(device), size_);
}

std::string GlyphPagePainter::GlyphName(GlyphNumber glyph) const {
    // A font without a post table, or a glyph without a name, gives an empty name, which draws no
    // text.
    const std::optional<PostGlyphName> name = font_.Post() ? font_.Post()->GetGlyphName(glyph) : std::nullopt;
    return name ? name->name : std::string();
}

// Saves the current font (the name font that Paint sets) and restores it, so cell names drawn
// afterwards keep their size.
void GlyphPagePainter::DrawHeader(QPainter& painter, int64_t page, int64_t pages) const {
    const QFont names = painter.font();
    painter.setFont(Face(kHeaderPointSize));
    const std::string text = PrintHeaderText(caption_.toStdString(), GlyphCount(), size_, page, pages);
    painter.drawText(QPoint(kHeaderLeft, kHeaderTop + painter.fontMetrics().ascent()), QString::fromStdString(text));
    painter.setFont(names);
}

void GlyphPagePainter::DrawCell(QPainter& painter, const PrintGeometry& geometry, const PrintCell& cell,
                                GlyphNumber glyph) {
    // The glyph at the size the cell was measured for, in device dots: the
    // model scales a size by the resolution it is given, so it is given the
    // one it was made for, not the device's.
    QtPolygonCanvas canvas(painter, GlyphDrawingDpi, GlyphDrawingDpi);
    if (!font_.DrawGlyph(glyph, canvas, cell.glyphClip, cell.glyphX, cell.glyphY, geometry.cellSize)) allDrawn_ = false;

    // The name box, framed, over whatever of the glyph reaches up into it.
    const QRect box = ToQRect(cell.nameBox);
    // Black fill, then white fill inset by PrintPenWidth on every side, leaves a border that wide;
    // drawn after the glyph, so it covers the glyph's top.
    painter.fillRect(box, Qt::black);
    painter.fillRect(box.adjusted(PrintPenWidth, PrintPenWidth, -PrintPenWidth, -PrintPenWidth), Qt::white);
    const QFontMetrics metrics = painter.fontMetrics();
    // FitCellName measures candidate texts through this callback with the painter's current font
    // metrics.
    const FittedName name = FitCellName(GlyphName(glyph), geometry.pitch, [&metrics](const std::string& text) {
        return static_cast<int32_t>(metrics.horizontalAdvance(Latin1(text)));
    });
    if (!name.text.empty()) painter.drawText(QPoint(cell.x + name.x, cell.y + metrics.ascent()), Latin1(name.text));

    // Lines with no width are skipped.
    for (const Rect& line : {cell.bottomLine, cell.rightLine, cell.leftLine})
        if (line.right > line.left) painter.fillRect(ToQRect(line), Qt::black);
}

GlyphPagePainter::Outcome GlyphPagePainter::Paint(QPainter& painter, QPagedPaintDevice& device) {
    allDrawn_ = true;
    const PrintGeometry geometry = Geometry(device);
    const int64_t count = GlyphCount();
    const int64_t pages = geometry.PageCount(count);
    // Returns before any header is drawn or progress is called.
    if (pages == 0) return Outcome::NothingToPrint;
    auto goOn = [this](int64_t glyph, int64_t page) { return !progress || progress(glyph, page); };

    painter.setPen(QPen(Qt::black, PrintPenWidth));
    painter.setBrush(Qt::white);
    painter.setFont(Face(geometry.nameFontSize));
    DrawHeader(painter, 1, pages);
    if (!goOn(0, 1)) return Outcome::Stopped;
    // k counts from 1. The first cell also starts a page, but page 1 is already open with its
    // header, hence the k > 1 test.
    for (int64_t k = 1; k <= count; ++k) {
        const PrintCell cell = PlacePrintCell(geometry, k);
        if (cell.startsPage && k > 1) {
            if (!device.newPage()) return Outcome::DeviceFailed;
            DrawHeader(painter, cell.page, pages);
            if (!goOn(k, cell.page)) return Outcome::Stopped;
        }
        DrawCell(painter, geometry, cell, glyphs_[static_cast<size_t>(k - 1)]);
        if (k % kProgressEvery == 0 && !goOn(k, cell.page)) return Outcome::Stopped;
    }
    return Outcome::Printed;
}

}  // namespace zel
