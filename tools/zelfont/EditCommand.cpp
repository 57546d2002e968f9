// zelfont edit IN OUT OP...: applies glyph-list operations to a font through
// the font object's own commands, saves the result and prints the captions
// the editor would show for Undo, Redo and Repeat.
#include "Arguments.h"
#include "Commands.h"

#include "Font.h"
#include "FontFiles.h"

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace zel {

namespace {

const char kUsage[] =
    "usage: zelfont edit IN OUT OP...\n"
    "  select:N,M,...        select exactly these glyph numbers (select: selects none)\n"
    "  insert:WHERE:COUNT    insert COUNT empty glyphs; WHERE is top, end, before or after\n"
    "                        (or 1 to 4, as in the Insert dialog)\n"
    "  delete | clear        delete or clear the selected glyphs\n"
    "  copy | paste          copy the selected glyphs, paste what was copied\n"
    "  undo | redo | repeat\n";

bool ParseWhere(std::string_view text, Font::InsertAt& where) {
    static const std::pair<std::string_view, Font::InsertAt> kPlaces[] = {
        {"top", Font::InsertAt::Top},
        {"end", Font::InsertAt::AfterLast},
        {"before", Font::InsertAt::BeforeSelected},
        {"after", Font::InsertAt::AfterSelected},
    };
    for (const auto& [name, value] : kPlaces)
        if (text == name) {
            where = value;
            return true;
        }
    long number = 0;
    if (!ParseNumber(text, number) || number < 1 || number > 4) return false;
    where = static_cast<Font::InsertAt>(number);
    return true;
}

// Prints the refusal of an operation, as the font's other messages are.
template <class T>
void Print(const Result<T>& outcome) {
    if (!outcome) std::fprintf(stderr, "%s\n", outcome.error().c_str());
}

// One operation; false when it is not understood (usage error), the
// refusal's text when the font refused to play a step back.
Result<bool> Apply(Font& font, std::string_view op, std::vector<uint8_t>& clipboard) {
    if (op.starts_with("select:")) {
        std::vector<uint16_t> numbers;
        if (!ParseNumberList(op.substr(7), numbers)) return false;
        std::vector<GlyphNumber> glyphs;
        for (uint16_t n : numbers) glyphs.push_back(GlyphNumber(n));
        font.glyf->SetSelection(glyphs);
    } else if (op.starts_with("insert:")) {
        const std::string_view rest = op.substr(7);
        const size_t colon = rest.find(':');
        Font::InsertAt where = Font::InsertAt::Top;
        long count = 0;
        if (colon == std::string_view::npos || !ParseWhere(rest.substr(0, colon), where) ||
            !ParseNumber(rest.substr(colon + 1), count) || count < -2147483647L || count > 2147483647L)
            return false;
        Print(font.InsertGlyphs(where, static_cast<int32_t>(count)));
    } else if (op == "delete") {
        Print(font.DeleteSelectedGlyphs());
    } else if (op == "clear") {
        Print(font.ClearSelectedGlyphs());
    } else if (op == "copy") {
        clipboard = font.CopyGlyphsToBuffer();
    } else if (op == "paste") {
        Print(font.PasteGlyphsFromBuffer(clipboard.data(), clipboard.size()));
    } else if (op == "undo" || op == "redo" || op == "repeat") {
        const Result<bool> played = op == "undo" ? font.Undo() : op == "redo" ? font.Redo() : font.Repeat();
        if (!played) return Fail(played.error());
    } else {
        return false;
    }
    return true;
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
    if (!font.glyf || !font.maxp) {
        std::fprintf(stderr, "zelfont: %s has no glyph list to edit\n", argv[1]);
        return 1;
    }
    std::vector<uint8_t> clipboard;
    for (int i = 3; i < argc; ++i) {
        try {
            const Result<bool> applied = Apply(font, argv[i], clipboard);
            if (!applied) {
                // A playback the font refused; the editor would show this text.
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
    PrintUndoCaptions(font.undo);
    return SaveFontFile(font, argv[2]) ? 0 : 1;
}

}  // namespace zel
