// Every glyph of HanaMinA (52,008 glyphs) printed at size 24 into a PDF on
// A4 with 10 mm margins at 600 dots per inch, as zelview print writes it.
// Counters: the pages, how often the progress was told of a new page, the
// process's peak resident memory, and how much the resident memory grew
// per page from the second tenth of the pages to the last. Next to it, the PDF
// writer alone writes as many pages with only their header line: what it
// keeps per page itself (its cross-reference table, the page list, the
// text's font), the yardstick for the printing's growth per page.
// Runs under the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include "bench/common/LoadedFont.h"
#include "zel/app/printing/GlyphPagePainter.h"

#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

using namespace zel;

namespace {

const char* const kFontPath = "/usr/share/fonts/truetype/hanazono/HanaMinA.ttf";
constexpr double kSize = 24;

QGuiApplication& App() {
    static int argc = 1;
    static char name[] = "bench_print";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    return *app;
}

double ResidentMiB() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double PeakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void SetUpPdf(QPdfWriter& pdf) {
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                                  QPageLayout::Millimeter));
    pdf.setResolution(600);
    pdf.setTitle(QStringLiteral("All Glyphs"));
}

// Resident memory at each page start.
struct PageMemory {
    std::vector<double> atPage;
    void Record(int64_t page) {
        if (static_cast<size_t>(page) > atPage.size()) atPage.push_back(ResidentMiB());
    }
    // Growth per page, in KiB: from the mean over the second tenth of the
    // pages to the mean over the last tenth (resident memory moves up and
    // down by a few hundred KiB from page to page as buffers come and go).
    double GrowthPerPageKiB() const {
        const size_t tenth = atPage.size() / 10;
        if (tenth == 0) return 0;
        auto mean = [this, tenth](size_t from) {
            double sum = 0;
            for (size_t i = from; i < from + tenth; ++i) sum += atPage[i];
            return sum / double(tenth);
        };
        const size_t last = atPage.size() - tenth;
        return (mean(last) - mean(tenth)) * 1024.0 / double(last - tenth);
    }
};

int64_t printedPages = 0;

void PrintAllGlyphs(benchmark::State& state) {
    App();
    const Font* font = LoadedFont(kFontPath);
    if (!font) {
        state.SkipWithError("HanaMinA.ttf (fonts-hanazono) is not installed");
        return;
    }
    std::vector<GlyphNumber> glyphs;
    for (GlyphNumber g : GlyphNumbers(font->GlyphCount())) glyphs.push_back(g);
    PageMemory memory;
    int64_t pageSteps = 0, pages = 0;
    double fileMiB = 0;
    for (auto _ : state) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("all.pdf"));
        {
            QPdfWriter pdf(path);
            SetUpPdf(pdf);
            GlyphPagePainter painter(*font, QString::fromLatin1(kFontPath), glyphs, kSize);
            pages = painter.Geometry(pdf).PageCount(painter.GlyphCount());
            memory = PageMemory{};
            pageSteps = 0;
            int64_t lastPage = 0;
            painter.progress = [&](int64_t, int64_t page) {
                if (page != lastPage) {
                    ++pageSteps;
                    lastPage = page;
                    memory.Record(page);
                }
                return true;
            };
            QPainter p(&pdf);
            if (painter.Paint(p, pdf) != GlyphPagePainter::Outcome::Printed) state.SkipWithError("printing failed");
        }
        fileMiB = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
    }
    printedPages = pages;
    state.counters["glyphs"] = double(glyphs.size());
    state.counters["pages"] = double(pages);
    state.counters["page_steps"] = double(pageSteps);
    state.counters["pdf_MiB"] = fileMiB;
    state.counters["peak_rss_MiB"] = PeakMiB();
    state.counters["growth_per_page_KiB"] = memory.GrowthPerPageKiB();
}

// The PDF writer alone: as many pages, each with its header line and, for
// every cell, the name box, the frame lines and a name, but no glyph.
void PdfWriterAlone(benchmark::State& state) {
    App();
    const int64_t pages = printedPages > 0 ? printedPages : 193;
    PageMemory memory;
    for (auto _ : state) {
        QTemporaryDir dir;
        QPdfWriter pdf(dir.filePath(QStringLiteral("pages.pdf")));
        SetUpPdf(pdf);
        const PrintGeometry g = ComputePrintGeometry(GlyphPagePainter::DeviceOf(pdf), kSize);
        QPainter p(&pdf);
        const QFont header(QStringLiteral("Times New Roman"), 12);
        const QFont names(QStringLiteral("Times New Roman"), g.nameFontSize);
        for (int64_t page = 1; page <= pages; ++page) {
            if (page > 1) pdf.newPage();
            memory.Record(page);
            p.setFont(header);
            p.drawText(QPoint(10, 100), QStringLiteral("%1,  52008 glyphs,   pointsize:24,  page %2/%3")
                                            .arg(QString::fromLatin1(kFontPath))
                                            .arg(page)
                                            .arg(pages));
            p.setFont(names);
            for (int64_t k = 1; k <= g.GlyphsPerPage(); ++k) {
                const PrintCell c = PlacePrintCell(g, k);
                p.fillRect(c.nameBox.left, c.nameBox.top, g.pitch + 1, g.nameHeight + 1, Qt::black);
                p.fillRect(c.nameBox.left + 1, c.nameBox.top + 1, g.pitch - 1, g.nameHeight - 1, Qt::white);
                p.drawText(QPoint(c.x + 20, c.y + 40), QStringLiteral("uni%1").arg(page * 1000 + k, 4, 16));
                p.fillRect(c.bottomLine.left, c.bottomLine.top, g.pitch - 1, 1, Qt::black);
                p.fillRect(c.rightLine.left, c.rightLine.top, 1, g.pitch + g.nameHeight, Qt::black);
            }
        }
    }
    state.counters["pages"] = double(pages);
    state.counters["growth_per_page_KiB"] = memory.GrowthPerPageKiB();
}

}  // namespace

BENCHMARK(PrintAllGlyphs)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(PdfWriterAlone)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

BENCHMARK_MAIN();
