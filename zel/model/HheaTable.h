// The 'hhea' table.
#pragma once

#include "TableNotes.h"
#include "common/bytes/ByteIO.h"
#include "common/result/Result.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zel {

// Holds each field of the table in file order. LoadFromTable fills a copy and assigns it only
// after every field was read.
class HheaTable {
public:
    uint32_t version = 0;
    int16_t ascender = 0;
    int16_t descender = 0;
    int16_t lineGap = 0;
    uint16_t advanceWidthMax = 0;
    int16_t minLeftSideBearing = 0;
    int16_t minRightSideBearing = 0;
    int16_t xMaxExtent = 0;
    int16_t caretSlopeRise = 0;
    int16_t caretSlopeRun = 0;
    int16_t reserved[5] = {};  // kept and written back as read
    int16_t metricDataFormat = 0;
    // Kept as read; nothing in this class recomputes it.
    uint16_t numberOfHMetrics = 0;

    static constexpr size_t kLength = 36;

    Result<void> LoadFromTable(common::ByteView data, TableNotes* notes = nullptr);
    Result<uint32_t> SaveToTable(std::vector<uint8_t>& buffer) const;
};

}  // namespace zel
