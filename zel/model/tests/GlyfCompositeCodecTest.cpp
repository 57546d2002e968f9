/*
 * Checks that composite glyph descriptions survive a build and parse and come out in the expected
 * bytes. The builder must pick byte or word arguments and the smallest scale form, and must write
 * the right continuation and kept flag bits. The parser must drop unknown flag bits and
 * instructions, and must refuse truncated or non-composite data without leaving components behind.
 * Helpers make offset or anchor components and wrap building and parsing in test expectations.
 */
#include "common/bytes/ByteIO.h"
#include "zel/model/CompositeGlyphData.h"

#include <gtest/gtest.h>

#include <vector>

using common::ByteView;

namespace zel {

namespace {

using Bytes = std::vector<uint8_t>;
using namespace component_flags;

GlyphComponent Offset(uint16_t glyph, int16_t dx, int16_t dy) {
    GlyphComponent c;
    c.glyphIndex = GlyphId(glyph);
    c.argsAreXY = true;
    c.dx = dx;
    c.dy = dy;
    return c;
}

GlyphComponent Anchored(uint16_t glyph, int16_t p1, int16_t p2) {
    GlyphComponent c;
    c.glyphIndex = GlyphId(glyph);
    c.point1 = p1;
    c.point2 = p2;
    return c;
}

Bytes Build(const CompositeGlyphData& g) {
    Bytes out;
    const Result<size_t> built = BuildCompositeGlyph(g, out);
    EXPECT_TRUE(built.ok()) << built.error();
    return out;
}

CompositeGlyphData Parse(const Bytes& d) {
    CompositeGlyphData g;
    const Result<void> parsed = ParseCompositeGlyph(g, ByteView(d));
    EXPECT_TRUE(parsed.ok()) << parsed.error();
    return g;
}

// The header is 10 bytes (contour count, then four bounding box values), so the first component's
// flags start at byte 10.
uint16_t FirstFlags(const Bytes& d) { return ByteView(d).U16(10); }

TEST(CompositeGlyphWriter, ChoosesByteOrWordArguments) {
    struct Case {
        const char* name;
        GlyphComponent component;
        bool words;
    };
    // Offsets fit a byte for -128..127 and anchor points fit one for 0..255; 200, -129, 300 and -1
    // each force words.
    const std::vector<Case> cases = {
        {"offsets 100, -5", Offset(7, 100, -5), false}, {"offsets at the byte limits", Offset(7, -128, 127), false},
        {"offset 200", Offset(7, 200, 0), true},        {"offset -129", Offset(7, 0, -129), true},
        {"anchors 3, 200", Anchored(7, 3, 200), false}, {"anchors 3, 300", Anchored(7, 3, 300), true},
        {"anchors 0, 255", Anchored(7, 0, 255), false}, {"anchor -1", Anchored(7, -1, 0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CompositeGlyphData g;
        g.components = {c.component};
        const Bytes out = Build(g);
        EXPECT_EQ(bool(FirstFlags(out) & kArgsAreWords), c.words);
        // Header, then flags and glyph index (4 bytes), then two arguments of 1 or 2 bytes each.
        EXPECT_EQ(out.size(), 10u + 4u + (c.words ? 4u : 2u));
        const GlyphComponent back = Parse(out).components.at(0);
        EXPECT_EQ(back.glyphIndex, GlyphId(7));
        EXPECT_EQ(back.argsAreXY, c.component.argsAreXY);
        EXPECT_EQ(back.dx, c.component.dx);
        EXPECT_EQ(back.dy, c.component.dy);
        EXPECT_EQ(back.point1, c.component.point1);
        EXPECT_EQ(back.point2, c.component.point2);
    }
}

TEST(CompositeGlyphWriter, ChoosesTheScaleForm) {
    struct Case {
        const char* name;
        double xScale, yScale, scale01, scale10;
        bool twoByTwo;
        uint16_t flag;
        Bytes values;
    };
    // Values are big-endian F2Dot14, so 1.0 is 0x4000, 0.5 is 0x2000, 0.25 is 0x1000, -0.5 is
    // 0xE000 and -1.0 is 0xC000; a two-by-two is written as xScale, scale01, scale10, yScale.
    const std::vector<Case> cases = {
        {"no scale", 1.0, 1.0, 0.0, 0.0, false, 0, {}},
        {"uniform", 0.5, 0.5, 0.0, 0.0, false, kHaveScale, {0x20, 0x00}},
        {"x and y", 0.5, 1.0, 0.0, 0.0, false, kHaveXYScale, {0x20, 0x00, 0x40, 0x00}},
        {"two by two", 0.5, -1.0, 0.25, -0.5, true, kHaveTwoByTwo, {0x20, 0x00, 0x10, 0x00, 0xE0, 0x00, 0xC0, 0x00}},
        {"two by two of ones",
         1.0,
         1.0,
         0.0,
         0.0,
         true,
         kHaveTwoByTwo,
         {0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GlyphComponent comp = Offset(1, 0, 0);
        comp.xScale = c.xScale;
        comp.yScale = c.yScale;
        comp.scale01 = c.scale01;
        comp.scale10 = c.scale10;
        comp.twoByTwo = c.twoByTwo;
        CompositeGlyphData g;
        g.components = {comp};
        const Bytes out = Build(g);
        EXPECT_EQ(FirstFlags(out) & (kHaveScale | kHaveXYScale | kHaveTwoByTwo), c.flag);
        // Byte 16 follows the header, flags, glyph index and two byte-sized zero offsets, so only
        // scale values remain.
        EXPECT_EQ(Bytes(out.begin() + 16, out.end()), c.values);
        const GlyphComponent back = Parse(out).components.at(0);
        EXPECT_EQ(back.xScale, c.xScale);
        EXPECT_EQ(back.yScale, c.yScale);
        EXPECT_EQ(back.twoByTwo, c.twoByTwo);
        if (c.twoByTwo) {
            EXPECT_EQ(back.scale01, c.scale01);
            EXPECT_EQ(back.scale10, c.scale10);
        }
    }
}

TEST(CompositeGlyphCodec, FlagsOfSeveralComponentsAndKeptBits) {
    CompositeGlyphData g;
    // The expected bytes show half values rounded upward: -2.5 to -2 (0xFFFE) and 3.5 to 4.
    g.xMin = -2.5;  // rounds to -2
    g.yMin = 3.5;   // rounds to 4
    g.components = {Offset(1, 0, 0), Offset(2, 0, 0), Offset(3, 0, 0)};
    g.components[0].roundXYToGrid = true;
    g.components[1].flag0x10 = true;
    g.components[1].useMyMetrics = true;
    g.components[2].otherFlags = 0x0400 | 0x1000;
    const Bytes out = Build(g);
    EXPECT_EQ(out[2], 0xFF);
    EXPECT_EQ(out[3], 0xFE);
    EXPECT_EQ(out[5], 4);
    const uint16_t f1 = FirstFlags(out);
    // Each component with zero byte offsets takes 6 bytes, so the flags sit at 10, 16 and 22; only
    // the last component lacks kMoreComponents.
    const uint16_t f2 = ByteView(out).U16(16);
    const uint16_t f3 = ByteView(out).U16(22);
    EXPECT_EQ(f1, kArgsAreXY | kRoundXYToGrid | kMoreComponents);
    EXPECT_EQ(f2, kArgsAreXY | kFlag0x10 | kMoreComponents | kUseMyMetrics);
    EXPECT_EQ(f3, kArgsAreXY | 0x0400 | 0x1000);

    const CompositeGlyphData back = Parse(out);
    ASSERT_EQ(back.components.size(), 3u);
    EXPECT_EQ(back.xMin, -2);
    EXPECT_TRUE(back.components[0].roundXYToGrid);
    EXPECT_TRUE(back.components[1].flag0x10);
    EXPECT_TRUE(back.components[1].useMyMetrics);
    EXPECT_EQ(back.components[2].otherFlags, 0x0400 | 0x1000);
}

// 0xE802 parses into argsAreXY and otherFlags 0x0800; the three high bits are gone, so building
// gives 0x0802.
TEST(CompositeGlyphReader, KeepsOnlyTheKnownFlagBits) {
    // One component: flags 0x0802 plus unknown bits 0x2000, 0x4000, 0x8000,
    // glyph 5, offsets 1, 2.
    const Bytes d = {0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0xE8, 0x02, 0, 5, 1, 2};
    const CompositeGlyphData g = Parse(d);
    EXPECT_EQ(g.components.at(0).otherFlags, 0x0800);
    const Bytes out = Build(g);
    EXPECT_EQ(FirstFlags(out), 0x0802);
}

// The data gives glyph 5 with word arguments 1 and 2, then an instruction length of 2 and two
// instruction bytes; the build leaves out the flag, the length and the bytes, giving 10 + 2 + 2 +
// 4 bytes.
TEST(CompositeGlyphCodec, InstructionsAreReadPastAndDropped) {
    const Bytes d = {0xFF, 0xFF, 0,    0,   0, 0, 0, 0, 0,
                     0,    0x01, 0x03, 0,   5, 0, 1, 0, 2,  // flags 0x0103: words, xy, instructions
                     0,    2,    0xB0, 0x00};
    const CompositeGlyphData g = Parse(d);
    EXPECT_EQ(g.instructionLength(), 0);
    EXPECT_EQ(g.components.at(0).dx, 1);
    const Bytes out = Build(g);
    EXPECT_EQ(FirstFlags(out) & kHaveInstructions, 0);
    EXPECT_EQ(out.size(), 16u);
}

TEST(CompositeGlyphReader, RefusesDamagedDescriptions) {
    CompositeGlyphData g;
    g.components = {Offset(1, 300, 0), Anchored(2, 1, 2), Offset(3, 0, 0)};
    g.components[1].twoByTwo = true;
    g.components[2].xScale = 0.5;
    const Bytes d = Build(g);
    // Every strict prefix of a valid three-component description must fail, with a message and no
    // partial components.
    for (size_t n = 0; n < d.size(); ++n) {
        CompositeGlyphData back;
        const Result<void> parsed = ParseCompositeGlyph(back, ByteView(d.data(), n));
        EXPECT_FALSE(parsed.ok()) << n;
        EXPECT_TRUE(back.components.empty()) << n;
        EXPECT_FALSE(parsed.error().empty()) << n;
    }
    // Instructions announced on the last component but cut short.
    const Bytes cut = {0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x02, 0, 5, 1, 2, 0, 9, 0};
    CompositeGlyphData back;
    EXPECT_FALSE(ParseCompositeGlyph(back, ByteView(cut)).ok());
    // Not a composite at all.
    EXPECT_FALSE(ParseCompositeGlyph(back, ByteView(Bytes{0, 1, 0, 0, 0, 0, 0, 0, 0, 0})).ok());
}

// out starts non-empty to show that a refused build also clears the output.
TEST(CompositeGlyphWriter, RefusesWhatCannotBeWritten) {
    Bytes out = {1};
    const Result<size_t> empty = BuildCompositeGlyph(CompositeGlyphData{}, out);
    EXPECT_FALSE(empty.ok());
    EXPECT_EQ(empty.error(), "it has no components");
    EXPECT_TRUE(out.empty());

    CompositeGlyphData g;
    g.components = {Offset(1, 0, 0)};
    // 32768 is one past the largest signed 16-bit value.
    g.yMax = 32768;
    const Result<size_t> outside = BuildCompositeGlyph(g, out);
    EXPECT_FALSE(outside.ok());
    EXPECT_EQ(outside.error(), "its bounding box does not fit in 16 bits");
}

}  // namespace

}  // namespace zel
