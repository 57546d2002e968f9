// Rasterising every glyph of three fonts at the font window's cell size
// (28 points at 96 pixels per inch), polygon build alone and build plus fill
// into a QImage, next to FreeType rendering the same glyphs at the same size
// in the same run; and one large glyph in an 800 x 600 glyph-editor view
// from zoom 100 to 128000 (pixels per 1000 font units).
#include "bench/common/LoadedFont.h"
#include "zel/app/platform/QtPolygonCanvas.h"
#include "zel/model/Font.h"
#include "zel/model/OutlineRasterizer.h"

#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <QImage>
#include <QPainter>

#include <chrono>
#include <map>
#include <memory>
#include <string>

using namespace zel;

namespace {

const char* const kFonts[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                              "/usr/share/fonts/truetype/freefont/FreeSerif.ttf",
                              "/usr/share/fonts/truetype/hanazono/HanaMinA.ttf"};

// The font window's cell in pixels and the glyph origin within it. SetCell hands all four to the
// rasterizer, and BuildAndFill hands the offsets to DrawGlyphToBitmap, so both benchmarks draw
// into the same cell.
constexpr int kCellWidth = 64;
constexpr int kCellHeight = 77;
constexpr int kOffsetX = 11;
constexpr int kOffsetY = 24;
// 28 points at 96 dpi is 28 * 96 / 72 = 37.33 pixels per em, the size FreeType is set to and the
// size SetCell's zoom gives.
constexpr double kPointSize = 28.0;
constexpr int kDpi = 96;

struct FreeTypeFace {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // FT_Set_Char_Size takes 26.6 fixed point, so 28 points is 1792, and a width of 0 means the
    // same as the height. On a font FreeType cannot open, face stays null and callers check it.
    explicit FreeTypeFace(const char* path) {
        FT_Init_FreeType(&library);
        if (FT_New_Face(library, path, 0, &face) != 0)
            face = nullptr;
        else
            FT_Set_Char_Size(face, 0, FT_F26Dot6(kPointSize * 64), kDpi, kDpi);
    }
    ~FreeTypeFace() {
        if (face) FT_Done_Face(face);
        FT_Done_FreeType(library);
    }
};

// One pass of FreeType over every glyph: load, scale and render.
void FreeTypePass(FT_Face face, FT_Int32 flags) {
    // With FT_LOAD_RENDER each load also rasterises into face->glyph's bitmap, which the next load
    // replaces; DoNotOptimize keeps that buffer observed.
    for (FT_Long id = 0; id < face->num_glyphs; ++id) {
        FT_Load_Glyph(face, FT_UInt(id), flags);
        benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
    }
}

// Unhinted outlines, with embedded bitmaps skipped, rendered to anti-aliased gray or, with
// FT_LOAD_TARGET_MONO, to one bit per pixel.
constexpr FT_Int32 kFreeTypeGray = FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP | FT_LOAD_RENDER;
constexpr FT_Int32 kFreeTypeMono = FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP | FT_LOAD_RENDER | FT_LOAD_TARGET_MONO;

// FreeType's glyphs per second for a font, measured once in this run.
double FreeTypeRate(const char* path, FT_Int32 flags) {
    // Cached per font and flags because every BuildAndFill benchmark of a font asks for the rate,
    // and one measurement takes over a second.
    static std::map<std::pair<std::string, FT_Int32>, double> rates;
    auto key = std::make_pair(std::string(path), flags);
    if (auto it = rates.find(key); it != rates.end()) return it->second;
    FreeTypeFace ft(path);
    if (!ft.face) return rates[key] = 0.0;
    FreeTypePass(ft.face, flags);  // warm up
    long glyphs = 0;
    const auto start = std::chrono::steady_clock::now();
    double seconds = 0.0;
    // Whole passes run until at least a second has gone, and the rate is glyphs over elapsed time:
    // 3 passes of 6000 glyphs in 1.2 s give 15000 glyphs per second.
    do {
        FreeTypePass(ft.face, flags);
        glyphs += ft.face->num_glyphs;
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    } while (seconds < 1.0);
    return rates[key] = glyphs / seconds;
}

void SetCell(GlyphRasterizer& c, uint16_t unitsPerEm) {
    // Pixels per font unit: 28 * 96 / (2048 * 72) = 0.0182 for 2048 units per em, which times 2048
    // gives the same 37.33 pixels per em as FreeType.
    c.zoomX = c.zoomY = kPointSize * kDpi / (unitsPerEm * 72.0);
    c.width = kCellWidth;
    c.height = kCellHeight;
    c.offsetX = kOffsetX;
    c.offsetY = kOffsetY;
    c.clipRect = Rect{-1, 12, kCellWidth, kCellHeight};
}

void BuildPolygons(benchmark::State& state, const char* path) {
    const Font* font = LoadedFont(path);
    if (!font) {
        state.SkipWithError("font not loaded");
        return;
    }
    const uint16_t count = font->GlyphCount();
    for (auto _ : state) {
        for (GlyphNumber g : GlyphNumbers(count)) {
            // A fresh rasterizer per glyph, so no coordinates from the glyph before carry over.
            // Polygons are built but not filled.
            GlyphRasterizer c;
            SetCell(c, font->Head()->unitsPerEm);
            font->Glyf()->AddGlyphToCoordinates(g, c, GlyphComponent{});
            benchmark::DoNotOptimize(c.BuildPolygons());
        }
    }
    // Items are glyphs, so the report shows glyphs per second.
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
}

// With painter, the fills share it; without, each fill opens its own.
void BuildAndFill(benchmark::State& state, const char* path, bool sharedPainter) {
    const Font* font = LoadedFont(path);
    if (!font) {
        state.SkipWithError("font not loaded");
        return;
    }
    const uint16_t count = font->GlyphCount();
    QImage cell(kCellWidth, kCellHeight, QImage::Format_RGB32);
    cell.fill(Qt::white);
    QPainter painter;
    // The painter is begun on the cell only when shared, and it ends when it is destroyed at the
    // function's end.
    if (sharedPainter) painter.begin(&cell);
    QtPolygonCanvas canvas =
        sharedPainter ? QtPolygonCanvas(painter, cell, kDpi, kDpi) : QtPolygonCanvas(cell, kDpi, kDpi);
    canvas.SetPenColor(0x000000);
    // Timed by hand as well, because the ratios below need this function's own rate.
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (GlyphNumber g : GlyphNumbers(count)) font->DrawGlyphToBitmap(g, canvas, kOffsetX, kOffsetY, kPointSize);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double ours = double(state.iterations()) * count / seconds;
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
    // FreeType is measured only after the loop, so its passes fall outside the time just taken.
    const double gray = FreeTypeRate(path, kFreeTypeGray);
    const double mono = FreeTypeRate(path, kFreeTypeMono);
    state.counters["freetype_gray_glyphs_per_s"] = gray;
    state.counters["freetype_mono_glyphs_per_s"] = mono;
    // Our time per glyph over FreeType's, as the other benchmarks give it:
    // below 1 is faster than FreeType.
    state.counters["ratio_to_gray"] = ours > 0 ? gray / ours : 0.0;
    // For instance, 50000 glyphs per second here against FreeType's 100000 gives 100000 / 50000 =
    // 2, which is twice FreeType's time per glyph. A run with no iterations gives 0.
    state.counters["ratio_to_mono"] = ours > 0 ? mono / ours : 0.0;
}

void FreeTypeRender(benchmark::State& state, const char* path, FT_Int32 flags) {
    FreeTypeFace ft(path);
    if (!ft.face) {
        state.SkipWithError("FreeType cannot open the font");
        return;
    }
    for (auto _ : state) FreeTypePass(ft.face, flags);
    state.SetItemsProcessed(int64_t(state.iterations()) * ft.face->num_glyphs);
}

// The simple glyph with the most points, as a large glyph for the editor.
GlyphNumber LargestSimpleGlyph(const Font& font) {
    // Starts at glyph 1, which is the result when no simple glyph has any points. The strict
    // comparison keeps the first of the glyphs tied for most points.
    GlyphNumber best(1);
    size_t most = 0;
    for (GlyphNumber g : GlyphNumbers(font.GlyphCount())) {
        if (const SimpleGlyphData* s = font.Glyf()->GetSimpleGlyph(g); s && s->points.size() > most) {
            most = s->points.size();
            best = g;
        }
    }
    return best;
}

// The glyph editor's repaint: the glyph centred in an 800 x 600 view at
// state.range(0) pixels per 1000 font units; with fill when asked.
void EditorView(benchmark::State& state, bool fill) {
    const Font* font = LoadedFont(kFonts[0]);
    if (!font) {
        state.SkipWithError("font not loaded");
        return;
    }
    const GlyphNumber glyph = LargestSimpleGlyph(*font);
    const SimpleGlyphData& data = *font->Glyf()->GetSimpleGlyph(glyph);
    // Pixels per 1000 font units, so zoom / 1000 is pixels per unit: 100 gives 0.1, and 128000
    // gives 128.
    const double zoom = double(state.range(0));
    const int w = 800, h = 600;
    // The view shows the middle of the glyph's box.
    const double hpos = (data.xMin + data.xMax) / 2 * zoom / 1000, vpos = -(data.yMin + data.yMax) / 2 * zoom / 1000;
    QImage view(w, h, QImage::Format_RGB32);
    view.fill(Qt::white);
    QtPolygonCanvas canvas(view, kDpi, kDpi);
    canvas.SetBrushColor(0x000000);
    int64_t points = 0;
    for (auto _ : state) {
        // Built anew in each iteration, so points never accumulate across repaints and each
        // repaint pays for the whole build.
        EditorRasterizer outline;
        outline.zoomX = outline.zoomY = zoom / 1000;
        outline.height = 0;
        outline.offsetX = static_cast<int32_t>(w / 2 - hpos);
        outline.offsetY = static_cast<int32_t>(h / 2 - vpos);
        outline.clipRect = Rect{-1, -1, w + 1, h + 1};
        outline.AddGlyphOutline(data.points, data.endPts, data.endPts.size());
        outline.BuildPolygons();
        points = static_cast<int64_t>(outline.Points().size());
        if (fill && outline.PolygonCount() > 0) canvas.FillPolygons(outline.Points(), outline.Counts());
    }
    state.counters["glyph_points"] = double(data.points.size());
    state.counters["polygon_points"] = double(points);
}

BENCHMARK_CAPTURE(BuildPolygons, DejaVuSans, kFonts[0])->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BuildAndFill, DejaVuSans, kFonts[0], false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BuildAndFill, DejaVuSans_shared_painter, kFonts[0], true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FreeTypeRender, DejaVuSans_gray, kFonts[0], kFreeTypeGray)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FreeTypeRender, DejaVuSans_mono, kFonts[0], kFreeTypeMono)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BuildPolygons, FreeSerif, kFonts[1])->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BuildAndFill, FreeSerif, kFonts[1], false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BuildAndFill, FreeSerif_shared_painter, kFonts[1], true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FreeTypeRender, FreeSerif_gray, kFonts[1], kFreeTypeGray)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FreeTypeRender, FreeSerif_mono, kFonts[1], kFreeTypeMono)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BuildPolygons, HanaMinA, kFonts[2])->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BuildAndFill, HanaMinA_shared_painter, kFonts[2], true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FreeTypeRender, HanaMinA_gray, kFonts[2], kFreeTypeGray)->Unit(benchmark::kMillisecond);
// Zooms 100, 1000, 10000 and 100000 from Range, plus 128000, reported in microseconds since one
// glyph takes far less time than a whole font.
BENCHMARK_CAPTURE(EditorView, build, false)
    ->RangeMultiplier(10)
    ->Range(100, 100000)
    ->Arg(128000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(EditorView, build_and_fill, true)
    ->RangeMultiplier(10)
    ->Range(100, 100000)
    ->Arg(128000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

// Defines main, which reads the framework's flags and runs every benchmark registered above.
BENCHMARK_MAIN();
