// Our rasteriser against FreeType on every glyph of two real fonts, at the
// size the font window draws its cells (28 points at 96 pixels per inch).
//
// Measure: FreeType renders each glyph antialiased (coverage 0..255); our
// mask is filled with the canvas. A pixel where the masks differ is an edge
// pixel when FreeType's coverage of it or of one of its eight neighbours is
// neither 0 nor 255 or differs from its own, that is, when an outline edge
// passes within about one pixel. Pixels that differ away from every edge
// must not exist.
#include "zel/app/platform/QtPolygonCanvas.h"
#include "zel/app/platform/ScanlineFiller.h"
#include "zel/model/Font.h"
#include "zel/model/OutlineRasterizer.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace zel {

namespace {

constexpr int kCellWidth = 64;
constexpr int kCellHeight = 77;
constexpr int kOffsetX = 11;  // (64 - Round(28 * 1.5)) div 2
constexpr int kOffsetY = 24;  // the same plus the 13-pixel title strip
constexpr double kPointSize = 28.0;
constexpr int kDpi = 96;
// The cell's clip rectangle: pixels whose centres lie inside it.
constexpr int kFirstRow = 12;

struct FaceHolder {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    explicit FaceHolder(const std::string& path) {
        if (FT_Init_FreeType(&library) == 0 && FT_New_Face(library, path.c_str(), 0, &face) != 0) face = nullptr;
    }
    ~FaceHolder() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

// FreeType's coverage of the cell, indexed [y * width + x].
std::vector<uint8_t> FreeTypeCell(FT_Face face, unsigned glyphId) {
    std::vector<uint8_t> cell(kCellWidth * kCellHeight, 0);
    if (FT_Load_Glyph(face, glyphId, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP | FT_LOAD_RENDER) != 0) return cell;
    const FT_Bitmap& b = face->glyph->bitmap;
    const int originY = kCellHeight / 2 + kOffsetY;
    for (unsigned r = 0; r < b.rows; ++r) {
        for (unsigned c = 0; c < b.width; ++c) {
            const int x = kOffsetX + face->glyph->bitmap_left + int(c);
            const int y = originY - face->glyph->bitmap_top + int(r);
            if (x >= 0 && x < kCellWidth && y >= 0 && y < kCellHeight)
                cell[size_t(y) * kCellWidth + size_t(x)] = b.buffer[int(r) * b.pitch + int(c)];
        }
    }
    return cell;
}

std::vector<uint8_t> Mask(const QImage& image) {
    std::vector<uint8_t> mask(kCellWidth * kCellHeight, 0);
    for (int y = 0; y < kCellHeight; ++y)
        for (int x = 0; x < kCellWidth; ++x)
            mask[size_t(y) * kCellWidth + size_t(x)] = qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    return mask;
}

struct Tally {
    long glyphs = 0;
    long filled = 0;        // pixels FreeType covers at least half
    long differing = 0;     // pixels where the masks differ
    long awayFromEdge = 0;  // of those, pixels no edge passes near
    std::string worst;
};

void Compare(const std::vector<uint8_t>& coverage, const std::vector<uint8_t>& ours, unsigned glyphId, Tally& tally) {
    ++tally.glyphs;
    for (int y = kFirstRow; y < kCellHeight; ++y) {
        for (int x = 0; x < kCellWidth; ++x) {
            const uint8_t c = coverage[size_t(y) * kCellWidth + size_t(x)];
            const bool theirs = c >= 128;
            tally.filled += theirs;
            if (theirs == bool(ours[size_t(y) * kCellWidth + size_t(x)])) continue;
            ++tally.differing;
            bool edge = c != 0 && c != 255;
            for (int dy = -1; dy <= 1 && !edge; ++dy) {
                for (int dx = -1; dx <= 1 && !edge; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= kCellWidth || ny >= kCellHeight) continue;
                    edge = coverage[size_t(ny) * kCellWidth + size_t(nx)] != c;
                }
            }
            if (!edge) {
                ++tally.awayFromEdge;
                if (tally.worst.empty())
                    tally.worst = "glyph ID " + std::to_string(glyphId) + " pixel (" + std::to_string(x) + "," +
                                  std::to_string(y) + ")";
            }
        }
    }
}

void Report(const char* what, const Tally& t) {
    std::printf("%s: %ld glyphs, %ld covered pixels, %ld differ (%.2f%%), %ld away from an edge\n", what, t.glyphs,
                t.filled, t.differing, t.filled ? 100.0 * t.differing / t.filled : 0.0, t.awayFromEdge);
}

class RasterAgainstFreeType : public ::testing::TestWithParam<const char*> {};

// Glyph id's outline in font units as FreeType reads it, placed in
// coordinates as the font window places a cell's glyph.
bool LoadCellOutline(FT_Face face, unsigned id, double zoom, GlyphRasterizer& coordinates) {
    if (FT_Load_Glyph(face, id, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return false;
    const FT_Outline& o = face->glyph->outline;
    std::vector<GlyphPoint> points;
    for (int i = 0; i < o.n_points; ++i)
        points.push_back(GlyphPoint{uint8_t(FT_CURVE_TAG(o.tags[i]) == FT_CURVE_TAG_ON ? 1 : 0), double(o.points[i].x),
                                    double(o.points[i].y)});
    std::vector<uint16_t> ends(o.contours, o.contours + o.n_contours);
    coordinates.zoomX = coordinates.zoomY = zoom;
    coordinates.width = kCellWidth;
    coordinates.height = kCellHeight;
    coordinates.offsetX = kOffsetX;
    coordinates.offsetY = kOffsetY;
    coordinates.clipRect = Rect{-1, kFirstRow, kCellWidth, kCellHeight};
    coordinates.AddGlyphOutline(points, ends, GlyphComponent{}, ends.size());
    return true;
}

// The outlines in font units as FreeType reads them, through our rasteriser.
TEST_P(RasterAgainstFreeType, OutlinesFromFreeType) {
    const std::string path = GetParam();
    if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is not installed";
    FaceHolder ft(path);
    ASSERT_NE(ft.face, nullptr);
    ASSERT_EQ(FT_Set_Char_Size(ft.face, 0, FT_F26Dot6(kPointSize * 64), kDpi, kDpi), 0);
    const double zoom = kPointSize * kDpi / (ft.face->units_per_EM * 72.0);
    Tally tally;
    for (unsigned id = 0; id < unsigned(ft.face->num_glyphs); ++id) {
        GlyphRasterizer coordinates;
        ASSERT_TRUE(LoadCellOutline(ft.face, id, zoom, coordinates));
        QImage image(kCellWidth, kCellHeight, QImage::Format_RGB32);
        image.fill(Qt::white);
        QtPolygonCanvas canvas(image, kDpi, kDpi);
        canvas.SetBrushColor(0x000000);
        if (coordinates.BuildPolygons() > 0) canvas.FillPolygons(coordinates.Points(), coordinates.Counts());
        Compare(FreeTypeCell(ft.face, id), Mask(image), id, tally);
    }
    Report(path.c_str(), tally);
    EXPECT_EQ(tally.awayFromEdge, 0) << "first at " << tally.worst;
    EXPECT_GT(tally.filled, 0);
}

// The same glyphs read and drawn by our own font object, as the font
// window draws its cells.
TEST_P(RasterAgainstFreeType, FontObjectDrawsTheGridCells) {
    const std::string path = GetParam();
    if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is not installed";
    FaceHolder ft(path);
    ASSERT_NE(ft.face, nullptr);
    ASSERT_EQ(FT_Set_Char_Size(ft.face, 0, FT_F26Dot6(kPointSize * 64), kDpi, kDpi), 0);
    Font font;
    ASSERT_TRUE(font.LoadFromFile(path));
    ASSERT_EQ(font.GlyphCount(), ft.face->num_glyphs);
    Tally tally;
    for (GlyphNumber g : GlyphNumbers(font.GlyphCount())) {
        QImage image(kCellWidth, kCellHeight, QImage::Format_RGB32);
        image.fill(Qt::white);
        QtPolygonCanvas canvas(image, kDpi, kDpi);
        canvas.SetPenColor(0x000000);
        ASSERT_TRUE(font.DrawGlyphToBitmap(g, canvas, kOffsetX, kOffsetY, kPointSize));
        Compare(FreeTypeCell(ft.face, g.ToId().Value()), Mask(image), g.ToId().Value(), tally);
    }
    Report(path.c_str(), tally);
    EXPECT_EQ(tally.awayFromEdge, 0) << "first at " << tally.worst;
}

// Every glyph's polygons filled by the canvas (our scanline filler) and by
// the scanline filler alone must set exactly the pixels Qt sets filling the
// same polygons as one path with Qt::WindingFill, antialiasing off.
TEST_P(RasterAgainstFreeType, CanvasFillIsPixelIdenticalToQtPathFill) {
    const std::string path = GetParam();
    if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is not installed";
    FaceHolder ft(path);
    ASSERT_NE(ft.face, nullptr);
    const double zoom = kPointSize * kDpi / (ft.face->units_per_EM * 72.0);
    long differingCanvas = 0, differingFiller = 0, filled = 0;
    std::string first;
    ScanlineFiller filler;
    for (unsigned id = 0; id < unsigned(ft.face->num_glyphs); ++id) {
        GlyphRasterizer coordinates;
        ASSERT_TRUE(LoadCellOutline(ft.face, id, zoom, coordinates));
        if (coordinates.BuildPolygons() == 0) continue;
        const auto polygonPoints = coordinates.Points();
        const auto counts = coordinates.Counts();

        QImage reference(kCellWidth, kCellHeight, QImage::Format_RGB32);
        reference.fill(Qt::white);
        QImage canvasImage = reference, fillerImage = reference;
        QPainterPath qtPath;
        qtPath.setFillRule(Qt::WindingFill);
        size_t start = 0;
        for (const int32_t count : counts) {
            for (int32_t i = 0; i < count; ++i) {
                const QPointF p(polygonPoints[start + size_t(i)].x, polygonPoints[start + size_t(i)].y);
                if (i == 0)
                    qtPath.moveTo(p);
                else
                    qtPath.lineTo(p);
            }
            qtPath.closeSubpath();
            start += size_t(count);
        }
        {
            QPainter painter(&reference);
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.fillPath(qtPath, Qt::black);
        }
        QtPolygonCanvas canvas(canvasImage, kDpi, kDpi);
        canvas.SetBrushColor(0x000000);
        ASSERT_TRUE(canvas.FillPolygons(polygonPoints, counts));
        ASSERT_TRUE(filler.Fill(polygonPoints, counts, reinterpret_cast<uint32_t*>(fillerImage.bits()), kCellWidth,
                                kCellHeight, fillerImage.bytesPerLine() / 4, 0xFF000000u));
        for (int y = 0; y < kCellHeight; ++y) {
            for (int x = 0; x < kCellWidth; ++x) {
                const QRgb want = reference.pixel(x, y);
                filled += want != qRgb(255, 255, 255);
                const bool canvasDiffers = canvasImage.pixel(x, y) != want;
                differingCanvas += canvasDiffers;
                differingFiller += fillerImage.pixel(x, y) != want;
                if (canvasDiffers && first.empty())
                    first = "glyph ID " + std::to_string(id) + " pixel (" + std::to_string(x) + "," +
                            std::to_string(y) + ")";
            }
        }
    }
    std::printf("%s: %ld pixels filled by Qt, %ld differ from the canvas, %ld from the filler alone\n", path.c_str(),
                filled, differingCanvas, differingFiller);
    EXPECT_GT(filled, 0);
    EXPECT_EQ(differingCanvas, 0) << "first at " << first;
    EXPECT_EQ(differingFiller, 0);
}

INSTANTIATE_TEST_SUITE_P(Fonts, RasterAgainstFreeType,
                         ::testing::Values("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                           "/usr/share/fonts/truetype/freefont/FreeSerif.ttf"));

}  // namespace

}  // namespace zel
