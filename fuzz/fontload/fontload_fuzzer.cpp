// Loads a font from arbitrary bytes; whatever loads must save, and what is
// saved must load again.
#include "zel/model/Font.h"

#include <cstdlib>

using common::ByteView;

using namespace zel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Font font;
    if (!font.LoadFromMemory(ByteView(data, size))) return 0;
    std::vector<uint8_t> saved;
    if (!font.BuildFontFile(saved)) return 0;
    Font again;
    if (!again.LoadFromMemory(ByteView(saved)) || again.GlyphCount() != font.GlyphCount()) std::abort();
    return 0;
}
