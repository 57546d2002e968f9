// The 'maxp' table, always held and written in its 32-byte layout.
#pragma once

#include "GlyphTypes.h"
#include "TableNotes.h"
#include "common/bytes/ByteIO.h"
#include "common/result/Result.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zel {

class MaxpTable {
public:
    uint32_t version = 0;
    uint16_t maxPoints = 0, maxContours = 0, maxCompositePoints = 0, maxCompositeContours = 0;
    uint16_t maxZones = 0, maxTwilightPoints = 0, maxStorage = 0, maxFunctionDefs = 0;
    uint16_t maxInstructionDefs = 0, maxStackElements = 0, maxSizeOfInstructions = 0;
    uint16_t maxComponentElements = 0, maxComponentDepth = 0;
    uint16_t numGlyphs = 0;

    static constexpr size_t kLength = 32;

    Result<void> LoadFromTable(common::ByteView data, TableNotes* notes = nullptr);
    Result<uint32_t> SaveToTable(std::vector<uint8_t>& buffer) const;

    // The simple or the composite glyphs' largest counts. Fail, changing
    // nothing, for a value outside 0..65535.
    Result<void> SetMaxPoints(const OutlineCounts& counts);
    Result<void> SetMaxCompositePoints(const OutlineCounts& counts);
    // The composite glyphs' most components and deepest nesting, each
    // stored as 65535 when it is larger.
    void SetMaxComponents(const ComponentCounts& counts);
};

}  // namespace zel
