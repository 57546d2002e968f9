/*
 * Converts a composite glyph between its 'glyf' byte form and CompositeGlyphData.
 * ParseCompositeGlyph walks the component records one at a time, each record's flags deciding how
 * many argument and transform bytes follow. BuildCompositeGlyph derives those flags back from the
 * component fields and writes the same layout. Reads past the end surface as ByteDataError, which
 * the parser turns into a failure with the glyph cleared.
 */
#include "CompositeGlyphData.h"

#include "SimpleGlyphData.h"
#include "TrueTypeValues.h"

#include <exception>

using common::ByteDataError;
using common::ByteView;
using common::ByteWriter;

namespace zel {

using namespace component_flags;

Result<void> ParseCompositeGlyph(CompositeGlyphData& glyph, ByteView d, uint16_t* droppedInstructions) {
    // Cleared first so that a failed or partial parse never leaves fields from an earlier glyph.
    glyph = CompositeGlyphData{};
    if (droppedInstructions) *droppedInstructions = 0;
    try {
        // Offset 0 is the contour count, -1 for a composite; the box follows at offsets 2 to 8, so
        // the first record starts at offset 10.
        if (d.S16(0) != -1) return Fail("it is not a composite glyph");
        glyph.xMin = d.S16(2);
        glyph.yMin = d.S16(4);
        glyph.xMax = d.S16(6);
        glyph.yMax = d.S16(8);

        size_t pos = 10;
        uint16_t flags = 0;
        // At least one record is read; the loop ends at the first record whose flags lack
        // kMoreComponents, and those last flags decide whether instructions follow.
        do {
            GlyphComponent c;
            flags = d.U16(pos);
            c.glyphIndex = GlyphId(d.U16(pos + 2));
            pos += 4;
            const bool words = flags & kArgsAreWords;
            c.argsAreXY = flags & kArgsAreXY;
            int32_t a1 = 0;
            int32_t a2 = 0;
            // Words are signed 16-bit; bytes are signed for offsets and unsigned for point
            // numbers, so byte 0xFF reads as dx -1 but as point 255.
            if (words) {
                a1 = d.S16(pos);
                a2 = d.S16(pos + 2);
                pos += 4;
            } else if (c.argsAreXY) {
                a1 = d.S8(pos);
                a2 = d.S8(pos + 1);
                pos += 2;
            } else {
                a1 = d.U8(pos);
                a2 = d.U8(pos + 1);
                pos += 2;
            }
            if (c.argsAreXY) {
                c.dx = static_cast<int16_t>(a1);
                c.dy = static_cast<int16_t>(a2);
            } else {
                c.point1 = static_cast<int16_t>(a1);
                c.point2 = static_cast<int16_t>(a2);
            }
            // Only the first of these transform flags found, in this order, is honoured; the
            // values are F2Dot14, so 0x2000 reads as 0.5.
            if (flags & kHaveScale) {
                c.xScale = c.yScale = F2Dot14ToReal(d.U16(pos));
                pos += 2;
            } else if (flags & kHaveXYScale) {
                c.xScale = F2Dot14ToReal(d.U16(pos));
                c.yScale = F2Dot14ToReal(d.U16(pos + 2));
                pos += 4;
            } else if (flags & kHaveTwoByTwo) {
                c.xScale = F2Dot14ToReal(d.U16(pos));
                c.scale01 = F2Dot14ToReal(d.U16(pos + 2));
                c.scale10 = F2Dot14ToReal(d.U16(pos + 4));
                c.yScale = F2Dot14ToReal(d.U16(pos + 6));
                c.twoByTwo = true;
                pos += 8;
            }
            c.roundXYToGrid = flags & kRoundXYToGrid;
            c.flag0x10 = flags & kFlag0x10;
            c.useMyMetrics = flags & kUseMyMetrics;
            c.otherFlags = flags & kKeptOtherFlags;
            glyph.components.push_back(c);
        } while (flags & kMoreComponents);

        if (flags & kHaveInstructions) {  // read past and discarded
            const uint16_t length = d.U16(pos);
            // A block shorter than its stated length fails the whole parse, although its bytes are
            // never kept.
            d.Require(pos + 2, length);
            if (droppedInstructions) *droppedInstructions = length;
        }
        return {};
    } catch (const ByteDataError&) {
        glyph = CompositeGlyphData{};
        return Fail("its description ends before its last component");
    }
}

Result<size_t> BuildCompositeGlyph(const CompositeGlyphData& glyph, std::vector<uint8_t>& out) {
    out.clear();
    auto fail = [&](const char* reason) {
        out.clear();
        return Fail(reason);
    };
    try {
        if (glyph.components.empty()) return fail("it has no components");
        // Checked up front so that the 16-bit length written at the end cannot be truncated.
        if (glyph.instructions.size() > 0xFFFF) return fail("its instructions are longer than 65535 bytes");
        int16_t box[4];
        const double boxValues[4] = {glyph.xMin, glyph.yMin, glyph.xMax, glyph.yMax};
        for (int i = 0; i < 4; ++i)
            if (!RoundToInt16(boxValues[i], box[i])) return fail("its bounding box does not fit in 16 bits");

        // 12 bytes cover the header and the instruction length; 16 is the largest record: 4 bytes
        // of flags and index, 4 of word arguments and 8 of a two-by-two transform.
        out.reserve(12 + 16 * glyph.components.size() + glyph.instructions.size());
        ByteWriter w(out);
        w.S16(-1);
        for (int16_t b : box) w.S16(b);
        for (size_t i = 0; i < glyph.components.size(); ++i) {
            const GlyphComponent& c = glyph.components[i];
            const bool last = i + 1 == glyph.components.size();
            const int32_t a1 = c.argsAreXY ? c.dx : c.point1;
            const int32_t a2 = c.argsAreXY ? c.dy : c.point2;
            // Bytes are used only when both arguments fit the range the parser reads bytes with:
            // dx -5, dy 100 takes bytes, point1 300 takes words.
            const bool bytes = c.argsAreXY ? (a1 >= -128 && a1 <= 127 && a2 >= -128 && a2 <= 127)
                                           : (a1 >= 0 && a1 <= 255 && a2 >= 0 && a2 <= 255);
            uint16_t flags = 0;
            if (!bytes) flags |= kArgsAreWords;
            if (c.argsAreXY) flags |= kArgsAreXY;
            if (c.roundXYToGrid) flags |= kRoundXYToGrid;
            if (c.flag0x10) flags |= kFlag0x10;
            // A two-by-two matrix wins; otherwise a transform is written only when a scale differs
            // from 1, as one value when both are equal, so 0.5 and 0.5 give kHaveScale with the
            // single field 0x2000.
            if (c.twoByTwo)
                flags |= kHaveTwoByTwo;
            else if (c.xScale != 1.0 || c.yScale != 1.0)
                flags |= (c.xScale == c.yScale) ? kHaveScale : kHaveXYScale;
            if (!last) flags |= kMoreComponents;
            if (c.useMyMetrics) flags |= kUseMyMetrics;
            // Only the last record may announce instructions, since the parser looks only at the
            // final flags.
            if (last && !glyph.instructions.empty()) flags |= kHaveInstructions;
            flags |= c.otherFlags & kKeptOtherFlags;

            w.U16(flags);
            w.U16(c.glyphIndex.Value());
            if (bytes) {
                w.U8(static_cast<uint8_t>(a1));
                w.U8(static_cast<uint8_t>(a2));
            } else {
                // Negative offsets become their 16-bit two's complement, which the parser's S16
                // reads back.
                w.U16(static_cast<uint16_t>(a1));
                w.U16(static_cast<uint16_t>(a2));
            }
            if (flags & kHaveTwoByTwo) {
                w.U16(RealToF2Dot14(c.xScale));
                w.U16(RealToF2Dot14(c.scale01));
                w.U16(RealToF2Dot14(c.scale10));
                w.U16(RealToF2Dot14(c.yScale));
            } else if (flags & kHaveXYScale) {
                w.U16(RealToF2Dot14(c.xScale));
                w.U16(RealToF2Dot14(c.yScale));
            } else if (flags & kHaveScale) {
                w.U16(RealToF2Dot14(c.xScale));
            }
        }
        if (!glyph.instructions.empty()) {
            w.U16(static_cast<uint16_t>(glyph.instructions.size()));
            w.Bytes(glyph.instructions.data(), glyph.instructions.size());
        }
        return out.size();
    } catch (const std::exception& e) {
        out.clear();
        return Fail(e.what());
    }
}

}  // namespace zel
