#include "GlyphSelectionBlock.h"

#include "GlyfTable.h"
#include "HeadTable.h"

#include <cmath>

using common::ByteView;
using common::ByteWriter;

namespace zel {

namespace {

constexpr uint16_t kSimpleKind = 0;
constexpr uint16_t kCompositeKind = 0xFFFF;
constexpr uint16_t kEmptyKind = 0xFFFE;

}  // namespace

std::vector<uint8_t> WriteSelectionBlock(uint32_t unitsPerEm, const std::vector<SelectionBlockGlyph>& glyphs) {
    std::vector<uint8_t> out;
    ByteWriter w(out);
    w.U32LE(kGlyphSelectionBlockTag);
    w.U32LE(unitsPerEm);
    w.U32LE(static_cast<uint32_t>(glyphs.size()));
    for (const SelectionBlockGlyph& g : glyphs) {
        w.U32LE(uint32_t(g.number) | (uint32_t(static_cast<uint16_t>(g.kind)) << 16));
        if (g.kind != kGlyphSimple) continue;
        AppendGlyphHeaderRecord(out, g.header);
        for (const GlyphPoint& p : g.arrays.points) AppendGlyphPointRecord(out, p);
        for (uint16_t e : g.arrays.endPts) w.U16LE(e);
        w.Bytes(g.arrays.instructions.data(), g.arrays.instructions.size());
    }
    return out;
}

std::string SelectionBlockReader::ReadHeader() {
    if (!data_.Contains(0, 12)) return "the block is shorter than its header";
    unitsPerEm_ = data_.U32LE(4);
    glyphCount_ = data_.U32LE(8);
    offset_ = 12;
    if (unitsPerEm_ < HeadTable::kMinUnitsPerEm || unitsPerEm_ > HeadTable::kMaxUnitsPerEm)
        return "its units per em (" + std::to_string(unitsPerEm_) + ") lie outside 16 to 16384";
    // Every glyph takes at least its 4-byte descriptor.
    if (glyphCount_ > (data_.size() - offset_) / 4)
        return "it announces " + std::to_string(glyphCount_) + " glyphs but is too short for them";
    return {};
}

std::string SelectionBlockReader::ReadGlyph(SelectionBlockGlyph& glyph) {
    const std::string which = "glyph " + std::to_string(++glyphsRead_) + " of the block";
    if (!data_.Contains(offset_, 4)) return which + " is cut short";
    const uint32_t descriptor = data_.U32LE(offset_);
    offset_ += 4;
    glyph = SelectionBlockGlyph{};
    glyph.number = static_cast<uint16_t>(descriptor & 0xFFFF);
    const auto kind = static_cast<uint16_t>(descriptor >> 16);
    if (kind == kCompositeKind) {
        glyph.kind = kGlyphComposite;
    } else if (kind == kEmptyKind) {
        glyph.kind = kGlyphEmpty;
    } else if (kind == kSimpleKind) {
        glyph.kind = kGlyphSimple;
    } else {
        return which + " has the unknown kind " + std::to_string(kind);
    }
    if (glyph.kind != kGlyphSimple) return {};

    if (!data_.Contains(offset_, kGlyphHeaderRecordSize)) return which + " is cut short";
    const GlyphHeader header = ReadGlyphHeaderRecord(data_, offset_);
    offset_ += kGlyphHeaderRecordSize;
    if (header.numberOfContours < 0 || header.numPoints < 0 || header.numPoints > 0xFFFF ||
        (header.numberOfContours == 0) != (header.numPoints == 0) || header.numberOfContours > header.numPoints)
        return which + " has impossible point or contour counts";
    const size_t points = size_t(header.numPoints);
    const size_t contours = size_t(header.numberOfContours);
    if (!data_.Contains(offset_, points * kGlyphPointRecordSize + 2 * contours + header.instructionLength))
        return which + " is cut short";
    glyph.header = header;
    glyph.arrays.points.reserve(points);
    for (size_t p = 0; p < points; ++p) {
        const GlyphPoint point = ReadGlyphPointRecord(data_, offset_);
        offset_ += kGlyphPointRecordSize;
        if (point.onCurve > 1) return which + " has a point that is neither on nor off the curve";
        if (!std::isfinite(point.x) || !std::isfinite(point.y)) return which + " has a coordinate that is not a number";
        glyph.arrays.points.push_back(point);
    }
    glyph.arrays.endPts.reserve(contours);
    for (size_t c = 0; c < contours; ++c, offset_ += 2) glyph.arrays.endPts.push_back(data_.U16LE(offset_));
    const ByteView instructions = data_.Sub(offset_, header.instructionLength);
    glyph.arrays.instructions.assign(instructions.data(), instructions.data() + instructions.size());
    offset_ += header.instructionLength;
    return {};
}

}  // namespace zel
