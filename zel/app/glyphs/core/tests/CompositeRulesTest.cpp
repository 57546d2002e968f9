/*
 * Checks the rules behind the composite glyph editor as free functions, without any window. It
 * covers how a component's two-by-two transform turns into a shown rotation and scale, and how
 * up-down text becomes a clamped position. It also covers which component stays current after an
 * add or a delete, and when a chosen glyph is refused because the edited glyph would end up
 * containing itself. Each test runs a table of cases and compares every result.
 */
#include "zel/app/glyphs/core/CompositeRules.h"
#include "zel/model/GlyfTable.h"
#include "zel/model/PostTable.h"

#include <gtest/gtest.h>

namespace zel {

namespace {

// Sets the diagonal to 0.5 by default, so a case changes only the off-diagonal pair.
GlyphComponent TwoByTwo(double s01, double s10, double xs = 0.5, double ys = 0.5) {
    GlyphComponent c;
    c.twoByTwo = true;
    c.scale01 = s01;
    c.scale10 = s10;
    c.xScale = xs;
    c.yScale = ys;
    return c;
}

// The table shows that when exactly one off-diagonal slot holds 1, a quarter turn is picked and
// scale is turned off. A 1 in scale01 gives Quarter270, and a 1 in scale10 gives Quarter90. Both
// slots at 1 show no rotation, and neither at 1 gives nullopt.
TEST(CompositeRules, RotationShownForAComponent) {
    GlyphComponent plain;
    plain.xScale = 1.5;
    plain.scale01 = 0.3;  // not used without two-by-two
    const struct {
        GlyphComponent c;
        std::optional<ComponentRotation> rotation;
        bool scaleEnabled;
    } cases[] = {
        {plain, ComponentRotation::None, true},
        {TwoByTwo(1, -1), ComponentRotation::Quarter270, false},
        {TwoByTwo(1, 0.5), ComponentRotation::Quarter270, false},
        {TwoByTwo(1, 1), ComponentRotation::None, true},
        {TwoByTwo(-1, 1), ComponentRotation::Quarter90, false},
        {TwoByTwo(0.25, 1), ComponentRotation::Quarter90, false},
        {TwoByTwo(0.5, 0.5), std::nullopt, true},  // leaves the buttons as they are
    };
    for (const auto& c : cases) {
        const ComponentShown shown = ShowComponent(c.c);
        // Streams the pair so that a failure names the case that failed.
        EXPECT_EQ(shown.rotation, c.rotation) << c.c.scale01 << "," << c.c.scale10;
        EXPECT_EQ(shown.scaleEnabled, c.scaleEnabled) << c.c.scale01 << "," << c.c.scale10;
    }
    // The position is the scale times 1000, so 1.5 becomes 1500.
    EXPECT_EQ(ShowComponent(plain).xScale1000, 1500);
    GlyphComponent big;
    big.xScale = 2.5;
    big.yScale = -3.0;
    // A scale of 2.5 would be position 2500 and -3.0 would be -3000, so they are held at the range
    // ends.
    EXPECT_EQ(ShowComponent(big).xScale1000, kScaleMax) << "held within the up-down's range";
    EXPECT_EQ(ShowComponent(big).yScale1000, kScaleMin);
}

TEST(CompositeRules, RotationButtonsWriteTheComponent) {
    GlyphComponent c;
    c.xScale = 0.7;
    // The component has no two-by-two yet, so None changes nothing and returns false.
    EXPECT_FALSE(ApplyRotation(c, ComponentRotation::None)) << "nothing to undo";
    EXPECT_EQ(c.xScale, 0.7);

    // Quarter90 writes a pure rotation: a zero diagonal with -1 and 1 off it. ShowComponent reads
    // it back as Quarter90, so the two functions round-trip.
    ASSERT_TRUE(ApplyRotation(c, ComponentRotation::Quarter90));
    EXPECT_TRUE(c.twoByTwo);
    EXPECT_EQ(c.scale01, -1.0);
    EXPECT_EQ(c.scale10, 1.0);
    EXPECT_EQ(c.xScale, 0.0);
    EXPECT_EQ(c.yScale, 0.0);
    EXPECT_EQ(ShowComponent(c).rotation, ComponentRotation::Quarter90);

    ASSERT_TRUE(ApplyRotation(c, ComponentRotation::Quarter270));
    EXPECT_EQ(c.scale01, 1.0);
    EXPECT_EQ(c.scale10, -1.0);
    EXPECT_EQ(ShowComponent(c).rotation, ComponentRotation::Quarter270);

    // None clears the flag and sets all four values to 1.0, so the xScale of 0.7 from before is
    // not restored.
    ASSERT_TRUE(ApplyRotation(c, ComponentRotation::None));
    EXPECT_FALSE(c.twoByTwo);
    for (double v : {c.scale01, c.scale10, c.xScale, c.yScale}) EXPECT_EQ(v, 1.0);
}

// As the table shows, spaces and a leading plus are accepted. Out-of-range numbers are clamped,
// even ones too big for 64 bits. Empty text, a lone sign, letters or a thousands comma give
// nullopt.
TEST(CompositeRules, EditsBecomeUpDownPositions) {
    const struct {
        const char* text;
        int32_t min, max;
        std::optional<int32_t> position;
    } cases[] = {
        {"1500", kScaleMin, kScaleMax, 1500},
        {"2500", kScaleMin, kScaleMax, 1999},  // held within range
        {"-2500", kScaleMin, kScaleMax, -2000},
        {" 40 ", kOffsetMin, kOffsetMax, 40},
        {"+7", kOffsetMin, kOffsetMax, 7},
        {"99999999999999999999", kOffsetMin, kOffsetMax, kOffsetMax},
        {"-99999999999999999999", kOffsetMin, kOffsetMax, kOffsetMin},
        {"12a", kOffsetMin, kOffsetMax, std::nullopt},
        {"", kOffsetMin, kOffsetMax, std::nullopt},
        {"-", kOffsetMin, kOffsetMax, std::nullopt},
        {"1,000", kOffsetMin, kOffsetMax, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseSpinBoxText(c.text, c.min, c.max), c.position) << c.text;
    // A position is divided by 1000 to give the scale: 1999 gives 1.999.
    EXPECT_DOUBLE_EQ(ScaleFromPosition(1500), 1.5);
    EXPECT_DOUBLE_EQ(ScaleFromPosition(1999), 1.999);
    EXPECT_DOUBLE_EQ(ScaleFromPosition(-2000), -2.0);
}

// After deleting the second of three, the first becomes current. An add moves to the new
// component, and from nothing that is component 1. With no components the label drops the "n of"
// part.
TEST(CompositeRules, CurrentComponentAndLabel) {
    EXPECT_EQ(CurrentAfterDelete(2), 1);  // of three: the first stays current
    EXPECT_EQ(CurrentAfterDelete(1), 1);  // the new first one
    EXPECT_EQ(CurrentAfterAdd(4), 4);
    EXPECT_EQ(CurrentAfterAdd(0), 1);
    EXPECT_EQ(ComponentCountLabel(2, 3), "2 of 3 glyphs");
    EXPECT_EQ(ComponentCountLabel(0, 0), "0 glyphs");
}

// The glyph number is the ID plus one and must not be above the given count. ID 4 is glyph 5, so
// it is drawn with a count of 5 but not with 4.
TEST(CompositeRules, ComponentGlyphBeyondTheFontDrawsNothing) {
    GlyphComponent c;
    c.glyphIndex = GlyphId(4);
    EXPECT_EQ(ComponentGlyphNumber(c, 5), GlyphNumber(5));
    EXPECT_EQ(ComponentGlyphNumber(c, 4), std::nullopt);
    c.glyphIndex = GlyphId(65535);
    // ID 65535 would be glyph 65536, which does not fit 16 bits.
    EXPECT_EQ(ComponentGlyphNumber(c, 65535), std::nullopt) << "no wrap to glyph 0";
}

// The table mixes kinds: edited is a GlyphNumber and chosen is a GlyphId. So edited 2 is ID 1, and
// picking ID 1 is picking the glyph itself. The chain runs from the chosen ID down to the edited
// one.
TEST(CompositeRules, CyclesAreRefusedWithTheirChain) {
    GlyfTable list;
    // IDs 0..4: 0 simple; 1, 2, 3, 4 composite. 2 uses 1; 3 uses 2.
    list.InsertGlyph(GlyphNumber(1), GlyphKind::Simple);
    // Numbers 2 to 5 are IDs 1 to 4.
    for (uint16_t g = 2; g <= 5; ++g) list.InsertGlyph(GlyphNumber(g), GlyphKind::Composite);
    list.AddComponent(GlyphNumber(3), GlyphId(1));
    list.AddComponent(GlyphNumber(4), GlyphId(2));
    const struct {
        uint16_t edited, chosen;
        std::optional<std::string> refusal;
    } cases[] = {
        {2, 1, "You can't use the source glyph"},
        {2, 0, std::nullopt},
        {2, 4, std::nullopt},  // an unrelated composite
        {2, 2, "Glyph 2 can't be added: it is built from this glyph (2 -> 1), so the glyph would contain itself."},
        {2, 3, "Glyph 3 can't be added: it is built from this glyph (3 -> 2 -> 1), so the glyph would contain itself."},
        {3, 2, "You can't use the source glyph"},
        {4, 0, std::nullopt},  // a glyph already used elsewhere may be used again
    };
    for (const auto& c : cases)
        EXPECT_EQ(RefuseComponent(list, GlyphNumber(c.edited), GlyphId(c.chosen)), c.refusal)
            << c.edited << " + " << c.chosen;
    // With the font's names, each glyph of the chain is named as messages
    // name glyphs; a glyph without a name keeps its ID alone.
    PostTable names;
    names.version = PostTable::Version2;
    // ID 3 has an empty name of its own, so the chain shows it as "3" alone. IDs 2 and 1 get their
    // names in brackets.
    names.entries = {{0, ""}, {36, ""}, {PostTable::FirstOwnIndex, "A.ring"}, {PostTable::FirstOwnIndex + 1, ""}};
    EXPECT_EQ(RefuseComponent(list, GlyphNumber(2), GlyphId(3), &names),
              "Glyph 3 can't be added: it is built from this glyph (3 -> 2 (A.ring) -> 1 (A)), so the glyph would "
              "contain itself.");
}

}  // namespace

}  // namespace zel
