// The pictures of real glyphs, drawn the ways the program draws them, against
// fingerprints of the same pictures taken from a drawing known to be right.
// Any change to the decoding, flattening, clipping or filling that moves a
// single pixel of any of these glyphs changes a fingerprint.
//
// The cases: every glyph of two Latin fonts (quadratic curves with implied
// on-curve points, composites) in a font window cell and at a size that
// runs over every side of the cell; a sample of a large CJK font in a cell;
// simple glyphs as the glyph editor draws them, partly outside its view.
#include "zel/app/platform/QtPolygonCanvas.h"
#include "zel/model/Font.h"
#include "zel/model/GlyfTable.h"
#include "zel/model/OutlineRasterizer.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace zel {

namespace {

const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kFreeSerif = "/usr/share/fonts/truetype/freefont/FreeSerif.ttf";
const char* const kHanaMin = "/usr/share/fonts/truetype/hanazono/HanaMinA.ttf";

// FNV-1a over the bytes of every row of a picture, carried from picture to
// picture.
uint64_t AddPicture(uint64_t hash, const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        for (int i = 0; i < image.width() * 4; ++i) {
            hash ^= row[i];
            hash *= 0x100000001B3ull;
        }
    }
    return hash;
}

constexpr uint64_t kHashStart = 0xCBF29CE484222325ull;

std::string Hex(uint64_t v) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%016llX", static_cast<unsigned long long>(v));
    return text;
}

struct CellCase {
    const char* name;
    const char* path;
    double pointSize;
    int offsetX;
    int offsetY;
    int step;  // every step-th glyph
    uint64_t expected;
};

class RasterPictures : public ::testing::TestWithParam<CellCase> {};

// The font window's way: one canvas over one cell picture, cleared between
// glyphs, each glyph drawn by the font object.
TEST_P(RasterPictures, CellsAsTheFontWindowDrawsThem) {
    const CellCase& c = GetParam();
    if (!std::filesystem::exists(c.path)) GTEST_SKIP() << c.path << " is not installed";
    Font font;
    ASSERT_TRUE(font.LoadFromFile(c.path));
    QImage cell(64, 77, QImage::Format_RGB32);
    QtPolygonCanvas canvas(cell, 96, 96);
    canvas.SetPenColor(0x000000);
    uint64_t hash = kHashStart;
    long black = 0;
    for (uint32_t g = 1; g <= font.GlyphCount(); g += static_cast<uint32_t>(c.step)) {
        cell.fill(Qt::white);
        ASSERT_TRUE(font.DrawGlyphToBitmap(GlyphNumber(g), canvas, c.offsetX, c.offsetY, c.pointSize));
        hash = AddPicture(hash, cell);
        for (int y = 0; y < cell.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(cell.constScanLine(y));
            for (int x = 0; x < cell.width(); ++x) black += row[x] == qRgb(0, 0, 0);
        }
    }
    EXPECT_GT(black, 0);
    EXPECT_EQ(Hex(hash), Hex(c.expected)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, RasterPictures,
    ::testing::Values(CellCase{"DejaVuSans_cell", kDejaVu, 28.0, 11, 24, 1, 0x61A7AC26F39AE134ull},
                      CellCase{"DejaVuSans_over_the_edges", kDejaVu, 61.0, -9, 6, 1, 0x968728DC3A748D8Cull},
                      CellCase{"FreeSerif_cell", kFreeSerif, 28.0, 11, 24, 1, 0x459B9E4F5C0D875Cull},
                      CellCase{"HanaMinA_cell", kHanaMin, 28.0, 11, 24, 7, 0xEB4D3FFFB3FBCB8Dull},
                      CellCase{"HanaMinA_over_the_edges", kHanaMin, 47.0, -13, -5, 97, 0x74026FADC80DD9FCull}),
    [](const ::testing::TestParamInfo<CellCase>& paramInfo) { return std::string(paramInfo.param.name); });

// The glyph editor's way: a simple glyph at a large zoom in a view that
// shows only part of it.
TEST(RasterPictures, SimpleGlyphsAsTheEditorDrawsThem) {
    if (!std::filesystem::exists(kDejaVu)) GTEST_SKIP() << kDejaVu << " is not installed";
    Font font;
    ASSERT_TRUE(font.LoadFromFile(kDejaVu));
    QImage view(300, 200, QImage::Format_RGB32);
    QtPolygonCanvas canvas(view, 96, 96);
    canvas.SetBrushColor(0x000000);
    uint64_t hash = kHashStart;
    int drawn = 0;
    for (uint32_t g = 1; g <= font.GlyphCount(); g += 13) {
        const SimpleGlyphData* data = font.Glyf()->GetSimpleGlyph(GlyphNumber(g));
        if (!data || data->endPts.empty()) continue;
        view.fill(Qt::white);
        EditorRasterizer outline;
        outline.zoomX = outline.zoomY = 0.35;
        outline.height = 0;
        outline.offsetX = 40;
        outline.offsetY = 330;
        outline.clipRect = Rect{-1, -1, view.width() + 1, view.height() + 1};
        outline.AddGlyphOutline(data->points, data->endPts, data->endPts.size());
        if (outline.BuildPolygons() > 0 && canvas.FillPolygons(outline.Points(), outline.Counts())) ++drawn;
        hash = AddPicture(hash, view);
    }
    EXPECT_GT(drawn, 100);
    EXPECT_EQ(Hex(hash), Hex(0xD4F5F24472D38C65ull));
}

}  // namespace

}  // namespace zel
