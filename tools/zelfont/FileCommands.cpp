#include "Commands.h"

#include "Font.h"

#include <cstdio>

namespace {

void PrintList(const char* label, const std::vector<std::string>& items) {
    std::printf("%s:", label);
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
    if (!font.LoadFromFile(argv[1])) return 1;
    return font.SaveToFile(argv[2]) ? 0 : 1;
}

int InfoCommand(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zelfont info IN\n");
        return 2;
    }
    Font font;
    if (!font.LoadFromFile(argv[1])) return 1;
    PrintList("tables", font.LoadedTables());
    std::printf("glyphs: %u\n", unsigned(font.GetGlyphCount()));
    PrintList("dropped", font.DroppedTables());
    for (const std::string& note : font.LoadNotes()) std::printf("repaired: %s\n", note.c_str());
    return 0;
}
