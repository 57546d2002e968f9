// The 'cmap' table: a list of subtables, each a list of character-code to
// glyph-ID pairs sorted by code. Formats 0 and 4 are kept; every other
// format is dropped on loading. Format-4 subtables are rebuilt from their
// pairs when the table is saved.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ByteIO.h"
#include "TableNotes.h"
#include "Result.h"

namespace zel {

// One pair. As a single 32-bit value: code in the low 16 bits, glyph ID in
// the high 16 bits.
struct CmapMapping {
    uint16_t code = 0;
    uint16_t glyph = 0;

    uint32_t Value() const { return uint32_t(code) | (uint32_t(glyph) << 16); }
    static CmapMapping FromValue(uint32_t value) { return {uint16_t(value & 0xFFFF), uint16_t(value >> 16)}; }
    bool operator==(const CmapMapping&) const = default;
};

struct CmapSubtable {
    uint16_t platformID = 0;
    uint16_t encodingID = 0;
    uint16_t format = 0;
    uint16_t language = 0;
    std::vector<CmapMapping> pairs;  // ascending by code, each code once
};

struct CmapTableInfo {
    uint16_t platformID = 0;
    uint16_t encodingID = 0;
    uint16_t format = 0;
    uint16_t language = 0;
};

// A subtable of a format other than 0 and 4, which is not kept: what it
// was and how many mappings it held (for format 14, variation sequences).
struct CmapDroppedSubtable {
    uint16_t platformID = 0;
    uint16_t encodingID = 0;
    uint16_t format = 0;
    std::optional<uint64_t> mappings;  // none when the format is unknown or the subtable is damaged
    bool operator==(const CmapDroppedSubtable&) const = default;
};

// A pair taken out by RemoveGlyphId, with the IDs of its subtable (platform
// ID low, encoding ID high): subtables may be added or deleted before the
// pair is restored.
struct CmapRemovedMapping {
    uint32_t ids = 0;
    CmapMapping mapping;
    bool operator==(const CmapRemovedMapping&) const = default;
};

// Subtable IDs as one 32-bit value: platform ID low, encoding ID high.
constexpr uint32_t CmapTableIds(uint16_t platformID, uint16_t encodingID) {
    return uint32_t(platformID) | (uint32_t(encodingID) << 16);
}

class CmapTable {
public:
    // Largest number of pairs a subtable may hold after an insert.
    static constexpr size_t MaxPairs = 65530;

    // One segment of a format-4 subtable as the segment builder makes it.
    struct Segment {
        uint16_t startCode = 0;
        uint16_t endCode = 0;
        bool useDelta = true;
        bool useArray = false;
    };

    bool LoadFromTable(ByteView data, TableNotes* notes = nullptr);
    Result<uint32_t> SaveToTable(std::vector<uint8_t>& buffer);
    void Clear();

    uint16_t GetTableCount() const { return static_cast<uint16_t>(subtables_.size()); }
    // The four values of the subtable at the 1-based position; false (and
    // zeros) when the position is out of range.
    bool GetTableInfo(uint16_t table, CmapTableInfo& info) const;
    uint16_t FindTable(uint32_t ids) const;
    bool AddTable(const CmapTableInfo& info);
    bool DeleteTable(uint16_t table);

    // Pair counts and positions are 32-bit: a loaded subtable may map all
    // 65536 codes.
    uint32_t GetMappingCount(uint32_t ids) const;
    // The pair at 1-based positions; 0 when either position is out of range.
    uint32_t GetMapping(uint16_t table, uint32_t position) const;
    // 1-based position of the pair with that code, -1 when absent.
    int32_t FindMapping(uint32_t ids, uint16_t code) const;
    bool AddMapping(uint32_t ids, uint32_t mapping);
    bool RemoveMapping(uint32_t ids, uint16_t code);

    // Glyph-list edits: every glyph ID >= from moves by delta (kept within
    // 0..65535).
    void ShiftGlyphIds(uint16_t from, int delta);
    // Drops every pair that maps to glyphId and returns them, in subtable
    // order, so that RestoreMappings can put them back.
    std::vector<CmapRemovedMapping> RemoveGlyphId(uint16_t glyphId);
    void RestoreMappings(const std::vector<CmapRemovedMapping>& removed);

    // The segments a format-4 subtable with these pairs is written with,
    // the closing segment included.
    static std::vector<Segment> BuildSegments(const std::vector<CmapMapping>& pairs);
    // The format a subtable is written with: 0 only when it is held as
    // format 0 and every code and glyph ID fits into a byte.
    static uint16_t WrittenFormat(const CmapSubtable& subtable);

    uint16_t version = 0;
    const std::vector<CmapSubtable>& Subtables() const { return subtables_; }
    // The subtables of the last load that were not kept for their format,
    // in file order.
    const std::vector<CmapDroppedSubtable>& DroppedSubtables() const { return dropped_; }
    // The mappings the subtable at the start of sub holds (formats 2, 6, 8,
    // 10, 12, 13 and 14): codes mapped to a glyph other than 0, for format
    // 14 the variation sequences. None for another format or when the
    // subtable runs past the end of sub.
    static std::optional<uint64_t> CountMappings(ByteView sub);

private:
    CmapSubtable* Find(uint32_t ids);
    const CmapSubtable* Find(uint32_t ids) const;
    static bool NextFormat4Segment(size_t& position, Segment& segment, std::span<const CmapMapping> pairs);

    std::vector<CmapSubtable> subtables_;
    std::vector<CmapDroppedSubtable> dropped_;
};

}  // namespace zel
