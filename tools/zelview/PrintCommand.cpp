// zelview print: the glyph overview the editor prints, written into a PDF
// with the same page painter, so that a person (or poppler) can judge the
// printed pages without a printer.
#include "ViewCommands.h"

#include "tools/common/FontFiles.h"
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

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace zel {

namespace {

constexpr const char kUsage[] =
    "usage: zelview print IN OUT.pdf SIZE [--selected N,M...]\n"
    "  SIZE in points, 18 to 2048; --selected prints only these 1-based glyph numbers\n"
    "  pages are A4 portrait with 10 mm margins at 600 dots per inch\n";
constexpr int kResolution = 600;

int Usage(const char* problem) {
    if (problem) std::fprintf(stderr, "zelview print: %s\n", problem);
    std::fputs(kUsage, stderr);
    return 2;
}

}  // namespace

int PrintCommand(int argc, char** argv) {
    if (argc != 4 && argc != 6) return Usage(nullptr);
    const char* in = argv[1];
    const char* out = argv[2];
    double size = 0;
    if (ClassifySizeText(argv[3], &size) != SizeEntry::Accepted) return Usage("SIZE must be a number from 18 to 2048");
    std::vector<uint16_t> selected;
    const bool onlySelected = argc == 6;
    if (onlySelected && (std::strcmp(argv[4], "--selected") != 0 || !ParseNumberList(argv[5], selected)))
        return Usage("--selected needs glyph numbers from 1, like 1,2");

    Font font;
    if (!LoadFontFile(font, in)) return 1;
    const int32_t count = font.GetGlyphCount();
    if (!font.Glyf() || count == 0) {
        std::fprintf(stderr, "zelview: %s has no glyphs to print\n", in);
        return 1;
    }
    std::vector<GlyphNumber> glyphs;
    if (onlySelected) {
        for (const uint16_t g : selected) {
            if (g > count) {
                std::fprintf(stderr, "zelview: glyph %u is not a glyph number from 1 to %d\n", g, count);
                return 1;
            }
            glyphs.push_back(GlyphNumber(g));
        }
    } else {
        for (GlyphNumber g : GlyphNumbers(count)) glyphs.push_back(g);
    }

    // Text needs the application object; no screen is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int appArgc = 1;
    char appName[] = "zelview";
    char* appArgv[] = {appName, nullptr};
    QGuiApplication app(appArgc, appArgv);

    // The file takes the place of an older one only when it is complete.
    QSaveFile file(QString::fromLocal8Bit(out));
    if (!file.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "zelview: cannot write %s: %s\n", out, file.errorString().toLocal8Bit().constData());
        return 1;
    }
    QPdfWriter pdf(&file);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                                  QPageLayout::Millimeter));
    pdf.setResolution(kResolution);
    pdf.setTitle(QString::fromStdString(PrintJobTitle(onlySelected)));
    pdf.setCreator(QStringLiteral("Glyphora"));

    GlyphPagePainter pages(font, QFileInfo(QString::fromLocal8Bit(in)).absoluteFilePath(), std::move(glyphs), size);
    const PrintGeometry geometry = pages.Geometry(pdf);
    const int64_t pageCount = geometry.PageCount(pages.GlyphCount());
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
    if (!painter.end() || outcome != GlyphPagePainter::Outcome::Printed || !file.commit()) {
        std::fprintf(stderr, "zelview: cannot write %s: %s\n", out, file.errorString().toLocal8Bit().constData());
        return 1;
    }
    std::printf("%lld glyphs on %lld pages (%d across, %d down) written to %s\n",
                static_cast<long long>(pages.GlyphCount()), static_cast<long long>(pageCount), geometry.across,
                geometry.down, out);
    return pages.AllGlyphsDrawn() ? 0 : 1;
}

}  // namespace zel
