/*
 * Reads and writes the 'maxp' table, always in its 32-byte version 1.0 layout. A short table keeps
 * its glyph count and is completed with maxZones 2 and every other limit zero. Limits set from
 * outside are range-checked or clamped to 16 bits.
 */
#include "MaxpTable.h"

#include <algorithm>
#include <stdexcept>
#include <string>

using common::ByteDataError;
using common::ByteView;
using common::ByteWriter;

namespace zel {

namespace {
// Accepts 0..65535; 70000 or -1 fails with a message naming the value.
Result<uint16_t> CheckedCount(int32_t v) {
    if (v < 0 || v > 65535) return Fail("The count " + std::to_string(v) + " does not fit in the 'maxp' table.");
    return static_cast<uint16_t>(v);
}

// Both counts, or why the first that does not fit cannot be stored.
Result<void> SetCounts(const OutlineCounts& counts, uint16_t& points, uint16_t& contours) {
    // Both counts are checked before either is stored, so a failure leaves both fields as they
    // were. A bad point count is reported before a bad contour count.
    const Result<uint16_t> checkedPoints = CheckedCount(counts.points);
    if (!checkedPoints) return Fail(checkedPoints.error());
    const Result<uint16_t> checkedContours = CheckedCount(counts.contours);
    if (!checkedContours) return Fail(checkedContours.error());
    points = *checkedPoints;
    contours = *checkedContours;
    return {};
}
}  // namespace

// The version and glyph count are read first, so a table under 6 bytes throws and fails with *this
// unchanged. A table of 6 to 31 bytes is treated as the short layout.
Result<void> MaxpTable::LoadFromTable(ByteView data, TableNotes* notes) {
    try {
        MaxpTable t;
        t.version = data.U32(0);
        t.numGlyphs = data.U16(4);
        if (!data.Contains(0, kLength)) {
            // A short (version 0.5) table: the limits are unknown. It is kept
            // in the 32-byte layout, which only version 1.0 may carry.
            AddNote(notes, "The 'maxp' table is shorter than 32 bytes; it was completed as version 1.0.");
            t.version = 0x00010000;
            t.maxZones = 2;
            *this = t;
            return {};
        }
        uint16_t* const fields[] = {&t.maxPoints,
                                    &t.maxContours,
                                    &t.maxCompositePoints,
                                    &t.maxCompositeContours,
                                    &t.maxZones,
                                    &t.maxTwilightPoints,
                                    &t.maxStorage,
                                    &t.maxFunctionDefs,
                                    &t.maxInstructionDefs,
                                    &t.maxStackElements,
                                    &t.maxSizeOfInstructions,
                                    &t.maxComponentElements,
                                    &t.maxComponentDepth};
        // The thirteen limits follow the glyph count at offsets 6 to 30, ending at byte 32, which
        // is kLength.
        for (size_t i = 0; i < 13; ++i) *fields[i] = data.U16(6 + 2 * i);
        if (t.version != 0x00010000) {
            // A table of 32 bytes is version 1.0, whatever it says.
            AddNote(notes, "The 'maxp' table has the version " + std::to_string(t.version >> 16) + "." +
                               std::to_string(t.version & 0xFFFF) +
                               " but the fields of version 1.0; it will be saved as version 1.0.");
            t.version = 0x00010000;
        }
        *this = t;
        return {};
    } catch (const ByteDataError& e) {
        return Fail(e.what());
    }
}

// Writes 4 bytes of version and 14 uint16 fields, 32 bytes in all, whatever version the table
// holds.
Result<uint32_t> MaxpTable::SaveToTable(std::vector<uint8_t>& buffer) const {
    buffer.clear();
    ByteWriter w(buffer);
    w.U32(version);
    for (uint16_t v : {numGlyphs, maxPoints, maxContours, maxCompositePoints, maxCompositeContours, maxZones,
                       maxTwilightPoints, maxStorage, maxFunctionDefs, maxInstructionDefs, maxStackElements,
                       maxSizeOfInstructions, maxComponentElements, maxComponentDepth})
        w.U16(v);
    return static_cast<uint32_t>(buffer.size());
}

Result<void> MaxpTable::SetMaxPoints(const OutlineCounts& counts) { return SetCounts(counts, maxPoints, maxContours); }

Result<void> MaxpTable::SetMaxCompositePoints(const OutlineCounts& counts) {
    return SetCounts(counts, maxCompositePoints, maxCompositeContours);
}

// Clamped rather than checked: 70000 elements are stored as 65535, and a negative depth as 0.
void MaxpTable::SetMaxComponents(const ComponentCounts& counts) {
    maxComponentElements = static_cast<uint16_t>(std::clamp(counts.elements, 0, 0xFFFF));
    maxComponentDepth = static_cast<uint16_t>(std::clamp(counts.depth, 0, 0xFFFF));
}

}  // namespace zel
