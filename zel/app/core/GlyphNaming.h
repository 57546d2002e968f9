// The PostScript name and glyph properties dialogs' work on a font's 'post'
// table, and the glyph type the properties show. The tables may be absent.
#pragma once

#include "zel/model/GlyfTable.h"
#include "zel/model/PostTable.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace zel {

// The glyph's name as the table holds it; none when the table holds no
// name for it (no 'post', a version other than 2.0, a glyph out of range).
std::optional<PostGlyphName> HeldGlyphName(const PostTable* post, GlyphNumber glyph);

enum class GlyphNameResult {
    Unchanged,     // the name is already so
    Stored,        // the table holds the new name
    NotHeld,       // the table holds no name for this glyph
    Empty,         // refused: no text
    BadCharacter,  // refused: not a PostScript glyph name (A-Z a-z 0-9 . _, not first a digit or a period)
    TooLong,       // refused: over 63 characters
    NoIndexLeft,   // refused: no name index is left for a name of the font's own
    InUse,         // refused: another glyph has this name
};
// The longest glyph name a name of the font's own may have.
inline constexpr size_t MaxOwnGlyphNameLength = 63;
// The text for a refusal; empty for the other results.
const char* GlyphNameMessage(GlyphNameResult result);

// The PostScript name dialog's store. text is what the name box shows (as
// bytes, Latin-1); picked is the standard index whose list entry the box
// shows, when it shows one. A standard name (picked, or typed exactly) gives
// its index and frees any name of the glyph's own; any other text is a name
// of the font's own, which a glyph with a standard index gets under the
// next free index and a glyph with its own name keeps under its index. A
// name that another glyph has already is refused (but for the standard
// name of index 0, which unnamed glyphs share).
GlyphNameResult StorePostGlyphName(PostTable* post, GlyphNumber glyph, const std::string& text,
                                   std::optional<uint16_t> picked);

// The properties dialog's store: a glyph with a name of its own gets the
// new text under its index, unless another glyph has that name; a glyph
// with a standard index keeps its name.
GlyphNameResult StoreOwnGlyphName(PostTable* post, GlyphNumber glyph, const std::string& text);

// What the font window's grid and the properties dialog call a glyph: the
// glyph list's kind, with a simple glyph that some composite uses told apart.
// The values number the grid's markers and texts.
enum class GlyphType : uint8_t { Empty = 0, Simple = 1, SimpleUsedAsComponent = 2, Composite = 3 };
inline constexpr size_t kGlyphTypeCount = 4;

// The type of a glyph of the list's kind; usedAsComponent is asked only for
// a simple glyph.
GlyphType TypeOfGlyph(GlyphKind kind, const std::function<bool()>& usedAsComponent);
// The type of a glyph of the list; an absent list gives an empty glyph.
GlyphType TypeOfGlyph(const GlyfTable* glyf, GlyphNumber glyph);
// "Empty glyph", "Simple glyph", "Simple glyph with dependancy", "Composite glyph".
const char* GlyphTypeText(GlyphType type);

}  // namespace zel
