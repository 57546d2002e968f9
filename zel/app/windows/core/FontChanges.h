// What the windows compare to learn whether a dialog without undo steps
// changed a font: the content a dialog can change, as one comparable value.
#pragma once

#include "zel/model/Font.h"

#include <cstdint>
#include <string>

namespace zel {

// The character map, the naming table and the PostScript names: what the
// table dialogs (mapping, platform, naming, PostScript names, glyph
// properties) change.
std::string TableDialogState(const Font& font);

// A glyph's kind and components: what the empty-glyph choice and the
// composite editor change.
std::string CompositeGlyphState(const Font& font, GlyphNumber glyph);

}  // namespace zel
