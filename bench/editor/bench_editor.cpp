// The glyph editor's drawing in a 1600 x 1000 view: a full repaint (rulers,
// grid, fill, point overlay) of the largest simple glyph of DejaVuSans and
// of a CJK glyph of HanaMinA at Zoom 100, 1000, 10000 and 128000, each next
// to FreeType rendering the same outline at the same scale and place into a
// bitmap of the view's size, measured in the same run; and an overlay move
// (the selection frame erased and drawn again) next to the full repaint.
#include "bench/common/LoadedFont.h"
#include "zel/app/platform/QtEditorSurface.h"
#include "zel/editorview/EditorPainter.h"
#include "zel/editorview/EditorView.h"
#include "zel/model/Font.h"

#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <QGuiApplication>
#include <QImage>

#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace zel;

namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 1000;

struct Subject {
    const char* name;
    const char* path;
    uint16_t code;  // 0: the simple glyph with the most points
};

const Subject kSubjects[] = {
    {"DejaVuSans_largest", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0},
    {"HanaMinA_U+9F98", "/usr/share/fonts/truetype/hanazono/HanaMinA.ttf", 0x9F98},
};

GlyphNumber LargestSimpleGlyph(const Font& font) {
    GlyphNumber best(1);
    size_t most = 0;
    SimpleGlyphData scratch;
    for (GlyphNumber g : GlyphNumbers(font.GlyphCount())) {
        if (const SimpleGlyphData* s = font.Glyf()->ReadSimpleGlyph(g, scratch); s && s->points.size() > most) {
            most = s->points.size();
            best = g;
        }
    }
    return best;
}

// The glyph of a character in the Windows Unicode subtable; glyph 0 when
// it has none.
GlyphNumber GlyphForCode(const Font& font, uint16_t code) {
    const CmapSubtableId ids{3, 1};
    const uint16_t table = font.Cmap() ? font.Cmap()->FindTable(ids) : 0;
    if (table == 0) return {};
    const int32_t position = font.Cmap()->FindMapping(ids, code);
    if (position < 1) return {};
    return font.Cmap()->GetMapping(table, static_cast<uint32_t>(position)).glyph.ToNumber();
}

// One glyph in one editor view, with everything a repaint draws into.
struct Scene {
    const Font* font = nullptr;
    GlyphNumber glyph;
    EditorView view;
    QImage surfaceImage{kWidth, kHeight, QImage::Format_RGB32};
    QImage horizontalImage{kWidth, kRulerThickness, QImage::Format_RGB32};
    QImage verticalImage{kRulerThickness, kHeight, QImage::Format_RGB32};
    std::unique_ptr<QtEditorSurface> surface, horizontal, vertical;
    EditorPainter painter;
    std::vector<uint16_t> contours;
    std::vector<uint16_t> points;
    EditorPaintState state;

    bool Open(const Subject& subject, double zoom, bool contourMode) {
        font = LoadedFont(subject.path);
        if (!font) return false;
        glyph = subject.code ? GlyphForCode(*font, subject.code) : LargestSimpleGlyph(*font);
        if (glyph == GlyphNumber() || font->Glyf()->GetGlyphKind(glyph) != GlyphKind::Simple) return false;
        GlyphHeader header;
        font->Glyf()->GetGlyphHeader(glyph, header);
        view.SetSize(kWidth, kHeight);
        view.CenterGlyph(FontBox{header.xMin, header.yMin, header.xMax, header.yMax});
        view.SetZoom(zoom);
        view.ApplyScrollRanges();
        surface = std::make_unique<QtEditorSurface>(surfaceImage);
        horizontal = std::make_unique<QtEditorSurface>(horizontalImage);
        vertical = std::make_unique<QtEditorSurface>(verticalImage);
        for (int c = 1; c <= header.numberOfContours; ++c) contours.push_back(static_cast<uint16_t>(c));
        for (int p = 1; p <= header.numPoints; p += 3) points.push_back(static_cast<uint16_t>(p));
        state.contourMode = contourMode;
        state.showAllPoints = true;
        state.gridSetting = 2;
        state.selectedContours = &contours;
        state.selectedPoints = &points;
        return true;
    }

    void Repaint() { painter.Repaint(*font, glyph, view, state, *surface, horizontal.get(), vertical.get()); }
};

// FreeType's outline of the same glyph, scaled and placed as the editor
// places it, rendered into a bitmap of the view's size (which clips it).
struct FreeTypeView {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    FT_Outline scaled{};
    std::vector<unsigned char> pixels;
    FT_Bitmap bitmap{};
    bool ready = false;

    FreeTypeView(const char* path, GlyphNumber glyph, const EditorView& view, bool mono) {
        if (FT_Init_FreeType(&library) != 0) return;
        if (FT_New_Face(library, path, 0, &face) != 0) return;
        if (FT_Load_Glyph(face, glyph.ToId().Value(), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
            return;
        if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return;
        const FT_Outline& source = face->glyph->outline;
        if (FT_Outline_New(library, source.n_points, source.n_contours, &scaled) != 0) return;
        // Pixel size unitsPerEm * Zoom / 1000: Zoom / 1000 pixels per unit,
        // in 26.6, y upwards with the baseline at H div 2 - vpos.
        FT_Outline_Copy(&source, &scaled);
        const double scale = view.Scale() * 64.0;
        for (int i = 0; i < scaled.n_points; ++i) {
            scaled.points[i].x = static_cast<FT_Pos>(source.points[i].x * scale) + view.OffsetX() * 64;
            scaled.points[i].y = static_cast<FT_Pos>(source.points[i].y * scale) + (kHeight - view.OffsetY()) * 64;
        }
        bitmap.rows = kHeight;
        bitmap.width = kWidth;
        bitmap.pitch = mono ? (kWidth + 31) / 32 * 4 : kWidth;
        bitmap.pixel_mode = mono ? FT_PIXEL_MODE_MONO : FT_PIXEL_MODE_GRAY;
        bitmap.num_grays = 256;
        pixels.assign(static_cast<size_t>(bitmap.pitch) * kHeight, 0);
        bitmap.buffer = pixels.data();
        ready = true;
    }
    ~FreeTypeView() {
        if (scaled.points) FT_Outline_Done(library, &scaled);
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
    // A fresh bitmap and the glyph rendered into it.
    void Render() {
        std::memset(pixels.data(), 0, pixels.size());
        FT_Outline_Get_Bitmap(library, &scaled, &bitmap);
        benchmark::DoNotOptimize(pixels.data());
    }
};

// Seconds per call of f, over at least a quarter of a second.
template <typename F>
double SecondsPerCall(F&& f) {
    f();  // warm up
    long calls = 0;
    const auto start = std::chrono::steady_clock::now();
    double seconds = 0.0;
    do {
        f();
        ++calls;
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    } while (seconds < 0.25);
    return seconds / calls;
}

void FullRepaint(benchmark::State& state, const Subject& subject) {
    const double zoom = static_cast<double>(state.range(0));
    Scene scene;
    if (!scene.Open(subject, zoom, false)) {
        state.SkipWithError("font or glyph not available");
        return;
    }
    FreeTypeView gray(subject.path, scene.glyph, scene.view, false);
    FreeTypeView mono(subject.path, scene.glyph, scene.view, true);
    if (!gray.ready || !mono.ready) {
        state.SkipWithError("FreeType cannot render the glyph");
        return;
    }
    const double grayTime = SecondsPerCall([&] { gray.Render(); });
    const double monoTime = SecondsPerCall([&] { mono.Render(); });
    // The fill alone, for the record.
    const double fillTime = SecondsPerCall([&] {
        scene.surface->FillRect(Rect{0, 0, kWidth, kHeight}, kEditorWhite);
        scene.painter.FillGlyph(*scene.font, scene.glyph, scene.view, *scene.surface);
    });
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) scene.Repaint();
    const double ours =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / double(state.iterations());
    state.counters["glyph"] = scene.glyph.Value();
    state.counters["polygon_points"] = double(scene.painter.Outline().Points().size());
    state.counters["fill_us"] = fillTime * 1e6;
    state.counters["freetype_gray_us"] = grayTime * 1e6;
    state.counters["freetype_mono_us"] = monoTime * 1e6;
    state.counters["ratio_to_freetype_gray"] = ours / grayTime;
    state.counters["ratio_to_freetype_mono"] = ours / monoTime;
}

void OverlayMove(benchmark::State& state, const Subject& subject) {
    const double zoom = static_cast<double>(state.range(0));
    Scene scene;
    if (!scene.Open(subject, zoom, true)) {
        state.SkipWithError("font or glyph not available");
        return;
    }
    const double repaintTime = SecondsPerCall([&] { scene.Repaint(); });
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        scene.painter.DrawSelectionFrame(kStretchHandles, *scene.surface);  // erase
        scene.painter.DrawSelectionFrame(kStretchHandles, *scene.surface);  // draw
    }
    const double ours =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / double(state.iterations());
    state.counters["full_repaint_us"] = repaintTime * 1e6;
    state.counters["repaint_over_move"] = repaintTime / ours;
}

void Register() {
    for (const Subject& subject : kSubjects) {
        benchmark::RegisterBenchmark((std::string("FullRepaint/") + subject.name).c_str(), FullRepaint, subject)
            ->Arg(100)
            ->Arg(1000)
            ->Arg(10000)
            ->Arg(128000)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string("OverlayMove/") + subject.name).c_str(), OverlayMove, subject)
            ->Arg(100)
            ->Arg(1000)
            ->Arg(10000)
            ->Arg(128000)
            ->Unit(benchmark::kMicrosecond);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The rulers' text needs the application object, not a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int appArgc = 1;
    char* appArgv[] = {argv[0], nullptr};
    QGuiApplication app(appArgc, appArgv);
    Register();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
