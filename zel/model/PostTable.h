// The 'post' table: the fixed header and, for version 2.0, the PostScript
// name of every glyph, either an index into the standard Macintosh names
// or a name of the font's own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "GlyphTypes.h"
#include "MacGlyphNames.h"
#include "TableNotes.h"
#include "common/bytes/ByteIO.h"
#include "common/result/Result.h"

namespace zel {

struct PostGlyphEntry {
    uint16_t index = 0;
    std::string name;  // the font's own name; used only when index is 258 or more
};

class PostTable {
public:
    // Versions as held: the file's four version bytes taken as a
    // little-endian number.
    static constexpr uint32_t Version1 = 256;
    static constexpr uint32_t Version2 = 512;
    static constexpr uint32_t Version3 = 768;
    static constexpr uint16_t FirstOwnIndex = 258;
    static constexpr uint16_t LastOwnIndex = 65535;
    static constexpr size_t MaxNameLength = 255;

    // A version other than 1.0, 2.0 or 3.0 is read as 3.0, with a message
    // in notes.
    Result<void> LoadFromTable(common::ByteView data, TableNotes* notes = nullptr);
    // Not const: a version this program does not write (one set by hand
    // since the load) is written as 3.0 and the table becomes 3.0, so that
    // it holds what its file holds, and the message of it is kept for
    // TakeMessages.
    Result<uint32_t> SaveToTable(std::vector<uint8_t>& buffer);
    // What the last save has to tell the user on its own (an unsupported
    // version written as 3.0), in order; taking them empties the list.
    std::vector<std::string> TakeMessages() { return std::exchange(messages_, {}); }
    void Clear();

    // Only a version 2.0 table holds names.
    // None for another version or a glyph out of range.
    std::optional<PostGlyphName> GetGlyphName(GlyphNumber glyph) const;
    // False, and nothing changes, for another version, a glyph out of
    // range or an own name longer than 255 bytes.
    bool SetGlyphName(GlyphNumber glyph, const PostGlyphName& name);
    // 258, or one more than the largest index held when that is larger;
    // when 65535 is held, the lowest own index that is not; 0 when every
    // own index is held.
    uint16_t NextFreeNameIndex() const;

    // Keeps the names in step with the glyph list (version 2.0 only):
    // count new glyphs named ".notdef" (index 0) before the glyph at
    // position (one past the last glyph appends), and removal of one
    // glyph's entry.
    bool InsertGlyphEntries(GlyphNumber position, uint16_t count);
    bool DeleteGlyphEntry(GlyphNumber glyph);

    uint16_t GetNumberOfGlyphs() const { return static_cast<uint16_t>(entries.size()); }

    uint32_t version = 0;
    uint32_t italicAngle = 0;  // the four bytes as in the file, taken little-endian
    int16_t underlinePosition = 0;
    int16_t underlineThickness = 0;
    uint32_t isFixedPitch = 0;
    uint32_t minMemType42 = 0;
    uint32_t maxMemType42 = 0;
    uint32_t minMemType1 = 0;
    uint32_t maxMemType1 = 0;
    std::vector<PostGlyphEntry> entries;  // version 2.0 only

private:
    void ParseGlyphNames(common::ByteView data, TableNotes* notes);
    std::vector<std::string> messages_;
};

// How a message names a glyph: its glyph ID, counted from 0 as the font
// file and the font tools count, and the PostScript name the font window's
// grid shows, "36 (A)"; the ID alone when names is null or gives the glyph
// no name. Every message that names a glyph, in the model, the windows and
// the tools, names it so ("Glyph " + GlyphLabel(...)).
std::string GlyphLabel(GlyphNumber glyph, const PostTable* names);

}  // namespace zel
