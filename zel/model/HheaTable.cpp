/*
 * Reads and writes the 36-byte 'hhea' table. An unknown version or metric data format is replaced
 * by the value that gets written, with a note for each.
 */
#include "HheaTable.h"

#include <string>

using common::ByteDataError;
using common::ByteView;
using common::ByteWriter;

namespace zel {

Result<void> HheaTable::LoadFromTable(ByteView data, TableNotes* notes) {
    try {
        // The whole length is required up front, so a short table fails before any field is read
        // and the object keeps its old values.
        data.Require(0, kLength);
        HheaTable t;
        t.version = data.U32(0);
        t.ascender = data.S16(4);
        t.descender = data.S16(6);
        t.lineGap = data.S16(8);
        t.advanceWidthMax = data.U16(10);
        t.minLeftSideBearing = data.S16(12);
        t.minRightSideBearing = data.S16(14);
        t.xMaxExtent = data.S16(16);
        t.caretSlopeRise = data.S16(18);
        t.caretSlopeRun = data.S16(20);
        for (int i = 0; i < 5; ++i) t.reserved[i] = data.S16(22 + 2 * i);
        t.metricDataFormat = data.S16(32);
        t.numberOfHMetrics = data.U16(34);
        // The major version is the high 16 bits: 0x00020000 is reported as "2.0" and replaced by
        // 1.0.
        if (t.version >> 16 != 1) {
            AddNote(notes, "The 'hhea' table has the unknown version " + std::to_string(t.version >> 16) + "." +
                               std::to_string(t.version & 0xFFFF) + "; it will be saved as version 1.0.");
            t.version = 0x00010000;
        }
        if (t.metricDataFormat != 0) {
            AddNote(notes, "The 'hhea' table gives the unknown metric data format " +
                               std::to_string(t.metricDataFormat) + "; it will be saved as format 0.");
            t.metricDataFormat = 0;
        }
        *this = t;
        return {};
    } catch (const ByteDataError& e) {
        return Fail(e.what());
    }
}

// Writes the fields in file order, 36 bytes in all, and returns that length; the reserved words go
// back as they were read.
Result<uint32_t> HheaTable::SaveToTable(std::vector<uint8_t>& buffer) const {
    buffer.clear();
    ByteWriter w(buffer);
    w.U32(version);
    for (int16_t v : {ascender, descender, lineGap}) w.S16(v);
    w.U16(advanceWidthMax);
    for (int16_t v : {minLeftSideBearing, minRightSideBearing, xMaxExtent, caretSlopeRise, caretSlopeRun}) w.S16(v);
    for (int16_t v : reserved) w.S16(v);
    w.S16(metricDataFormat);
    w.U16(numberOfHMetrics);
    return static_cast<uint32_t>(buffer.size());
}

}  // namespace zel
