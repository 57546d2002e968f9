// zelfont edit IN OUT OP...: applies glyph-list operations to a font through
// the font object's own commands, saves the result and prints the captions
// the editor would show for Undo, Redo and Repeat.
#include "tools/common/Arguments.h"
#include "Commands.h"

#include "tools/common/FontFiles.h"
#include "zel/model/Font.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace zel {

namespace {

const char kUsage[] =
    "usage: zelfont edit IN OUT OP...\n"
    "  select:N,M,...        select exactly these glyphs, by glyph ID counted from 0\n"
    "                        (select: selects none)\n"
    "  insert:WHERE:COUNT    insert COUNT empty glyphs; WHERE is top, end, before or after\n"
    "                        (or 1 to 4, as in the Insert dialog)\n"
    "  delete | clear        delete or clear the selected glyphs\n"
    "  copy | paste          copy the selected glyphs, paste what was copied\n"
    "  undo | redo | repeat\n";

std::optional<Font::InsertAt> ParseWhere(std::string_view text) {
    static const std::pair<std::string_view, Font::InsertAt> kPlaces[] = {
        {"top", Font::InsertAt::Top},
        {"end", Font::InsertAt::AfterLast},
        {"before", Font::InsertAt::BeforeSelected},
        {"after", Font::InsertAt::AfterSelected},
    };
    for (const auto& [name, value] : kPlaces)
        if (text == name) return value;
    const std::optional<long> number = ParseNumber(text);
    if (!number || *number < 1 || *number > 4) return std::nullopt;
    return static_cast<Font::InsertAt>(*number);
}

// Done, or not done: the font's refusal, or why nothing was done.
Result<bool> Done(const Result<bool>& done, const char* nothing) {
    if (!done) return done.failure();
    if (*done) return true;
    return Fail(nothing);
}

// What copy leaves for paste: the block and the font's glyph numbering at
// the copy (the block names its glyphs by those numbers).
struct Clipboard {
    std::vector<uint8_t> block;
    uint64_t numbering = 0;
};

// What the operations share from one to the next: the selected glyphs (as
// the grid keeps them) and the clipboard.
struct EditState {
    GlyphSelection selection;
    Clipboard clipboard;
};

// One operation; false when it is not understood (usage error), the
// refusal's text when the font refused it or it could not be done.
Result<bool> Apply(Font& font, std::string_view op, EditState& state) {
    GlyphSelection& selection = state.selection;
    Clipboard& clipboard = state.clipboard;
    if (op.starts_with("select:")) {
        const std::optional<std::vector<long>> ids = ParseWholeList(op.substr(7));
        if (!ids) return false;
        std::vector<GlyphNumber> glyphs;
        for (long id : *ids) {
            if (const std::string none = NoSuchGlyphText(id, font.GlyphCount()); !none.empty()) return Fail(none);
            glyphs.push_back(GlyphId(id).ToNumber());
        }
        selection.Assign(std::move(glyphs));
        return true;
    }
    if (op.starts_with("insert:")) {
        const std::string_view rest = op.substr(7);
        const size_t colon = rest.find(':');
        if (colon == std::string_view::npos) return false;
        const std::optional<Font::InsertAt> where = ParseWhere(rest.substr(0, colon));
        const std::optional<long> count = ParseNumber(rest.substr(colon + 1));
        if (!where || !count) return false;
        const bool atSelection = *where != Font::InsertAt::Top && *where != Font::InsertAt::AfterLast;
        if (atSelection && selection.Empty()) return Fail("no glyph is selected");
        // The font refuses a count outside 1..65535.
        const long bounded = std::clamp(*count, long{INT32_MIN}, long{INT32_MAX});
        return Done(font.InsertGlyphs(*where, static_cast<int32_t>(bounded), selection), "no glyph was inserted");
    }
    if (op == "delete") return Done(font.DeleteSelectedGlyphs(selection), "no glyph is selected");
    if (op == "clear") return Done(font.ClearSelectedGlyphs(selection), "no glyph is selected");
    if (op == "copy") {
        if (selection.Empty()) return Fail("no glyph is selected");
        clipboard = {font.CopyGlyphsToBuffer(selection), font.GlyphListRevision()};
        return true;
    }
    if (op == "paste") {
        if (clipboard.block.empty()) return Fail("nothing was copied");
        // The copied numbers name the same glyphs while no glyph was
        // inserted or deleted since the copy; composites then keep their
        // components, as in the editor.
        const bool sameNumbers = clipboard.numbering == font.GlyphListRevision();
        const Result<size_t> used =
            font.PasteGlyphsFromBuffer(clipboard.block.data(), clipboard.block.size(), selection,
                                       sameNumbers ? Font::PasteSource::ThisFont : Font::PasteSource::OtherFont);
        if (!used) return used.failure();
        if (*used == 0) return Fail("nothing was pasted");
        if (!sameNumbers)
            if (const std::string note = Font::ForeignPasteNote(clipboard.block.data(), clipboard.block.size());
                !note.empty())
                std::fprintf(stderr, "%s\n", note.c_str());
        return true;
    }
    if (op == "undo" || op == "redo" || op == "repeat") {
        const Result<bool> played = op == "undo"   ? font.Undo(selection)
                                    : op == "redo" ? font.Redo(selection)
                                                   : font.Repeat(selection);
        if (!played) return played.failure();
        if (!*played) return Fail("there is nothing to " + std::string(op));
        return true;
    }
    return false;
}

}  // namespace

// The hints the main window gives its Undo, Redo and Repeat items.
void PrintUndoCaptions(const UndoHistory& undo) {
    auto line = [](bool can, const char* verb, const std::string& name) {
        if (can)
            std::printf("%s %s\n", verb, name.c_str());
        else
            std::printf("Can't %s\n", verb);
    };
    line(undo.CanUndo(), "Undo", undo.GetUndoName());
    line(undo.CanRedo(), "Redo", undo.GetRedoName());
    line(undo.CanRepeat(), "Repeat", undo.GetRepeatName());
}

int EditCommand(int argc, char** argv) {
    if (argc < 3) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    Font font;
    if (!LoadFontFile(font, argv[1])) return 1;
    if (!font.Glyf() || !font.Maxp()) {
        std::fprintf(stderr, "zelfont: %s has no glyph list to edit\n", argv[1]);
        return 1;
    }
    EditState state;
    for (int i = 3; i < argc; ++i) {
        try {
            const Result<bool> applied = Apply(font, argv[i], state);
            if (!applied) {
                // Refused or impossible: the editor would show this text.
                // Nothing is saved.
                std::fprintf(stderr, "zelfont: %s: %s\n", argv[i], applied.error().c_str());
                return 1;
            }
            if (!*applied) {
                std::fprintf(stderr, "zelfont: cannot read the operation '%s'\n", argv[i]);
                std::fputs(kUsage, stderr);
                return 2;
            }
        } catch (const std::exception& e) {
            // A fault of the program itself.
            std::fprintf(stderr, "zelfont: %s: %s\n", argv[i], e.what());
            return 1;
        }
    }
    PrintUndoCaptions(font.History());
    return SaveFontFile(font, argv[2]) ? 0 : 1;
}

}  // namespace zel
