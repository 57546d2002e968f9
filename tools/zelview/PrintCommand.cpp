// zelview print: the glyph overview the editor prints, written into a PDF
// with the same page painter, so that a person (or poppler) can judge the
// printed pages without a printer.
#include "ViewCommands.h"

#include "tools/common/Arguments.h"
#include "tools/common/CommandTable.h"
#include "tools/common/FontFiles.h"
#include "zel/app/printing/core/PrintLayout.h"
#include "zel/app/printing/GlyphPagePainter.h"
#include "zel/model/Font.h"
#include "zel/model/GlyfTable.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace zel {

namespace {

// Dots per inch for both the PDF writer and LargestSize, so the range offered to the user matches
// the layout the painter computes.
constexpr int kResolution = 600;

// The page: A4 portrait with 10 mm margins.
QPageLayout PageLayout() {
    // The only page layout here: the PDF and LargestSize both take it from this function.
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                       QPageLayout::Millimeter);
}

// The largest whole size of which one glyph fits the page, as the page
// painter lays the page out.
int LargestSize() {
    // The printable area inside the 10 mm margins, in device pixels at kResolution.
    const QRect area = PageLayout().paintRectPixels(kResolution);
    const PrintDevice device{kResolution, area.width(), area.height()};
    // If not even MinPrintSize fits, the function returns MinPrintSize - 1, so the usage text
    // shows an upper bound below the lower one.
    int fits = int(MinPrintSize) - 1;
    // Binary search that is correct only if Fits holds for every size below one that fits; each
    // step halves [low, high], and `fits` keeps the largest size seen to fit.
    for (int low = int(MinPrintSize), high = int(MaxPrintSize); low <= high;) {
        const int size = (low + high) / 2;
        if (ComputePrintGeometry(device, size).Fits()) {
            fits = size;
            low = size + 1;
        } else {
            high = size - 1;
        }
    }
    return fits;
}

// Always returns 2; an empty problem prints only the usage text, which lists the largest fitting
// size recomputed on every call.
int Usage(const std::string& problem) {
    if (!problem.empty()) std::fprintf(stderr, "zelview print: %s\n", problem.c_str());
    std::fprintf(stderr,
                 "usage: zelview print IN OUT.pdf SIZE [--selected N,M...] [--verbose]\n"
                 "  SIZE in points, %d to %d (a larger glyph does not fit the page)\n"
                 "  --selected prints only these glyphs, by glyph ID counted from 0\n"
                 "  pages are A4 portrait with 10 mm margins at %d dots per inch\n",
                 int(MinPrintSize), LargestSize(), kResolution);
    return 2;
}

}  // namespace

int PrintCommand(int argc, char** argv) {
    const bool verbose = TakeFlag(argc, argv, "--verbose");
    // 4 is the command name, IN, OUT and SIZE; 6 adds the option and its list, which must come in
    // that place.
    if (argc != 4 && argc != 6) return Usage({});
    const char* in = argv[1];
    const char* out = argv[2];
    double size = 0;
    // A size that passes its own check is still refused above LargestSize, so no accepted size is
    // too big for one glyph on a page.
    if (ClassifySizeText(argv[3], &size) != SizeEntry::Accepted || size > LargestSize())
        return Usage("SIZE must be a number from " + std::to_string(int(MinPrintSize)) + " to " +
                     std::to_string(LargestSize()));
    std::vector<long> selected;
    const bool onlySelected = argc == 6;
    if (onlySelected) {
        std::optional<std::vector<long>> list = ParseNumberSet(argv[5]);
        // argv[4] must be exactly "--selected"; the list is parsed first but used only when the
        // option name matches.
        if (std::strcmp(argv[4], "--selected") != 0 || !list) return Usage("--selected needs glyph IDs, like 0,36");
        selected = std::move(*list);
    }

    Font font;
    if (!LoadFontFileToView(font, in)) return 1;
    const int32_t count = font.GlyphCount();
    // Checked before any Qt setup, so a font with no glyphs ends with 1 and no output file.
    if (!font.Glyf() || count == 0) {
        std::fprintf(stderr, "zelview: %s has no glyphs to print\n", in);
        return 1;
    }
    std::vector<GlyphNumber> glyphs;
    if (onlySelected) {
        for (const long id : selected) {
            // Each ID is checked against the glyph count before conversion; the first bad one
            // stops the command and nothing is written. Repeated IDs are kept, each in its own
            // place.
            if (const std::string none = NoSuchGlyphText(id, count); !none.empty()) {
                std::fprintf(stderr, "zelview: --selected %ld: %s\n", id, none.c_str());
                return 1;
            }
            // IDs count from 0 and are turned into GlyphNumbers before painting.
            glyphs.push_back(GlyphId(id).ToNumber());
        }
    } else {
        for (GlyphNumber g : GlyphNumbers(count)) glyphs.push_back(g);
    }

    // Text needs the application object; no screen is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt needs argc and argv to stay valid while the application object lives, so they are locals
    // declared before app, with argv ending in nullptr.
    int appArgc = 1;
    char appName[] = "zelview";
    char* appArgv[] = {appName, nullptr};
    QGuiApplication app(appArgc, appArgv);

    // The file takes the place of an older one only when it is complete.
    QSaveFile file(QString::fromLocal8Bit(out));
    // QSaveFile writes to a temporary file; if commit is never called, the older OUT is left as it
    // was.
    if (!file.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "zelview: cannot write %s: %s\n", out, file.errorString().toLocal8Bit().constData());
        return 1;
    }
    QPdfWriter pdf(&file);
    pdf.setPageLayout(PageLayout());
    pdf.setResolution(kResolution);
    pdf.setTitle(QString::fromStdString(PrintJobTitle(onlySelected)));
    pdf.setCreator(QStringLiteral("Glyphora"));

    // Gets the absolute path of IN rather than the text as typed, together with the glyph list and
    // the size.
    GlyphPagePainter pages(font, QFileInfo(QString::fromLocal8Bit(in)).absoluteFilePath(), std::move(glyphs), size);
    const PrintGeometry geometry = pages.Geometry(pdf);
    const int64_t pageCount = geometry.PageCount(pages.GlyphCount());
    // Checked before painting so that no empty PDF is ever committed.
    if (pageCount == 0) {
        std::fprintf(stderr, "zelview: not one glyph of size %s fits a page\n", argv[3]);
        return 1;
    }
    QPainter painter;
    if (!painter.begin(&pdf)) {
        std::fprintf(stderr, "zelview: cannot start the PDF\n");
        return 1;
    }
    const GlyphPagePainter::Outcome outcome = pages.Paint(painter, pdf);
    // The painter must end before commit so that the PDF is complete; because of short-circuit
    // evaluation, commit runs only when painting succeeded.
    if (!painter.end() || outcome != GlyphPagePainter::Outcome::Printed || !file.commit()) {
        std::fprintf(stderr, "zelview: cannot write %s: %s\n", out, file.errorString().toLocal8Bit().constData());
        return 1;
    }
    if (verbose)
        std::printf("%s on %s (%d across, %d down) written to %s\n",
                    Counted(pages.GlyphCount(), "glyph", "glyphs").c_str(), Counted(pageCount, "page", "pages").c_str(),
                    geometry.across, geometry.down, out);
    // The PDF is already written at this point, yet the exit status is 1 if the painter reports
    // any glyph not drawn.
    return pages.AllGlyphsDrawn() ? 0 : 1;
}

}  // namespace zel
