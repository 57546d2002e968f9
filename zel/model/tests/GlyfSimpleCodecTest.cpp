#include "zel/model/SimpleGlyphData.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

using common::ByteView;

namespace zel {

namespace {

using Bytes = std::vector<uint8_t>;

SimpleGlyphData OneContour(const std::vector<GlyphPoint>& points) {
    SimpleGlyphData g;
    g.points = points;
    if (!points.empty()) g.endPts = {static_cast<uint16_t>(points.size() - 1)};
    return g;
}

// Offset of the flags in a description without instructions.
size_t FlagsOffset(const SimpleGlyphData& g) { return 10 + 2 * g.endPts.size() + 2; }

Bytes Build(const SimpleGlyphData& g) {
    Bytes out;
    const Result<size_t> built = BuildSimpleGlyph(g, out);
    EXPECT_TRUE(built.ok() && *built > 0) << built.error();
    return out;
}

TEST(SimpleGlyphWriter, GroupsEqualFlagsIntoRuns) {
    // Points on the curve with both deltas +1 all share flag 0x37; an
    // off-curve point with both deltas +1 has flag 0x36.
    struct Case {
        const char* name;
        std::vector<bool> onCurve;
        Bytes flags;
    };
    auto same = [](size_t n) { return std::vector<bool>(n, true); };
    const std::vector<Case> cases = {
        {"single point", {true}, {0x37}},
        {"A B", {true, false}, {0x37, 0x36}},
        {"A A B", {true, true, false}, {0x3F, 1, 0x36}},
        {"256 points fill one run", same(256), {0x3F, 255}},
        {"257 points start a new flag", same(257), {0x3F, 255, 0x37}},
        {"300 points", same(300), {0x3F, 255, 0x3F, 43}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<GlyphPoint> points;
        for (size_t i = 0; i < c.onCurve.size(); ++i)
            points.push_back({uint8_t(c.onCurve[i] ? 1 : 0), double(i + 1), double(i + 1)});
        const SimpleGlyphData g = OneContour(points);
        const Bytes out = Build(g);
        const size_t f = FlagsOffset(g);
        ASSERT_GE(out.size(), f + c.flags.size() + 2 * points.size());
        EXPECT_EQ(Bytes(out.begin() + f, out.begin() + f + c.flags.size()), c.flags);
        EXPECT_EQ(out.size(), f + c.flags.size() + 2 * points.size());  // one x and one y byte each

        SimpleGlyphData back;
        ASSERT_TRUE(ParseSimpleGlyph(back, ByteView(out)).ok());
        ASSERT_EQ(back.numPoints(), int32_t(points.size()));
        for (size_t i = 0; i < points.size(); ++i) {
            EXPECT_EQ(back.points[i].onCurve, points[i].onCurve) << i;
            EXPECT_EQ(back.points[i].x, points[i].x) << i;
            EXPECT_EQ(back.points[i].y, points[i].y) << i;
        }
    }
}

TEST(SimpleGlyphWriter, ChoosesByteOrWordDeltas) {
    struct Case {
        double x;       // the second point's x; the first is at 0
        uint8_t xBits;  // flag bits 0x02 | 0x10 of the second point
        Bytes xBytes;   // x data of the second point
    };
    for (const Case& c : {Case{255, 0x12, {255}}, Case{-255, 0x02, {255}}, Case{1, 0x12, {1}}, Case{-1, 0x02, {1}},
                          Case{256, 0x00, {0x01, 0x00}}, Case{-256, 0x00, {0xFF, 0x00}}, Case{0, 0x10, {}},
                          Case{32767, 0x00, {0x7F, 0xFF}}, Case{-32768, 0x00, {0x80, 0x00}}}) {
        SCOPED_TRACE(c.x);
        // The second point is off the curve so that the two flags differ.
        const SimpleGlyphData g = OneContour({{1, 0, 0}, {0, c.x, 0}});
        const Bytes out = Build(g);
        const size_t f = FlagsOffset(g);
        // First point: on the curve, both deltas 0.
        EXPECT_EQ(out[f], 0x31);
        EXPECT_EQ(out[f + 1] & 0x12, c.xBits);
        EXPECT_EQ(Bytes(out.begin() + f + 2, out.begin() + f + 2 + c.xBytes.size()), c.xBytes);
        EXPECT_EQ(out.size(), f + 2 + c.xBytes.size());  // y deltas are 0: no y bytes

        SimpleGlyphData back;
        ASSERT_TRUE(ParseSimpleGlyph(back, ByteView(out)).ok());
        EXPECT_EQ(back.points[1].x, c.x);
    }
}

TEST(SimpleGlyphWriter, RoundsHalfToEven) {
    struct Case {
        double in;
        double out;
    };
    for (const Case c : {Case{0.5, 0}, Case{1.5, 2}, Case{2.5, 2}, Case{-0.5, 0}, Case{-1.5, -2}, Case{-2.5, -2},
                         Case{2.4999, 2}, Case{2.5001, 3}}) {
        SCOPED_TRACE(c.in);
        SimpleGlyphData g = OneContour({{1, c.in, c.in}});
        g.xMin = g.yMin = g.xMax = g.yMax = c.in;
        SimpleGlyphData back;
        ASSERT_TRUE(ParseSimpleGlyph(back, ByteView(Build(g))).ok());
        EXPECT_EQ(back.points[0].x, c.out);
        EXPECT_EQ(back.points[0].y, c.out);
        EXPECT_EQ(back.xMin, c.out);
        EXPECT_EQ(back.yMax, c.out);
    }
}

TEST(SimpleGlyphWriter, DeltasAreTakenBetweenRoundedValues) {
    // 0.5 -> 0 and 1.5 -> 2: the delta is 2, not 1.
    const SimpleGlyphData g = OneContour({{1, 0.5, 0}, {1, 1.5, 0}});
    SimpleGlyphData back;
    ASSERT_TRUE(ParseSimpleGlyph(back, ByteView(Build(g))).ok());
    EXPECT_EQ(back.points[0].x, 0);
    EXPECT_EQ(back.points[1].x, 2);
}

TEST(SimpleGlyphWriter, RefusesWhatDoesNotFitInsteadOfWrapping) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        SimpleGlyphData glyph;
        const char* error;
    };
    SimpleGlyphData badBox = OneContour({{1, 0, 0}});
    badBox.xMax = 40000;
    SimpleGlyphData nanBox = OneContour({{1, 0, 0}});
    nanBox.yMin = nan;
    SimpleGlyphData badEnds = OneContour({{1, 0, 0}, {1, 1, 1}});
    badEnds.endPts = {0};  // last end must be numPoints - 1
    SimpleGlyphData falling = OneContour({{1, 0, 0}, {1, 1, 1}, {1, 2, 2}});
    falling.endPts = {1, 1, 2};
    SimpleGlyphData pointsWithoutContours;
    pointsWithoutContours.points = {{1, 0, 0}};
    const std::vector<Case> cases = {
        {"x rounds past 32767", OneContour({{1, 32767.5, 0}}), "a coordinate does not fit in 16 bits"},
        {"y below -32768", OneContour({{1, 0, -32769}}), "a coordinate does not fit in 16 bits"},
        {"not a number", OneContour({{1, nan, 0}}), "a coordinate does not fit in 16 bits"},
        {"step of 40000", OneContour({{1, -20000, 0}, {1, 20000, 0}}),
         "the distance between two points does not fit in 16 bits"},
        {"box", badBox, "its bounding box does not fit in 16 bits"},
        {"box not a number", nanBox, "its bounding box does not fit in 16 bits"},
        {"ends do not match points", badEnds, "its contour ends do not match its points"},
        {"ends do not ascend", falling, "its contour ends do not ascend"},
        {"points without contours", pointsWithoutContours, "its contour ends do not match its points"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes out = {1, 2, 3};
        const Result<size_t> built = BuildSimpleGlyph(c.glyph, out);
        EXPECT_FALSE(built.ok());
        EXPECT_TRUE(out.empty());
        EXPECT_EQ(built.error(), c.error);
    }
    // The extremes themselves are fine (-32768.5 rounds to the even -32768).
    EXPECT_GT(Build(OneContour({{1, 32767.4, -32768.5}})).size(), 0u);
}

TEST(SimpleGlyphCodec, GlyphWithoutContoursIsTwelveBytes) {
    const Bytes out = Build(SimpleGlyphData{});
    EXPECT_EQ(out, Bytes(12, 0));
    SimpleGlyphData back;
    back.points = {{1, 5, 5}};
    ASSERT_TRUE(ParseSimpleGlyph(back, ByteView(out)).ok());
    EXPECT_EQ(back.numberOfContours(), 0);
    EXPECT_EQ(back.numPoints(), 0);
}

TEST(SimpleGlyphCodec, InstructionsAreReadPastAndDropped) {
    // One contour of one point at (3, -4), three instruction bytes.
    const Bytes d = {0, 1, 0, 3, 0xFF, 0xFC, 0, 3, 0xFF, 0xFC, 0, 0, 0, 3, 0xB0, 0x01, 0x2F, 0x01 | 0x02 | 0x10 | 0x04,
                     3, 4};
    SimpleGlyphData g;
    ASSERT_TRUE(ParseSimpleGlyph(g, ByteView(d)).ok());
    EXPECT_EQ(g.instructionLength(), 0);
    ASSERT_EQ(g.numPoints(), 1);
    EXPECT_EQ(g.points[0].x, 3);
    EXPECT_EQ(g.points[0].y, -4);
    EXPECT_EQ(g.xMin, 3);
    EXPECT_EQ(g.yMax, -4);
    EXPECT_EQ(Build(g).size(), d.size() - 3);
}

TEST(SimpleGlyphCodec, WritesInstructionsTheCallerSet) {
    SimpleGlyphData g = OneContour({{1, 0, 0}});
    g.instructions = {0xB0, 0x01};
    const Bytes out = Build(g);
    EXPECT_EQ(out[12], 0);
    EXPECT_EQ(out[13], 2);
    EXPECT_EQ(out[14], 0xB0);
}

TEST(SimpleGlyphReader, RepeatRunningPastTheLastPointEndsThere) {
    // Two points, flag 0x37 repeated 200 more times: only two points are filled
    // and the x data start right after the count byte.
    const Bytes d = {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0x3F, 200, 5, 6, 7, 8};
    SimpleGlyphData g;
    ASSERT_TRUE(ParseSimpleGlyph(g, ByteView(d)).ok());
    ASSERT_EQ(g.numPoints(), 2);
    EXPECT_EQ(g.points[1].x, 11);
    EXPECT_EQ(g.points[1].y, 15);
}

TEST(SimpleGlyphReader, RefusesDamagedDescriptions) {
    // A valid two-contour glyph: every shorter prefix is refused.
    const SimpleGlyphData good = OneContour({{1, 0, 0}, {0, 300, -300}, {1, 10, 10}, {1, -5, 7}});
    SimpleGlyphData twoContours = good;
    twoContours.endPts = {1, 3};
    const Bytes d = Build(twoContours);
    // The check that stands in for a parse at load, and the copy that
    // stands in for parse-then-build at save, refuse with the same reason.
    auto expectSameRefusal = [](ByteView description, const std::string& error, const std::string& name) {
        SimpleGlyphSummary summary;
        const Result<void> check = CheckSimpleGlyph(description, summary);
        EXPECT_FALSE(check.ok()) << name;
        EXPECT_EQ(check.error(), error) << name;
        Bytes out = {7};
        const Result<size_t> copy = CopySimpleGlyph(description, out);
        EXPECT_FALSE(copy.ok()) << name;
        EXPECT_EQ(copy.error(), error) << name;
        EXPECT_EQ(out, Bytes{7}) << name;
    };
    for (size_t n = 0; n < d.size(); ++n) {
        SimpleGlyphData g;
        const Result<void> parsed = ParseSimpleGlyph(g, ByteView(d.data(), n));
        EXPECT_FALSE(parsed.ok()) << n;
        EXPECT_EQ(g.numPoints(), 0) << n;
        EXPECT_FALSE(parsed.error().empty());
        expectSameRefusal(ByteView(d.data(), n), parsed.error(), std::to_string(n));
    }
    struct Case {
        const char* name;
        Bytes data;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"negative contour count", {0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}, "its contour count is negative"},
        {"ends that fall", {0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 1, 0, 0}, "its contour ends do not ascend"},
        {"ends that repeat", {0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 3, 0, 0}, "its contour ends do not ascend"},
        {"instructions past the span",
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF},
         "its description ends before its outline data"},
        {"65536 points in 20 bytes",
         {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0x3F, 255, 0x3F, 255, 0, 0},
         "its description ends before its outline data"},
    };
    for (const Case& c : cases) {
        SimpleGlyphData g;
        const Result<void> parsed = ParseSimpleGlyph(g, ByteView(c.data));
        EXPECT_FALSE(parsed.ok()) << c.name;
        EXPECT_EQ(parsed.error(), c.error) << c.name;
        expectSameRefusal(ByteView(c.data), c.error, c.name);
    }
}

// A description copied for a save reads back as exactly the glyph read
// from it, as reading and writing it would give: its bytes kept, except the
// instructions and flag bytes the writer would not write, which are
// cleaned. Its summary from the check at load copies it the same way.
TEST(SimpleGlyphCopier, ReadsBackAsTheGlyphItCopies) {
    auto description = [](std::initializer_list<uint8_t> bytes) { return Bytes(bytes); };
    const Bytes twoContours = [] {
        SimpleGlyphData g = OneContour({{1, 0, 0}, {0, 300, -300}, {1, 10, 10}, {1, -5, 7}, {0, -5, 7}});
        g.endPts = {1, 4};
        g.xMin = -5;
        g.yMin = -300;
        g.xMax = 300;
        g.yMax = 10;
        return Build(g);
    }();
    // Header of a one-point glyph: one contour ending at point 0, box 1 2 3
    // 4, no instructions.
    auto withOnePoint = [](Bytes rest) {
        Bytes d = {0, 1, 0, 1, 0, 2, 0, 3, 0, 4, 0, 0, 0, 0};
        d.insert(d.end(), rest.begin(), rest.end());
        return d;
    };
    // Header of a two-point glyph: one contour ending at point 1, no box,
    // no instructions.
    auto withTwoPoints = [](Bytes rest) {
        Bytes d = {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0};
        d.insert(d.end(), rest.begin(), rest.end());
        return d;
    };
    struct Case {
        const char* name;
        Bytes data;
        Bytes copy;              // what the copy holds
        bool sameAsBuilt;        // the writer would write the same bytes
        const char* buildError;  // when the writer refuses the glyph
    };
    const std::vector<Case> cases = {
        {"as the writer writes it", twoContours, twoContours, true, nullptr},
        {"no contours", description({0, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 0}),
         description({0, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 0}), true, nullptr},
        // Three instruction bytes go; the overlap bit and the word delta
        // (where the writer takes a byte) stay; the bytes past the
        // coordinates' end go.
        {"instructions, overlap bit, a wide delta and bytes past the end",
         description({0, 1, 0, 1, 0, 2, 0, 3, 0, 4, 0, 0, 0, 3, 9, 9, 9, 0x41, 0, 5, 0xFF, 0xF9, 0xEE, 0xEE}),
         withOnePoint({0x41, 0, 5, 0xFF, 0xF9}), false, nullptr},
        // The overlap bit of the first point says the contours may overlap:
        // kept by the copy and written again from the parsed glyph.
        {"overlap bit on the first point", withTwoPoints({0x77, 0x37, 5, 6, 7, 8}),
         withTwoPoints({0x77, 0x37, 5, 6, 7, 8}), true, nullptr},
        // Elsewhere it is kept as it stands, but the writer sets it on the
        // first point only.
        {"overlap bit on a later point", withTwoPoints({0x37, 0x77, 5, 6, 7, 8}),
         withTwoPoints({0x37, 0x77, 5, 6, 7, 8}), false, nullptr},
        {"bit 0x80", withOnePoint({0xB7, 5, 7}), withOnePoint({0x37, 5, 7}), true, nullptr},
        {"repeat count of 0", withOnePoint({0x3F, 0, 5, 7}), withOnePoint({0x37, 5, 7}), true, nullptr},
        {"repeat on the last point", withTwoPoints({0x36, 0x3F, 0, 5, 6, 7, 8}),
         withTwoPoints({0x36, 0x37, 5, 6, 7, 8}), true, nullptr},
        // Repeat counts running past the last point end there.
        {"run past the last point", withTwoPoints({0x3F, 200, 5, 6, 7, 8}), withTwoPoints({0x3F, 1, 5, 6, 7, 8}), true,
         nullptr},
        // Points not grouped into runs stay so.
        {"runs not grouped", withTwoPoints({0x37, 0x37, 5, 6, 7, 8}), withTwoPoints({0x37, 0x37, 5, 6, 7, 8}), false,
         nullptr},
        // Two points, x unchanged, y words 30000 then +5536, which wraps to
        // -30000: kept as read, though the step down does not fit a 16-bit
        // delta once written again.
        {"wrapping coordinates", withTwoPoints({0x19, 1, 0x75, 0x30, 0x15, 0xA0}),
         withTwoPoints({0x19, 1, 0x75, 0x30, 0x15, 0xA0}), false,
         "the distance between two points does not fit in 16 bits"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimpleGlyphData parsed;
        const Result<void> read = ParseSimpleGlyph(parsed, ByteView(c.data));
        ASSERT_TRUE(read.ok()) << read.error();
        SimpleGlyphSummary summary;
        ASSERT_TRUE(CheckSimpleGlyph(ByteView(c.data), summary).ok());
        EXPECT_EQ(summary.numPoints, parsed.numPoints());
        EXPECT_EQ(summary.numberOfContours, parsed.numberOfContours());
        const double box[4] = {parsed.xMin, parsed.yMin, parsed.xMax, parsed.yMax};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(summary.box[i], box[i]) << "box " << i;

        Bytes copied = {1, 2, 3};  // appended to
        const Result<size_t> copy = CopySimpleGlyph(ByteView(c.data), copied);
        ASSERT_TRUE(copy.ok()) << copy.error();
        ASSERT_EQ(*copy, c.copy.size());
        EXPECT_EQ(Bytes(copied.begin() + 3, copied.end()), c.copy);
        Bytes fromSummary;
        const Result<size_t> copyFromSummary = CopySimpleGlyph(ByteView(c.data), summary, fromSummary);
        ASSERT_TRUE(copyFromSummary.ok()) << copyFromSummary.error();
        ASSERT_EQ(*copyFromSummary, c.copy.size());
        EXPECT_EQ(fromSummary, c.copy);

        // The copy reads as the glyph, and a copy of it is itself.
        SimpleGlyphData back;
        const Result<void> readBack = ParseSimpleGlyph(back, ByteView(c.copy));
        ASSERT_TRUE(readBack.ok()) << readBack.error();
        EXPECT_EQ(back.endPts, parsed.endPts);
        ASSERT_EQ(back.numPoints(), parsed.numPoints());
        for (size_t i = 0; i < back.points.size(); ++i) {
            EXPECT_EQ(back.points[i].onCurve, parsed.points[i].onCurve) << "point " << i;
            EXPECT_EQ(back.points[i].x, parsed.points[i].x) << "point " << i;
            EXPECT_EQ(back.points[i].y, parsed.points[i].y) << "point " << i;
        }
        EXPECT_EQ((std::array{back.xMin, back.yMin, back.xMax, back.yMax}),
                  (std::array{parsed.xMin, parsed.yMin, parsed.xMax, parsed.yMax}));
        SimpleGlyphSummary copySummary;
        ASSERT_TRUE(CheckSimpleGlyph(ByteView(c.copy), copySummary).ok());
        EXPECT_TRUE(copySummary.flagsAsWritten);
        EXPECT_EQ(copySummary.length, c.copy.size());
        Bytes again;
        EXPECT_TRUE(CopySimpleGlyph(ByteView(c.copy), again).ok());
        EXPECT_EQ(again, c.copy);

        Bytes built;
        const Result<size_t> build = BuildSimpleGlyph(parsed, built);
        if (c.buildError) {
            EXPECT_FALSE(build.ok());
            EXPECT_EQ(build.error(), c.buildError);
        } else {
            ASSERT_TRUE(build.ok() && *build > 0) << build.error();
            EXPECT_EQ(built == c.copy, c.sameAsBuilt);
        }
    }
}

// A glyph of 65536 points reads, but neither the writer nor the copier
// writes it: no count of the font can hold it.
TEST(SimpleGlyphCopier, RefusesMorePointsThanAGlyphCanHold) {
    Bytes d = {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0};
    for (int i = 0; i < 256; ++i) d.insert(d.end(), {0x39, 255});
    SimpleGlyphData parsed;
    ASSERT_TRUE(ParseSimpleGlyph(parsed, ByteView(d)).ok());
    SimpleGlyphSummary summary;
    ASSERT_TRUE(CheckSimpleGlyph(ByteView(d), summary).ok());
    const std::string reason = "it has more points than a glyph can hold";
    Bytes out = {7};
    EXPECT_EQ(BuildSimpleGlyph(parsed, out).error(), reason);
    out = {7};
    EXPECT_EQ(CopySimpleGlyph(ByteView(d), out).error(), reason);
    EXPECT_EQ(CopySimpleGlyph(ByteView(d), summary, out).error(), reason);
    EXPECT_EQ(out, Bytes{7});
}

}  // namespace

}  // namespace zel
