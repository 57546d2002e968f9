/*
 * Writes and reads a selection block: a 12-byte header (tag, units per em, glyph count, each
 * 32-bit little-endian), then a 4-byte descriptor per glyph with the glyph number in its low half
 * and the kind code in its high half, followed, for simple glyphs only, by a header record, the
 * point records, the contour end points and the instruction bytes. SelectionBlockReader walks
 * offset_ through the block: ReadHeader sets it past the header, and each ReadGlyph call reads on
 * from there, so they must be called in that order.
 */
#include "GlyphSelectionBlock.h"

#include "HeadTable.h"

#include <cmath>

using common::ByteView;
using common::ByteWriter;

namespace zel {

namespace {

// Kind codes of the descriptor's high half; ReadGlyph rejects any other value.
constexpr uint16_t kSimpleKind = 0;
constexpr uint16_t kCompositeKind = 0xFFFF;
constexpr uint16_t kEmptyKind = 0xFFFE;

}  // namespace

// Header record: contours at 0, points at 4 and instruction length at 8, each 16-bit field padded
// to 4 bytes, then the box as four doubles from 12 to 44; ReadGlyphHeaderRecord reads the same
// offsets.
void AppendGlyphHeaderRecord(std::vector<uint8_t>& out, const GlyphHeader& h) {
    ByteWriter w(out);
    w.S16LE(h.numberOfContours);
    w.Zeros(2);
    w.S32LE(h.numPoints);
    w.U16LE(h.instructionLength);
    w.Zeros(2);
    w.F64LE(h.xMin);
    w.F64LE(h.yMin);
    w.F64LE(h.xMax);
    w.F64LE(h.yMax);
}

GlyphHeader ReadGlyphHeaderRecord(ByteView d, size_t offset) {
    d.Require(offset, kGlyphHeaderRecordSize);
    GlyphHeader h;
    h.numberOfContours = d.S16LE(offset);
    h.numPoints = d.S32LE(offset + 4);
    h.instructionLength = d.U16LE(offset + 8);
    h.xMin = d.F64LE(offset + 12);
    h.yMin = d.F64LE(offset + 20);
    h.xMax = d.F64LE(offset + 28);
    h.yMax = d.F64LE(offset + 36);
    return h;
}

// Point record: flag byte, three padding bytes, x at 4 and y at 12, 20 bytes in all.
void AppendGlyphPointRecord(std::vector<uint8_t>& out, const GlyphPoint& p) {
    ByteWriter w(out);
    w.U8(p.onCurve);
    w.Zeros(3);
    w.F64LE(p.x);
    w.F64LE(p.y);
}

GlyphPoint ReadGlyphPointRecord(ByteView d, size_t offset) {
    d.Require(offset, kGlyphPointRecordSize);
    GlyphPoint p;
    p.onCurve = d.U8(offset);
    p.x = d.F64LE(offset + 4);
    p.y = d.F64LE(offset + 12);
    return p;
}

std::vector<uint8_t> WriteSelectionBlock(uint32_t unitsPerEm, const std::vector<SelectionBlockGlyph>& glyphs) {
    std::vector<uint8_t> out;
    ByteWriter w(out);
    w.U32LE(kGlyphSelectionBlockTag);
    w.U32LE(unitsPerEm);
    w.U32LE(static_cast<uint32_t>(glyphs.size()));
    for (const SelectionBlockGlyph& g : glyphs) {
        w.U32LE(uint32_t(g.number) | (uint32_t(static_cast<uint16_t>(g.kind)) << 16));
        // Only simple glyphs carry a body, and a reader sizes it from g.header, so its counts must
        // match the arrays for the glyphs after it to be found.
        if (g.kind != GlyphKind::Simple) continue;
        AppendGlyphHeaderRecord(out, g.header);
        for (const GlyphPoint& p : g.arrays.points) AppendGlyphPointRecord(out, p);
        for (uint16_t e : g.arrays.endPts) w.U16LE(e);
        w.Bytes(g.arrays.instructions.data(), g.arrays.instructions.size());
    }
    return out;
}

Result<void> SelectionBlockReader::ReadHeader() {
    if (!data_.Contains(0, 12)) return Fail("the block is shorter than its header");
    unitsPerEm_ = data_.U32LE(4);
    glyphCount_ = data_.U32LE(8);
    // Glyph data starts at 12; with 40 bytes after the header, any announced count above 10 fails
    // below.
    offset_ = 12;
    if (unitsPerEm_ < HeadTable::kMinUnitsPerEm || unitsPerEm_ > HeadTable::kMaxUnitsPerEm)
        return Fail("its units per em (" + std::to_string(unitsPerEm_) + ") lie outside 16 to 16384");
    // Every glyph takes at least its 4-byte descriptor.
    if (glyphCount_ > (data_.size() - offset_) / 4)
        return Fail("it announces " + std::to_string(glyphCount_) + " glyphs but is too short for them");
    return {};
}

Result<SelectionBlockGlyph> SelectionBlockReader::ReadGlyph() {
    // glyphsRead_ counts calls from 1, naming the glyph in each failure.
    const std::string which = "glyph " + std::to_string(++glyphsRead_) + " of the block";
    if (!data_.Contains(offset_, 4)) return Fail(which + " is cut short");
    const uint32_t descriptor = data_.U32LE(offset_);
    offset_ += 4;
    SelectionBlockGlyph glyph;
    glyph.number = static_cast<uint16_t>(descriptor & 0xFFFF);
    const auto kind = static_cast<uint16_t>(descriptor >> 16);
    if (kind == kCompositeKind) {
        glyph.kind = GlyphKind::Composite;
    } else if (kind == kEmptyKind) {
        glyph.kind = GlyphKind::Empty;
    } else if (kind == kSimpleKind) {
        glyph.kind = GlyphKind::Simple;
    } else {
        return Fail(which + " has the unknown kind " + std::to_string(kind));
    }
    if (glyph.kind != GlyphKind::Simple) return glyph;

    if (!data_.Contains(offset_, kGlyphHeaderRecordSize)) return Fail(which + " is cut short");
    const GlyphHeader header = ReadGlyphHeaderRecord(data_, offset_);
    offset_ += kGlyphHeaderRecordSize;
    // Counts pass when contours and points are both 0 or both positive, contours do not outnumber
    // points, and points stay within 65535.
    if (header.numberOfContours < 0 || header.numPoints < 0 || header.numPoints > 0xFFFF ||
        (header.numberOfContours == 0) != (header.numPoints == 0) || header.numberOfContours > header.numPoints)
        return Fail(which + " has impossible point or contour counts");
    const size_t points = size_t(header.numPoints);
    const size_t contours = size_t(header.numberOfContours);
    // One check for the whole body lets the loops below read without further bounds checks; with
    // points capped at 65535 the sum cannot overflow.
    if (!data_.Contains(offset_, points * kGlyphPointRecordSize + 2 * contours + header.instructionLength))
        return Fail(which + " is cut short");
    glyph.header = header;
    glyph.arrays.points.reserve(points);
    for (size_t p = 0; p < points; ++p) {
        const GlyphPoint point = ReadGlyphPointRecord(data_, offset_);
        offset_ += kGlyphPointRecordSize;
        // A point fails the whole glyph if its flag is above 1 or a coordinate is infinite or NaN.
        if (point.onCurve > 1) return Fail(which + " has a point that is neither on nor off the curve");
        if (!std::isfinite(point.x) || !std::isfinite(point.y))
            return Fail(which + " has a coordinate that is not a number");
        glyph.arrays.points.push_back(point);
    }
    glyph.arrays.endPts.reserve(contours);
    for (size_t c = 0; c < contours; ++c, offset_ += 2) glyph.arrays.endPts.push_back(data_.U16LE(offset_));
    const ByteView instructions = data_.Sub(offset_, header.instructionLength);
    glyph.arrays.instructions.assign(instructions.data(), instructions.data() + instructions.size());
    offset_ += header.instructionLength;
    return glyph;
}

}  // namespace zel
