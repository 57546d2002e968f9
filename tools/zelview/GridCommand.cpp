// zelview grid: every glyph of a font drawn at the size and place the font
// window draws it in its cell, into one picture, so that a person can judge
// the rasteriser. The cells have the window's right and bottom frame lines
// but no title strip: no names, kind markers or selection.
#include "ViewCommands.h"

#include "tools/common/CommandTable.h"
#include "tools/common/FontFiles.h"
#include "zel/app/platform/QtPolygonCanvas.h"
#include "zel/model/Font.h"

#include <QImage>
#include <QString>

#include <cstdio>
#include <cstring>

namespace zel {

namespace {

// The font window's cell and the place of the glyph in it.
constexpr int kCellWidth = 64;
constexpr int kCellHeight = 77;
constexpr double kPointSize = 28.0;
constexpr int kGlyphBox = 42;  // Round(28 * 1.5)
constexpr int kOffsetX = (kCellWidth - kGlyphBox) / 2;
constexpr int kOffsetY = (kCellWidth - kGlyphBox) / 2 + 13;
constexpr int kScreenDpi = 96;
constexpr int kColumns = 32;

// Draws glyph g into a new white cell: the glyph in black and the cell's
// bottom and right frame lines, as in the font window.
QImage DrawCell(const Font& font, GlyphNumber g) {
    QImage cell(kCellWidth, kCellHeight, QImage::Format_RGB32);
    cell.fill(Qt::white);
    QtPolygonCanvas canvas(cell, kScreenDpi, kScreenDpi);
    canvas.SetPenColor(0x000000);
    font.DrawGlyphToBitmap(g, canvas, kOffsetX, kOffsetY, kPointSize);
    for (int x = 0; x < kCellWidth; ++x) cell.setPixel(x, kCellHeight - 1, qRgb(0, 0, 0));
    for (int y = 0; y < kCellHeight; ++y) cell.setPixel(kCellWidth - 1, y, qRgb(0, 0, 0));
    return cell;
}

}  // namespace

int GridCommand(int argc, char** argv) {
    const bool verbose = TakeFlag(argc, argv, "--verbose");
    if (argc != 3) {
        std::fprintf(stderr, "usage: zelview grid IN OUT.png [--verbose]\n");
        return 2;
    }
    Font font;
    if (!LoadFontFileToView(font, argv[1])) return 1;
    const int count = font.GlyphCount();
    if (count == 0 || !font.Glyf() || !font.Head()) {
        std::fprintf(stderr, "zelview: %s has no glyphs to draw\n", argv[1]);
        return 1;
    }
    const int columns = count < kColumns ? count : kColumns;
    const int rows = (count + columns - 1) / columns;
    QImage grid(columns * kCellWidth, rows * kCellHeight, QImage::Format_Grayscale8);
    if (grid.isNull()) {
        std::fprintf(stderr, "zelview: a picture of %d x %d cells is too large\n", columns, rows);
        return 1;
    }
    grid.fill(255);
    for (int g = 1; g <= count; ++g) {
        const QImage cell = DrawCell(font, GlyphNumber(g));
        const int left = ((g - 1) % columns) * kCellWidth;
        const int top = ((g - 1) / columns) * kCellHeight;
        for (int y = 0; y < kCellHeight; ++y) {
            uchar* line = grid.scanLine(top + y) + left;
            for (int x = 0; x < kCellWidth; ++x) line[x] = static_cast<uchar>(qGray(cell.pixel(x, y)));
        }
    }
    if (!grid.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "zelview: cannot write %s\n", argv[2]);
        return 1;
    }
    if (verbose)
        std::printf("%s in %s and %s written to %s\n", Counted(count, "glyph", "glyphs").c_str(),
                    Counted(columns, "column", "columns").c_str(), Counted(rows, "row", "rows").c_str(), argv[2]);
    return 0;
}

}  // namespace zel
