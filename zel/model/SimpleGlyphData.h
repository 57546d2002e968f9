// Outline of one simple glyph (contours of points) and its reader and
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

// The three arrays of a simple glyph. The glyph list hands them out by
// reference and takes them back by move.
struct GlyphArrays {
    std::vector<GlyphPoint> points;     // numPoints outline points
    std::vector<uint16_t> endPts;       // per contour the index of its last point
    std::vector<uint8_t> instructions;  // empty after loading
};

// A simple glyph: box in font units plus the arrays. The counts are taken
// from the arrays, so they can never disagree with them.
struct SimpleGlyphData : GlyphArrays {
    double xMin = 0.0;
    double yMin = 0.0;
    double xMax = 0.0;
    double yMax = 0.0;
    // The contours may overlap: the file's flag 0x40 on the first point,
    // read and written again.
    bool overlapping = false;

    int32_t numberOfContours() const { return static_cast<int32_t>(endPts.size()); }
    int32_t numPoints() const { return static_cast<int32_t>(points.size()); }
    int32_t instructionLength() const { return static_cast<int32_t>(instructions.size()); }
};

// Reads one simple glyph description. description is the glyph's own span
// of the 'glyf' table; nothing past it is read. Instructions are read and
// discarded; *droppedInstructions (when given) is set to their length. On
// a failure the glyph is left cleared and the failure's text is the reason
// as a short phrase.
Result<void> ParseSimpleGlyph(SimpleGlyphData& glyph, common::ByteView description,
                              uint16_t* droppedInstructions = nullptr);

// What the glyph list keeps of a simple glyph it has not expanded.
struct SimpleGlyphSummary {
    int32_t numPoints = 0;
    uint16_t numberOfContours = 0;
    uint16_t instructionLength = 0;  // as read; not kept
    int16_t box[4] = {};             // xMin, yMin, xMax, yMax
    uint32_t length = 0;             // bytes of the description up to its last coordinate
    // The flag bytes are as the writer would put them: none carries a bit
    // the writer never sets (0x80), no repeat count is 0 and no run passes
    // the last point.
    bool flagsAsWritten = true;
};

// Checks one simple glyph description exactly as ParseSimpleGlyph does
// (the same descriptions are accepted, with the same reasons) without
// expanding it, and fills summary. Coordinates are not decoded.
Result<void> CheckSimpleGlyph(common::ByteView description, SimpleGlyphSummary& summary);

// Appends to out the description as a save writes a glyph that was not
// changed, and returns its length: the box, contour ends, flags and
// coordinate bytes as they are, without the instructions (length 0). Flag
// bytes that are not as BuildSimpleGlyph would put them are cleaned: the
// bits it never sets (0x40, 0x80) cleared, a repeat of no further point
// written as a single flag, a run past the last point ended there. The
// copy reads back as exactly the glyph ParseSimpleGlyph reads from
// description, and it is not decoded on the way. A failure, with out
// unchanged, when description cannot be read (the reasons of
// CheckSimpleGlyph) or has more points than a glyph can hold (65535).
Result<size_t> CopySimpleGlyph(common::ByteView description, std::vector<uint8_t>& out);
// The same for a description CheckSimpleGlyph has accepted with summary,
// without reading it again.
Result<size_t> CopySimpleGlyph(common::ByteView description, const SimpleGlyphSummary& summary,
                               std::vector<uint8_t>& out);

// Writes the description of glyph into out (replacing its content) and
// returns its length; on a failure out is cleared and the failure's text is
// a short phrase such as "a coordinate does not fit in 16 bits".
Result<size_t> BuildSimpleGlyph(const SimpleGlyphData& glyph, std::vector<uint8_t>& out);

// Rounds value half to even; false when the result does not fit in a
// signed 16-bit number (or value is not a number).
bool RoundToInt16(double value, int16_t& result);

}  // namespace zel
