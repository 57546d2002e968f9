// The standard Macintosh glyph order's names, and a glyph's PostScript name
// as an index into them or a name of the font's own.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace zel {

// The 258 names of the standard Macintosh glyph order, with this program's own
// names for fourteen of them.
extern const std::array<const char*, 258> MacGlyphNames;

// One glyph's PostScript name: an index (below 258 a standard name, from
// 258 on a name of the font's own) and the text.
struct PostGlyphName {
    uint16_t index = 0;
    std::string name;
};

}  // namespace zel
