// Every glyph of real fonts survives a save and reload unchanged, and the
// counts and bounds agree with what the fonts' own 'maxp' and 'head' say.
#include "zel/model/GlyfTable.h"
#include "zel/model/OutlineRasterizer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using common::ByteView;

namespace zel {

namespace {

using Bytes = std::vector<uint8_t>;

// Holds the whole font file together with views of the four tables the tests read; each view stays
// empty unless the directory lists its tag.
struct FontFile {
    Bytes image;
    ByteView glyf, loca, head, maxp;
};

// Walks the sfnt table directory: the table count is at offset 4, and 16-byte records start at
// byte 12, each with the tag first, the table offset at +8 and the length at +12. Returns false
// when the file cannot be opened or any of 'glyf', 'loca', 'head' or 'maxp' is missing, which
// makes the tests skip.
bool ReadFont(const std::string& path, FontFile& font) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    font.image.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const ByteView file(font.image);
    const uint16_t numTables = file.U16(4);
    for (uint16_t i = 0; i < numTables; ++i) {
        const size_t entry = 12 + 16 * size_t(i);
        const std::string tag(reinterpret_cast<const char*>(file.Sub(entry, 4).data()), 4);
        const ByteView table = file.Sub(file.U32(entry + 8), file.U32(entry + 12));
        if (tag == "glyf")
            font.glyf = table;
        else if (tag == "loca")
            font.loca = table;
        else if (tag == "head")
            font.head = table;
        else if (tag == "maxp")
            font.maxp = table;
    }
    return !font.glyf.empty() && !font.loca.empty() && !font.head.empty() && !font.maxp.empty();
}

// ASSERT failures end only this helper, not the calling test; the caller reports them through the
// failure count. The composite branch checks only xMin and yMax of the box.
void ExpectSameGlyphs(const GlyfTable& a, const GlyfTable& b) {
    ASSERT_EQ(a.GetCount(), b.GetCount());
    for (GlyphNumber g : a.Glyphs()) {
        // Each failure message names the glyph being compared.
        SCOPED_TRACE(g);
        ASSERT_EQ(a.GetGlyphKind(g), b.GetGlyphKind(g));
        if (const SimpleGlyphData* sa = a.GetSimpleGlyph(g)) {
            const SimpleGlyphData* sb = b.GetSimpleGlyph(g);
            ASSERT_EQ(sa->endPts, sb->endPts);
            ASSERT_EQ(sa->numPoints(), sb->numPoints());
            for (size_t i = 0; i < sa->points.size(); ++i) {
                ASSERT_EQ(sa->points[i].onCurve, sb->points[i].onCurve) << "point " << i;
                ASSERT_EQ(sa->points[i].x, sb->points[i].x) << "point " << i;
                ASSERT_EQ(sa->points[i].y, sb->points[i].y) << "point " << i;
            }
            EXPECT_EQ(sa->xMin, sb->xMin);
            EXPECT_EQ(sa->yMin, sb->yMin);
            EXPECT_EQ(sa->xMax, sb->xMax);
            EXPECT_EQ(sa->yMax, sb->yMax);
        }
        if (const CompositeGlyphData* ca = a.GetCompositeGlyph(g)) {
            const CompositeGlyphData* cb = b.GetCompositeGlyph(g);
            ASSERT_EQ(ca->components.size(), cb->components.size());
            EXPECT_EQ(ca->xMin, cb->xMin);
            EXPECT_EQ(ca->yMax, cb->yMax);
            for (size_t i = 0; i < ca->components.size(); ++i) {
                const GlyphComponent& x = ca->components[i];
                const GlyphComponent& y = cb->components[i];
                SCOPED_TRACE("component " + std::to_string(i));
                EXPECT_EQ(x.glyphIndex, y.glyphIndex);
                EXPECT_EQ(x.dx, y.dx);
                EXPECT_EQ(x.dy, y.dy);
                EXPECT_EQ(x.point1, y.point1);
                EXPECT_EQ(x.point2, y.point2);
                EXPECT_EQ(x.xScale, y.xScale);
                EXPECT_EQ(x.yScale, y.yScale);
                EXPECT_EQ(x.twoByTwo, y.twoByTwo);
                // The two cross scales are compared only for a two-by-two transform.
                if (x.twoByTwo) {
                    EXPECT_EQ(x.scale01, y.scale01);
                    EXPECT_EQ(x.scale10, y.scale10);
                }
                EXPECT_EQ(x.argsAreXY, y.argsAreXY);
                EXPECT_EQ(x.roundXYToGrid, y.roundXYToGrid);
                EXPECT_EQ(x.flag0x10, y.flag0x10);
                EXPECT_EQ(x.useMyMetrics, y.useMyMetrics);
                EXPECT_EQ(x.otherFlags, y.otherFlags);
            }
        }
    }
}

class RealFontRoundTrip : public ::testing::TestWithParam<const char*> {};

TEST_P(RealFontRoundTrip, EveryGlyphSurvivesSaveAndReload) {
    FontFile font;
    // A missing font skips the test instead of failing it, so machines without these fonts still
    // pass.
    if (!ReadFont(GetParam(), font)) GTEST_SKIP() << GetParam() << " is not installed";
    // The 'maxp' glyph count is at offset 4 and the 'head' loca format is at offset 50, as the
    // OpenType layout gives them.
    const uint16_t numGlyphs = font.maxp.U16(4);
    const int16_t format = font.head.S16(50);

    GlyfTable original;
    TableNotes notes;
    ASSERT_TRUE(original.LoadFromTables(font.glyf, font.loca, numGlyphs, format, &notes));
    // The streamed message is only built when the expectation fails, so front() runs only when the
    // list is not empty.
    EXPECT_TRUE(notes.items.empty()) << notes.items.front();
    ASSERT_EQ(original.GetCount(), numGlyphs);

    // The fonts' own 'maxp' and 'head' values are an outside check of the reader.
    OutlineCounts simple, composite;
    original.GetMaxSimpleCounts(simple);
    original.GetMaxCompositeCounts(composite);
    // The 'maxp' fields at offsets 6, 8, 10 and 12 are the largest point and contour counts for
    // simple glyphs and then for composite glyphs.
    EXPECT_EQ(simple.points, font.maxp.U16(6));
    EXPECT_EQ(simple.contours, font.maxp.U16(8));
    EXPECT_EQ(composite.points, font.maxp.U16(10));
    EXPECT_EQ(composite.contours, font.maxp.U16(12));
    Rect bounds;
    original.GetFontBounds(bounds);
    // The 'head' box is xMin, yMin, xMax and yMax at offsets 36 to 42; here yMin is compared with
    // the rect's top.
    EXPECT_EQ(bounds.left, font.head.S16(36));
    EXPECT_EQ(bounds.top, font.head.S16(38));
    EXPECT_EQ(bounds.right, font.head.S16(40));
    EXPECT_EQ(bounds.bottom, font.head.S16(42));

    Bytes glyf, loca;
    // SaveToTables may rewrite the format, so it gets a copy and the loaded value is kept for the
    // reload.
    int16_t savedFormat = format;
    const Result<uint32_t> saved = original.SaveToTables(glyf, loca, savedFormat);
    ASSERT_TRUE(saved.ok()) << saved.error();
    const uint32_t length = *saved;
    // Saves use format 1, long offsets of 4 bytes with one more entry than glyphs; for 100 glyphs
    // loca is 404 bytes.
    EXPECT_EQ(savedFormat, 1);
    EXPECT_EQ(loca.size(), 4u * (numGlyphs + 1u));

    GlyfTable reloaded;
    TableNotes reloadNotes;
    ASSERT_TRUE(reloaded.LoadFromTables(ByteView(glyf), ByteView(loca), numGlyphs, savedFormat, &reloadNotes));
    EXPECT_TRUE(reloadNotes.items.empty());
    ExpectSameGlyphs(original, reloaded);

    // A second save of the reloaded list gives the same bytes.
    Bytes glyf2, loca2;
    // Saving the reloaded list must give the same total length and identical bytes, so a
    // save-load-save cycle is stable.
    ASSERT_EQ(*reloaded.SaveToTables(glyf2, loca2, savedFormat), length);
    EXPECT_TRUE(glyf == glyf2);
    EXPECT_TRUE(loca == loca2);
}

// Loading, drawing and saving keep every simple glyph in its loaded form;
// a glyph expanded for reading is still saved as a copy of it, and a glyph
// expanded for a change is encoded again, with the same outline.
TEST_P(RealFontRoundTrip, GlyphsStayInTheirLoadedFormUntilChanged) {
    FontFile font;
    if (!ReadFont(GetParam(), font)) GTEST_SKIP() << GetParam() << " is not installed";
    const uint16_t numGlyphs = font.maxp.U16(4);
    const int16_t format = font.head.S16(50);
    GlyfTable list;
    ASSERT_TRUE(list.LoadFromTables(font.glyf, font.loca, numGlyphs, format));

    for (GlyphNumber g : list.Glyphs()) {
        GlyphRasterizer coordinates;
        // A small zoom keeps the rasterizer's work light; the drawing only needs to pass through
        // each glyph's outline.
        coordinates.zoomX = coordinates.zoomY = 0.05;
        list.AddGlyphToCoordinates(g, coordinates, GlyphComponent{});
    }
    Bytes lazyGlyf, lazyLoca;
    int16_t savedFormat = format;
    ASSERT_TRUE(list.SaveToTables(lazyGlyf, lazyLoca, savedFormat).ok());
    // Drawing every glyph and saving must leave no simple glyph expanded.
    EXPECT_EQ(list.ExpandedSimpleGlyphs(), 0u);

    // Odd glyphs expanded for reading, even ones for a change.
    size_t simple = 0;
    for (GlyphNumber g : list.Glyphs()) {
        if (list.GetGlyphKind(g) != GlyphKind::Simple) continue;
        ++simple;
        // Odd numbers take the read-only pointer; even numbers take the mutable arrays and touch
        // them, which marks the glyph as changed.
        if (g.Value() % 2) {
            ASSERT_NE(list.GetSimpleGlyph(g), nullptr);
        } else {
            GlyphArrays& arrays = list.GetGlyphArrays(g);
            arrays.points.shrink_to_fit();
        }
    }
    // Every simple glyph is now expanded, whichever way it was reached.
    EXPECT_EQ(list.ExpandedSimpleGlyphs(), simple);
    Bytes expandedGlyf, expandedLoca;
    ASSERT_TRUE(list.SaveToTables(expandedGlyf, expandedLoca, savedFormat).ok());
    GlyfTable lazy, expanded;
    ASSERT_TRUE(lazy.LoadFromTables(ByteView(lazyGlyf), ByteView(lazyLoca), numGlyphs, savedFormat));
    ASSERT_TRUE(expanded.LoadFromTables(ByteView(expandedGlyf), ByteView(expandedLoca), numGlyphs, savedFormat));
    ExpectSameGlyphs(lazy, expanded);
    // Returns the bytes between 32-bit loca entries g-1 and g, the format 1 offsets that every
    // save here writes.
    auto span = [](const Bytes& glyf, const Bytes& loca, uint16_t g) {
        const ByteView l(loca);
        return Bytes(glyf.begin() + l.U32(4 * (g - 1u)), glyf.begin() + l.U32(4 * g));
    };
    for (uint16_t g = 1; g <= numGlyphs; g += 2)
        ASSERT_EQ(span(lazyGlyf, lazyLoca, g), span(expandedGlyf, expandedLoca, g)) << "glyph " << g;
}

INSTANTIATE_TEST_SUITE_P(Fonts, RealFontRoundTrip,
                         ::testing::Values("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                           "/usr/share/fonts/truetype/freefont/FreeSerif.ttf"),
                         [](const ::testing::TestParamInfo<const char*>& paramInfo) {
                             // Test names come from the parameter's position, so the two names
                             // must follow the order of the paths above.
                             return paramInfo.index == 0 ? std::string("DejaVuSans") : std::string("FreeSerif");
                         });

}  // namespace

}  // namespace zel
