// The 'hmtx' table: one advance width and left side bearing per glyph.
#pragma once

#include "GlyphTypes.h"
#include "TableNotes.h"
#include "common/bytes/ByteIO.h"
#include "common/result/Result.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zel {

struct HorMetric {
    uint16_t advanceWidth = 0;
    int16_t leftSideBearing = 0;
};

class HmtxTable {
public:
    // metrics[i] belongs to glyph number i + 1 (glyph ID i).
    std::vector<HorMetric> metrics;

    uint16_t Count() const { return static_cast<uint16_t>(metrics.size()); }

    Result<void> LoadFromTable(common::ByteView data, uint16_t numberOfHMetrics, uint16_t numGlyphs,
                               TableNotes* notes = nullptr);
    // Writes the table with trailing equal advance widths compressed and
    // gives the number of long metrics written.
    Result<uint32_t> SaveToTable(std::vector<uint8_t>& buffer, uint16_t& numberOfHMetrics) const;

    // Advance width in the low 16 bits, left side bearing in the high 16 bits;
    // 0 for a glyph outside 1..Count().
    uint32_t GetMetric(GlyphNumber glyph) const;

    // Keeping the metrics in step with the glyph list: count entries put
    // before the glyph at position, and removal of one glyph's entry.
    void InsertEntries(GlyphNumber position, uint16_t count, HorMetric value = {});
    void DeleteEntry(GlyphNumber glyph);
};

}  // namespace zel
