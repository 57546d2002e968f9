// The load-time check of simple glyph descriptions against a plain walk of
// the flags, one byte at a time, over the glyphs of real fonts and over
// generated descriptions full of repeat runs.
#include "zel/model/SimpleGlyphData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

using common::ByteView;

namespace zel {

namespace {

using Bytes = std::vector<uint8_t>;

constexpr const char* kTruncated = "its description ends before its outline data";

// The check written plainly: every flag byte read on its own, its repeat
// count after it.
std::string ReferenceCheck(const uint8_t* b, size_t size, SimpleGlyphSummary& s) {
    s = SimpleGlyphSummary{};
    auto u16 = [b](size_t at) { return uint16_t(b[at] << 8 | b[at + 1]); };
    if (size < 10) return kTruncated;
    const int16_t contours = int16_t(u16(0));
    if (contours < 0) return "its contour count is negative";
    int16_t box[4];
    for (size_t k = 0; k < 4; ++k) box[k] = int16_t(u16(2 + 2 * k));
    size_t pos = 10;
    if (size - pos < 2 * size_t(contours) + 2) return kTruncated;
    size_t lastEnd = 0;
    for (int16_t c = 0; c < contours; ++c, pos += 2) {
        const size_t end = u16(pos);
        if (c > 0 && end <= lastEnd) return "its contour ends do not ascend";
        lastEnd = end;
    }
    const size_t numPoints = contours == 0 ? 0 : lastEnd + 1;
    const uint16_t instructionLength = u16(pos);
    pos += 2;
    if (size - pos < instructionLength) return kTruncated;
    pos += instructionLength;

    auto coordinateSize = [](uint8_t f, uint8_t shortBit, uint8_t sameBit) -> size_t {
        return (f & shortBit) ? 1 : (f & sameBit) ? 0 : 2;
    };
    size_t coordinateBytes = 0;
    bool asWritten = true;
    for (size_t i = 0; i < numPoints;) {
        if (pos >= size) return kTruncated;
        const uint8_t f = b[pos++];
        if (f & 0x80) asWritten = false;
        size_t run = 1;
        if (f & 0x08) {
            if (pos >= size) return kTruncated;
            const uint8_t count = b[pos++];
            if (count == 0 || i + 1 + count > numPoints) asWritten = false;
            run += count;
        }
        run = std::min(run, numPoints - i);
        coordinateBytes += run * (coordinateSize(f, 0x02, 0x10) + coordinateSize(f, 0x04, 0x20));
        i += run;
    }
    if (size - pos < coordinateBytes) return kTruncated;
    s.numPoints = int32_t(numPoints);
    s.numberOfContours = uint16_t(contours);
    s.instructionLength = instructionLength;
    std::copy(box, box + 4, s.box);
    s.length = uint32_t(pos + coordinateBytes);
    s.flagsAsWritten = asWritten;
    return {};
}

// Checks d both ways; d is its own allocation, so that a read past its end
// is caught under the sanitizers. Returns false (after a failed
// expectation) when they disagree.
bool CheckAgrees(const Bytes& d, const std::string& name) {
    SimpleGlyphSummary expected;
    const std::string reason = ReferenceCheck(d.data(), d.size(), expected);
    SimpleGlyphSummary got;
    const Result<void> check = CheckSimpleGlyph(ByteView(d), got);
    EXPECT_EQ(check.ok() ? std::string() : check.error(), reason) << name;
    if (!check.ok() || !reason.empty()) return !check.ok() && check.error() == reason;
    EXPECT_EQ(got.numPoints, expected.numPoints) << name;
    EXPECT_EQ(got.numberOfContours, expected.numberOfContours) << name;
    EXPECT_EQ(got.instructionLength, expected.instructionLength) << name;
    EXPECT_EQ(got.length, expected.length) << name;
    EXPECT_EQ(got.flagsAsWritten, expected.flagsAsWritten) << name;
    for (int k = 0; k < 4; ++k) EXPECT_EQ(got.box[k], expected.box[k]) << name << " box " << k;
    return got.numPoints == expected.numPoints && got.numberOfContours == expected.numberOfContours &&
           got.instructionLength == expected.instructionLength && got.length == expected.length &&
           got.flagsAsWritten == expected.flagsAsWritten && std::equal(got.box, got.box + 4, expected.box);
}

// A font file and the spans of its simple glyph descriptions.
struct FontGlyphs {
    Bytes image;
    std::vector<ByteView> glyphs;
};

// Empty when the font is not installed.
FontGlyphs SimpleGlyphs(const std::string& path) {
    FontGlyphs font;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return font;
    font.image.resize(size_t(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(font.image.data()), std::streamsize(font.image.size()));
    const ByteView file(font.image);
    ByteView glyf, loca, head, maxp;
    for (uint16_t t = 0; t < file.U16(4); ++t) {
        const size_t entry = 12 + 16 * size_t(t);
        const std::string tag(reinterpret_cast<const char*>(file.Sub(entry, 4).data()), 4);
        const ByteView table = file.Sub(file.U32(entry + 8), file.U32(entry + 12));
        if (tag == "glyf") glyf = table;
        if (tag == "loca") loca = table;
        if (tag == "head") head = table;
        if (tag == "maxp") maxp = table;
    }
    if (glyf.empty() || loca.empty() || head.empty() || maxp.empty()) return font;
    const bool longOffsets = head.S16(50) == 1;
    auto offset = [&](size_t g) -> size_t { return longOffsets ? loca.U32(4 * g) : 2 * size_t(loca.U16(2 * g)); };
    for (size_t g = 0; g < maxp.U16(4); ++g) {
        const size_t start = offset(g);
        const size_t end = offset(g + 1);
        if (end <= start || end > glyf.size() || glyf.S16(start) < 0) continue;
        font.glyphs.push_back(glyf.Sub(start, end - start));
    }
    return font;
}

// A copy of the first n bytes of d in its own allocation.
Bytes Copy(ByteView d, size_t n) { return Bytes(d.data(), d.data() + n); }

class SimpleGlyphCheckOnFont : public ::testing::TestWithParam<const char*> {};

TEST_P(SimpleGlyphCheckOnFont, AgreesOnEveryGlyphAndItsTruncations) {
    const FontGlyphs font = SimpleGlyphs(GetParam());
    const std::vector<ByteView>& glyphs = font.glyphs;
    if (glyphs.empty()) GTEST_SKIP() << GetParam() << " is not installed";
    for (size_t g = 0; g < glyphs.size(); ++g)
        ASSERT_TRUE(CheckAgrees(Copy(glyphs[g], glyphs[g].size()), "glyph " + std::to_string(g)));
    // Every shorter span of a few glyphs (the flags then end early or in
    // the middle of a run).
    for (size_t g = 0; g < glyphs.size(); g += glyphs.size() / 5 + 1) {
        for (size_t n = 0; n < glyphs[g].size(); ++n) {
            ASSERT_TRUE(CheckAgrees(Copy(glyphs[g], n), "glyph " + std::to_string(g) + " cut to " + std::to_string(n)));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, SimpleGlyphCheckOnFont,
                         ::testing::Values("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                           "/usr/share/fonts/truetype/freefont/FreeSerif.ttf",
                                           "/usr/share/fonts/truetype/hanazono/HanaMinA.ttf",
                                           "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"));

// A description with random flags: many repeat runs, counts of 0, counts
// that have the repeat bit themselves, runs past the last point, the bits
// the writer never sets, and as many coordinate bytes as the flags need
// give or take a few.
Bytes RandomDescription(std::mt19937& random) {
    auto below = [&random](uint32_t n) { return uint32_t(random() % n); };
    Bytes d;
    auto put16 = [&d](uint32_t v) {
        d.push_back(uint8_t(v >> 8));
        d.push_back(uint8_t(v));
    };
    const uint32_t contours = 1 + below(3);
    put16(contours);
    for (int k = 0; k < 4; ++k) put16(random());
    const uint32_t numPoints = 1 + below(below(8) == 0 ? 2000 : 300);
    for (uint32_t c = 1; c <= contours; ++c) put16(numPoints * c / contours - 1);
    const uint32_t instructions = below(4) == 0 ? below(20) : 0;
    put16(instructions);
    for (uint32_t k = 0; k < instructions; ++k) d.push_back(uint8_t(random()));
    const uint32_t repeatChance = 1 + below(8);  // one flag in this many repeats
    size_t coordinateBytes = 0;
    for (uint32_t i = 0; i < numPoints;) {
        uint8_t f = uint8_t(random() & 0x37);
        if (below(30) == 0) f |= uint8_t(random() & 0xC0);
        uint32_t run = 1;
        if (below(repeatChance) == 0) {
            f |= 0x08;
            // Counts with the repeat bit of their own, 0, small, the
            // largest, or anything.
            const uint8_t pick[] = {uint8_t(0x08 | (random() & 0xF7)), 0, uint8_t(1 + below(4)), 255,
                                    uint8_t(random())};
            const uint8_t count = pick[below(5)];
            d.push_back(f);
            d.push_back(count);
            run += count;
        } else {
            d.push_back(f);
        }
        run = std::min(run, numPoints - i);
        coordinateBytes += run * (((f & 0x02) ? 1 : (f & 0x10) ? 0 : 2) + ((f & 0x04) ? 1 : (f & 0x20) ? 0 : 2));
        i += run;
    }
    const size_t give = below(4) == 0 ? below(40) : 0;
    const size_t coordinates =
        below(4) == 0 && coordinateBytes >= give ? coordinateBytes - give : coordinateBytes + give;
    for (size_t k = 0; k < coordinates; ++k) d.push_back(uint8_t(random()));
    return d;
}

TEST(SimpleGlyphCheck, AgreesOnGeneratedDescriptions) {
    std::mt19937 random(20261215);
    for (int n = 0; n < 4000; ++n) {
        const Bytes d = RandomDescription(random);
        ASSERT_TRUE(CheckAgrees(d, "description " + std::to_string(n)));
        // Flags of random bytes where the walk expects them.
        Bytes scrambled = d;
        const size_t ends = 10 + 2 * size_t(d[0] << 8 | d[1]);
        const size_t flagsStart = ends + 2 + size_t(d[ends] << 8 | d[ends + 1]);
        for (size_t k = flagsStart; k < scrambled.size(); ++k)
            if (random() % 3 == 0) scrambled[k] = uint8_t(random());
        ASSERT_TRUE(CheckAgrees(scrambled, "scrambled description " + std::to_string(n)));
        if (n % 200 != 0) continue;
        for (size_t cut = 0; cut < d.size(); ++cut)
            ASSERT_TRUE(CheckAgrees(Bytes(d.begin(), d.begin() + cut),
                                    "description " + std::to_string(n) + " cut to " + std::to_string(cut)));
    }
}

TEST(SimpleGlyphCheck, AgreesOnRunsOfRepeatBits) {
    // Flag and count bytes that all carry the repeat bit, so that which is
    // which follows from the first byte alone, at every offset from the
    // start of the flags and with a run past the last point at the end.
    for (uint8_t count : {uint8_t(0x08), uint8_t(0x09), uint8_t(0xF8), uint8_t(0)})
        for (size_t before = 0; before < 20; ++before)
            for (size_t numPoints : {size_t(30), size_t(31), size_t(200)}) {
                Bytes d = {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, uint8_t((numPoints - 1) >> 8), uint8_t(numPoints - 1), 0, 0};
                for (size_t k = 0; k < before; ++k) d.push_back(0x01);
                for (size_t k = 0; k < 40; ++k) {
                    d.push_back(0x3F);
                    d.push_back(count);
                }
                d.resize(d.size() + 2 * numPoints, 0x3F);
                ASSERT_TRUE(CheckAgrees(d, "count " + std::to_string(count) + " after " + std::to_string(before) +
                                               " flags, " + std::to_string(numPoints) + " points"));
            }
}

}  // namespace

}  // namespace zel
