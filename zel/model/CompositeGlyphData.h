// A composite glyph (a glyph built from other glyphs) and its reader and
// writer for the description in the 'glyf' table.
#pragma once

#include "GlyphTypes.h"
#include "common/bytes/ByteIO.h"
#include "common/result/Result.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zel {

struct CompositeGlyphData {
    std::vector<uint8_t> instructions;  // empty after loading
    // Box as read; written back rounded, never recomputed.
    double xMin = 0.0;
    double yMin = 0.0;
    double xMax = 0.0;
    double yMax = 0.0;
    std::vector<GlyphComponent> components;

    int32_t instructionLength() const { return static_cast<int32_t>(instructions.size()); }
};

// Component flag bits of the 'glyf' table.
namespace component_flags {
inline constexpr uint16_t kArgsAreWords = 0x0001;
inline constexpr uint16_t kArgsAreXY = 0x0002;
inline constexpr uint16_t kRoundXYToGrid = 0x0004;
inline constexpr uint16_t kHaveScale = 0x0008;
inline constexpr uint16_t kFlag0x10 = 0x0010;
inline constexpr uint16_t kMoreComponents = 0x0020;
inline constexpr uint16_t kHaveXYScale = 0x0040;
inline constexpr uint16_t kHaveTwoByTwo = 0x0080;
inline constexpr uint16_t kHaveInstructions = 0x0100;
inline constexpr uint16_t kUseMyMetrics = 0x0200;
// Kept as read in GlyphComponent::otherFlags and written back.
inline constexpr uint16_t kKeptOtherFlags = 0x0400 | 0x0800 | 0x1000;
}  // namespace component_flags

// Reads one composite glyph description from the glyph's own span; nothing
// past it is read. Instructions are read and discarded; *droppedInstructions
// (when given) is set to their length. On failure the glyph is left cleared
// and the reason is a short phrase.
Result<void> ParseCompositeGlyph(CompositeGlyphData& glyph, common::ByteView description,
                                 uint16_t* droppedInstructions = nullptr);

// Writes the description into out (replacing its content) and returns its
// length; on failure out is cleared and the reason is a short phrase. A
// composite without components cannot be written.
Result<size_t> BuildCompositeGlyph(const CompositeGlyphData& glyph, std::vector<uint8_t>& out);

}  // namespace zel
