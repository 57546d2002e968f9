/*
 * Reads and writes the 'post' table: a fixed 32-byte header and, for version 2 only, one name
 * index per glyph followed by length-prefixed name strings. LoadFromTable reads the header and
 * hands version 2 to ParseGlyphNames, which fills entries with one index and one name per glyph.
 * Any other version besides 1 and 3 is turned into version 3. The name accessors and the entry
 * editing methods act only on version 2, accept glyph numbers from 1 to entries.size(), and index
 * entries through ToId(). SaveToTable writes the header, then renumbers the table's own names in
 * glyph order.
 */
#include "PostTable.h"

#include "TrueTypeValues.h"

#include <algorithm>
#include <exception>

using common::ByteDataError;
using common::ByteView;
using common::ByteWriter;

namespace zel {

namespace {

// An index at or above FirstOwnIndex refers to a string stored in the table; lower indexes refer
// to the standard MacGlyphNames list.
bool IsOwnIndex(uint16_t index) { return index >= PostTable::FirstOwnIndex; }

}  // namespace

void PostTable::Clear() { entries.clear(); }

Result<void> PostTable::LoadFromTable(ByteView data, TableNotes* notes) {
    Clear();
    try {
        data.Require(0, 32);
        version = SwapULong(data.U32(0));
        italicAngle = SwapULong(data.U32(4));
        underlinePosition = data.S16(8);
        underlineThickness = data.S16(10);
        isFixedPitch = data.U32(12);
        minMemType42 = data.U32(16);
        maxMemType42 = data.U32(20);
        minMemType1 = data.U32(24);
        maxMemType1 = data.U32(28);
        if (version == Version2) {
            ParseGlyphNames(data, notes);
        } else if (version != Version1 && version != Version3) {
            // Version 3 has no names, so a later save writes only the header.
            AddMessage(notes, "postscript format not supported (yet), use format 3.0");
            version = Version3;
        }
        return {};
    } catch (const ByteDataError& e) {
        // Clearing again discards any entries parsed before the read failed, so no half-read name
        // list survives an error.
        Clear();
        return Fail(e.what());
    }
}

void PostTable::ParseGlyphNames(ByteView data, TableNotes* notes) {
    if (!data.Contains(32, 2)) {
        AddNote(notes, "The 'post' table ends before its glyph count; its glyph names were dropped (version 3.0).");
        version = Version3;
        return;
    }
    size_t count = data.U16(32);
    if (!data.Contains(34, 2 * count)) {
        // Truncates to the indexes that fit: with 40 bytes and a count of 5, only 6 bytes follow
        // offset 34, so 3 glyphs are kept.
        const size_t fit = (data.size() - 34) / 2;
        AddNote(notes, "The 'post' table names " + std::to_string(count) + " glyphs but has room for " +
                           std::to_string(fit) + "; the names of the others were dropped.");
        count = fit;
    }
    // The names are read as far as the glyphs refer to them: what follows
    // is never used (and a table of many empty names would cost far more
    // than its bytes).
    size_t referred = 0;
    // referred is one more than the largest own offset used: if the highest index is FirstOwnIndex
    // + 2, only 3 strings are read.
    for (size_t g = 0; g < count; ++g)
        if (const uint16_t index = data.U16(34 + 2 * g); IsOwnIndex(index))
            referred = std::max<size_t>(referred, index - FirstOwnIndex + 1u);
    std::vector<std::string> stored;
    size_t at = 34 + 2 * count;
    // Reading stops at the end of the data or once enough strings are held; a string that overruns
    // the end is dropped together with every string after it.
    while (at < data.size() && stored.size() < referred) {
        const size_t length = data.U8(at);
        if (!data.Contains(at + 1, length)) {
            AddNote(notes, "The last glyph name of the 'post' table runs past the end of the table and was dropped.");
            break;
        }
        stored.emplace_back(reinterpret_cast<const char*>(data.data() + at + 1), length);
        at += 1 + length;
    }
    size_t generated = 0;
    entries.resize(count);
    for (size_t g = 0; g < count; ++g) {
        PostGlyphEntry& e = entries[g];
        e.index = data.U16(34 + 2 * g);
        // Glyphs with a standard index keep an empty name.
        if (e.index < FirstOwnIndex) continue;
        const size_t k = e.index - FirstOwnIndex;
        if (IsOwnIndex(e.index) && k < stored.size()) {
            e.name = stored[k];
        } else {
            // A name that is not stored: the glyph gets one made from its ID.
            e.name = "glyph" + std::to_string(g);
            ++generated;
        }
    }
    if (generated)
        AddNote(notes, "The 'post' table refers to " + std::to_string(generated) +
                           " glyph names it does not hold; those glyphs were named after their glyph IDs.");
}

std::optional<PostGlyphName> PostTable::GetGlyphName(GlyphNumber glyph) const {
    if (version != Version2 || glyph.Value() == 0 || glyph.Value() > entries.size()) return std::nullopt;
    const PostGlyphEntry& e = entries[glyph.ToId().Value()];
    PostGlyphName name;
    name.index = e.index;
    // Standard indexes take their name from the Mac list, and own indexes take the stored string.
    if (e.index < FirstOwnIndex)
        name.name = MacGlyphNames[e.index];
    else if (IsOwnIndex(e.index))
        name.name = e.name;
    return name;
}

// Builds the glyph ID, followed by the name in parentheses when one is known and not empty. For
// example, ID 5 named "A" gives "5 (A)".
std::string GlyphLabel(GlyphNumber glyph, const PostTable* names) {
    std::string label = std::to_string(glyph.ToId().Value());
    if (const std::optional<PostGlyphName> name = names ? names->GetGlyphName(glyph) : std::nullopt;
        name && !name->name.empty())
        label += " (" + name->name + ")";
    return label;
}

bool PostTable::SetGlyphName(GlyphNumber glyph, const PostGlyphName& name) {
    if (version != Version2 || glyph.Value() == 0 || glyph.Value() > entries.size()) return false;
    // Own names longer than MaxNameLength are refused, and the name given with a standard index is
    // not kept.
    if (IsOwnIndex(name.index) && name.name.size() > MaxNameLength) return false;
    PostGlyphEntry& e = entries[glyph.ToId().Value()];
    e.index = name.index;
    e.name = IsOwnIndex(name.index) ? name.name : std::string();
    return true;
}

// Normally returns one past the highest index in use, and never less than FirstOwnIndex. If that
// would pass LastOwnIndex, it searches for the lowest own index no entry holds. It returns 0 when
// every own index is taken.
uint16_t PostTable::NextFreeNameIndex() const {
    uint32_t next = FirstOwnIndex;
    for (const PostGlyphEntry& e : entries)
        if (e.index >= next) next = uint32_t(e.index) + 1;
    if (next <= LastOwnIndex) return uint16_t(next);
    // 65535 is held: the lowest own index that is not.
    std::vector<bool> held(size_t(LastOwnIndex) + 1, false);
    for (const PostGlyphEntry& e : entries) held[e.index] = true;
    for (uint32_t i = FirstOwnIndex; i <= LastOwnIndex; ++i)
        if (!held[i]) return uint16_t(i);
    return 0;
}

bool PostTable::InsertGlyphEntries(GlyphNumber position, uint16_t count) {
    // A position of entries.size() + 1 appends the new entries after the last glyph.
    if (version != Version2 || position.Value() == 0 || position.Value() > entries.size() + 1) return false;
    // The glyph count is saved as 16 bits, so the total may not exceed 0xFFFF.
    if (entries.size() + count > 0xFFFF) return false;
    entries.insert(entries.begin() + position.ToId().Value(), count, PostGlyphEntry{});
    return true;
}

bool PostTable::DeleteGlyphEntry(GlyphNumber glyph) {
    if (version != Version2 || glyph.Value() == 0 || glyph.Value() > entries.size()) return false;
    entries.erase(entries.begin() + glyph.ToId().Value());
    return true;
}

Result<uint32_t> PostTable::SaveToTable(std::vector<uint8_t>& buffer) {
    buffer.clear();
    if (version != Version1 && version != Version2 && version != Version3) {
        messages_.push_back("Strange error in post table");
        version = Version3;
    }
    ByteWriter w(buffer);
    w.U32(SwapULong(version));
    w.U32(SwapULong(italicAngle));
    w.S16(underlinePosition);
    w.S16(underlineThickness);
    w.U32(isFixedPitch);
    w.U32(minMemType42);
    w.U32(maxMemType42);
    w.U32(minMemType1);
    w.U32(maxMemType1);
    // Versions 1 and 3 consist of the 32-byte header alone.
    if (version != Version2) return uint32_t(buffer.size());
    if (entries.size() > 0xFFFF) {
        buffer.clear();
        return Fail("The PostScript table names more glyphs than a font can hold.");
    }

    w.U16(uint16_t(entries.size()));
    // Own names are numbered afresh in glyph order; each glyph gets a copy
    // of its own string.
    std::vector<uint8_t> names;
    // The written indexes do not follow those held in entries. Two glyphs that share an own index
    // are each given their own index and their own copy of the string.
    uint32_t next = FirstOwnIndex;
    for (const PostGlyphEntry& e : entries) {
        if (!IsOwnIndex(e.index)) {
            w.U16(e.index);
            continue;
        }
        if (next > LastOwnIndex || e.name.size() > MaxNameLength) {
            // Clearing the buffer on failure means a caller never gets half a table.
            buffer.clear();
            return Fail(next > LastOwnIndex ? "The PostScript table holds too many glyph names to be saved."
                                            : "A PostScript glyph name is longer than 255 characters.");
        }
        w.U16(uint16_t(next++));
        names.push_back(uint8_t(e.name.size()));
        names.insert(names.end(), e.name.begin(), e.name.end());
    }
    w.Bytes(names.data(), names.size());
    return uint32_t(buffer.size());
}

}  // namespace zel
