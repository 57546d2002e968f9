/*
 * Two commands that load a Font and report on it. roundtrip loads IN and saves it unchanged as
 * OUT. info prints the loaded tables, the glyph count, what the load dropped and the notes on what
 * it repaired. Both return 2 for a wrong argument count and 1 when loading or saving fails.
 */
#include "Commands.h"

#include "tools/common/FontFiles.h"
#include "zel/model/Font.h"

#include <cstdio>

namespace zel {

namespace {

void PrintList(const char* label, const std::vector<std::string>& items) {
    std::printf("%s:", label);
    // Every item is preceded by a space, so an empty list prints the bare label, such as
    // "dropped:".
    for (const std::string& item : items) std::printf(" %s", item.c_str());
    std::printf("\n");
}

}  // namespace

int RoundTripCommand(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: zelfont roundtrip IN OUT\n");
        return 2;
    }
    Font font;
    if (!LoadFontFile(font, argv[1])) return 1;
    return SaveFontFile(font, argv[2]) ? 0 : 1;
}

int InfoCommand(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zelfont info IN\n");
        return 2;
    }
    Font font;
    if (!LoadFontFile(font, argv[1])) return 1;
    PrintList("tables", font.LoadedTables());
    std::printf("glyphs: %u\n", unsigned(font.GlyphCount()));
    // A table listed more than once is named once, with the count.
    std::vector<std::string> dropped;
    for (const auto& [tag, count] : font.DroppedTableCounts())
        dropped.push_back(count > 1 ? tag + " (" + std::to_string(count) + " times)" : tag);
    if (font.DroppedInstructionGlyphs() > 0)
        dropped.push_back("instructions (" + std::to_string(font.DroppedInstructionGlyphs()) + " glyphs)");
    for (const CmapDroppedSubtable& t : font.DroppedCmapSubtables())
        dropped.push_back("cmap " + std::to_string(t.platformID) + "/" + std::to_string(t.encodingID) + " format " +
                          std::to_string(t.format) + " (" +
                          (t.mappings ? std::to_string(*t.mappings) + " mappings" : std::string("damaged")) + ")");
    PrintList("dropped", dropped);
    for (const std::string& note : font.LoadNotes()) std::printf("repaired: %s\n", note.c_str());
    return 0;
}

}  // namespace zel
