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

#include "GlyphTypes.h"
#include "TableNotes.h"
#include "common/bytes/ByteIO.h"
#include "common/result/Result.h"

namespace zel {

// One pair: a character code and the glyph ID it maps to.
struct CmapMapping {
    uint16_t code = 0;
    GlyphId glyph;
    bool operator==(const CmapMapping&) const = default;
};

// What tells the subtables apart: their platform and encoding.
struct CmapSubtableId {
    uint16_t platformID = 0;
    uint16_t encodingID = 0;
    bool operator==(const CmapSubtableId&) const = default;
};

struct CmapSubtable {
    uint16_t platformID = 0;
    uint16_t encodingID = 0;
    uint16_t format = 0;
    uint16_t language = 0;
    std::vector<CmapMapping> pairs;  // ascending by code, each code once

    CmapSubtableId Id() const { return {platformID, encodingID}; }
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

// A pair taken out by RemoveGlyphId, with the IDs of its subtable:
// subtables may be added or deleted before the pair is restored.
struct CmapRemovedMapping {
    CmapSubtableId subtable;
    CmapMapping mapping;
    bool operator==(const CmapRemovedMapping&) const = default;
};

// A format-0 subtable (byte encoding table) by its fields.
struct CmapFormat0 {
    static constexpr uint16_t kFormat = 0;
    static constexpr uint16_t kLength = 6 + 256;
    uint16_t language = 0;
    uint8_t glyphIdArray[256] = {};  // by code
};

// A format-4 subtable (segment mapping to delta values) by its fields, in
// file order: the header, the four segment arrays (a reserved pad between
// endCode and startCode) and the glyph-ID array. Segment k maps the codes
// startCode[k]..endCode[k]: with idRangeOffset[k] 0 to code + idDelta[k];
// otherwise to the glyph ID (plus idDelta[k] unless 0) found
// idRangeOffset[k] + 2 * (code - startCode[k]) bytes after idRangeOffset[k]
// itself, usually in the glyph-ID array.
struct CmapFormat4 {
    static constexpr uint16_t kFormat = 4;
    static constexpr size_t kHeaderSize = 14;  // format .. rangeShift
    uint16_t length = 0;
    uint16_t language = 0;
    uint16_t segCountX2 = 0;
    uint16_t searchRange = 0;
    uint16_t entrySelector = 0;
    uint16_t rangeShift = 0;
    std::vector<uint16_t> endCode;
    std::vector<uint16_t> startCode;
    std::vector<uint16_t> idDelta;
    std::vector<uint16_t> idRangeOffset;
    std::vector<uint16_t> glyphIdArray;

    size_t SegCount() const { return segCountX2 / 2u; }
    // Byte offsets in the subtable of the arrays of segCount segments.
    static size_t EndCodeAt() { return kHeaderSize; }
    static size_t StartCodeAt(size_t segCount) { return kHeaderSize + 2 * segCount + 2; }
    static size_t IdDeltaAt(size_t segCount) { return StartCodeAt(segCount) + 2 * segCount; }
    static size_t IdRangeOffsetAt(size_t segCount) { return IdDeltaAt(segCount) + 2 * segCount; }
    static size_t GlyphIdArrayAt(size_t segCount) { return IdRangeOffsetAt(segCount) + 2 * segCount; }
    // The size the fields take, glyph-ID array included.
    size_t Size() const { return GlyphIdArrayAt(SegCount()) + 2 * glyphIdArray.size(); }
};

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

    Result<void> LoadFromTable(common::ByteView data, TableNotes* notes = nullptr);
    Result<uint32_t> SaveToTable(std::vector<uint8_t>& buffer) const;
    void Clear();

    uint16_t GetTableCount() const { return static_cast<uint16_t>(subtables_.size()); }
    // The four values of the subtable at the 1-based position; none when
    // the position is out of range.
    std::optional<CmapTableInfo> GetTableInfo(uint16_t table) const;
    // 1-based position of the subtable with these IDs; 0 when none has them.
    uint16_t FindTable(CmapSubtableId id) const;
    bool AddTable(const CmapTableInfo& info);
    bool DeleteTable(uint16_t table);

    // Pair counts and positions are 32-bit: a loaded subtable may map all
    // 65536 codes.
    uint32_t GetMappingCount(CmapSubtableId id) const;
    // The pair at 1-based positions; code and glyph 0 when either position is
    // out of range.
    CmapMapping GetMapping(uint16_t table, uint32_t position) const;
    // 1-based position of the pair with that code, -1 when absent.
    int32_t FindMapping(CmapSubtableId id, uint16_t code) const;
    bool AddMapping(CmapSubtableId id, CmapMapping mapping);
    bool RemoveMapping(CmapSubtableId id, uint16_t code);

    // Glyph-list edits: every glyph ID >= from moves by delta (kept within
    // 0..65535).
    void ShiftGlyphIds(GlyphId from, int delta);
    // Drops every pair that maps to glyph and returns them, in subtable
    // order, so that RestoreMappings can put them back.
    std::vector<CmapRemovedMapping> RemoveGlyphId(GlyphId glyph);
    void RestoreMappings(const std::vector<CmapRemovedMapping>& removed);

    // The segments a format-4 subtable with these pairs is written with,
    // the closing segment included.
    static std::vector<Segment> BuildSegments(const std::vector<CmapMapping>& pairs);
    // The format a subtable is written with: 0 only when it is held as
    // format 0 and every code and glyph ID fits into a byte.
    static uint16_t WrittenFormat(const CmapSubtable& subtable);
    // The fields a subtable is written with as format 4 (length 0 when it
    // would not fit into 65535 bytes).
    static CmapFormat4 Format4Fields(const CmapSubtable& subtable);

    uint16_t version = 0;
    const std::vector<CmapSubtable>& Subtables() const { return subtables_; }
    // The subtables of the last load that were not kept for their format,
    // in file order.
    const std::vector<CmapDroppedSubtable>& DroppedSubtables() const { return dropped_; }
    // The mappings the subtable at the start of sub holds (formats 2, 6, 8,
    // 10, 12, 13 and 14): codes mapped to a glyph other than 0, for format
    // 14 the variation sequences. None for another format or when the
    // subtable runs past the end of sub.
    static std::optional<uint64_t> CountMappings(common::ByteView sub);

private:
    CmapSubtable* Find(CmapSubtableId id);
    const CmapSubtable* Find(CmapSubtableId id) const;
    static bool NextFormat4Segment(size_t& position, Segment& segment, std::span<const CmapMapping> pairs);

    std::vector<CmapSubtable> subtables_;
    std::vector<CmapDroppedSubtable> dropped_;
};

}  // namespace zel
