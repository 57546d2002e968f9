/*
 * Tests for the loaders and savers of the fixed-layout font tables OS/2, head, hhea, hmtx and
 * maxp. Most cases build input bytes with a helper, load them, save them again and compare lengths
 * and bytes. Loaders that meet short data or an unknown version complete the table and add an item
 * to an optional TableNotes. Loaders that meet data too short to use fail instead. The head cases
 * swap the static HeadTable::Now clock in a fixture, so any test that saves a head table through
 * it gets a fixed time.
 */
#include "common/bytes/ByteIO.h"
#include "zel/model/HeadTable.h"
#include "zel/model/HheaTable.h"
#include "zel/model/HmtxTable.h"
#include "zel/model/MaxpTable.h"
#include "zel/model/Os2Table.h"
#include "zel/model/TrueTypeValues.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using common::ByteView;

namespace zel {

namespace {

// Fills each byte with i*7+3, wrapped to 8 bits, so neighbouring bytes differ (byte 2 is 17). The
// version goes big-endian into bytes 0–1, the panose into 32–41 and the vendor into 58–61, so
// length must be at least 62.
std::vector<uint8_t> Os2Bytes(uint16_t version, size_t length) {
    std::vector<uint8_t> b(length);
    for (size_t i = 0; i < length; ++i) b[i] = static_cast<uint8_t>(i * 7 + 3);
    b[0] = uint8_t(version >> 8);
    b[1] = uint8_t(version);
    const uint8_t panose[10] = {2, 11, 6, 3, 5, 4, 5, 2, 2, 4};
    std::copy(panose, panose + 10, b.begin() + 32);
    const char vendor[4] = {'Q', 'N', 'B', 'Y'};
    std::copy(vendor, vendor + 4, b.begin() + 58);
    return b;
}

TEST(Os2Table, EachVersionRoundTripsAtItsOwnLength) {
    struct Case {
        uint16_t version;
        size_t length;
    };
    // Each version has its own table length, from 78 bytes for version 0 up to 100 for version 5.
    // The saved size must equal that length exactly.
    for (const Case c : {Case{0, 78}, Case{1, 86}, Case{2, 96}, Case{3, 96}, Case{4, 96}, Case{5, 100}}) {
        const std::vector<uint8_t> in = Os2Bytes(c.version, c.length);
        Os2Table t;
        ASSERT_TRUE(t.LoadFromTable(ByteView(in)));
        std::vector<uint8_t> out;
        // SaveToTable returns a result whose value is the number of bytes written.
        EXPECT_EQ(*t.SaveToTable(out), c.length) << "version " << c.version;
        EXPECT_EQ(out, in) << "version " << c.version;
    }
}

TEST(Os2Table, PanoseIsHeldReversedAndWrittenInFileOrder) {
    const std::vector<uint8_t> in = Os2Bytes(1, 86);
    Os2Table t;
    ASSERT_TRUE(t.LoadFromTable(ByteView(in)));
    // File byte 32 holds 2 and byte 41 holds 4, so the reversed array has panose[0] == 4 and
    // panose[9] == 2.
    EXPECT_EQ(t.panose[0], 4);  // bFamilyType last
    EXPECT_EQ(t.panose[9], 2);
    EXPECT_EQ(t.achVendID, "QNBY");
}

TEST(Os2Table, ShortTableIsCompletedWithANote) {
    std::vector<uint8_t> in = Os2Bytes(4, 96);
    // Loading the 86 bytes yields one note. Saving writes the full 96 bytes, whose first 86 equal
    // the input and whose last byte is zero.
    in.resize(86);  // a version 4 table cut after the code pages
    Os2Table t;
    TableNotes notes;
    ASSERT_TRUE(t.LoadFromTable(ByteView(in), &notes));
    EXPECT_EQ(notes.items.size(), 1u);
    std::vector<uint8_t> out;
    EXPECT_EQ(*t.SaveToTable(out), 96u);
    EXPECT_TRUE(std::equal(in.begin(), in.end(), out.begin()));
    EXPECT_EQ(out[95], 0);
}

// Restoring the saved clock in TearDown keeps the fixed time of 45000.5 from leaking into other
// tests.
class HeadTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = HeadTable::Now;
        HeadTable::Now = [] { return 45000.5; };
    }
    void TearDown() override { HeadTable::Now = saved_; }
    std::function<double()> saved_;
};

TEST_F(HeadTableTest, SaveStampsModifiedAndKeepsCreated) {
    std::vector<uint8_t> in(54, 0);
    // Byte 18 is already 0, so the big-endian 16-bit value at offset 18 is 16.
    in[19] = 0x10;     // unitsPerEm 16
    // Byte 27 is the low byte of the 8-byte created field at 20–27. Save copies it unchanged and
    // writes Now into the modified field at 28–35.
    in[20 + 7] = 100;  // created: 100 s after 1904
    HeadTable t;
    ASSERT_TRUE(t.LoadFromTable(ByteView(in)));
    std::vector<uint8_t> out;
    ASSERT_EQ(*t.SaveToTable(out), 54u);
    EXPECT_DOUBLE_EQ(t.modified, 45000.5);
    EXPECT_TRUE(std::equal(in.begin() + 20, in.begin() + 28, out.begin() + 20));
    uint8_t expected[8];
    DateTimeToLongDateTime(expected, 45000.5);
    EXPECT_TRUE(std::equal(expected, expected + 8, out.begin() + 28));
    EXPECT_EQ(ByteView(out).U16(18), 16);
}

TEST(HeadBounds, Table) {
    struct Case {
        Rect box;
        int16_t xMin, yMin, xMax, yMax;
    };
    // The second case has min above max and gives all zeros. The last case uses the exact 16-bit
    // limits, which must still fit.
    for (const Case& c :
         {Case{{-100, -200, 900, 800}, -100, -200, 900, 800}, Case{{123456, 123456, -123456, -123456}, 0, 0, 0, 0},
          Case{{-500, -300, 500, 300}, -500, -300, 500, 300},
          Case{{-32768, -32768, 32767, 32767}, -32768, -32768, 32767, 32767}}) {
        HeadTable t;
        EXPECT_TRUE(t.SetBounds(c.box).ok());
        EXPECT_EQ(t.xMin, c.xMin);
        EXPECT_EQ(t.yMin, c.yMin);
        EXPECT_EQ(t.xMax, c.xMax);
        EXPECT_EQ(t.yMax, c.yMax);
    }
}

// The error names the field and value. xMin stays 1 afterwards, so the range check runs before any
// field is assigned.
TEST(HeadBounds, OutOfRangeFailsAndChangesNothing) {
    HeadTable t;
    t.xMin = 1;
    EXPECT_EQ(t.SetBounds({0, 0, 40000, 10}).error(), "The font's xMax (40000) does not fit in 16 bits.");
    EXPECT_EQ(t.xMin, 1);
}

// Each bearing is -w/10, so 600 gets -60. The numberOfHMetrics that save reports is put in front
// as two big-endian bytes so the cases can read it at offset 0. The table itself is out.size() - 2
// bytes.
std::vector<uint8_t> Advances(std::initializer_list<uint16_t> widths) {
    HmtxTable t;
    for (uint16_t w : widths) t.metrics.push_back({w, int16_t(-static_cast<int>(w) / 10)});
    std::vector<uint8_t> out;
    uint16_t n = 0;
    EXPECT_TRUE(t.SaveToTable(out, n).ok());
    out.insert(out.begin(), {uint8_t(n >> 8), uint8_t(n)});  // n travels in front for the test
    return out;
}

TEST(HmtxTable, TrailingAdvancesAreCompressed) {
    struct Case {
        std::initializer_list<uint16_t> widths;
        uint16_t n;
        size_t length;
    };
    // A trailing run of equal advances collapses into one long metric. For {500,600,600,600}, n is
    // 2 and the length is 2*4 + 2*2 = 12. A different last width, as in {…,700}, gives 4*4 = 16.
    // Four 600s give 4 + 3*2 = 10.
    for (const Case& c : {Case{{500, 600, 600, 600}, 2, 12}, Case{{500, 600, 600, 700}, 4, 16},
                          Case{{600, 600, 600, 600}, 1, 10}, Case{{600}, 1, 4}}) {
        const std::vector<uint8_t> out = Advances(c.widths);
        EXPECT_EQ(ByteView(out).U16(0), c.n);
        EXPECT_EQ(out.size() - 2, c.length);
    }
}

TEST(HmtxTable, LoadFillsTrailingGlyphsAndSavesTheSameTable) {
    // numberOfHMetrics 2, four glyphs: advances 500 and 1000, bearings 1, 2 then 3, 4.
    const std::vector<uint8_t> in = {0x01, 0xF4, 0, 1, 0x03, 0xE8, 0, 2, 0, 3, 0, 4};
    HmtxTable t;
    // The bytes hold 0x01F4 = 500 and 0x03E8 = 1000. Glyphs 2 and 3 take the last long advance,
    // 1000, with their own bearings 3 and 4.
    ASSERT_TRUE(t.LoadFromTable(ByteView(in), 2, 4));
    ASSERT_EQ(t.Count(), 4);
    EXPECT_EQ(t.metrics[2].advanceWidth, 1000);
    EXPECT_EQ(t.metrics[3].advanceWidth, 1000);
    EXPECT_EQ(t.metrics[3].leftSideBearing, 4);
    std::vector<uint8_t> out;
    uint16_t n = 0;
    EXPECT_EQ(*t.SaveToTable(out, n), in.size());
    EXPECT_EQ(n, 2);
    EXPECT_EQ(out, in);
}

TEST(HmtxTable, ShortTableIsCompletedWithANote) {
    // The loader takes 3 as the long-metric count and 5 as the glyph count. Every missing advance
    // is filled from the last one present, 500, and a note is recorded.
    const std::vector<uint8_t> in = {0x01, 0xF4, 0, 1};  // promises 3 long metrics, has 1
    HmtxTable t;
    TableNotes notes;
    ASSERT_TRUE(t.LoadFromTable(ByteView(in), 3, 5, &notes));
    EXPECT_EQ(t.Count(), 5);
    EXPECT_FALSE(notes.items.empty());
    EXPECT_EQ(t.metrics[4].advanceWidth, 500);
}

TEST(HmtxTable, GetMetricPacksWidthAndSignedBearing) {
    HmtxTable t;
    t.metrics = {{1000, -20}};
    // Glyph numbers start at 1 here, so glyph 1 reads metrics[0]. The advance sits in the low 16
    // bits and the signed bearing in the high 16. Glyph 0, or a glyph past the end, gives 0.
    const uint32_t m = t.GetMetric(GlyphNumber(1));
    EXPECT_EQ(m & 0xFFFF, 1000u);
    EXPECT_EQ(static_cast<int16_t>(m >> 16), -20);
    EXPECT_EQ(t.GetMetric(GlyphNumber(0)), 0u);
    EXPECT_EQ(t.GetMetric(GlyphNumber(2)), 0u);
}

TEST(HmtxTable, NoGlyphsFailsTheSave) {
    HmtxTable t;
    std::vector<uint8_t> out;
    uint16_t n = 7;
    // With no metrics there is nothing to write, and save returns a non-empty error.
    const Result<uint32_t> saved = t.SaveToTable(out, n);
    EXPECT_FALSE(saved.ok());
    EXPECT_FALSE(saved.error().empty());
}

TEST(MaxpTable, ShortVersionIsCompleted) {
    // Version 0x00005000 is followed by numGlyphs 9. The loader keeps the count, raises the
    // version to 1.0 and adds one note.
    const std::vector<uint8_t> in = {0, 0, 0x50, 0, 0, 9};
    MaxpTable t;
    TableNotes notes;
    ASSERT_TRUE(t.LoadFromTable(ByteView(in), &notes));
    EXPECT_EQ(t.numGlyphs, 9);
    EXPECT_EQ(t.version, 0x00010000u);
    EXPECT_EQ(notes.items.size(), 1u);
}

TEST(MaxpTable, CountsOutsideSixteenBitsFail) {
    MaxpTable t;
    // Each setter takes a pair of counts. A value above 65535 or below 0 fails with the message
    // shown and leaves the field unchanged, as the later check of maxCompositePoints at 0 shows.
    EXPECT_EQ(t.SetMaxPoints({70000, 1}).error(), "The count 70000 does not fit in the 'maxp' table.");
    EXPECT_EQ(t.SetMaxCompositePoints({1, -1}).error(), "The count -1 does not fit in the 'maxp' table.");
    EXPECT_EQ(t.maxCompositePoints, 0);
    EXPECT_TRUE(t.SetMaxPoints({65535, 3}).ok());
    EXPECT_EQ(t.maxPoints, 65535);
    EXPECT_EQ(t.maxContours, 3);
}

// The tables of a fixed size: each one's own loader on the given bytes.
template <class Table>
bool Loads(ByteView data) {
    Table t;
    return t.LoadFromTable(data).ok();
}

// Loads the bytes into a fresh table and saves it: the length written, or
// 0 when the load failed.
template <class Table>
uint32_t LoadsAndSaves(ByteView data, std::vector<uint8_t>& out) {
    Table t;
    // The load result converts to bool, so a failed load returns 0 before anything is saved.
    if (!t.LoadFromTable(data)) return 0;
    return *t.SaveToTable(out);
}

std::vector<uint8_t> Pattern(size_t length, uint8_t first, int step) {
    std::vector<uint8_t> b(length);
    // The arithmetic wraps modulo 256, so Pattern(35, 200, -1) runs 200, 199, … 166.
    for (size_t i = 0; i < length; ++i) b[i] = uint8_t(first + step * int(i));
    return b;
}

TEST(FixedTables, DataTooShortForTheTableFails) {
    struct Case {
        const char* table;
        std::vector<uint8_t> data;
        std::function<bool(ByteView)> load;
    };
    // Each size is one byte short: head needs 54 bytes and hhea 36. OS/2 fails on a single byte
    // because it lacks its 2-byte version.
    const Case cases[] = {
        {"OS/2 without its version field", {0}, Loads<Os2Table>},
        {"head", std::vector<uint8_t>(53, 0), Loads<HeadTable>},
        {"hhea", Pattern(35, 200, -1), Loads<HheaTable>},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        EXPECT_FALSE(c.load(ByteView(c.data)));
    }
}

// The pattern with the version 1.0 and, at formatAt, a data format 0: the
// only ones there are.
std::vector<uint8_t> WithVersion1(std::vector<uint8_t> data, size_t formatAt = 0) {
    const uint8_t version[] = {0, 1, 0, 0};
    std::copy(std::begin(version), std::end(version), data.begin());
    // A formatAt of 0 means no format is written, since offset 0 already holds the version.
    if (formatAt) data[formatAt] = data[formatAt + 1] = 0;
    return data;
}

// A version or data format that does not exist is saved as the one that
// does, with a note.
TEST(FixedTables, UnknownVersionsAreSavedValid) {
    std::vector<uint8_t> out;
    TableNotes notes;
    HheaTable hhea;
    // The version bytes are 200, 199, 198, 197, and the data format at 32 is 168, 167. Each is
    // unknown and adds its own note, giving two.
    ASSERT_TRUE(hhea.LoadFromTable(ByteView(Pattern(36, 200, -1)), &notes));
    ASSERT_TRUE(hhea.SaveToTable(out).ok());
    EXPECT_EQ(ByteView(out).U32(0), 0x00010000u);
    EXPECT_EQ(ByteView(out).S16(32), 0);
    EXPECT_EQ(notes.items.size(), 2u);
    MaxpTable maxp;
    // The same notes object is reused, so maxp's unknown version 0x01020304 brings the count to
    // three.
    ASSERT_TRUE(maxp.LoadFromTable(ByteView(Pattern(32, 1, 1)), &notes));
    ASSERT_TRUE(maxp.SaveToTable(out).ok());
    EXPECT_EQ(ByteView(out).U32(0), 0x00010000u);
    EXPECT_EQ(notes.items.size(), 3u);
}

TEST(FixedTables, SavedAsTheSameBytesAtTheirFullLength) {
    struct Case {
        const char* table;
        std::vector<uint8_t> data;
        std::function<uint32_t(ByteView, std::vector<uint8_t>&)> loadAndSave;
    };
    const Case cases[] = {
        {"maxp, 32 bytes with its version", WithVersion1(Pattern(32, 1, 1)), LoadsAndSaves<MaxpTable>},
        {"hhea", WithVersion1(Pattern(36, 200, -1), 32), LoadsAndSaves<HheaTable>},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        std::vector<uint8_t> out;
        EXPECT_EQ(c.loadAndSave(ByteView(c.data), out), c.data.size());
        EXPECT_EQ(out, c.data);
    }
}

}  // namespace

}  // namespace zel
