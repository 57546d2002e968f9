#include "SimpleGlyphData.h"

#include "TrueTypeValues.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <exception>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>

using common::ByteView;

#endif

namespace zel {

namespace {

// Outline flag bits of the 'glyf' table.
constexpr uint8_t kOnCurve = 0x01;
constexpr uint8_t kXShort = 0x02;
constexpr uint8_t kYShort = 0x04;
constexpr uint8_t kRepeat = 0x08;
constexpr uint8_t kXSameOrPositive = 0x10;
constexpr uint8_t kYSameOrPositive = 0x20;
// On the first point: the contours may overlap (rasterisers then take more
// care where they do).
constexpr uint8_t kOverlapSimple = 0x40;
// The bits the writer sets (0x80 it never does).
constexpr uint8_t kWrittenFlagBits = 0x7F;

constexpr size_t kHeaderSize = 10;  // numberOfContours and the box

constexpr const char* kTruncated = "its description ends before its outline data";
constexpr const char* kTooManyPoints = "it has more points than a glyph can hold";
constexpr size_t kMaxPoints = 0xFFFF;

int16_t Wrap16(int32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }

// Scratch space that grows and is never cleared: Room(n) gives room for n
// values, which keep nothing of what was there.
template <typename T>
class ScratchArray {
public:
    T* Room(size_t n) {
        if (n > capacity_) {
            capacity_ = std::max(n, 2 * capacity_);
            data_.reset(new T[capacity_]);  // left uninitialised
        }
        return data_.get();
    }
    T* data() { return data_.get(); }

private:
    std::unique_ptr<T[]> data_;
    size_t capacity_ = 0;
};

// A simple glyph's description taken apart into integers, in scratch space
// reused from glyph to glyph (one per thread).
struct DecodedGlyph {
    int16_t box[4] = {};
    size_t contours = 0;
    ScratchArray<uint16_t> endPts;
    uint16_t instructionLength = 0;
    ScratchArray<uint8_t> flags;  // one per point
    ScratchArray<int16_t> xs, ys;
    size_t numPoints = 0;
    size_t flagsStart = 0;  // offset of the first flag byte
    size_t length = 0;      // bytes up to the end of the y coordinates
    // The flag bytes are as the writer would put them: no bit it never sets
    // (0x80), no repeat count of 0 and no run past the last point.
    bool flagsAsWritten = true;
};

DecodedGlyph& Scratch() {
    static thread_local DecodedGlyph scratch;
    return scratch;
}

// The bytes one coordinate (x or y) takes for a flag.
constexpr size_t CoordinateSize(uint8_t flag, uint8_t shortBit, uint8_t sameBit) {
    return (flag & shortBit) ? 1 : (flag & sameBit) ? 0 : 2;
}

// The bytes x and y take together, per flag.
constexpr auto kCoordinateSizes = [] {
    std::array<uint8_t, 256> sizes{};
    for (size_t f = 0; f < 256; ++f)
        sizes[f] = static_cast<uint8_t>(CoordinateSize(uint8_t(f), kXShort, kXSameOrPositive) +
                                        CoordinateSize(uint8_t(f), kYShort, kYSameOrPositive));
    return sizes;
}();

constexpr uint64_t kEveryByte = 0x0101010101010101;

// The bytes x and y take together per flag, for eight flags at once: one
// flag per byte of eight, the bytes each flag's coordinates take in the
// same byte of the result (0 to 4).
constexpr uint64_t CoordinateSizes(uint64_t eight) {
    const uint64_t xShort = (eight >> 1) & kEveryByte;  // kXShort
    const uint64_t yShort = (eight >> 2) & kEveryByte;  // kYShort
    const uint64_t xSame = (eight >> 4) & kEveryByte;   // kXSameOrPositive
    const uint64_t ySame = (eight >> 5) & kEveryByte;   // kYSameOrPositive
    const uint64_t xLong = ~(xShort | xSame) & kEveryByte;
    const uint64_t yLong = ~(yShort | ySame) & kEveryByte;
    return xShort + yShort + 2 * (xLong + yLong);
}

// The sum of the eight bytes (each at most 32 in all): it lands in the top byte.
constexpr size_t ByteSum(uint64_t eight) { return size_t((eight * kEveryByte) >> 56); }

// Per byte what one flag takes, for every flag.
constexpr bool CoordinateSizesAgree() {
    for (size_t f = 0; f < 256; ++f)
        if (ByteSum(CoordinateSizes(f * kEveryByte)) != 8 * kCoordinateSizes[f]) return false;
    return true;
}
static_assert(CoordinateSizesAgree());

#if defined(__SSE2__)
// Which of sixteen bytes of flags are repeat counts rather than flags.
// repeats has bit k set when byte k has the repeat bit; carry is 1 when
// byte 0 is the count of the flag before the sixteen. A byte is a count
// when the byte before it is a flag with the repeat bit, so within a run
// of bytes with the repeat bit flags and counts take turns, starting with
// a flag (the byte before the run has no repeat bit, so it is either a
// flag without one or a count, and either way the run starts with a
// flag), and the byte after the run is a count when the run is of odd
// length. Returns the counts, bit k for byte k; bit 16 is the count of
// byte 15 (the carry into the next sixteen).
constexpr uint32_t RepeatCounts(uint32_t repeats, uint32_t carry) {
    // Bit 0 stands for the flag before the sixteen, so that a count in
    // byte 0 follows a run that starts there: byte k is bit k + 1.
    const uint32_t r = repeats << 1 | carry;
    const uint32_t starts = r & ~(r << 1);
    // Adding a run's first bit clears the run (the carry stops at the bit
    // after it, which is clear), so what it clears are the runs that start
    // on an even bit.
    const uint32_t evenRuns = r & ~(r + (starts & 0x55555555));
    // Bit k of a run is a flag whose next byte is a count when it lies an
    // even number of bits from the run's first: on an even bit in a run
    // that starts on one, on an odd bit in a run that starts on an odd
    // one. As bit k + 1 stands for byte k, that flag's count is byte k + 1,
    // so bit k of what is left is byte k being a count.
    return r & (evenRuns ^ 0xAAAAAAAA);
}

// The same, one byte at a time.
constexpr uint32_t RepeatCountsByteByByte(uint32_t repeats, uint32_t carry) {
    uint32_t counts = carry;
    for (int k = 0; k < 16; ++k)
        if ((repeats >> k & 1) && !(counts >> k & 1)) counts |= uint32_t{1} << (k + 1);
    return counts;
}

constexpr bool RepeatCountsAgree() {
    // Every pattern of the low eight and high four bytes, both carries.
    for (uint32_t low = 0; low < 256; ++low)
        for (uint32_t high = 0; high < 16; ++high)
            for (uint32_t carry = 0; carry < 2; ++carry) {
                const uint32_t repeats = low | high << 12 | (low & 0x0F) << 8;
                if (RepeatCounts(repeats, carry) != RepeatCountsByteByByte(repeats, carry)) return false;
            }
    return true;
}
static_assert(RepeatCountsAgree());

// Per mask of eight bits the eight bytes 0xFF where it has its bit.
constexpr auto kByteMasks = [] {
    std::array<uint64_t, 256> masks{};
    for (size_t m = 0; m < 256; ++m)
        for (size_t k = 0; k < 8; ++k)
            if (m >> k & 1) masks[m] |= uint64_t{0xFF} << (8 * k);
    return masks;
}();

// The sixteen bytes 0xFF where mask (of sixteen bits) has its bit.
__m128i SpreadToBytes(uint32_t mask) {
    const __m128i low = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&kByteMasks[mask & 0xFF]));
    const __m128i high = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&kByteMasks[(mask >> 8) & 0xFF]));
    return _mm_unpacklo_epi64(low, high);
}

// The flags from pos on, sixteen bytes at a time while sixteen bytes are
// left, up to where the flags end or a run passes the last point. Adds to
// i, pos, coordinateBytes and flagBits what the flags read add;
// runsAsWritten is cleared on a repeat count of 0. It stops before a flag
// whose count it has not read, so the byte at pos is always a flag.
void TakeFlagsSixteenAtOnce(const uint8_t* bytes, size_t size, size_t numPoints, size_t& i, size_t& pos,
                            size_t& coordinateBytes, uint8_t& flagBits, bool& runsAsWritten) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi8(1);
    const __m128i three = _mm_set1_epi8(3);
    const __m128i lowBytes = _mm_set1_epi16(0x00FF);
    const __m128i byteIndex = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    __m128i sizesBytes = zero;  // coordinate bytes, in 32-bit lanes
    __m128i bits = zero;        // the flags ORed
    __m128i zeroCounts = zero;  // the counts of 0
    uint32_t lastSize = 0;      // the coordinate bytes of the last byte taken, as a flag
    uint32_t carry = 0;         // the last flag taken repeats: the next byte is its count
    size_t points = i;
    size_t at = pos;
    while (size - at >= 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
        // Shifted up by four, the repeat bit (0x08) is each byte's top bit.
        const uint32_t countBits = RepeatCounts(uint32_t(_mm_movemask_epi8(_mm_slli_epi16(v, 4))), carry);
        __m128i isCount = SpreadToBytes(countBits);
        // Points: 1 per flag, its count per count byte.
        __m128i pointsPerByte = _mm_or_si128(_mm_and_si128(isCount, v), _mm_andnot_si128(isCount, one));
        const __m128i pointSums = _mm_sad_epu8(pointsPerByte, zero);
        size_t blockPoints =
            size_t(_mm_cvtsi128_si32(pointSums)) + size_t(_mm_cvtsi128_si32(_mm_srli_si128(pointSums, 8)));
        size_t taken = 16;  // the bytes of the sixteen that are taken
        if (blockPoints > numPoints - points) {
            // The flags end, or a run passes the last point, within the
            // sixteen: the bytes up to there are taken, and the flag by
            // flag walk goes on from there. The bytes past them become
            // flags of 0 points and no bits.
            alignas(16) uint8_t perByte[16];
            _mm_store_si128(reinterpret_cast<__m128i*>(perByte), pointsPerByte);
            size_t left = numPoints - points;
            taken = 0;
            while (perByte[taken] <= left) left -= perByte[taken++];  // stops within: the sum is more than left
            if (taken == 0) break;
            blockPoints = numPoints - points - left;
            const __m128i keep = _mm_cmpgt_epi8(_mm_set1_epi8(char(taken)), byteIndex);
            v = _mm_and_si128(v, keep);
            isCount = _mm_and_si128(isCount, keep);
            pointsPerByte = _mm_and_si128(pointsPerByte, keep);
        }

        // Per byte what x and y take for it as a flag. Shifted down by
        // one, the short bits (0x02, 0x04) are the low two; shifted down by
        // four, the same-or-positive bits (0x10, 0x20) are (the 16-bit
        // shifts bring in bits of the next byte, which the masks drop).
        // The coordinates that are neither take two bytes, the short ones
        // one. The average of a two-bit value and 0, rounded up, is the
        // number of its bits that are set.
        const __m128i shorts = _mm_and_si128(_mm_srli_epi16(v, 1), three);
        const __m128i sames = _mm_and_si128(_mm_srli_epi16(v, 4), three);
        const __m128i longs = _mm_andnot_si128(_mm_or_si128(shorts, sames), three);
        const __m128i longCount = _mm_avg_epu8(longs, zero);
        const __m128i sizes = _mm_add_epi8(_mm_avg_epu8(shorts, zero), _mm_add_epi8(longCount, longCount));
        // Each byte adds its points times a size: a flag its own, a count
        // its flag's (the byte before it, or the last byte taken for byte 0).
        const __m128i flagSizes = _mm_or_si128(_mm_slli_si128(sizes, 1), _mm_cvtsi32_si128(int(lastSize)));
        const __m128i sizeOf = _mm_or_si128(_mm_andnot_si128(isCount, sizes), _mm_and_si128(isCount, flagSizes));
        // The products in 16-bit lanes (at most 255 times 4), the even
        // bytes apart from the odd, summed in pairs into 32-bit lanes.
        const __m128i evenProducts =
            _mm_madd_epi16(_mm_and_si128(pointsPerByte, lowBytes), _mm_and_si128(sizeOf, lowBytes));
        const __m128i oddProducts = _mm_madd_epi16(_mm_srli_epi16(pointsPerByte, 8), _mm_srli_epi16(sizeOf, 8));
        sizesBytes = _mm_add_epi32(sizesBytes, _mm_add_epi32(evenProducts, oddProducts));
        bits = _mm_or_si128(bits, _mm_andnot_si128(isCount, v));
        zeroCounts = _mm_or_si128(zeroCounts, _mm_and_si128(isCount, _mm_cmpeq_epi8(v, zero)));
        lastSize = kCoordinateSizes[bytes[at + taken - 1]];
        carry = (countBits >> taken) & 1;
        points += blockPoints;
        at += taken;
        if (taken < 16) break;
    }
    alignas(16) uint32_t sums[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(sums), sizesBytes);
    coordinateBytes += size_t(sums[0]) + sums[1] + sums[2] + sums[3];
    // A flag whose count was not read yet is left to be read again.
    if (carry) {
        --at;
        --points;
        coordinateBytes -= lastSize;
    }
    alignas(16) uint8_t flagBytes[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(flagBytes), bits);
    for (const uint8_t b : flagBytes) flagBits |= b;
    runsAsWritten &= _mm_movemask_epi8(zeroCounts) == 0;
    i = points;
    pos = at;
}
#endif

// Reads one coordinate array (x or y) for all points from p up to end,
// whose length the caller has checked against the flags; returns the end
// of the array. Without branches on the flags while two bytes are left:
// both bytes are read and the flag picks the delta.
const uint8_t* ReadCoordinates(const uint8_t* p, const uint8_t* end, const uint8_t* flags, size_t n, uint8_t shortBit,
                               uint8_t sameBit, int16_t* values) {
    int32_t previous = 0;
    size_t i = 0;
    for (; i < n && end - p >= 2; ++i) {
        const uint8_t f = flags[i];
        const int32_t b0 = p[0];
        const int32_t word = int16_t(uint16_t(b0 << 8 | p[1]));  // two bytes are left
        const bool isShort = f & shortBit;
        const bool same = f & sameBit;
        const int32_t delta = isShort ? (same ? b0 : -b0) : (same ? 0 : word);
        p += isShort ? 1 : (same ? 0 : 2);
        previous = Wrap16(previous + delta);
        values[i] = static_cast<int16_t>(previous);
    }
    for (; i < n; ++i) {
        const uint8_t f = flags[i];
        int32_t value = previous;
        if (f & shortBit) {
            const uint8_t delta = *p++;
            value = (f & sameBit) ? previous + delta : previous - delta;
        } else if (!(f & sameBit)) {
            value = previous + ByteView(p, size_t(end - p)).S16(0);
            p += 2;
        }
        previous = Wrap16(value);
        values[i] = static_cast<int16_t>(previous);
    }
    return p;
}

// Takes a description apart. With coordinates false only the flags are
// read and the coordinate arrays are checked for length, not decoded.
// Fails, saying why, when the description cannot be read.
Result<void> Decode(ByteView d, DecodedGlyph& g, bool coordinates) {
    const uint8_t* const bytes = d.data();
    const size_t size = d.size();
    if (size < kHeaderSize) return Fail(kTruncated);
    const int16_t contours = d.S16(0);
    if (contours < 0) return Fail("its contour count is negative");
    for (size_t i = 0; i < 4; ++i) g.box[i] = d.S16(2 + 2 * i);

    size_t pos = kHeaderSize;
    if (size - pos < 2 * size_t(contours) + 2) return Fail(kTruncated);
    g.contours = size_t(contours);
    uint16_t* const endPts = g.endPts.Room(g.contours);
    for (size_t c = 0; c < g.contours; ++c, pos += 2) {
        endPts[c] = uint16_t(bytes[pos] << 8 | bytes[pos + 1]);  // inside: checked above
        if (c > 0 && endPts[c] <= endPts[c - 1]) return Fail("its contour ends do not ascend");
    }
    const size_t numPoints = g.contours == 0 ? 0 : size_t(endPts[g.contours - 1]) + 1;
    g.numPoints = numPoints;

    g.instructionLength = d.U16(pos);
    pos += 2;
    if (size - pos < g.instructionLength) return Fail(kTruncated);  // read past and discarded
    pos += g.instructionLength;

    // Every point needs at least one flag byte or repeat slot: refuse counts
    // the span cannot hold before making room for them.
    if (numPoints > 0 && size - pos < 1 + (numPoints - 1) / 256) return Fail(kTruncated);
    // The flags are kept per point only for the coordinates.
    uint8_t* const flags = coordinates ? g.flags.Room(numPoints) : nullptr;
    g.flagsStart = pos;
    // The coordinate bytes are counted run by run as the flags are read.
    size_t coordinateBytes = 0;
    uint8_t flagBits = 0;
    uint64_t flagBitsWide = 0;  // the bits of the flags taken eight at a time
    bool runsAsWritten = true;
    size_t i = 0;
#if defined(__SSE2__)
    if (!coordinates) TakeFlagsSixteenAtOnce(bytes, size, numPoints, i, pos, coordinateBytes, flagBits, runsAsWritten);
#endif
    while (i < numPoints) {
        // The flags up to the next one that repeats, up to eight at a time:
        // eight bytes are read while eight points are left.
        if (numPoints - i >= 8 && size - pos >= 8) {
            uint64_t eight;
            std::memcpy(&eight, bytes + pos, 8);
            if constexpr (std::endian::native == std::endian::big) eight = __builtin_bswap64(eight);
            const uint64_t repeats = eight & (kRepeat * kEveryByte);
            // Flags before the first that repeats (the low bytes come first).
            const size_t single = repeats ? size_t(std::countr_zero(repeats)) / 8 : 8;
            if (single > 0) {
                const uint64_t taken = single == 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * single)) - 1;
                flagBitsWide |= eight & taken;
                if (flags) std::memcpy(flags + i, bytes + pos, 8);  // room: eight points are left
                coordinateBytes += ByteSum(CoordinateSizes(eight) & taken);
                pos += single;
                i += single;
                if (single == 8) continue;
            }
        }
        if (i >= numPoints) break;
        if (pos >= size) return Fail(kTruncated);
        const uint8_t f = bytes[pos++];
        flagBits |= f;
        size_t run = 1;
        if (f & kRepeat) {
            if (pos >= size) return Fail(kTruncated);
            const uint8_t count = bytes[pos++];
            run += count;
            runsAsWritten &= count != 0 && count < numPoints - i;
        }
        if (run > numPoints - i) run = numPoints - i;  // a run past the last point ends there
        if (flags) {
            if (run == 1)
                flags[i] = f;
            else
                std::memset(flags + i, f, run);
        }
        coordinateBytes += run * kCoordinateSizes[f];
        i += run;
    }
    if (size - pos < coordinateBytes) return Fail(kTruncated);
    for (int shift = 0; shift < 64; shift += 8) flagBits |= uint8_t(flagBitsWide >> shift);
    g.length = pos + coordinateBytes;
    g.flagsAsWritten = runsAsWritten && (flagBits & ~kWrittenFlagBits) == 0;
    if (coordinates) {
        const uint8_t* end = bytes + size;
        const uint8_t* p =
            ReadCoordinates(bytes + pos, end, flags, numPoints, kXShort, kXSameOrPositive, g.xs.Room(numPoints));
        ReadCoordinates(p, end, flags, numPoints, kYShort, kYSameOrPositive, g.ys.Room(numPoints));
    }
    return {};
}

// Appends to out a description from integers: the box, the contour ends,
// the instructions and per point its on-curve bit and coordinates. Fails,
// saying why, when it cannot be written (out is then unchanged).
Result<void> Encode(const int16_t box[4], const uint16_t* endPts, size_t contours, const uint8_t* instructions,
                    size_t instructionLength, const uint8_t* onCurve, const int16_t* xs, const int16_t* ys,
                    size_t numPoints, bool overlapping, std::vector<uint8_t>& out) {
    if (contours > size_t(std::numeric_limits<int16_t>::max()))
        return Fail("it has more contours than a glyph can hold");
    if (numPoints > kMaxPoints) return Fail(kTooManyPoints);
    if (instructionLength > 0xFFFF) return Fail("its instructions are longer than 65535 bytes");
    if (contours == 0 ? numPoints != 0 : size_t(endPts[contours - 1]) + 1 != numPoints)
        return Fail("its contour ends do not match its points");
    for (size_t c = 1; c < contours; ++c)
        if (endPts[c] <= endPts[c - 1]) return Fail("its contour ends do not ascend");

    // Written into scratch space as large as the description can be
    // (header, ends, instruction length and instructions, then per point a
    // flag byte and two 16-bit deltas), then appended.
    struct EncodeScratch {
        ScratchArray<uint8_t> description, flags, xs, ys;
    };
    static thread_local EncodeScratch scratch;
    uint8_t* const start = scratch.description.Room(kHeaderSize + 2 * contours + 2 + instructionLength + 5 * numPoints);
    uint8_t* w = start;
    auto put16 = [&w](uint16_t v) {
        w[0] = uint8_t(v >> 8);
        w[1] = uint8_t(v);
        w += 2;
    };
    put16(static_cast<uint16_t>(contours));
    for (int i = 0; i < 4; ++i) put16(static_cast<uint16_t>(box[i]));
    for (size_t c = 0; c < contours; ++c) put16(endPts[c]);
    put16(static_cast<uint16_t>(instructionLength));
    if (instructionLength > 0) std::memcpy(w, instructions, instructionLength);
    w += instructionLength;

    // Flags first (their runs known only at the end), coordinates into the
    // space behind them: x from the front of that space, y after the x
    // bytes, both written once the flags are compacted.
    // Each coordinate writes two bytes and keeps 0, 1 or 2 of them, so the
    // arrays have room for one more byte than they can keep.
    uint8_t* const flagBuffer = scratch.flags.Room(numPoints);
    uint8_t* const xStart = scratch.xs.Room(2 * numPoints + 1);
    uint8_t* const yStart = scratch.ys.Room(2 * numPoints + 1);
    uint8_t* xw = xStart;
    uint8_t* yw = yStart;
    int32_t prevX = 0;
    int32_t prevY = 0;
    // Appends one delta and returns its flag bits.
    auto put = [](int32_t delta, uint8_t shortBit, uint8_t sameBit, uint8_t*& at) -> uint8_t {
        const int32_t magnitude = delta < 0 ? -delta : delta;
        const bool isShort = delta != 0 && magnitude <= 255;
        at[0] = static_cast<uint8_t>(isShort ? magnitude : (uint16_t(delta) >> 8));
        at[1] = static_cast<uint8_t>(delta);
        at += delta == 0 ? 0 : isShort ? 1 : 2;
        return delta == 0 ? sameBit : isShort ? uint8_t(shortBit | (delta > 0 ? sameBit : 0)) : uint8_t(0);
    };
    for (size_t i = 0; i < numPoints; ++i) {
        const int32_t dx = xs[i] - prevX;
        const int32_t dy = ys[i] - prevY;
        if (dx < -32768 || dx > 32767 || dy < -32768 || dy > 32767)
            return Fail("the distance between two points does not fit in 16 bits");
        prevX = xs[i];
        prevY = ys[i];
        flagBuffer[i] = static_cast<uint8_t>((onCurve[i] ? kOnCurve : 0) | put(dx, kXShort, kXSameOrPositive, xw) |
                                             put(dy, kYShort, kYSameOrPositive, yw));
    }
    if (overlapping && numPoints > 0) flagBuffer[0] |= kOverlapSimple;
    const uint8_t* flags = flagBuffer;
    for (size_t i = 0; i < numPoints;) {
        size_t run = 1;
        while (i + run < numPoints && flags[i + run] == flags[i] && run < 256) ++run;
        if (run == 1) {
            *w++ = flags[i];
        } else {
            *w++ = flags[i] | kRepeat;
            *w++ = static_cast<uint8_t>(run - 1);
        }
        i += run;
    }
    const size_t xLength = size_t(xw - xStart);
    const size_t yLength = size_t(yw - yStart);
    if (xLength > 0) std::memcpy(w, xStart, xLength);
    w += xLength;
    if (yLength > 0) std::memcpy(w, yStart, yLength);
    w += yLength;
    out.insert(out.end(), start, w);
    return {};
}

}  // namespace

bool RoundToInt16(double value, int16_t& result) {
    const double r = RoundHalfEven(value);
    if (!(r >= -32768.0 && r <= 32767.0))  // false for NaN too
        return false;
    result = static_cast<int16_t>(r);
    return true;
}

Result<void> ParseSimpleGlyph(SimpleGlyphData& glyph, ByteView d, uint16_t* droppedInstructions) {
    if (droppedInstructions) *droppedInstructions = 0;
    // The arrays are cleared rather than replaced, so that a glyph parsed
    // again and again (for drawing) keeps its room.
    glyph.points.clear();
    glyph.endPts.clear();
    glyph.instructions.clear();
    glyph.xMin = glyph.yMin = glyph.xMax = glyph.yMax = 0.0;
    glyph.overlapping = false;
    DecodedGlyph& g = Scratch();
    if (Result<void> decoded = Decode(d, g, true); !decoded) return decoded.failure();
    if (droppedInstructions) *droppedInstructions = g.instructionLength;
    glyph.xMin = g.box[0];
    glyph.yMin = g.box[1];
    glyph.xMax = g.box[2];
    glyph.yMax = g.box[3];
    glyph.endPts.assign(g.endPts.data(), g.endPts.data() + g.contours);
    glyph.points.resize(g.numPoints);
    const uint8_t* flags = g.flags.data();
    const int16_t* xs = g.xs.data();
    const int16_t* ys = g.ys.data();
    for (size_t i = 0; i < g.numPoints; ++i) {
        GlyphPoint& p = glyph.points[i];
        p.onCurve = (flags[i] & kOnCurve) ? 1 : 0;
        p.x = xs[i];
        p.y = ys[i];
    }
    glyph.overlapping = g.numPoints > 0 && (flags[0] & kOverlapSimple) != 0;
    return {};
}

Result<void> CheckSimpleGlyph(ByteView description, SimpleGlyphSummary& summary) {
    summary = SimpleGlyphSummary{};
    DecodedGlyph& g = Scratch();
    if (Result<void> decoded = Decode(description, g, false); !decoded) return decoded;
    summary.numPoints = static_cast<int32_t>(g.numPoints);
    summary.numberOfContours = static_cast<uint16_t>(g.contours);
    summary.instructionLength = g.instructionLength;
    summary.length = static_cast<uint32_t>(g.length);
    summary.flagsAsWritten = g.flagsAsWritten;
    for (int i = 0; i < 4; ++i) summary.box[i] = g.box[i];
    return {};
}

namespace {

// Appends the copy of a checked description: its header and contour ends,
// an instruction length of 0, its flags (cleaned when they are not as the
// writer would put them) and its coordinate bytes.
void AppendCopy(const uint8_t* bytes, size_t contours, size_t instructionLength, size_t numPoints, size_t length,
                bool flagsAsWritten, std::vector<uint8_t>& out) {
    const size_t ends = kHeaderSize + 2 * contours;
    const size_t flagsStart = ends + 2 + instructionLength;
    out.insert(out.end(), bytes, bytes + ends);
    out.insert(out.end(), 2, 0);
    if (flagsAsWritten) {
        out.insert(out.end(), bytes + flagsStart, bytes + length);
        return;
    }
    const size_t at = out.size();
    out.resize(at + (length - flagsStart));
    uint8_t* w = out.data() + at;
    // Each run of points keeps its flag byte, without the bits the writer
    // never sets; its count byte goes when the run is of one point, and a
    // run past the last point ends there.
    size_t pos = flagsStart;
    for (size_t i = 0; i < numPoints;) {
        const uint8_t f = static_cast<uint8_t>(bytes[pos++] & kWrittenFlagBits);
        size_t run = 1;
        if (f & kRepeat) run += bytes[pos++];
        run = std::min(run, numPoints - i);
        if (run == 1) {
            *w++ = static_cast<uint8_t>(f & ~kRepeat);
        } else {
            *w++ = f;
            *w++ = static_cast<uint8_t>(run - 1);
        }
        i += run;
    }
    std::memcpy(w, bytes + pos, length - pos);
    w += length - pos;
    out.resize(size_t(w - out.data()));
}

}  // namespace

Result<size_t> CopySimpleGlyph(ByteView description, std::vector<uint8_t>& out) {
    DecodedGlyph& g = Scratch();
    if (Result<void> decoded = Decode(description, g, false); !decoded) return decoded.failure();
    if (g.numPoints > kMaxPoints) return Fail(kTooManyPoints);
    const size_t before = out.size();
    AppendCopy(description.data(), g.contours, g.instructionLength, g.numPoints, g.length, g.flagsAsWritten, out);
    return out.size() - before;
}

Result<size_t> CopySimpleGlyph(ByteView description, const SimpleGlyphSummary& summary, std::vector<uint8_t>& out) {
    if (size_t(summary.numPoints) > kMaxPoints) return Fail(kTooManyPoints);
    const size_t before = out.size();
    AppendCopy(description.data(), summary.numberOfContours, summary.instructionLength, size_t(summary.numPoints),
               summary.length, summary.flagsAsWritten, out);
    return out.size() - before;
}

Result<size_t> BuildSimpleGlyph(const SimpleGlyphData& glyph, std::vector<uint8_t>& out) {
    auto fail = [&](std::string reason) -> Result<size_t> {
        out.clear();
        return Fail(std::move(reason));
    };
    try {
        const size_t contours = glyph.endPts.size();
        const size_t numPoints = glyph.points.size();
        // The counts are checked before the box and the points, as Encode
        // checks them, so that the first fault found is named.
        if (contours > size_t(std::numeric_limits<int16_t>::max()))
            return fail("it has more contours than a glyph can hold");
        if (numPoints > kMaxPoints) return fail(kTooManyPoints);
        if (glyph.instructions.size() > 0xFFFF) return fail("its instructions are longer than 65535 bytes");
        if (contours == 0 ? numPoints != 0 : size_t(glyph.endPts.back()) + 1 != numPoints)
            return fail("its contour ends do not match its points");
        for (size_t c = 1; c < contours; ++c)
            if (glyph.endPts[c] <= glyph.endPts[c - 1]) return fail("its contour ends do not ascend");

        int16_t box[4];
        const double boxValues[4] = {glyph.xMin, glyph.yMin, glyph.xMax, glyph.yMax};
        for (int i = 0; i < 4; ++i)
            if (!RoundToInt16(boxValues[i], box[i])) return fail("its bounding box does not fit in 16 bits");

        DecodedGlyph& g = Scratch();
        uint8_t* const flags = g.flags.Room(numPoints);
        int16_t* const xs = g.xs.Room(numPoints);
        int16_t* const ys = g.ys.Room(numPoints);
        int32_t prevX = 0;
        int32_t prevY = 0;
        for (size_t i = 0; i < numPoints; ++i) {
            const GlyphPoint& p = glyph.points[i];
            if (!RoundToInt16(p.x, xs[i]) || !RoundToInt16(p.y, ys[i]))
                return fail("a coordinate does not fit in 16 bits");
            const int32_t dx = xs[i] - prevX;
            const int32_t dy = ys[i] - prevY;
            if (dx < -32768 || dx > 32767 || dy < -32768 || dy > 32767)
                return fail("the distance between two points does not fit in 16 bits");
            prevX = xs[i];
            prevY = ys[i];
            flags[i] = p.onCurve;
        }
        out.clear();
        if (Result<void> encoded = Encode(box, glyph.endPts.data(), contours, glyph.instructions.data(),
                                          glyph.instructions.size(), flags, xs, ys, numPoints, glyph.overlapping, out);
            !encoded)
            return fail(encoded.error());
        return out.size();
    } catch (const std::exception& e) {
        return fail(e.what());
    }
}

}  // namespace zel
