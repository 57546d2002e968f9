// The character mapping dialog's work on a font's 'cmap' table: which codes
// map to a glyph in one subtable, and mapping or unmapping one code. The
// table may be absent (a font loaded without 'cmap'): then nothing is listed
// and nothing changes; no table is ever created here.
#pragma once

#include "zel/model/CmapTable.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zel {

class CharacterMapping {
public:
    // cmap may be null.
    CharacterMapping(CmapTable* cmap, uint16_t glyphCount) : cmap_(cmap), glyphCount_(glyphCount) {}

    // The dialog can work: a subtable to show and a glyph to show.
    bool Usable() const;
    // One line per subtable, in list order: the platform and encoding name.
    std::vector<std::string> TableLines() const;

    // The codes that map to glyph in the subtable at the
    // 1-based position table, in pair order.
    std::vector<uint16_t> GlyphCodes(uint16_t table, GlyphId glyph) const;

    enum class AddCheck {
        NoTable,          // no such subtable: nothing to do
        AlreadyHere,      // the code maps to this glyph already
        MappedElsewhere,  // the code maps to another glyph: ask before moving it
        Full,             // a new pair would pass the subtable's limit
        Free,             // the code is not mapped: map it
    };
    AddCheck CheckAdd(uint16_t table, uint16_t code, GlyphId glyph) const;
    // Maps code to glyph, replacing an existing pair of that code. False
    // when nothing changed (no subtable, or the subtable is full).
    bool MapCode(uint16_t table, uint16_t code, GlyphId glyph);

    // Removes the code on line `line` (0-based) of GlyphCodes(table, glyph)
    // and gives it back; none when there is no such line.
    std::optional<uint16_t> DeleteLine(uint16_t table, GlyphId glyph, size_t line);

    // Adds the Microsoft Unicode subtable (3, 1), format 4. False when the
    // font has no 'cmap' or already has that subtable.
    bool AddUnicodeTable();
    // The 1-based position of the Microsoft Unicode subtable, 0 when there
    // is none; and why a second one is not added.
    uint16_t UnicodeTable() const;
    static const char* UnicodeTableExistsMessage();

    // The text shown when a new pair is refused.
    static const char* FullMessage();

    // The largest code a mapping table (format 4) holds, and the text shown
    // when a larger code is to be added.
    static constexpr int64_t MaxCode = 65535;
    static std::string CodeTooLargeMessage(int64_t code);

private:
    std::optional<CmapSubtableId> Ids(uint16_t table) const;

    CmapTable* cmap_;
    uint16_t glyphCount_;
};

}  // namespace zel
