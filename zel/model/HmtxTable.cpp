/*
 * Reads and writes the 'hmtx' table and keeps its per-glyph metrics in step with glyph insertions
 * and deletions. Loading expands the file's long metrics and trailing bearings into one entry per
 * glyph, sets whatever the table lacks to zero and notes it. Saving compresses the trailing run of
 * equal advance widths again and returns the long-metric count through its out parameter.
 */
#include "HmtxTable.h"

#include <string>

using common::ByteDataError;
using common::ByteView;
using common::ByteWriter;

namespace zel {

Result<void> HmtxTable::LoadFromTable(ByteView data, uint16_t numberOfHMetrics, uint16_t numGlyphs, TableNotes* notes) {
    try {
        std::vector<HorMetric> m(numGlyphs);
        size_t longCount = std::min<size_t>(numberOfHMetrics, numGlyphs);
        if (numGlyphs > 0 && longCount == 0) {
            AddNote(notes, "The 'hhea' table gives no horizontal metrics; advance widths were set to zero.");
        }
        if (numberOfHMetrics > numGlyphs)
            AddNote(notes, "The 'hhea' table counts " + std::to_string(numberOfHMetrics) +
                               " horizontal metrics but the font has " + std::to_string(numGlyphs) +
                               " glyphs; the metrics of its glyphs were read and the count will be saved as "
                               "they need.");
        // How many of the glyphs the table actually covers.
        size_t available = std::min(longCount, data.size() / 4);
        // Example: 10 long metrics in a 30-byte table give 7 read, and glyphs 8 to 10 keep advance
        // and bearing zero.
        if (available < longCount)
            AddNote(notes, "The 'hmtx' table is shorter than its metrics; the missing ones were set to zero.");
        for (size_t i = 0; i < available; ++i) {
            m[i].advanceWidth = data.U16(4 * i);
            m[i].leftSideBearing = data.S16(4 * i + 2);
        }
        // Glyphs past the long metrics share the last advance width actually read, or 0 when none
        // was read.
        const uint16_t lastAdvance = available > 0 ? m[available - 1].advanceWidth : 0;
        // Bearings start after numberOfHMetrics long records as the file counts them. With 3 long
        // metrics, glyph ID 5 reads its bearing at 12 + 2 * 2 = 16.
        const size_t bearingsAt = 4 * size_t(numberOfHMetrics);
        bool shortBearings = false;
        for (size_t i = longCount; i < numGlyphs; ++i) {
            m[i].advanceWidth = lastAdvance;
            const size_t at = bearingsAt + 2 * (i - longCount);
            if (data.Contains(at, 2))
                m[i].leftSideBearing = data.S16(at);
            else
                shortBearings = true;
        }
        // Reported only when the long metrics were complete, so one shortage gives one note.
        if (shortBearings && available == longCount)
            AddNote(notes, "The 'hmtx' table is shorter than its metrics; the missing ones were set to zero.");
        metrics = std::move(m);
        return {};
    } catch (const ByteDataError& e) {
        return Fail(e.what());
    }
}

Result<uint32_t> HmtxTable::SaveToTable(std::vector<uint8_t>& buffer, uint16_t& numberOfHMetrics) const {
    buffer.clear();
    const size_t count = metrics.size();
    if (count == 0) {
        return Fail("The font has no glyphs, so it has no horizontal metrics to write.");
    }
    // n: the first glyph (1-based) of the run of equal advance widths that ends the font.
    const uint16_t last = metrics[count - 1].advanceWidth;
    // Walks back over the trailing equal widths. For widths 500, 600, 600, 600 the loop stops at n
    // = 1; since 500 differs, n becomes 2, which gives two long metrics and two bare bearings.
    // When all widths are equal, n stays 1.
    size_t n = count;
    while (n != 1 && metrics[n - 1].advanceWidth == last) --n;
    if (metrics[n - 1].advanceWidth != last) ++n;
    buffer.reserve(4 * n + 2 * (count - n));
    ByteWriter w(buffer);
    for (size_t i = 0; i < n; ++i) {
        w.U16(metrics[i].advanceWidth);
        w.S16(metrics[i].leftSideBearing);
    }
    for (size_t i = n; i < count; ++i) w.S16(metrics[i].leftSideBearing);
    numberOfHMetrics = static_cast<uint16_t>(n);
    return static_cast<uint32_t>(buffer.size());
}

// The bearing is packed as its 16-bit pattern: advance 500 with bearing -10 gives 0xFFF6 << 16 |
// 500.
uint32_t HmtxTable::GetMetric(GlyphNumber glyph) const {
    if (glyph.Value() < 1 || glyph.Value() > metrics.size()) return 0;
    const HorMetric& m = metrics[glyph.ToId().Value()];
    return uint32_t(m.advanceWidth) | (uint32_t(static_cast<uint16_t>(m.leftSideBearing)) << 16);
}

void HmtxTable::InsertEntries(GlyphNumber position, uint16_t count, HorMetric value) {
    // Position n inserts before glyph ID n - 1. Position 0 inserts at the front and a position
    // past the end appends. Example: position 3 on 5 entries inserts at index 2.
    const size_t at = std::min<size_t>(position.Value() > 0 ? position.ToId().Value() : 0, metrics.size());
    metrics.insert(metrics.begin() + static_cast<std::ptrdiff_t>(at), count, value);
}

void HmtxTable::DeleteEntry(GlyphNumber glyph) {
    // A glyph outside 1..Count() is ignored.
    if (glyph.Value() >= 1 && glyph.Value() <= metrics.size()) metrics.erase(metrics.begin() + glyph.ToId().Value());
}

}  // namespace zel
