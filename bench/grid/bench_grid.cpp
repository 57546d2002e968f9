// The font window's glyph grid on HanaMinA (52,008 glyphs) in a window the
// size of a maximised one, 24 x 12 cells: one wheel step down (through the
// whole font, and through its first 200 rows, whose glyphs are simpler),
// one page step, and a whole redraw, each until the picture control has
// painted. Next to each, FreeType renders the glyphs the step brings into
// view and all the glyphs in view (28 points at 96 pixels per inch, grey,
// unhinted) from the same positions (an even sample of them); the counters
// give the ratios: ratio_to_ft_exposed and ratio_to_ft_visible for the
// whole step, grid_ratio_to_ft_visible for the step without the scroll
// bar's own repaint, and how many rows of the control were painted.
// The grid draws its cells on several threads: run under `taskset -c 0`
// for the figures of one processor.
// Runs under the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include "common/result/Result.h"
#include "zel/app/windows/core/GlyphGrid.h"
#include "zel/app/program/UserPrompts.h"
#include "zel/app/windows/FontWindow.h"

#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <QApplication>
#include <QFile>
#include <QPaintEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <chrono>
#include <memory>
#include <vector>

using namespace zel;

namespace {

const char* const kFontPath = "/usr/share/fonts/truetype/hanazono/HanaMinA.ttf";

constexpr int kColumns = 24;
constexpr int kRows = 12;
constexpr int kGridWidth = kColumns * GridCellWidth;  // 1536
constexpr int kGridHeight = kRows * GridCellHeight;   // 924
constexpr double kPointSize = 28.0;
constexpr int kDpi = 96;
constexpr FT_Int32 kFreeTypeGray = FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP | FT_LOAD_RENDER;

// The application and the window live until main() closes them, before
// the static objects of Qt and its platform plugin go.
std::unique_ptr<QApplication> gApp;

QApplication& App() {
    static int argc = 1;
    static char name[] = "bench_grid";
    static char* argv[] = {name, nullptr};
    if (!gApp) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        gApp = std::make_unique<QApplication>(argc, argv);
    }
    return *gApp;
}

// Counts the paint events of the picture control and the pixels they
// cover, and times the scroll bar's paint (which a wheel step brings too)
// by delivering its paint events itself.
class PaintCounter : public QObject {
public:
    QObject* picture = nullptr;
    QObject* scrollBar = nullptr;
    int paints = 0;
    double pixels = 0;
    double scrollBarSeconds = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint) return false;
        if (watched == picture) {
            ++paints;
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region()) pixels += double(r.width()) * r.height();
            return false;
        }
        if (watched != scrollBar) return false;
        const auto start = std::chrono::steady_clock::now();
        watched->event(event);
        scrollBarSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return true;
    }
};

struct GridWindow {
    // What the window would tell goes to the program's own boxes.
    QtPrompts prompts;
    std::unique_ptr<FontWindow> window;
    PaintCounter counter;
    // Why the window could not be opened (then window is empty).
    Result<void> opened;
};

// The font window with HanaMinA, shown with a 1536 x 924 picture control;
// loaded once for the whole run.
void Open(GridWindow& g) {
    App();
    if (!QFile::exists(QString::fromLatin1(kFontPath))) {
        g.opened = Fail(std::string(kFontPath) + " is missing (Debian package fonts-hanazono)");
        return;
    }
    auto font = std::make_unique<Font>();
    if (!font->LoadFromFile(kFontPath)) {
        g.opened = Fail(std::string("cannot load ") + kFontPath);
        return;
    }
    g.window = std::make_unique<FontWindow>(g.prompts);
    FontWindow& w = *g.window;
    w.SetFont(std::move(font), QString::fromLatin1(kFontPath));
    w.resize(kGridWidth + w.GlyphScrollBar()->width(), kGridHeight);
    w.show();
    QApplication::processEvents();
    w.UpdateGlyphScrollRange();
    w.RedrawGlyphGrid();
    QApplication::processEvents();
    if (w.GridPicture()->size() != QSize(kGridWidth, kGridHeight)) {
        g.opened = Fail("the picture control is not 1536 x 924");
        g.window.reset();
        return;
    }
    g.counter.picture = w.GridPicture();
    g.counter.scrollBar = w.GlyphScrollBar();
    w.GridPicture()->installEventFilter(&g.counter);
    w.GlyphScrollBar()->installEventFilter(&g.counter);
}

std::unique_ptr<GridWindow> gGrid;

GridWindow& Window() {
    if (!gGrid) {
        gGrid = std::make_unique<GridWindow>();
        Open(*gGrid);
    }
    return *gGrid;
}

// A whole file in memory for FreeType, as the model holds the whole font.
struct FreeTypeFace {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    QByteArray data;
    FreeTypeFace() {
        QFile file(QString::fromLatin1(kFontPath));
        if (!file.open(QIODevice::ReadOnly)) return;
        data = file.readAll();
        FT_Init_FreeType(&library);
        if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(data.constData()), FT_Long(data.size()), 0,
                               &face) != 0)
            face = nullptr;
        else
            FT_Set_Char_Size(face, 0, FT_F26Dot6(kPointSize * 64), kDpi, kDpi);
    }
    ~FreeTypeFace() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

FreeTypeFace& Face() {
    static FreeTypeFace face;
    return face;
}

// Renders the glyphs of rows [firstRow, firstRow + rows) of the grid
// (glyph ID = glyph number - 1).
void FreeTypeRows(FT_Face face, int firstRow, int rows) {
    const long first = long(firstRow) * kColumns;
    const long end = std::min<long>(face->num_glyphs, first + long(rows) * kColumns);
    for (long id = first; id < end; ++id) {
        FT_Load_Glyph(face, FT_UInt(id), kFreeTypeGray);
        benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
    }
}

// Seconds per step FreeType takes for the rows a step shows: the whole
// view at each top row, and the rows that came into view.
struct FreeTypeStep {
    double visible = 0, exposed = 0;
};

FreeTypeStep FreeTypeSteps(const std::vector<int>& tops, int exposedRows) {
    FreeTypeStep step;
    FT_Face face = Face().face;
    if (!face || tops.empty()) return step;
    using Clock = std::chrono::steady_clock;
    for (int pass = 0; pass < 2; ++pass) {  // the first pass warms up
        auto start = Clock::now();
        for (int top : tops) FreeTypeRows(face, top, kRows);
        step.visible = std::chrono::duration<double>(Clock::now() - start).count() / double(tops.size());
        start = Clock::now();
        for (int top : tops) FreeTypeRows(face, top + kRows - exposedRows, exposedRows);
        step.exposed = std::chrono::duration<double>(Clock::now() - start).count() / double(tops.size());
    }
    return step;
}

// At most n of values, spread evenly over them from the first.
std::vector<int> EvenSample(const std::vector<int>& values, size_t n) {
    if (values.size() <= n) return values;
    std::vector<int> sample;
    for (size_t i = 0; i < n; ++i) sample.push_back(values[i * values.size() / n]);
    return sample;
}

void SetCounters(benchmark::State& state, double oursSeconds, const FreeTypeStep& ft, int paints, double pixels) {
    const double steps = double(state.iterations());
    state.counters["ours_ms"] = oursSeconds * 1e3;
    state.counters["ft_visible_ms"] = ft.visible * 1e3;
    state.counters["ft_exposed_ms"] = ft.exposed * 1e3;
    state.counters["ratio_to_ft_visible"] = ft.visible > 0 ? oursSeconds / ft.visible : 0.0;
    state.counters["ratio_to_ft_exposed"] = ft.exposed > 0 ? oursSeconds / ft.exposed : 0.0;
    state.counters["paints_per_step"] = steps > 0 ? paints / steps : 0.0;
    state.counters["painted_rows_per_step"] = steps > 0 ? pixels / (double(kGridWidth) * GridCellHeight) / steps : 0.0;
}

// Scrolls down by rows per step as the picture control's wheel handler or
// the scroll bar's page step does, until the control has painted; back at
// the top when the end is reached (not timed): the end of the font, or the
// top row lastTop when it is not 0.
void Scroll(benchmark::State& state, bool wheel, int lastTop) {
    GridWindow& grid = Window();
    if (!grid.window) {
        state.SkipWithError(grid.opened.error().c_str());
        return;
    }
    if (!Face().face) {
        state.SkipWithError("FreeType cannot open the font");
        return;
    }
    FontWindow& w = *grid.window;
    QScrollBar& bar = *w.GlyphScrollBar();
    const int rows = wheel ? 1 : bar.pageStep();
    bar.setValue(0);
    QApplication::processEvents();
    std::vector<int> tops;
    const int paintsBefore = grid.counter.paints;
    const double pixelsBefore = grid.counter.pixels;
    const double scrollBarBefore = grid.counter.scrollBarSeconds;
    using Clock = std::chrono::steady_clock;
    double seconds = 0, paintSeconds = 0;
    for (auto _ : state) {
        if (bar.value() + rows > (lastTop > 0 ? std::min(lastTop, bar.maximum()) : bar.maximum())) {
            state.PauseTiming();
            bar.setValue(0);
            QApplication::processEvents();
            state.ResumeTiming();
        }
        const auto start = Clock::now();
        if (wheel) {
            const QPointF at(100, 100);
            QWheelEvent event(at, at, QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                              false);
            QApplication::sendEvent(w.GridPicture(), &event);
        } else {
            bar.triggerAction(QAbstractSlider::SliderPageStepAdd);
        }
        const auto mid = Clock::now();
        QApplication::processEvents();
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        paintSeconds += std::chrono::duration<double>(Clock::now() - mid).count();
        tops.push_back(bar.value());
    }
    const int paints = grid.counter.paints - paintsBefore;
    const double pixels = grid.counter.pixels - pixelsBefore;
    // FreeType draws the rows of an even sample of the steps: the same
    // stretch of the font, whose glyphs grow more complex towards its end.
    tops = EvenSample(tops, 200);
    SetCounters(state, seconds / double(state.iterations()), FreeTypeSteps(tops, std::min(rows, kRows)), paints,
                pixels);
    // Of the step, the time from the posted repaint until the control has painted.
    state.counters["paint_ms"] = paintSeconds / double(state.iterations()) * 1e3;
    // The step without the scroll bar's paint: the grid's own work, and its ratio.
    const double scrollBar = (grid.counter.scrollBarSeconds - scrollBarBefore) / double(state.iterations());
    const double ownSeconds = seconds / double(state.iterations()) - scrollBar;
    state.counters["scroll_bar_paint_ms"] = scrollBar * 1e3;
    state.counters["grid_ms"] = ownSeconds * 1e3;
    state.counters["grid_ratio_to_ft_visible"] =
        state.counters["ft_visible_ms"] > 0 ? ownSeconds * 1e3 / state.counters["ft_visible_ms"] : 0.0;
}

// The whole view drawn afresh into a new picture, as after a resize.
void WholeRedraw(benchmark::State& state) {
    GridWindow& grid = Window();
    if (!grid.window) {
        state.SkipWithError(grid.opened.error().c_str());
        return;
    }
    FontWindow& w = *grid.window;
    w.GlyphScrollBar()->setValue(w.GlyphScrollBar()->maximum() / 2);
    QApplication::processEvents();
    using Clock = std::chrono::steady_clock;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        QImage picture(w.GridPicture()->size(), QImage::Format_RGB32);
        picture.fill(Qt::white);
        benchmark::DoNotOptimize(w.DrawGlyphGrid(picture, kPointSize));
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    const std::vector<int> tops(20, w.GlyphScrollBar()->value());
    SetCounters(state, seconds / double(state.iterations()), FreeTypeSteps(tops, kRows), 0, 0);
}

BENCHMARK_CAPTURE(Scroll, wheel_step, true, 0)->Unit(benchmark::kMillisecond)->UseRealTime();
// The first 200 rows only: the font's simpler glyphs, where the move of the
// rows that stay weighs most.
BENCHMARK_CAPTURE(Scroll, wheel_step_first_200_rows, true, 200)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Scroll, page_step, false, 0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WholeRedraw)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gGrid.reset();
    gApp.reset();
    return 0;
}
