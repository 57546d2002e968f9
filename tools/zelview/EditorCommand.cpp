// zelview editor: one glyph as the glyph editor shows it, with both rulers
// around the drawing surface, composed as the window lays them out, so that
// a person can judge the editor's drawing without opening the program.
#include "ViewCommands.h"

#include "tools/common/Arguments.h"
#include "tools/common/CommandTable.h"
#include "tools/common/FontFiles.h"
#include "zel/app/platform/QtEditorSurface.h"
#include "zel/editorview/EditorPainter.h"
#include "zel/editorview/EditorView.h"
#include "zel/model/Font.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace zel {

namespace {

constexpr const char kUsage[] =
    "usage: zelview editor IN GLYPH OUT.png [--zoom N] [--size WxH] [--mode contours|points]\n"
    "                      [--select-contours 1,2] [--select-points 1,2] [--grid 1|2|5|10] [--scroll X,Y]\n"
    "                      [--verbose]\n"
    "  GLYPH is a glyph ID counted from 0 or a character code U+XXXX; without --zoom the glyph is fitted\n"
    "  into the view as a new editor shows it; --zoom is in pixels per 1000 font units\n";

// With a null problem only the usage is printed. Every call returns status 2.
int Usage(const char* problem) {
    if (problem) std::fprintf(stderr, "zelview editor: %s\n", problem);
    std::fputs(kUsage, stderr);
    return 2;
}

// "1,2,5" as ascending numbers from 1 to 65535 without repeats; none for
// anything else (an empty text too).
std::optional<std::vector<uint16_t>> ParseSelection(std::string_view text) {
    const std::optional<std::vector<long>> given = ParseNumberSet(text);
    // Only the first and last numbers are checked, which bounds every number because the set comes
    // back ascending.
    if (!given || given->front() < 1 || given->back() > 65535) return std::nullopt;
    return std::vector<uint16_t>(given->begin(), given->end());
}

// The glyph number a character code maps to in the Windows Unicode or the
// Unicode BMP subtable; 0 when neither maps it.
uint16_t GlyphForCode(const Font& font, uint16_t code) {
    if (!font.Cmap()) return 0;
    // The Windows Unicode subtable (3,1) is tried before the Unicode BMP one (0,3); the first that
    // maps the code gives the glyph.
    for (const CmapSubtableId ids : {CmapSubtableId{3, 1}, CmapSubtableId{0, 3}}) {
        const uint16_t table = font.Cmap()->FindTable(ids);
        // A table index of 0 means the font has no such subtable.
        if (table == 0) continue;
        const int32_t position = font.Cmap()->FindMapping(ids, code);
        // Positions are counted from 1; below 1 means the subtable does not map this code.
        if (position < 1) continue;
        const CmapMapping pair = font.Cmap()->GetMapping(table, static_cast<uint32_t>(position));
        // Because 0 also means "no mapping", a code that maps to glyph 0 is treated as unmapped by
        // the caller.
        return pair.glyph.ToNumber().Value();
    }
    return 0;
}

}  // namespace

int EditorCommand(int argc, char** argv) {
    // --verbose is taken out first because the option loop below expects every option to be
    // followed by a value.
    const bool verbose = TakeFlag(argc, argv, "--verbose");
    if (argc < 4) return Usage(nullptr);
    const char* in = argv[1];
    const char* glyphText = argv[2];
    const char* out = argv[3];
    std::optional<double> zoom;
    std::optional<Point> scroll;
    int32_t width = 800, height = 600;
    bool contourMode = true;
    int32_t grid = -2;
    std::vector<uint16_t> contours, points;
    for (int i = 4; i < argc; ++i) {
        const std::string option = argv[i];
        // A last option with no value, such as a trailing "--zoom", is a usage error.
        if (i + 1 >= argc) return Usage(("missing value after " + option).c_str());
        const char* value = argv[++i];
        if (option == "--zoom") {
            char* end = nullptr;
            const double z = std::strtod(value, &end);
            // strtod must consume the whole text, so "2x" and "" are both refused.
            if (end == value || *end != '\0') return Usage("--zoom needs a number");
            zoom = z;
        } else if (option == "--size") {
            int w = 0, h = 0;
            if (std::sscanf(value, "%dx%d", &w, &h) != 2 || w < 1 || h < 1 || w > 10000 || h > 10000)
                return Usage("--size needs WxH, each 1 to 10000");
            width = w, height = h;
        } else if (option == "--mode") {
            if (std::strcmp(value, "contours") == 0)
                contourMode = true;
            else if (std::strcmp(value, "points") == 0)
                contourMode = false;
            else
                return Usage("--mode is contours or points");
        } else if (option == "--select-contours") {
            std::optional<std::vector<uint16_t>> list = ParseSelection(value);
            if (!list) return Usage("--select-contours needs numbers from 1, like 1,2");
            contours = std::move(*list);
        } else if (option == "--select-points") {
            std::optional<std::vector<uint16_t>> list = ParseSelection(value);
            if (!list) return Usage("--select-points needs numbers from 1, like 1,2");
            points = std::move(*list);
        } else if (option == "--grid") {
            const std::optional<long> n = ParseNumber(value);
            // The only grid settings accepted are 1, 2, 5 and 10.
            if (!n || (*n != 1 && *n != 2 && *n != 5 && *n != 10)) return Usage("--grid is 1, 2, 5 or 10");
            grid = static_cast<int32_t>(*n);
        } else if (option == "--scroll") {
            int x = 0, y = 0;
            if (std::sscanf(value, "%d,%d", &x, &y) != 2) return Usage("--scroll needs X,Y in pixels");
            scroll = Point{x, y};
        } else {
            return Usage(("unknown option " + option).c_str());
        }
    }

    Font font;
    if (!LoadFontFileToView(font, in)) return 1;
    if (!font.Glyf()) {
        std::fprintf(stderr, "zelview: %s has no glyphs\n", in);
        return 1;
    }
    long number = 0;
    // Both "U+" and "u+" select a character code instead of a glyph ID.
    if (std::strncmp(glyphText, "U+", 2) == 0 || std::strncmp(glyphText, "u+", 2) == 0) {
        char* end = nullptr;
        const unsigned long code = std::strtoul(glyphText + 2, &end, 16);
        // Codes above 0xFFFF are refused as usage errors (U+1F600, for example), since the lookup
        // takes a 16-bit code.
        if (end == glyphText + 2 || *end != '\0' || code > 0xFFFF) return Usage("GLYPH U+XXXX needs a BMP code");
        number = GlyphForCode(font, static_cast<uint16_t>(code));
        if (number == 0) {
            std::fprintf(stderr, "zelview: %s maps no glyph to %s\n", in, glyphText);
            return 1;
        }
    } else if (const std::optional<long> id = ParseNumber(glyphText); !id) {
        return Usage("GLYPH is a glyph ID or U+XXXX");
    } else if (const std::string none = NoSuchGlyphText(*id, font.Glyf()->GetCount()); !none.empty()) {
        std::fprintf(stderr, "zelview: %s\n", none.c_str());
        return 1;
    } else {
        number = GlyphId(*id).ToNumber().Value();
    }
    const GlyphNumber glyph(number);
    // A glyph reached through a character code is checked here as well; it too must be simple.
    if (font.Glyf()->GetGlyphKind(glyph) != GlyphKind::Simple) {
        std::fprintf(stderr, "zelview: glyph %s is not a simple glyph; the editor opens simple glyphs only\n",
                     font.GlyphLabel(glyph).c_str());
        return 1;
    }

    // Text needs the application object; no screen is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication keeps references to argc and argv, so they are locals that outlive app.
    int appArgc = 1;
    char appName[] = "zelview";
    char* appArgv[] = {appName, nullptr};
    QGuiApplication app(appArgc, appArgv);

    // As a new editor opens: fitted and centred; then the zoom keeps the
    // centre, and a scroll moves it.
    EditorView view;
    // The size is set before CenterGlyph, because fitting depends on the view's size. Zoom then
    // keeps that centre, the scroll moves it, and ApplyScrollRanges comes last.
    view.SetSize(width, height);
    GlyphHeader header;
    font.Glyf()->GetGlyphHeader(glyph, header);
    // The glyph's header box in font units is what gets fitted and centred.
    view.CenterGlyph(FontBox{header.xMin, header.yMin, header.xMax, header.yMax});
    if (zoom) view.SetZoom(*zoom);
    if (scroll) view.ScrollTo(scroll->x, scroll->y);
    view.ApplyScrollRanges();

    QImage surfaceImage(width, height, QImage::Format_RGB32);
    // Each ruler is kRulerThickness thick and as long as the surface's matching side.
    QImage horizontal(width, kRulerThickness, QImage::Format_RGB32);
    QImage vertical(kRulerThickness, height, QImage::Format_RGB32);
    QtEditorSurface surface(surfaceImage), horizontalSurface(horizontal), verticalSurface(vertical);
    EditorPainter painter;
    EditorPaintState state;
    state.contourMode = contourMode;
    state.gridSetting = grid;
    state.selectedContours = &contours;
    state.selectedPoints = &points;
    // Repaint draws the surface and both rulers in one pass. The bounds it returns are used only
    // in the verbose line.
    const Rect bounds = painter.Repaint(font, glyph, view, state, surface, &horizontalSurface, &verticalSurface);

    // The picture is the surface plus one ruler thickness on each of two sides; an 800x600 view
    // with thickness T gives (800+T)x(600+T). The top-left T-by-T corner keeps the face colour
    // from the fill.
    QImage picture(kRulerThickness + width, kRulerThickness + height, QImage::Format_RGB32);
    picture.fill(QtPolygonCanvas::ToQColor(state.colors.face));
    {
        // The painter lives in its own scope so it finishes with picture before the picture is
        // saved.
        QPainter compose(&picture);
        // The horizontal ruler sits along the top, to the right of the corner. The vertical ruler
        // runs down the left side, below the corner, and the surface fills the rest.
        compose.drawImage(kRulerThickness, 0, horizontal);
        compose.drawImage(0, kRulerThickness, vertical);
        compose.drawImage(kRulerThickness, kRulerThickness, surfaceImage);
    }
    // A failed write is status 1; nothing is printed to standard output then, even with --verbose.
    if (!picture.save(QString::fromLocal8Bit(out), "PNG")) {
        std::fprintf(stderr, "zelview: cannot write %s\n", out);
        return 1;
    }
    // The verbose line reports the zoom and scroll the view settled on, which may differ from what
    // was asked once the scroll ranges have been applied.
    if (verbose)
        std::printf(
            "glyph %s at zoom %g, scroll %d,%d, bounds %d,%d,%d,%d, %d polygons, ruler font %s, written to %s\n",
            font.GlyphLabel(glyph).c_str(), view.Zoom(), view.HPos(), view.VPos(), bounds.left, bounds.top,
            bounds.right, bounds.bottom, static_cast<int>(painter.Outline().PolygonCount()),
            QFontInfo(QtEditorSurface::RulerFont()).family().toLocal8Bit().constData(), out);
    return 0;
}

}  // namespace zel
