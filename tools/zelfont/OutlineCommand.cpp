// zelfont outline IN OUT GLYPH OP...: applies outline operations to one
// simple glyph through the glyph editor's own commands, saves the result and
// prints the captions the editor would show for Undo, Redo and Repeat.
#include "tools/common/Arguments.h"
#include "Commands.h"

#include "tools/common/FontFiles.h"
#include "zel/editor/OutlineEditor.h"
#include "zel/model/Font.h"

#include <cstdio>
#include <exception>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

namespace zel {

namespace {

const char kUsage[] =
    "usage: zelfont outline IN OUT GLYPH OP...\n"
    "  GLYPH                   the glyph ID (counted from 0) of a simple glyph\n"
    "  select-contours:N,M,... select exactly these contours (none when empty)\n"
    "  select-points:N,M,...   select exactly these points (numbered over the glyph)\n"
    "  move:DX:DY              move the selected contours (DY upwards, font units)\n"
    "  move-points:DX:DY       move the selected points\n"
    "  stretch:FX:FY[:OX:OY]   scale the selected contours about (OX, OY), default (0, 0)\n"
    "  rotate:DEG[:CX:CY]      turn the selected contours clockwise about (CX, CY)\n"
    "  skew:KX:KY[:OX:OY]      x += (y - OY) * KX when KX is not 0, else y += (x - OX) * KY\n"
    "  direction               reverse the selected contours\n"
    "  on-curve | off-curve    put the selected points on or off the curve\n"
    "  insert-points           a midpoint after every selected point\n"
    "  delete-points           delete the selected points\n"
    "  delete-contours         delete the selected contours\n"
    "  new-contour             append the default square contour\n"
    "  copy | cut | paste      the selected contours through a clipboard of this run\n"
    "  undo | redo | repeat\n";

// "a:b:c" after the operation's name: between min and max numbers.
std::optional<std::vector<double>> ParseArguments(std::string_view text, size_t min, size_t max) {
    // Too few or too many values make the operation unreadable, so it becomes a usage error and is
    // never a call with missing arguments.
    std::optional<std::vector<double>> values = ParseList<double>(text, ':');
    if (!values || values->size() < min || values->size() > max) return std::nullopt;
    return values;
}

// Done, or the editor's refusal, which says why (also when nothing is
// selected for the operation).
Result<bool> Done(const Result<bool>& done) {
    if (!done) return done.failure();
    if (*done) return true;
    return Fail("nothing was done");
}

// One operation; false when it is not understood (usage error). When it was
// not done, the failure's text says what went wrong.
Result<bool> Apply(OutlineEditor& editor, std::string_view op, std::vector<uint8_t>& clipboard) {
    std::vector<double> a;
    // The name must be followed directly by ':', so "move" does not take "move-points:1:2",
    // because op[4] is '-'. On success a holds the values; on failure a is left as it was.
    auto arguments = [&a, op](std::string_view name, size_t min, size_t max) {
        if (!op.starts_with(name) || op.size() <= name.size() || op[name.size()] != ':') return false;
        std::optional<std::vector<double>> values = ParseArguments(op.substr(name.size() + 1), min, max);
        if (values) a = std::move(*values);
        return values.has_value();
    };
    // Omitted trailing arguments read as 0, which gives the default origin (0, 0).
    auto optional = [&a](size_t i) { return i < a.size() ? a[i] : 0.0; };
    if (op.starts_with("select-contours:") || op.starts_with("select-points:")) {
        const bool contours = op.starts_with("select-contours:");
        // The list is the text after the first colon, so the same code serves both prefixes.
        const std::optional<std::vector<long>> given = ParseWholeList(op.substr(op.find(':') + 1));
        if (!given) return false;
        // Numbers must lie in 1..limit. Below 1 the operation is unreadable; above limit it is a
        // failure that states the glyph's count.
        const long limit = long(contours ? editor.ContourCount() : editor.PointCount());
        std::vector<uint16_t> numbers;
        for (long n : *given) {
            if (n < 1) return false;  // numbered from 1, as the usage says
            if (n > limit) return Fail("the glyph has " + std::to_string(limit) + (contours ? " contours" : " points"));
            numbers.push_back(static_cast<uint16_t>(n));
        }
        if (contours)
            editor.SetContourSelection(numbers);
        else
            editor.SetPointSelection(numbers);
        return true;
    }
    // DY is negated before it reaches the editor, so that a positive DY moves upwards as the usage
    // says. move-points below does the same.
    if (arguments("move", 2, 2)) return Done(editor.MoveSelectedContours(a[0], -a[1]));
    if (arguments("move-points", 2, 2)) return Done(editor.MoveSelectedPoints(a[0], -a[1]));
    // With 3 values the origin would lack its y. The condition then fails, no later test matches,
    // and the operation ends as unreadable. rotate and skew refuse their half-given centre or
    // origin in the same way.
    if (arguments("stretch", 2, 4) && a.size() != 3)
        return Done(editor.StretchSelectedContours(a[0], a[1], optional(2), optional(3)));
    if (arguments("rotate", 1, 3) && a.size() != 2)
        return Done(editor.RotateSelectedContours(a[0] * std::numbers::pi / 180, optional(1), optional(2)));
    if (arguments("skew", 2, 4) && a.size() != 3)
        return Done(editor.SkewSelectedContours(a[0], a[1], optional(2), optional(3)));
    if (op == "direction") return Done(editor.ReverseSelectedContours());
    if (op == "on-curve" || op == "off-curve") return Done(editor.SetSelectedPointsOnCurve(op == "on-curve"));
    if (op == "insert-points") return Done(editor.InsertPointsAfterSelected());
    if (op == "delete-points") return Done(editor.DeleteSelectedPoints());
    if (op == "delete-contours") return Done(editor.DeleteContoursCommand());
    if (op == "new-contour") return Done(editor.NewContour());
    if (op == "copy") {
        auto block = editor.WriteContoursBlock();
        if (!block) return Fail(block.error());
        clipboard = std::move(block).value();
        return true;
    }
    if (op == "cut") {
        Result<std::vector<uint8_t>> cut = editor.CutSelectedContours();
        if (!cut) return cut.failure();
        clipboard = std::move(cut).value();
        // The clipboard takes the cut block even when it is empty. An empty block counts as
        // nothing done and is reported as a failure.
        return Done(!clipboard.empty());
    }
    if (op == "paste") {
        // Paste is refused until a copy or cut of this run has filled the clipboard.
        if (clipboard.empty()) return Fail("nothing was copied");
        return Done(editor.PasteContours(clipboard));
    }
    if (op == "undo" || op == "redo" || op == "repeat") {
        // false means the history had nothing to play, which is reported as its own failure.
        const Result<bool> done = op == "undo" ? editor.Undo() : op == "redo" ? editor.Redo() : editor.Repeat();
        if (!done) return done.failure();
        if (!*done) return Fail("there is nothing to " + std::string(op));
        return true;
    }
    return false;
}

}  // namespace

int OutlineCommand(int argc, char** argv) {
    if (argc < 4) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // The glyph ID is read before the font is loaded, so a malformed ID is a usage error (status
    // 2) and the file is never opened.
    const std::optional<long> id = ParseNumber(argv[3]);
    if (!id) {
        std::fprintf(stderr, "zelfont: '%s' is not a glyph ID\n", argv[3]);
        std::fputs(kUsage, stderr);
        return 2;
    }
    Font font;
    if (!LoadFontFile(font, argv[1])) return 1;
    if (!font.Glyf()) {
        std::fprintf(stderr, "zelfont: %s has no glyph list to edit\n", argv[1]);
        return 1;
    }
    if (const std::string none = NoSuchGlyphText(*id, font.Glyf()->GetCount()); !none.empty()) {
        std::fprintf(stderr, "zelfont: %s\n", none.c_str());
        return 1;
    }
    const GlyphNumber glyph = GlyphId(*id).ToNumber();
    // Only simple glyphs reach the editor; any other kind stops the run with status 1.
    if (font.Glyf()->GetGlyphKind(glyph) != GlyphKind::Simple) {
        std::fprintf(stderr, "zelfont: glyph %s of %s is not a simple glyph\n", font.GlyphLabel(glyph).c_str(),
                     argv[1]);
        return 1;
    }
    // The editor changes font in place, so the save at the end writes every operation applied.
    OutlineEditor editor(font, glyph);
    std::vector<uint8_t> clipboard;
    for (int i = 4; i < argc; ++i) {
        // Always overwritten below, either by Apply or by the caught exception.
        Result<bool> applied = false;
        try {
            applied = Apply(editor, argv[i], clipboard);
        } catch (const std::exception& e) {
            // An exception thrown by an operation is turned into a failure, so it ends the run
            // with status 1 like a refusal.
            applied = Fail(e.what());
        }
        // The first failing operation stops the run before anything is saved.
        if (!applied) {
            std::fprintf(stderr, "zelfont: %s: %s\n", argv[i], applied.error().c_str());
            return 1;
        }
        if (!*applied) {
            std::fprintf(stderr, "zelfont: cannot read the operation '%s'\n", argv[i]);
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    // The captions come from the editor's history after the last operation, and they are printed
    // before the save is tried.
    PrintUndoCaptions(editor.History());
    return SaveFontFile(font, argv[2]) ? 0 : 1;
}

}  // namespace zel
