// The "ZEL Glyph Selection" clipboard block: its reader and its writer.
//
// The block (little-endian, no padding): tag 100 (uint32), the source font's
// units per em (uint32), the glyph count N (uint32), then per glyph a
// descriptor (uint32: glyph number low, kind high: 0 simple, 0xFFFF
// composite, 0xFFFE empty) and, for a simple glyph, its 44-byte header
// record, its 20-byte point records, its contour ends (uint16) and its
// instruction bytes.
#pragma once

#include "GlyphTypes.h"
#include "SimpleGlyphData.h"
#include "common/bytes/ByteIO.h"
#include "common/result/Result.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zel {

// The 44-byte glyph header record and the 20-byte outline point record of
// the selection block (the contour clipboard block of the outline editor
// holds point records too): integers and doubles little-endian, padding
// written as zero and ignored when read.
void AppendGlyphHeaderRecord(std::vector<uint8_t>& out, const GlyphHeader& header);
GlyphHeader ReadGlyphHeaderRecord(common::ByteView data, size_t offset = 0);  // throws ByteDataError
void AppendGlyphPointRecord(std::vector<uint8_t>& out, const GlyphPoint& point);
GlyphPoint ReadGlyphPointRecord(common::ByteView data, size_t offset = 0);  // throws ByteDataError

// The tag that opens a selection block.
inline constexpr uint32_t kGlyphSelectionBlockTag = 100;

// True when block starts with the tag of a selection block.
inline bool HasSelectionBlockTag(std::span<const uint8_t> block) {
    const common::ByteView data(block.data(), block.size());
    return data.Contains(0, 4) && data.U32LE(0) == kGlyphSelectionBlockTag;
}

// One glyph of a selection block. header and arrays are used for a simple
// glyph only.
struct SelectionBlockGlyph {
    uint16_t number = 0;
    GlyphKind kind = GlyphKind::Empty;
    GlyphHeader header;
    GlyphArrays arrays;
};

// The block that holds the glyphs, with the source font's units per em.
std::vector<uint8_t> WriteSelectionBlock(uint32_t unitsPerEm, const std::vector<SelectionBlockGlyph>& glyphs);

// Reads a block from outside piece by piece, checking each piece as it
// comes: the header first, then the glyphs in their order. A read that
// fails gives the fault as a short phrase ("the block is shorter than its
// header").
class SelectionBlockReader {
public:
    explicit SelectionBlockReader(std::span<const uint8_t> block) : data_(block.data(), block.size()) {}

    // Tag (not checked), units per em (16 to 16384) and a glyph count the
    // block has room for.
    Result<void> ReadHeader();
    uint32_t UnitsPerEm() const { return unitsPerEm_; }
    uint32_t GlyphCount() const { return glyphCount_; }

    // The next glyph: a known kind and, for a simple glyph, possible counts,
    // every point on or off the curve with finite coordinates, and all its
    // bytes inside the block.
    Result<SelectionBlockGlyph> ReadGlyph();

    // The bytes read so far.
    size_t Offset() const { return offset_; }

private:
    common::ByteView data_;
    size_t offset_ = 0;
    uint32_t unitsPerEm_ = 0;
    uint32_t glyphCount_ = 0;
    uint32_t glyphsRead_ = 0;
};

}  // namespace zel
