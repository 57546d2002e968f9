/*
 * Unit tests for GlyfTable, the glyph list read from and written to a font's 'glyf' and 'loca'
 * tables, and for the selection and record helpers beside it. Small helpers build glyph
 * descriptions with BuildSimpleGlyph and BuildCompositeGlyph, pack them into a 'glyf' image with a
 * matching 'loca' in either offset format, and load that through LoadFromTables. The tests cover
 * how damaged or unreadable input is noted or refused, when a save copies a loaded description and
 * when it encodes one, and how a save refuses a list it cannot write. They also cover counts and
 * bounds derived through components, component editing and paths, and the revision that follows
 * component references. GlyphNumber is one-based throughout: glyph number g is glyph ID g - 1, so
 * messages name an ID one lower than the number edited.
 */
#include "zel/model/GlyfTable.h"
#include "zel/model/GlyphSelection.h"
#include "zel/model/GlyphSelectionBlock.h"
#include "zel/model/PostTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cstring>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

using common::ByteDataError;
using common::ByteView;
using common::ByteWriter;

namespace zel {

namespace {

using Bytes = std::vector<uint8_t>;

// Builds `contours` identical contours of four points each, the third off-curve. Because endPts is
// cumulative, two contours end at 3 and 7.
SimpleGlyphData Square(double size, int contours = 1) {
    SimpleGlyphData g;
    for (int c = 0; c < contours; ++c) {
        g.points.push_back({1, 0, 0});
        g.points.push_back({1, size, 0});
        g.points.push_back({0, size, size});
        g.points.push_back({1, 0, size});
        g.endPts.push_back(static_cast<uint16_t>(g.points.size() - 1));
    }
    g.xMax = g.yMax = size;
    return g;
}

// One contour of n on-curve points whose x runs from 0 to n - 1 and whose y cycles through 0 to 6.
SimpleGlyphData Points(int n) {
    SimpleGlyphData g;
    for (int i = 0; i < n; ++i) g.points.push_back({1, double(i), double(i % 7)});
    g.endPts = {static_cast<uint16_t>(n - 1)};
    return g;
}

// A failed build fails the current test through EXPECT_TRUE rather than stopping it.
Bytes SimpleDesc(const SimpleGlyphData& g) {
    Bytes out;
    EXPECT_TRUE(BuildSimpleGlyph(g, out).ok());
    return out;
}

// Every component gets x/y offsets (argsAreXY) and otherwise default fields. IDs may repeat or
// name any glyph, which the damage and cycle tests rely on.
Bytes CompositeDesc(std::vector<uint16_t> ids) {
    CompositeGlyphData g;
    for (uint16_t id : ids) {
        GlyphComponent c;
        c.glyphIndex = GlyphId(id);
        c.argsAreXY = true;
        g.components.push_back(c);
    }
    Bytes out;
    EXPECT_TRUE(BuildCompositeGlyph(g, out).ok());
    return out;
}

// Format 0 is the short loca, which stores offsets halved in 16 bits; format 1 is the long one,
// which stores them in 32 bits.
struct Tables {
    Bytes glyf;
    Bytes loca;
    int16_t format = 1;
};

// The short format divides each offset by two, so offsets given to it must be even and at most
// 0x1FFFE to come back unchanged; the huge-offset case uses exactly that limit.
Tables WithLoca(Bytes glyf, const std::vector<uint32_t>& offsets, int16_t format) {
    Tables t{std::move(glyf), {}, format};
    ByteWriter w(t.loca);
    for (uint32_t o : offsets) {
        if (format == 0)
            w.U16(static_cast<uint16_t>(o / 2));
        else
            w.U32(o);
    }
    return t;
}

// Glyph descriptions placed one after another (each on an even offset).
Tables Pack(const std::vector<Bytes>& descriptions, int16_t format = 1) {
    // Each start is recorded before its description is appended, and the offset pushed after the
    // loop closes the last glyph, so n descriptions give n + 1 offsets. An empty description gives
    // two equal offsets, which is an empty glyph.
    Bytes glyf;
    std::vector<uint32_t> offsets;
    for (const Bytes& d : descriptions) {
        offsets.push_back(static_cast<uint32_t>(glyf.size()));
        glyf.insert(glyf.end(), d.begin(), d.end());
        // Padding to an even length keeps every offset intact under the short format's halving.
        if (glyf.size() % 2) glyf.push_back(0);
    }
    offsets.push_back(static_cast<uint32_t>(glyf.size()));
    return WithLoca(std::move(glyf), offsets, format);
}

// With numGlyphs left at -1, the count comes from the loca size: for example, 20 bytes of long
// loca are 5 entries and so 4 glyphs. A non-negative value overrides this, so a test can ask for
// more glyphs than loca holds, or for none.
Result<void> Load(GlyfTable& list, const Tables& t, TableNotes* notes = nullptr, int numGlyphs = -1) {
    const size_t n = numGlyphs >= 0 ? size_t(numGlyphs) : t.loca.size() / (t.format == 0 ? 2 : 4) - 1;
    return list.LoadFromTables(ByteView(t.glyf), ByteView(t.loca), static_cast<uint16_t>(n), t.format, notes);
}

// Lists the kind of each glyph in order, so a whole list can be compared against a vector of S, C
// and E.
std::vector<GlyphKind> Kinds(const GlyfTable& list) {
    std::vector<GlyphKind> kinds;
    for (GlyphNumber g : list.Glyphs()) kinds.push_back(list.GetGlyphKind(g));
    return kinds;
}

// Reads a long-format entry; the saves in these tests come back in format 1, which this relies on.
uint32_t LocaAt(const Bytes& loca, size_t i) { return ByteView(loca).U32(4 * i); }

// Short names that keep the expected kind vectors on one line.
constexpr GlyphKind S = GlyphKind::Simple;
constexpr GlyphKind C = GlyphKind::Composite;
constexpr GlyphKind E = GlyphKind::Empty;

// ---------------------------------------------------------------------------
// Loading

TEST(GlyphListLoad, LocaSpansInBothFormats) {
    // Every assertion runs once per loca format, so the halved short offsets and the direct long
    // ones must yield the same glyphs.
    for (int16_t format : {int16_t(0), int16_t(1)}) {
        SCOPED_TRACE(format);
        // Glyph 2 has two equal offsets, glyph 4 (the last) ends at the final offset.
        const Tables t = Pack({SimpleDesc(Square(100)), {}, CompositeDesc({0}), {}}, format);
        GlyfTable list;
        TableNotes notes;
        ASSERT_TRUE(Load(list, t, &notes));
        EXPECT_EQ(Kinds(list), (std::vector<GlyphKind>{S, E, C, E}));
        EXPECT_TRUE(notes.items.empty());
        // Glyph number 1 is the square at ID 0, with four points and the box Square gave it.
        EXPECT_EQ(list.GetSimpleGlyph(GlyphNumber(1))->numPoints(), 4);
        EXPECT_EQ(list.GetSimpleGlyph(GlyphNumber(1))->xMax, 100);
    }
}

TEST(GlyphListLoad, DamagedGlyphsBecomeEmptyWithANote) {
    const Bytes square = SimpleDesc(Square(100));
    const Bytes composite = CompositeDesc({0});
    Bytes truncated = square;
    // Three bytes short, so the counts in the header promise more point data than remains.
    truncated.resize(square.size() - 3);
    Bytes risingNot = SimpleDesc(Square(50, 2));
    risingNot[10] = 0;  // first contour ends at 7, second at 7
    risingNot[11] = 7;
    Bytes minusTwo = square;
    // The first two bytes are the contour count; set this way, it reads as -2, as the message test
    // further down confirms.
    minusTwo[1] = 0xFE;
    minusTwo[0] = 0xFF;
    Bytes cutComposite = CompositeDesc({0, 0});
    // Cutting two bytes off the end truncates the second component's record.
    cutComposite.resize(cutComposite.size() - 2);

    struct Case {
        const char* name;
        Tables tables;
        std::vector<GlyphKind> kinds;
        std::vector<int> noted;  // glyph IDs named in notes
    };
    Bytes squareEven = square;
    // The short-format case needs an even end for the square, because its loca halves offsets.
    if (squareEven.size() % 2) squareEven.push_back(0);
    const uint32_t sq = uint32_t(square.size());
    const uint32_t sqEven = uint32_t(squareEven.size());
    // Past the end: ID 1 spans sq to sq + 100, beyond the image, and is noted, while ID 2 spans sq
    // + 100 to sq + 100, a plain empty glyph with no note. Huge offset: 0x1FFFE is stored as
    // 0xFFFF and read back as 0x1FFFE, far past the image. Cycle: IDs 1, 2 and 3 name each other
    // in a ring, and each is emptied and noted in order, while ID 4 stays composite although it
    // names the emptied ID 1.
    const std::vector<Case> cases = {
        {"offset past the end of glyf", WithLoca(square, {0, sq, sq + 100, sq + 100}, 1), {S, E, E}, {1}},
        {"offsets that decrease", WithLoca(square, {0, sq, 2, sq}, 1), {S, E, S}, {1}},
        {"huge offset in the short format", WithLoca(squareEven, {0, sqEven, 0x1FFFE}, 0), {S, E}, {1}},
        {"description shorter than its counts", Pack({square, truncated, square}), {S, E, S}, {1}},
        {"description shorter than a header", Pack({square, Bytes{0, 1, 0, 0}, square}), {S, E, S}, {1}},
        {"contour ends that do not ascend", Pack({square, risingNot, square}), {S, E, S}, {1}},
        {"contour count below -1", Pack({square, minusTwo, square}), {S, E, S}, {1}},
        {"composite that runs out of data", Pack({square, cutComposite, square}), {S, E, S}, {1}},
        {"component past the glyph count", Pack({square, CompositeDesc({0, 3}), square}), {S, E, S}, {1}},
        {"component naming its own glyph", Pack({square, CompositeDesc({0, 1}), composite}), {S, E, C}, {1}},
        {"components forming a cycle",
         Pack({square, CompositeDesc({2}), CompositeDesc({3}), CompositeDesc({1}), CompositeDesc({1, 0})}),
         {S, E, E, E, C},
         {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GlyfTable list;
        TableNotes notes;
        // None of these cases fails the load. Only the damaged glyph is emptied, with a note
        // starting "Glyph <ID>: ".
        ASSERT_TRUE(Load(list, c.tables, &notes));
        EXPECT_EQ(Kinds(list), c.kinds);
        ASSERT_EQ(notes.items.size(), c.noted.size());
        for (size_t i = 0; i < c.noted.size(); ++i)
            EXPECT_EQ(notes.items[i].rfind("Glyph " + std::to_string(c.noted[i]) + ": ", 0), 0u) << notes.items[i];
        // What is left can be saved and loaded again.
        Bytes glyf, loca;
        // The save writes its own format back into this variable (the long one, as
        // WritesLongLocaAndEvenOffsets shows), and the reload below passes it on.
        int16_t format = 0;
        ASSERT_TRUE(list.SaveToTables(glyf, loca, format).ok());
        GlyfTable again;
        // Reloading with the list's own count must give the same kinds, so emptied glyphs stay
        // empty and the remaining ones are still readable.
        ASSERT_TRUE(again.LoadFromTables(ByteView(glyf), ByteView(loca), uint16_t(list.GetCount()), format));
        EXPECT_EQ(Kinds(again), c.kinds);
    }
}

TEST(GlyphListLoad, RefusesTablesItCannotRead) {
    const Tables good = Pack({SimpleDesc(Square(10)), SimpleDesc(Square(20))});
    Tables shortLoca = good;
    // One byte short, so loca no longer holds whole entries.
    shortLoca.loca.resize(shortLoca.loca.size() - 1);
    Tables format2 = good;
    format2.format = 2;
    Tables formatMinus = good;
    formatMinus.format = -1;
    struct Case {
        const char* name;
        Tables tables;
        int numGlyphs;
    };
    // Each case is a fault in the whole table: zero glyphs, a format other than 0 or 1, or a loca
    // too short. In the last case, 3 glyphs need 4 long entries (16 bytes), but the packed loca
    // holds 3 (12 bytes).
    for (const Case& c : {Case{"no glyphs", good, 0}, Case{"format 2", format2, 2}, Case{"format -1", formatMinus, 2},
                          Case{"loca too short", shortLoca, 2}, Case{"loca too short for numGlyphs", good, 3}}) {
        SCOPED_TRACE(c.name);
        GlyfTable list;
        list.InsertGlyph(GlyphNumber(1), GlyphKind::Simple);  // the list as it was must survive
        TableNotes notes;
        // numGlyphs is passed explicitly, so the zero-glyph and three-glyph cases bypass the count
        // derived from loca.
        const Result<void> loaded = Load(list, c.tables, &notes, c.numGlyphs);
        EXPECT_FALSE(loaded);
        EXPECT_EQ(list.GetCount(), 1);
        EXPECT_EQ(list.GetGlyphKind(GlyphNumber(1)), GlyphKind::Simple);
        ASSERT_EQ(notes.items.size(), 1u);
        EXPECT_EQ(notes.items[0].rfind("The 'glyf' table was not loaded: ", 0), 0u) << notes.items[0];
        EXPECT_EQ(loaded.error(), notes.items[0]);  // the reason, as noted
    }
}

// ---------------------------------------------------------------------------
// Saving

TEST(GlyphListSave, WritesLongLocaAndEvenOffsets) {
    SimpleGlyphData thirteen;  // no contours, one instruction byte: 13 bytes
    thirteen.instructions = {0xB0};
    // 10 header bytes, a 2-byte instruction length and one instruction make 13, an odd length that
    // forces padding. The tables are packed in format 0 to show that the save switches to format 1
    // whatever it is given.
    ASSERT_EQ(SimpleDesc(thirteen).size(), 13u);
    const Tables t = Pack({SimpleDesc(thirteen), {}, SimpleDesc(Square(10))}, 0);

    GlyfTable list;
    ASSERT_TRUE(Load(list, t));
    list.SetGlyphArrays(GlyphNumber(1), GlyphArrays{{}, {}, {0xB0}});  // instructions are dropped on load
    Bytes glyf, loca;
    int16_t format = 0;
    const Result<uint32_t> length = list.SaveToTables(glyf, loca, format);
    ASSERT_TRUE(length.ok()) << length.error();
    EXPECT_EQ(format, 1);
    // The returned length is the size of the saved 'glyf' image.
    EXPECT_EQ(*length, glyf.size());
    // Three glyphs need four long entries of four bytes each.
    ASSERT_EQ(loca.size(), 4u * 4u);
    EXPECT_EQ(LocaAt(loca, 0), 0u);
    EXPECT_EQ(LocaAt(loca, 1), 14u);  // 13 bytes and one zero byte
    EXPECT_EQ(glyf[13], 0);
    EXPECT_EQ(LocaAt(loca, 2), 14u);  // the empty glyph
    EXPECT_EQ(LocaAt(loca, 3), glyf.size());
    // The square starts at 14 and is also padded, its size rounded up to the next even number.
    EXPECT_EQ(glyf.size(), 14u + (SimpleDesc(Square(10)).size() + 1) / 2 * 2);
}

// The description of glyph number g in saved tables.
Bytes SavedGlyph(const Bytes& glyf, const Bytes& loca, uint16_t g) {
    // Loca entries g - 1 and g bound glyph number g, because numbers start at 1 and IDs at 0.
    return Bytes(glyf.begin() + LocaAt(loca, g - 1u), glyf.begin() + LocaAt(loca, g));
}

// A glyph stored otherwise than the writer stores it: instructions, the
// overlap bit, points not grouped into a run, a word where a byte would do,
// and bytes past its end. A save that did not touch it copies its bytes
// without the instructions (the overlap bit stays); once changed it is
// encoded.
TEST(GlyphListSave, UntouchedGlyphsAreCopiedChangedOnesEncoded) {
    const Bytes stored = {0,    1,    0,    0,    0, 0, 0, 5, 0, 5,  // one contour, box 0 0 5 5
                          0,    2,                                   // ends at point 2
                          0,    2,    0xB0, 0x01,                    // two instruction bytes
                          0x77, 0x37, 0x25,                          // overlap bit; no run; x of the third point a word
                          5,    0,    0,    0,                       // x: +5, +0 as a byte, +0 as a word
                          5,    0,    0,    0xEE};                   // y: +5, +0, +0 as bytes; a byte past the end
    // The copy differs from the stored bytes in three places: the instruction length becomes 0,
    // the two instruction bytes are gone and the trailing 0xEE is not carried over. Flags and
    // coordinates stay as stored.
    const Bytes copied = {0, 1, 0, 0, 0, 0, 0, 5, 0, 5, 0, 2, 0, 0, 0x77, 0x37, 0x25, 5, 0, 0, 0, 5, 0, 0};
    const Tables t = Pack({stored, SimpleDesc(Square(10))});
    GlyfTable list;
    ASSERT_TRUE(Load(list, t));
    SimpleGlyphData read;
    ASSERT_TRUE(ParseSimpleGlyph(read, ByteView(stored)).ok());
    Bytes encoded;
    ASSERT_TRUE(BuildSimpleGlyph(read, encoded).ok());
    // The encoder must write different bytes, or the checks below could not tell a copy from an
    // encoding.
    ASSERT_NE(encoded, copied);

    Bytes glyf, loca;
    int16_t format = 1;
    ASSERT_TRUE(list.SaveToTables(glyf, loca, format).ok());
    EXPECT_EQ(SavedGlyph(glyf, loca, 1), copied);
    Bytes square = SimpleDesc(Square(10));
    square.resize((square.size() + 1) / 2 * 2);  // padded to an even length
    EXPECT_EQ(SavedGlyph(glyf, loca, 2), square);
    // Read, drawn or counted, it is still copied.
    ASSERT_NE(list.GetSimpleGlyph(GlyphNumber(1)), nullptr);
    // GetSimpleGlyph and GetGlyphHeader only read, so they must leave the loaded form in place.
    GlyphHeader header;
    list.GetGlyphHeader(GlyphNumber(1), header);
    ASSERT_TRUE(list.SaveToTables(glyf, loca, format).ok());
    EXPECT_EQ(SavedGlyph(glyf, loca, 1), copied);
    // Taken for a change, it is encoded.
    list.GetGlyphArrays(GlyphNumber(1));
    ASSERT_TRUE(list.SaveToTables(glyf, loca, format).ok());
    Bytes expected = encoded;
    // Encoded descriptions are padded to an even length, so the expected bytes are padded too.
    if (expected.size() % 2) expected.push_back(0);
    EXPECT_EQ(SavedGlyph(glyf, loca, 1), expected);
}

// Every way of changing a glyph lets its loaded form go: the save holds
// what the list holds, not the glyph as it was loaded.
TEST(GlyphListSave, EveryChangeLetsTheLoadedFormGo) {
    // Three simple glyphs: a square, five points in one contour, and two squares. Each case
    // changes glyph number 2, or moves it by inserting before it.
    const Tables t = Pack({SimpleDesc(Square(10)), SimpleDesc(Points(5)), SimpleDesc(Square(20, 2))});
    struct Case {
        const char* name;
        std::function<void(GlyfTable&)> change;
    };
    const std::vector<Case> cases = {
        {"box set through the header",
         [](GlyfTable& l) {
             GlyphHeader h;
             l.GetGlyphHeader(GlyphNumber(2), h);
             h.xMax += 100;
             l.SetGlyphHeader(GlyphNumber(2), h);
         }},
        {"points changed in place", [](GlyfTable& l) { l.GetGlyphArrays(GlyphNumber(2)).points[1].x += 7; }},
        {"contour ends changed in place",
         [](GlyfTable& l) {
             GlyphArrays& a = l.GetGlyphArrays(GlyphNumber(2));
             // Splits the five points into contours 0 to 1 and 2 to 4, so the new ends still fit
             // the points.
             a.endPts = {1, 4};
         }},
        {"arrays handed back",
         [](GlyfTable& l) {
             GlyphArrays a =
                 static_cast<const GlyfTable&>(l).GetGlyphArrays(GlyphNumber(3));  // a copy of another glyph's
             l.SetGlyphArrays(GlyphNumber(2), std::move(a));
         }},
        {"made simple anew", [](GlyfTable& l) { l.MakeSimpleGlyph(GlyphNumber(2)); }},
        {"made composite",
         [](GlyfTable& l) {
             // Once the glyph is composite, naming glyph ID 0 gives the save a component to write.
             l.SetGlyphKind(GlyphNumber(2), GlyphKind::Composite);
             l.AddComponent(GlyphNumber(2), GlyphId(0));
         }},
        {"cleared", [](GlyfTable& l) { l.ClearGlyph(GlyphNumber(2)); }},
        {"deleted", [](GlyfTable& l) { l.DeleteGlyph(GlyphNumber(2)); }},
        {"inserted before", [](GlyfTable& l) { l.InsertGlyph(GlyphNumber(2), GlyphKind::Simple); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GlyfTable list;
        ASSERT_TRUE(Load(list, t));
        // For "inserted before", an empty simple glyph takes number 2 and the loaded glyph moves
        // to 3, so each loaded form must follow its own glyph.
        c.change(list);
        Bytes glyf, loca;
        int16_t format = 1;
        const Result<uint32_t> saved = list.SaveToTables(glyf, loca, format);
        ASSERT_TRUE(saved.ok()) << saved.error();
        GlyfTable back;
        // The reload uses the list's count and the long format the save writes.
        ASSERT_TRUE(back.LoadFromTables(ByteView(glyf), ByteView(loca), uint16_t(list.GetCount()), 1));
        ASSERT_EQ(Kinds(back), Kinds(list));
        for (GlyphNumber g : list.Glyphs()) {
            EXPECT_EQ(back.GetComponentCount(g), list.GetComponentCount(g)) << g;
            // Composite and empty glyphs have no simple data, so for them only the kind and the
            // component count are compared.
            const SimpleGlyphData* held = static_cast<const GlyfTable&>(list).GetSimpleGlyph(g);
            const SimpleGlyphData* reloaded = back.GetSimpleGlyph(g);
            if (!held) continue;
            EXPECT_EQ(reloaded->endPts, held->endPts) << g;
            ASSERT_EQ(reloaded->points.size(), held->points.size()) << g;
            for (size_t i = 0; i < held->points.size(); ++i) {
                EXPECT_EQ(reloaded->points[i].x, held->points[i].x) << g << " point " << i;
                EXPECT_EQ(reloaded->points[i].y, held->points[i].y) << g << " point " << i;
            }
            EXPECT_EQ(reloaded->xMax, held->xMax) << g;
        }
    }
}

TEST(GlyphListSave, CompositeWithoutComponentsIsSavedEmpty) {
    GlyfTable list;
    list.InsertGlyph(GlyphNumber(1), GlyphKind::Simple);
    list.SetGlyphArrays(GlyphNumber(1), Square(10));
    list.InsertGlyph(GlyphNumber(2), GlyphKind::Empty);
    // An empty glyph turned composite holds no components.
    list.SetGlyphKind(GlyphNumber(2), GlyphKind::Composite);
    Bytes glyf, loca;
    int16_t format = 0;
    ASSERT_TRUE(list.SaveToTables(glyf, loca, format).ok());
    // Entries 1 and 2 bound glyph ID 1; equal values mean zero bytes, which is an empty glyph.
    EXPECT_EQ(LocaAt(loca, 1), LocaAt(loca, 2));
}

TEST(GlyphListSave, RefusesWholeAndNamesTheGlyph) {
    struct Case {
        const char* name;
        void (*edit)(GlyfTable&);
        const char* error;
    };
    // Each case breaks one glyph and expects the whole save to fail with a message naming its ID.
    // 32767 is the largest 16-bit value, so 32767.5 lies past it. Dropping a point leaves the
    // contour end naming point 3 of only three points. Deleting number 1 leaves two glyphs, so the
    // composite's reference to ID 2 points nowhere. Number 2 is ID 1, so adding ID 1 to it makes
    // it name itself.
    const std::vector<Case> cases = {
        {"coordinate past 16 bits", [](GlyfTable& l) { l.GetGlyphArrays(GlyphNumber(3)).points[1].x = 32767.5; },
         "Glyph 2: a coordinate does not fit in 16 bits."},
        {"step past 16 bits",
         [](GlyfTable& l) {
             // Each coordinate fits on its own, but the step from -20000 to 20000 is 40000, past
             // the 16-bit range.
             l.GetGlyphArrays(GlyphNumber(3)).points[0].x = -20000;
             l.GetGlyphArrays(GlyphNumber(3)).points[1].x = 20000;
         },
         "Glyph 2: the distance between two points does not fit in 16 bits."},
        {"box past 16 bits",
         [](GlyfTable& l) {
             GlyphHeader h;
             l.GetGlyphHeader(GlyphNumber(3), h);
             // -40000 lies below the smallest 16-bit value, -32768.
             h.yMin = -40000;
             l.SetGlyphHeader(GlyphNumber(3), h);
         },
         "Glyph 2: its bounding box does not fit in 16 bits."},
        {"contour ends out of step with the points",
         [](GlyfTable& l) { l.GetGlyphArrays(GlyphNumber(1)).points.pop_back(); },
         "Glyph 0: its contour ends do not match its points."},
        {"component past the glyph count",
         [](GlyfTable& l) { l.DeleteGlyph(GlyphNumber(1)); },  // the composite becomes glyph ID 0 and still names ID 2
         "Glyph 0: a component refers to glyph 2, which does not exist."},
        {"component naming its own glyph", [](GlyfTable& l) { l.AddComponent(GlyphNumber(2), GlyphId(1)); },
         "Glyph 1: its components refer back to the glyph itself."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GlyfTable list;
        ASSERT_TRUE(Load(list, Pack({SimpleDesc(Square(10)), CompositeDesc({2}), SimpleDesc(Square(20))})));
        c.edit(list);
        // The outputs start non-empty, so the test can see that a refused save clears them and
        // leaves the format as given.
        Bytes glyf = {1, 2}, loca = {3};
        int16_t format = 0;
        const Result<uint32_t> saved = list.SaveToTables(glyf, loca, format);
        EXPECT_FALSE(saved.ok());
        EXPECT_EQ(saved.error(), c.error);
        EXPECT_TRUE(glyf.empty());
        EXPECT_TRUE(loca.empty());
        EXPECT_EQ(format, 0);
    }
}

// Given the font's names, load notes and save refusals name a glyph as
// every message does: glyph ID and PostScript name, the ID alone for a
// glyph without one.
TEST(GlyphListMessages, NameTheGlyphsByIdAndName) {
    // Glyph ID 0 uses standard index 0, and ID 1 uses standard index 36, which the note below
    // shows as "A". ID 2 has its own name, "ring.alt".
    PostTable names;
    names.version = PostTable::Version2;
    names.entries = {{0, ""}, {36, ""}, {PostTable::FirstOwnIndex, "ring.alt"}};
    const Bytes composite = CompositeDesc({0});
    Bytes minusTwo = SimpleDesc(Square(10));
    minusTwo[0] = 0xFF;
    minusTwo[1] = 0xFE;
    GlyfTable list;
    TableNotes notes;
    // ID 1 has the invalid count and ID 2 names itself, so the load notes two glyphs, each with
    // its name in parentheses.
    const Tables t = Pack({SimpleDesc(Square(10)), minusTwo, CompositeDesc({2})});
    ASSERT_TRUE(list.LoadFromTables(ByteView(t.glyf), ByteView(t.loca), 3, t.format, &notes, &names));
    ASSERT_EQ(notes.items.size(), 2u);
    EXPECT_EQ(notes.items[0].rfind("Glyph 1 (A): its contour count -2 is invalid", 0), 0u) << notes.items[0];
    EXPECT_EQ(notes.items[1].rfind("Glyph 2 (ring.alt): its components refer back", 0), 0u) << notes.items[1];

    // The composite becomes glyph ID 0 and still names ID 2.
    GlyfTable saving;
    ASSERT_TRUE(Load(saving, Pack({SimpleDesc(Square(10)), CompositeDesc({2}), SimpleDesc(Square(20))})));
    saving.DeleteGlyph(GlyphNumber(1));
    // Glyph ID 0 is now the composite, so its entry gets its own name to appear in the refusal.
    names.entries[0] = {PostTable::FirstOwnIndex + 1, "acute.cap"};
    Bytes glyf, loca;
    int16_t format = 0;
    // AppendToTables takes the names, and its refusal uses them in the same "Glyph ID (name)" form
    // as the load notes.
    const Result<uint32_t> saved = saving.AppendToTables(glyf, loca, format, {}, &names);
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error(), "Glyph 0 (acute.cap): a component refers to glyph 2, which does not exist.");
    names.entries[0].name.clear();  // an own index without a name: the ID alone
    EXPECT_EQ(saving.AppendToTables(glyf, loca, format, {}, &names).error(),
              "Glyph 0: a component refers to glyph 2, which does not exist.");
}

TEST(GlyphListSave, AllGlyphsEmptyGiveOneZeroByte) {
    GlyfTable list;
    ASSERT_TRUE(Load(list, Pack({SimpleDesc(Square(10)), CompositeDesc({0}), SimpleDesc(Square(20))})));
    // Clears every glyph, leaving no description to write.
    for (GlyphNumber g : GlyphNumbers(3)) list.ClearGlyph(g);
    Bytes glyf, loca;
    int16_t format = 0;
    const Result<uint32_t> saved = list.SaveToTables(glyf, loca, format);
    ASSERT_TRUE(saved.ok()) << saved.error();
    // The save still writes one zero byte rather than an empty table, while every loca entry stays
    // 0.
    ASSERT_EQ(*saved, 1u);
    EXPECT_EQ(glyf, Bytes{0});
    EXPECT_EQ(loca, Bytes(16, 0)) << "every glyph starts and ends at 0";
    GlyfTable back;
    // The reload uses three glyphs and the long format; a final loca entry of 0 makes every span
    // zero bytes long.
    ASSERT_TRUE(back.LoadFromTables(ByteView(glyf.data(), glyf.size()), ByteView(loca.data(), loca.size()), 3, 1));
    for (GlyphNumber g : GlyphNumbers(3)) EXPECT_EQ(back.GetGlyphKind(g), GlyphKind::Empty) << g;
}

// A list with no glyphs cannot be saved, and the refusal is the whole result.
TEST(GlyphListSave, EmptyListIsRefused) {
    GlyfTable list;
    Bytes glyf, loca;
    int16_t format = 0;
    const Result<uint32_t> saved = list.SaveToTables(glyf, loca, format);
    EXPECT_FALSE(saved.ok());
    EXPECT_EQ(saved.error(), "The font has no glyphs.");
}

// ---------------------------------------------------------------------------
// Derived counts and bounds

class CompositeCounts : public ::testing::Test {
protected:
    void SetUp() override {
        // 1: 10 points in 1 contour, 2: 20 points in 1 contour, 3: composite of 1 and 2,
        // 4: composite of 3 and the empty glyph 5, 5: empty, 6: 8 points in 2 contours.
        ASSERT_TRUE(Load(list, Pack({SimpleDesc(Points(10)),
                                     SimpleDesc(Points(20)),
                                     CompositeDesc({0, 1}),
                                     CompositeDesc({2, 4}),
                                     {},
                                     SimpleDesc(Square(5, 2))})));
    }
    OutlineCounts Counts(int glyph) {
        OutlineCounts p;
        // GetCompositeCounts fills p; for a glyph that is not composite, the check on glyph 1
        // below expects 0 points.
        list.GetCompositeCounts(GlyphNumber(glyph), p);
        return p;
    }
    GlyfTable list;
};

TEST_F(CompositeCounts, SumComponentsOfComponents) {
    // Glyph 3 sums its two simple components: 10 + 20 = 30 points and 1 + 1 = 2 contours. Glyph 4
    // reaches the same totals through 3, and the empty glyph under it adds nothing.
    EXPECT_EQ(Counts(3).points, 30);
    EXPECT_EQ(Counts(3).contours, 2);
    EXPECT_EQ(Counts(4).points, 30);
    EXPECT_EQ(Counts(4).contours, 2);
    EXPECT_EQ(Counts(1).points, 0);  // not a composite
    OutlineCounts max;
    // The maximum over all composites is the 30 points and 2 contours that glyphs 3 and 4 share.
    list.GetMaxCompositeCounts(max);
    EXPECT_EQ(max.points, 30);
    EXPECT_EQ(max.contours, 2);
    list.GetMaxSimpleCounts(max);
    EXPECT_EQ(max.points, 20);  // largest points and largest contours, each on its own
    EXPECT_EQ(max.contours, 2);
    // Two components at most; 4 holds 3, which holds simple glyphs: two levels.
    const ComponentCounts components = list.GetMaxComponentCounts();
    EXPECT_EQ(components.elements, 2);
    EXPECT_EQ(components.depth, 2);
}

TEST(ComponentCountsOfList, ElementsAndDepth) {
    struct Case {
        const char* name;
        std::vector<Bytes> glyphs;
        ComponentCounts expected;
    };
    // elements is the largest component count in one composite, and depth counts composite levels
    // down to simple glyphs. In "three levels", ID 3 holds 2, which holds 1, which holds 0, so
    // depth is 3, while ID 2 holds two components.
    const Case cases[] = {
        {"no composite", {SimpleDesc(Points(10)), {}}, {0, 0}},
        {"composite of simple glyphs", {SimpleDesc(Points(10)), CompositeDesc({0, 0, 0})}, {3, 1}},
        {"three levels",
         {SimpleDesc(Points(10)), CompositeDesc({0}), CompositeDesc({1, 0}), CompositeDesc({2})},
         {2, 3}},
        {"many components", {SimpleDesc(Points(4)), CompositeDesc(std::vector<uint16_t>(4000, 0))}, {4000, 1}},
    };
    for (const Case& c : cases) {
        GlyfTable list;
        ASSERT_TRUE(Load(list, Pack(c.glyphs))) << c.name;
        const ComponentCounts counts = list.GetMaxComponentCounts();
        EXPECT_EQ(counts.elements, c.expected.elements) << c.name;
        EXPECT_EQ(counts.depth, c.expected.depth) << c.name;
    }
}

TEST_F(CompositeCounts, CyclesMadeByEditsEndTheWalk) {
    list.AddComponent(GlyphNumber(3), GlyphId(3));  // 3 -> 4 -> 3
    list.AddComponent(GlyphNumber(4), GlyphId(3));  // 4 -> itself
    // The cycle edges add nothing, so both glyphs still count the 30 points reached through their
    // original components.
    EXPECT_EQ(Counts(3).points, 30);
    EXPECT_EQ(Counts(4).points, 30);
    OutlineCounts max;
    list.GetMaxCompositeCounts(max);
    EXPECT_EQ(max.points, 30);
    const ComponentCounts components = list.GetMaxComponentCounts();
    // Glyph 3 now holds three components, IDs 0, 1 and 3, the largest count in the list.
    EXPECT_EQ(components.elements, 3);
    EXPECT_EQ(components.depth, 2);
}

TEST(CompositeCountsGuard, ExponentialNestingSaturates) {
    // 30 composites, each naming the next one twice, the last naming a simple
    // glyph of 10 points: 2^30 x 10 points, far beyond 32 bits.
    std::vector<Bytes> d;
    // Composite i names i + 1 twice, and the description pushed after the loop, ID 30, is the
    // simple glyph.
    for (uint16_t i = 0; i < 30; ++i) d.push_back(CompositeDesc({uint16_t(i + 1), uint16_t(i + 1)}));
    d.push_back(SimpleDesc(Points(10)));
    GlyfTable list;
    ASSERT_TRUE(Load(list, Pack(d)));
    OutlineCounts max;
    list.GetMaxCompositeCounts(max);
    // The total is clamped at the largest int32_t instead of wrapping.
    EXPECT_EQ(max.points, std::numeric_limits<int32_t>::max());
}

TEST(GlyphListBounds, RoundedUnionOfSimpleAndCompositeBoxes) {
    GlyfTable list;
    EXPECT_TRUE(Load(list, Pack({{}, {}})));  // only empty glyphs
    Rect r;
    list.GetFontBounds(r);
    // With no outline, the bounds keep their starting values: left and top at 123456, right and
    // bottom at -123456, so left lies above right.
    EXPECT_EQ(r.left, 123456);
    EXPECT_EQ(r.top, 123456);
    EXPECT_EQ(r.right, -123456);
    EXPECT_EQ(r.bottom, -123456);

    // A simple glyph without contours is written without an outline: its
    // box does not count.
    list.SetGlyphKind(GlyphNumber(1), GlyphKind::Simple);
    // The header fields are contour count, point count and instruction length, then xMin, yMin,
    // xMax and yMax; the test expects only the box to be taken.
    list.SetGlyphHeader(GlyphNumber(1), GlyphHeader{0, 0, 0, -50.0, -50.0, 50.0, 50.0});
    list.GetFontBounds(r);
    EXPECT_EQ(r.left, 123456);
    EXPECT_EQ(r.right, -123456);

    GlyphArrays arrays;
    arrays.points = {GlyphPoint{1, 0.0, 0.0}};
    arrays.endPts = {0};
    list.SetGlyphArrays(GlyphNumber(1), std::move(arrays));
    list.SetGlyphHeader(GlyphNumber(1), GlyphHeader{1, 1, 0, -2.5, 3.5, 10.5, 20.0});
    list.SetGlyphKind(GlyphNumber(2), GlyphKind::Composite);
    list.AddComponent(GlyphNumber(2), GlyphId(0));
    list.GetFontBounds(r);
    // The expected values show -2.5 becoming -2 and 10.5 becoming 10. Top is min(3.5, 0) = 0, with
    // the 0 coming from the composite's zero box.
    EXPECT_EQ(r.left, -2);
    EXPECT_EQ(r.top, 0);  // the composite's box is all zero
    EXPECT_EQ(r.right, 10);
    EXPECT_EQ(r.bottom, 20);
}

// ---------------------------------------------------------------------------
// Components

class GlyphListComponents : public ::testing::Test {
protected:
    void SetUp() override {
        // IDs 0 and 1 are squares, and ID 2 composes ID 0, ID 1 and ID 0 again.
        ASSERT_TRUE(Load(list, Pack({SimpleDesc(Square(10)), SimpleDesc(Square(20)), CompositeDesc({0, 1, 0})})));
    }
    std::vector<uint16_t> Ids(int glyph) {
        std::vector<uint16_t> ids;
        // GetComponents returns null for a glyph that is not composite, so Ids is only used on
        // glyph 3.
        for (const GlyphComponent& c : *list.GetComponents(GlyphNumber(glyph))) ids.push_back(c.glyphIndex.Value());
        return ids;
    }
    GlyfTable list;
};

TEST_F(GlyphListComponents, DeleteChecksTheComponentNumber) {
    // Component numbers start at 1, so 0 and 4 fall outside the three components.
    EXPECT_FALSE(list.DeleteComponent(GlyphNumber(3), 0));
    EXPECT_FALSE(list.DeleteComponent(GlyphNumber(3), 4));
    EXPECT_FALSE(list.DeleteComponent(GlyphNumber(1), 1));  // not a composite
    EXPECT_EQ(Ids(3), (std::vector<uint16_t>{0, 1, 0}));
    // Deleting component number 2 removes the middle one, ID 1.
    EXPECT_TRUE(list.DeleteComponent(GlyphNumber(3), 2));
    EXPECT_EQ(Ids(3), (std::vector<uint16_t>{0, 0}));
}

TEST_F(GlyphListComponents, AddOnlyToComposites) {
    // AddComponent returns the new component count, or 0 when the glyph is not composite.
    EXPECT_EQ(list.AddComponent(GlyphNumber(1), GlyphId(1)), 0);
    EXPECT_EQ(list.GetComponentCount(GlyphNumber(1)), 0);
    EXPECT_EQ(list.GetComponents(GlyphNumber(1)), nullptr);
    EXPECT_EQ(list.AddComponent(GlyphNumber(3), GlyphId(1)), 4);
    const GlyphComponent& c = list.GetComponents(GlyphNumber(3))->back();
    EXPECT_EQ(c.glyphIndex, GlyphId(1));
    // A new component has a zero offset, scales of 1, x/y arguments rounded to the grid, and none
    // of the other flags.
    EXPECT_EQ(c.dx, 0);
    EXPECT_EQ(c.xScale, 1.0);
    EXPECT_EQ(c.scale01, 1.0);
    EXPECT_EQ(c.scale10, 1.0);
    EXPECT_TRUE(c.argsAreXY);
    EXPECT_TRUE(c.roundXYToGrid);
    EXPECT_FALSE(c.twoByTwo || c.useMyMetrics || c.flag0x10);
}

TEST_F(GlyphListComponents, UsageAndShifting) {
    // IDs 0 and 1 appear in glyph 3, while glyph 3 itself appears in no composite.
    EXPECT_TRUE(list.IsUsedAsComponent(GlyphNumber(1)));
    EXPECT_TRUE(list.IsUsedAsComponent(GlyphNumber(2)));
    EXPECT_FALSE(list.IsUsedAsComponent(GlyphNumber(3)));
    // Every component ID at or above 1 moves by 5, so 1 becomes 6 and 0 stays.
    list.ShiftComponentIds(GlyphId(1), 5);
    EXPECT_EQ(Ids(3), (std::vector<uint16_t>{0, 6, 0}));
    // Starting at 0, every ID moves down by one: 6 becomes 5.
    list.ShiftComponentIds(GlyphId(0), -1);
    EXPECT_EQ(Ids(3), (std::vector<uint16_t>{0, 5, 0}));  // ID 0 cannot go below 0
}

TEST_F(GlyphListComponents, ComponentPathFindsAShortestChain) {
    // IDs: 0, 1 simple; 2 uses 0, 1, 0. Add 3 -> 2, 4 -> 3 and 4 -> 2.
    for (int i = 0; i < 2; ++i) list.InsertGlyph(GlyphNumber(list.GetCount() + 1), GlyphKind::Composite);
    // The two appended composites are numbers 4 and 5, which are IDs 3 and 4.
    list.AddComponent(GlyphNumber(4), GlyphId(2));
    list.AddComponent(GlyphNumber(5), GlyphId(3));
    list.AddComponent(GlyphNumber(5), GlyphId(2));
    const struct {
        uint16_t from, to;
        std::vector<uint16_t> path;
    } cases[] = {
        {2, 2, {2}},       {2, 1, {2, 1}},    {4, 2, {4, 2}},  // the direct reference, not the way through 3
        {4, 0, {4, 2, 0}}, {3, 0, {3, 2, 0}}, {0, 2, {}},      // a simple glyph leads nowhere
        {2, 4, {}},        {9, 0, {}},                         // past the end
    };
    // ComponentPath returns the chain of IDs from `from` down to `to`, both ends included, or
    // nothing when no chain exists.
    const auto path = [&](uint16_t from, uint16_t to) {
        std::vector<uint16_t> ids;
        for (const GlyphId id : list.ComponentPath(GlyphId(from), GlyphId(to))) ids.push_back(id.Value());
        return ids;
    };
    for (const auto& c : cases) EXPECT_EQ(path(c.from, c.to), c.path) << c.from << " -> " << c.to;
    // A cycle made by editing is walked without looping.
    list.AddComponent(GlyphNumber(3), GlyphId(4));
    // ID 2 now names ID 4 directly, so the shortest chain has two IDs, and the cycle 2, 4, 3, 2
    // must not trap the search.
    EXPECT_EQ(path(2, 4), (std::vector<uint16_t>{2, 4}));
    EXPECT_EQ(path(2, 1), (std::vector<uint16_t>{2, 1}));
    // ID 0 is simple, so no path leaves it.
    EXPECT_EQ(path(0, 4), std::vector<uint16_t>{});
}

// ---------------------------------------------------------------------------
// Entries and selection

TEST(GlyphListEntries, InsertMovesLaterGlyphsUp) {
    GlyfTable list;
    ASSERT_TRUE(Load(list, Pack({SimpleDesc(Square(10)), {}, CompositeDesc({0})})));
    // Inserting at number 1 moves every loaded glyph up one, so the square becomes number 2.
    list.InsertGlyph(GlyphNumber(1), GlyphKind::Simple);
    EXPECT_EQ(list.GetCount(), 4);
    EXPECT_EQ(Kinds(list), (std::vector<GlyphKind>{S, S, E, C}));
    // The inserted simple glyph starts without points.
    EXPECT_EQ(list.GetSimpleGlyph(GlyphNumber(1))->numPoints(), 0);
    EXPECT_EQ(list.GetSimpleGlyph(GlyphNumber(2))->numPoints(), 4);

    list.InsertGlyph(GlyphNumber(5), GlyphKind::Empty);  // append
    list.InsertGlyph(GlyphNumber(7), GlyphKind::Empty);  // past the end: ignored
    list.InsertGlyph(GlyphNumber(0), GlyphKind::Empty);  // ignored
    EXPECT_EQ(Kinds(list), (std::vector<GlyphKind>{S, S, E, C, E}));

    // Deleting number 2 removes the square again.
    list.DeleteGlyph(GlyphNumber(2));
    EXPECT_EQ(Kinds(list), (std::vector<GlyphKind>{S, E, C, E}));
    list.DeleteGlyph(GlyphNumber(9));  // ignored
    EXPECT_EQ(list.GetCount(), 4);
}

TEST(GlyphListEntries, KindChanges) {
    GlyfTable list;
    ASSERT_TRUE(Load(list, Pack({SimpleDesc(Square(10)), {}, CompositeDesc({0})})));
    // SetGlyphKind returns the kind the glyph now has; a simple glyph made composite starts with
    // no components.
    EXPECT_EQ(list.SetGlyphKind(GlyphNumber(1), GlyphKind::Composite), GlyphKind::Composite);
    EXPECT_EQ(list.GetComponentCount(GlyphNumber(1)), 0);
    list.MakeSimpleGlyph(GlyphNumber(2));
    EXPECT_EQ(list.GetGlyphKind(GlyphNumber(2)), GlyphKind::Simple);
    list.ClearGlyph(GlyphNumber(1));
    EXPECT_EQ(list.GetGlyphKind(GlyphNumber(1)), GlyphKind::Empty);
    // Numbers 0 and 4 lie outside the three glyphs and read as empty.
    EXPECT_EQ(list.GetGlyphKind(GlyphNumber(0)), GlyphKind::Empty);
    EXPECT_EQ(list.GetGlyphKind(GlyphNumber(4)), GlyphKind::Empty);
}

TEST(GlyphListSelection, SetAndGet) {
    using Glyphs = std::vector<GlyphNumber>;
    GlyphSelection selection;
    EXPECT_TRUE(selection.Empty());
    EXPECT_EQ(selection.Count(), 0u);
    selection.Set(GlyphNumber(1), true);
    // Assign replaces the earlier selection of 1; after KeepWithin, only 3 and 5 remain, once each
    // and in ascending order.
    selection.Assign({GlyphNumber(5), GlyphNumber(3), GlyphNumber(99), GlyphNumber(3), GlyphNumber(0)});
    selection.KeepWithin(6);  // a list of six glyphs has no glyph 99
    EXPECT_EQ(selection.Glyphs(), (Glyphs{GlyphNumber(3), GlyphNumber(5)}));
    EXPECT_EQ(selection.Count(), 2u);
    EXPECT_FALSE(selection.Contains(GlyphNumber(1)));
    selection.Set(GlyphNumber(3), false);
    selection.Toggle(GlyphNumber(2));
    EXPECT_EQ(selection.Glyphs(), (Glyphs{GlyphNumber(2), GlyphNumber(5)}));
    selection.Set(GlyphNumber(0), true);  // no glyph
    // Setting 0 changes nothing, and a selection compares equal to one built from the same
    // numbers.
    EXPECT_EQ(selection, (GlyphSelection{GlyphNumber(2), GlyphNumber(5)}));
}

// The selected glyphs follow theirs when glyphs are inserted or removed.
TEST(GlyphListSelection, FollowsInsertionsAndRemovals) {
    using Glyphs = std::vector<GlyphNumber>;
    GlyphSelection selection{GlyphNumber(1), GlyphNumber(3), GlyphNumber(4), GlyphNumber(7)};
    // Numbers from 3 upward move up by 2, so 3, 4 and 7 become 5, 6 and 9.
    selection.GlyphsInserted(GlyphNumber(3), 2);
    EXPECT_EQ(selection.Glyphs(), (Glyphs{GlyphNumber(1), GlyphNumber(5), GlyphNumber(6), GlyphNumber(9)}));
    selection.GlyphsRemoved(GlyphNumber(5), 3);  // 5, 6 and 7 go
    // Later numbers move down by the count removed, so 9 becomes 6.
    EXPECT_EQ(selection.Glyphs(), (Glyphs{GlyphNumber(1), GlyphNumber(6)}));
    selection.GlyphsRemoved(GlyphNumber(65535), 1);  // past every selected glyph
    // Removing at 65535 and inserting at 7 both lie past the highest selected number, 6, so
    // nothing moves.
    selection.GlyphsInserted(GlyphNumber(7), 5);
    EXPECT_EQ(selection.Glyphs(), (Glyphs{GlyphNumber(1), GlyphNumber(6)}));
    selection.Assign({GlyphNumber(65534), GlyphNumber(65535)});
    // 65534 is removed, and 65535 moves down to take its number.
    selection.GlyphsRemoved(GlyphNumber(65534), 1);
    EXPECT_EQ(selection.Glyphs(), Glyphs{GlyphNumber(65534)});
}

// ---------------------------------------------------------------------------
// Header and arrays

TEST(GlyphListArrays, HeaderCountsComeFromTheArrays) {
    GlyfTable list;
    // Glyph number 1 is two squares, eight points in all.
    ASSERT_TRUE(Load(list, Pack({SimpleDesc(Square(10, 2)), CompositeDesc({0})})));
    GlyphHeader h;
    list.GetGlyphHeader(GlyphNumber(1), h);
    EXPECT_EQ(h.numberOfContours, 2);
    EXPECT_EQ(h.numPoints, 8);
    EXPECT_EQ(h.instructionLength, 0);
    EXPECT_EQ(h.xMax, 10);

    // Setting a header changes the box only.
    list.SetGlyphHeader(GlyphNumber(1), GlyphHeader{7, 99, 3, 1.5, 2.5, 3.5, 4.5});
    list.GetGlyphHeader(GlyphNumber(1), h);
    EXPECT_EQ(h.numberOfContours, 2);
    EXPECT_EQ(h.numPoints, 8);
    EXPECT_EQ(h.xMin, 1.5);
    EXPECT_EQ(h.yMax, 4.5);

    // The arrays are the glyph's own; a set call takes new ones over.
    list.GetGlyphArrays(GlyphNumber(1)).points[0].x = -3;
    EXPECT_EQ(list.GetSimpleGlyph(GlyphNumber(1))->points[0].x, -3);
    list.SetGlyphArrays(GlyphNumber(1), Square(4));
    list.GetGlyphHeader(GlyphNumber(1), h);
    EXPECT_EQ(h.numberOfContours, 1);
    EXPECT_EQ(h.numPoints, 4);

    // Glyph 2 is composite and has no arrays, 3 is past the end, and 0 names no glyph; each throws
    // std::out_of_range.
    EXPECT_THROW(list.GetGlyphArrays(GlyphNumber(2)), std::out_of_range);
    EXPECT_THROW(list.GetGlyphHeader(GlyphNumber(3), h), std::out_of_range);
    EXPECT_THROW(list.SetGlyphArrays(GlyphNumber(0), GlyphArrays{}), std::out_of_range);
}

TEST(GlyphRecords, HeaderRecordLayout) {
    // -2, 70000 and 513 each span more than one byte, so their byte order shows in the record.
    const GlyphHeader h{-2, 70000, 513, 1.0, -2.0, 0.5, 3.25};
    Bytes r;
    AppendGlyphHeaderRecord(r, h);
    ASSERT_EQ(r.size(), kGlyphHeaderRecordSize);
    const Bytes start = {0xFE, 0xFF, 0, 0, 0x70, 0x11, 0x01, 0x00, 0x01, 0x02, 0, 0};
    EXPECT_EQ(Bytes(r.begin(), r.begin() + 12), start);
    EXPECT_EQ(Bytes(r.begin() + 12, r.begin() + 20), (Bytes{0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));  // 1.0
    EXPECT_EQ(Bytes(r.begin() + 20, r.begin() + 28), (Bytes{0, 0, 0, 0, 0, 0, 0x00, 0xC0}));  // -2.0

    r[2] = r[3] = r[10] = r[11] = 0xAA;  // padding is ignored
    // Reading back must yield every field exactly, whatever the padding bytes hold.
    const GlyphHeader back = ReadGlyphHeaderRecord(ByteView(r));
    EXPECT_EQ(back.numberOfContours, -2);
    EXPECT_EQ(back.numPoints, 70000);
    EXPECT_EQ(back.instructionLength, 513);
    EXPECT_EQ(back.xMin, 1.0);
    EXPECT_EQ(back.yMin, -2.0);
    EXPECT_EQ(back.xMax, 0.5);
    EXPECT_EQ(back.yMax, 3.25);
    // A 43-byte view is shorter than a record, so it throws ByteDataError rather than being read.
    EXPECT_THROW(ReadGlyphHeaderRecord(ByteView(r.data(), 43)), ByteDataError);
}

TEST(GlyphRecords, PointRecordLayout) {
    Bytes r = {9};  // records are appended
    AppendGlyphPointRecord(r, GlyphPoint{0, 1.0, -2.0});
    AppendGlyphPointRecord(r, GlyphPoint{1, 0.5, 3.0});
    // The reads below place the second record at offset 21, so each record is 20 bytes and the
    // buffer holds 41.
    ASSERT_EQ(r.size(), 1 + 2 * kGlyphPointRecordSize);
    EXPECT_EQ(Bytes(r.begin() + 1, r.begin() + 13), (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
    r[22] = 0x55;  // padding of the second record
    const GlyphPoint p = ReadGlyphPointRecord(ByteView(r), 21);
    EXPECT_EQ(p.onCurve, 1);
    EXPECT_EQ(p.x, 0.5);
    EXPECT_EQ(p.y, 3.0);
    EXPECT_EQ(ReadGlyphPointRecord(ByteView(r), 1).y, -2.0);
    // Offset 22 leaves only 19 of the 20 bytes a record needs in the 41-byte buffer, so the read
    // throws.
    EXPECT_THROW(ReadGlyphPointRecord(ByteView(r), 22), ByteDataError);
}

}  // namespace

// Whoever keeps data derived from the component references (the font
// window's list of glyphs used as components) rebuilds it when the revision
// moves: every change of the references must move it, reading must not.
TEST(GlyphListRevision, MovesWithEveryChangeOfTheComponentReferences) {
    GlyfTable list;
    list.InsertGlyph(GlyphNumber(1), GlyphKind::Simple);
    list.InsertGlyph(GlyphNumber(2), GlyphKind::Simple);
    list.InsertGlyph(GlyphNumber(3), GlyphKind::Composite);
    // The composite starts with one component, naming ID 0.
    ASSERT_EQ(list.AddComponent(GlyphNumber(3), GlyphId(0)), 1);
    struct Step {
        const char* what;
        std::function<void()> act;
        bool moves;
    };
    // A const view, so the read step calls the const GetComponents, which must leave the revision
    // alone.
    const GlyfTable& readOnly = list;
    const Step steps[] = {
        {"add a component", [&] { list.AddComponent(GlyphNumber(3), GlyphId(1)); }, true},
        {"hand out the live components", [&] { (*list.GetComponents(GlyphNumber(3)))[0].glyphIndex = GlyphId(1); },
         true},
        {"delete a component", [&] { list.DeleteComponent(GlyphNumber(3), 1); }, true},
        {"shift the component indices", [&] { list.ShiftComponentIds(GlyphId(0), 1); }, true},
        {"insert a glyph", [&] { list.InsertGlyph(GlyphNumber(1), GlyphKind::Empty); }, true},
        {"delete a glyph", [&] { list.DeleteGlyph(GlyphNumber(1)); }, true},
        {"set a kind", [&] { list.SetGlyphKind(GlyphNumber(2), GlyphKind::Composite); }, true},
        {"make a glyph simple", [&] { list.MakeSimpleGlyph(GlyphNumber(2)); }, true},
        {"clear a glyph", [&] { list.ClearGlyph(GlyphNumber(3)); }, true},
        {"read the components", [&] { EXPECT_EQ(readOnly.GetComponents(GlyphNumber(3)), nullptr); }, false},
        {"ask for use", [&] { EXPECT_FALSE(list.IsUsedAsComponent(GlyphNumber(1))); }, false},
        {"change a simple outline", [&] { list.SetGlyphArrays(GlyphNumber(1), Points(5)); }, false},
    };
    // Each step is compared with the revision just before it, and the steps build on one another
    // in order. For example, the read expects null because an earlier step cleared glyph 3.
    for (const Step& step : steps) {
        const uint64_t before = list.ComponentsRevision();
        step.act();
        EXPECT_EQ(list.ComponentsRevision() != before, step.moves) << step.what;
    }
    // No two lists share a revision, so a value names one state of one list.
    GlyfTable other;
    // A fresh list's revision differs from this one's, so data cached against one list's revision
    // cannot match another list.
    EXPECT_NE(other.ComponentsRevision(), list.ComponentsRevision());
}

}  // namespace zel
