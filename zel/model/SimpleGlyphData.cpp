#include "SimpleGlyphData.h"

#include "DataTypes.h"

#include <exception>
#include <limits>

namespace {

// Outline flag bits of the 'glyf' table.
constexpr uint8_t kOnCurve = 0x01;
constexpr uint8_t kXShort = 0x02;
constexpr uint8_t kYShort = 0x04;
constexpr uint8_t kRepeat = 0x08;
constexpr uint8_t kXSameOrPositive = 0x10;
constexpr uint8_t kYSameOrPositive = 0x20;

constexpr size_t kHeaderSize = 10;  // numberOfContours and the box

struct ParseFailure {
    const char* reason;
};

int16_t Wrap16(int32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }

// The bytes one coordinate array (x or y) takes for these flags.
size_t CoordinateBytes(const std::vector<uint8_t>& flags, uint8_t shortBit, uint8_t sameBit) {
    size_t bytes = 0;
    for (const uint8_t f : flags) bytes += (f & shortBit) ? 1 : (f & sameBit) ? 0 : 2;
    return bytes;
}

// Reads one coordinate array (x or y) for all points from p, whose length
// the caller has checked against CoordinateBytes; returns the end of it.
const uint8_t* ReadCoordinates(const uint8_t* p, const std::vector<uint8_t>& flags, uint8_t shortBit, uint8_t sameBit,
                               std::vector<GlyphPoint>& points, bool isX) {
    int16_t previous = 0;
    for (size_t i = 0; i < flags.size(); ++i) {
        const uint8_t f = flags[i];
        int32_t value = previous;
        if (f & shortBit) {
            const uint8_t delta = *p++;
            value = (f & sameBit) ? previous + delta : previous - delta;
        } else if (!(f & sameBit)) {
            value = previous + static_cast<int16_t>((p[0] << 8) | p[1]);
            p += 2;
        }
        previous = Wrap16(value);
        (isX ? points[i].x : points[i].y) = previous;
    }
    return p;
}

}  // namespace

bool RoundToInt16(double value, int16_t& result) {
    const double r = RoundHalfEven(value);
    if (!(r >= -32768.0 && r <= 32767.0))  // false for NaN too
        return false;
    result = static_cast<int16_t>(r);
    return true;
}

bool ParseSimpleGlyph(SimpleGlyphData& glyph, ByteView d, std::string* error, uint16_t* droppedInstructions) {
    glyph = SimpleGlyphData{};
    if (droppedInstructions) *droppedInstructions = 0;
    try {
        const int16_t contours = d.S16(0);
        if (contours < 0) throw ParseFailure{"its contour count is negative"};
        glyph.xMin = d.S16(2);
        glyph.yMin = d.S16(4);
        glyph.xMax = d.S16(6);
        glyph.yMax = d.S16(8);

        size_t pos = kHeaderSize;
        d.Require(pos, 2 * size_t(contours) + 2);
        std::vector<uint16_t> endPts(static_cast<size_t>(contours));
        for (size_t c = 0; c < endPts.size(); ++c, pos += 2) {
            endPts[c] = d.U16(pos);
            if (c > 0 && endPts[c] <= endPts[c - 1]) throw ParseFailure{"its contour ends do not ascend"};
        }
        const size_t numPoints = endPts.empty() ? 0 : size_t(endPts.back()) + 1;

        const uint16_t instructionLength = d.U16(pos);
        pos += 2;
        d.Require(pos, instructionLength);  // read past and discarded
        pos += instructionLength;
        if (droppedInstructions) *droppedInstructions = instructionLength;

        // Every point needs at least one flag byte or repeat slot and its
        // coordinates at most four bytes: refuse counts the span cannot hold
        // before allocating for them.
        if (numPoints > 0 && d.size() - pos < 1 + (numPoints - 1) / 256) throw FontDataError("flags");

        // Scratch space reused from glyph to glyph.
        static thread_local std::vector<uint8_t> flags;
        flags.resize(numPoints);
        const uint8_t* const bytes = d.data();
        for (size_t i = 0; i < numPoints;) {
            if (pos >= d.size()) throw FontDataError("flags");
            const uint8_t f = bytes[pos++];
            size_t run = 1;
            if (f & kRepeat) {
                if (pos >= d.size()) throw FontDataError("flags");
                run += bytes[pos++];
            }
            for (; run > 0 && i < numPoints; --run)  // a run past the last point ends there
                flags[i++] = f;
        }
        const size_t xBytes = CoordinateBytes(flags, kXShort, kXSameOrPositive);
        const size_t yBytes = CoordinateBytes(flags, kYShort, kYSameOrPositive);
        d.Require(pos, xBytes + yBytes);

        std::vector<GlyphPoint> points(numPoints);
        for (size_t i = 0; i < numPoints; ++i) points[i].onCurve = (flags[i] & kOnCurve) ? 1 : 0;
        const uint8_t* p = ReadCoordinates(bytes + pos, flags, kXShort, kXSameOrPositive, points, true);
        ReadCoordinates(p, flags, kYShort, kYSameOrPositive, points, false);

        glyph.endPts = std::move(endPts);
        glyph.points = std::move(points);
        return true;
    } catch (const ParseFailure& f) {
        if (error) *error = f.reason;
    } catch (const FontDataError&) {
        if (error) *error = "its description ends before its outline data";
    } catch (const std::exception& e) {
        if (error) *error = e.what();
    }
    glyph = SimpleGlyphData{};
    return false;
}

size_t BuildSimpleGlyph(const SimpleGlyphData& glyph, std::vector<uint8_t>& out, std::string* error) {
    out.clear();
    auto fail = [&](const char* reason) -> size_t {
        out.clear();
        if (error) *error = reason;
        return 0;
    };
    try {
        const size_t contours = glyph.endPts.size();
        const size_t numPoints = glyph.points.size();
        if (contours > size_t(std::numeric_limits<int16_t>::max()))
            return fail("it has more contours than a glyph can hold");
        if (numPoints > 0xFFFF) return fail("it has more points than a glyph can hold");
        if (glyph.instructions.size() > 0xFFFF) return fail("its instructions are longer than 65535 bytes");
        if (contours == 0 ? numPoints != 0 : size_t(glyph.endPts.back()) + 1 != numPoints)
            return fail("its contour ends do not match its points");
        for (size_t c = 1; c < contours; ++c)
            if (glyph.endPts[c] <= glyph.endPts[c - 1]) return fail("its contour ends do not ascend");

        int16_t box[4];
        const double boxValues[4] = {glyph.xMin, glyph.yMin, glyph.xMax, glyph.yMax};
        for (int i = 0; i < 4; ++i)
            if (!RoundToInt16(boxValues[i], box[i])) return fail("its bounding box does not fit in 16 bits");

        // Scratch space reused from glyph to glyph.
        static thread_local std::vector<uint8_t> flags, xs, ys;
        flags.clear();
        xs.clear();
        ys.clear();
        int32_t prevX = 0;
        int32_t prevY = 0;
        for (const GlyphPoint& p : glyph.points) {
            int16_t x = 0;
            int16_t y = 0;
            if (!RoundToInt16(p.x, x) || !RoundToInt16(p.y, y)) return fail("a coordinate does not fit in 16 bits");
            const int32_t dx = x - prevX;
            const int32_t dy = y - prevY;
            if (dx < -32768 || dx > 32767 || dy < -32768 || dy > 32767)
                return fail("the distance between two points does not fit in 16 bits");
            prevX = x;
            prevY = y;

            uint8_t flag = p.onCurve ? kOnCurve : 0;
            auto encode = [&flag](int32_t delta, uint8_t shortBit, uint8_t sameBit, std::vector<uint8_t>& bytes) {
                if (delta == 0) {
                    flag |= sameBit;
                } else if (delta >= -255 && delta <= 255) {
                    flag |= shortBit;
                    if (delta > 0) flag |= sameBit;
                    bytes.push_back(static_cast<uint8_t>(delta > 0 ? delta : -delta));
                } else {
                    ByteWriter(bytes).S16(static_cast<int16_t>(delta));
                }
            };
            encode(dx, kXShort, kXSameOrPositive, xs);
            encode(dy, kYShort, kYSameOrPositive, ys);
            flags.push_back(flag);
        }

        out.reserve(kHeaderSize + 2 * contours + 2 + glyph.instructions.size() + 5 * numPoints);
        ByteWriter w(out);
        w.S16(static_cast<int16_t>(contours));
        for (int16_t b : box) w.S16(b);
        for (uint16_t e : glyph.endPts) w.U16(e);
        w.U16(static_cast<uint16_t>(glyph.instructions.size()));
        w.Bytes(glyph.instructions.data(), glyph.instructions.size());
        for (size_t i = 0; i < flags.size();) {
            size_t run = 1;
            while (i + run < flags.size() && flags[i + run] == flags[i] && run < 256) ++run;
            if (run == 1) {
                w.U8(flags[i]);
            } else {
                w.U8(flags[i] | kRepeat);
                w.U8(static_cast<uint8_t>(run - 1));
            }
            i += run;
        }
        w.Bytes(xs.data(), xs.size());
        w.Bytes(ys.data(), ys.size());
        return out.size();
    } catch (const std::exception& e) {
        out.clear();
        if (error) *error = e.what();
        return 0;
    }
}
