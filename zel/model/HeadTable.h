// The 'head' table.
#pragma once

#include "GlyphTypes.h"
#include "TableNotes.h"
#include "common/bytes/ByteIO.h"
#include "common/result/Result.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zel {

class HeadTable {
public:
    uint32_t version = 0;
    uint32_t fontRevision = 0;
    uint32_t checkSumAdjustment = 0;
    uint32_t magicNumber = 0;
    uint16_t flags = 0;
    double created = 0.0;   // days since 1899-12-30
    double modified = 0.0;  // days since 1899-12-30
    int16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    uint16_t macStyle = 0;
    uint16_t lowestRecPPEM = 0;
    int16_t fontDirectionHint = 0;
    int16_t glyphDataFormat = 0;
    uint16_t unitsPerEm = 0;
    int16_t indexToLocFormat = 0;

    static constexpr size_t kLength = 54;
    // The units per em that outlines from another font are scaled from or
    // to (the glyph and contour clipboard blocks).
    static constexpr uint16_t kMinUnitsPerEm = 16;
    static constexpr uint16_t kMaxUnitsPerEm = 16384;
    // Offset of checkSumAdjustment inside the table.
    static constexpr size_t kChecksumAdjustmentOffset = 8;

    // The current local date and time as days since 1899-12-30; the save
    // stamps 'modified' with it. Tests replace it to get repeatable bytes.
    static std::function<double()> Now;

    Result<void> LoadFromTable(common::ByteView data, TableNotes* notes = nullptr);
    // Sets 'modified' to Now() and writes the table. Not const: the font
    // keeps the time its file was written, as the file holds it.
    Result<uint32_t> SaveToTable(std::vector<uint8_t>& buffer);

    // Sets the bounding box; the glyph list's "no glyph" marker gives zeros.
    // Fails, changing nothing, for a value outside 16 bits.
    Result<void> SetBounds(const Rect& box);
};

}  // namespace zel
