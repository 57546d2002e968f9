/*
 * Tests CmapTable through its public calls: building a subtable with AddTable and AddMapping,
 * saving it with SaveToTable, editing mappings, subtables and glyph IDs, and loading raw bytes
 * with LoadFromTable. Saved format-4 bytes are checked by an independent decoder (Lookup,
 * SavedSegments) that follows the format's own lookup rules, so the writer is not judged by its
 * own reader. Loading is fed subtables assembled byte by byte (Format4, CmapWith, Words),
 * including cut, overlapping and out-of-range ones. Each repair must leave a TableNotes entry, and
 * the kept pairs must save and reload without notes. Subtables and pair positions are numbered
 * from 1.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <variant>

#include "SavedTable.h"
#include "zel/model/CmapTable.h"

using common::ByteView;
using common::ByteWriter;

namespace zel {

namespace {

using Pairs = std::vector<CmapMapping>;
// The Windows platform (3) with encoding 1, the subtable most tests edit.
constexpr CmapSubtableId Win{3, 1};

// Consecutive codes from firstCode with the given glyphs: Codes(0x41, {10, 12, 11}) gives 0x41→10,
// 0x42→12, 0x43→11.
Pairs Codes(uint16_t firstCode, std::vector<uint16_t> glyphs) {
    Pairs p;
    for (uint16_t g : glyphs) p.push_back({firstCode++, GlyphId(g)});
    return p;
}
// Code and glyph both rise by one, the shape a single idDelta covers: Rising(0x20, 3, 4) gives
// 0x20→3 up to 0x23→6.
Pairs Rising(uint16_t firstCode, uint16_t firstGlyph, int n) {
    Pairs p;
    for (int i = 0; i < n; ++i) p.push_back({uint16_t(firstCode + i), GlyphId(firstGlyph + i)});
    return p;
}
// Concatenates in the given order without sorting.
Pairs Join(std::initializer_list<Pairs> parts) {
    Pairs out;
    for (const Pairs& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A table with one (3, 1) subtable holding pairs.
CmapTable WithPairs(const Pairs& pairs, uint16_t format = 4) {
    // Pairs go in one at a time through AddMapping, so what gets saved is the subtable's own
    // ordering of them.
    CmapTable cmap;
    EXPECT_TRUE(cmap.AddTable({3, 1, format, 0}));
    for (const CmapMapping& m : pairs) EXPECT_TRUE(cmap.AddMapping(Win, m));
    return cmap;
}

// A loaded table with one format-0 subtable mapping each code to the same glyph.
CmapTable LoadedByteTable(uint8_t platformID, uint8_t encodingID) {
    // Version 0 with one record under the given IDs at offset 12, then a format-0 subtable of
    // length 0x0106 = 262 (6 header bytes plus 256 glyph bytes) and language 0.
    std::vector<uint8_t> bytes = {0, 0, 0, 1, 0, platformID, 0, encodingID, 0, 0, 0, 12, 0, 0, 1, 6, 0, 0};
    for (int i = 0; i < 256; ++i) bytes.push_back(uint8_t(i));
    CmapTable cmap;
    EXPECT_TRUE(cmap.LoadFromTable(ByteView(bytes)));
    return cmap;
}

// Decodes a saved table independently of the reader: every code of every
// subtable with its glyph (format 4 by the usual lookup rules).
std::map<uint16_t, uint16_t> Lookup(const std::vector<uint8_t>& table, size_t subtable) {
    ByteView t(table);
    // The subtable's offset is the 32-bit field at +4 of record number subtable, each record being
    // 8 bytes long after the 4-byte header.
    const uint32_t at = t.U32(4 + 8 * subtable + 4);
    ByteView s = t.From(at);
    std::map<uint16_t, uint16_t> out;
    if (s.U16(0) == 0) {
        for (int c = 0; c < 256; ++c) out[uint16_t(c)] = s.U8(6 + c);
        return out;
    }
    // n = segCountX2 / 2; endCode starts at 14, startCode at 16 + 2n after the pad word, then
    // idDelta at 16 + 4n and idRangeOffset at 16 + 6n.
    const size_t n = s.U16(6) / 2;
    for (size_t k = 0; k < n; ++k) {
        const uint16_t end = s.U16(14 + 2 * k), start = s.U16(16 + 2 * n + 2 * k);
        const uint16_t delta = s.U16(16 + 4 * n + 2 * k), ro = s.U16(16 + 6 * n + 2 * k);
        // c is 32-bit so a segment ending at 0xFFFF stops the loop instead of wrapping to 0.
        for (uint32_t c = start; c <= end; ++c) {
            // An array entry is found from the address of idRangeOffset[k], plus its value, plus 2
            // per code: with n = 3, k = 1 and ro = 4 that is 16 + 18 + 2 + 4 = 40, the start of
            // glyphIdArray.
            uint16_t g = ro == 0 ? uint16_t(c + delta) : s.U16(16 + 6 * n + 2 * k + ro + 2 * (c - start));
            // idDelta is added to array entries only when they are not 0, modulo 65536.
            if (ro != 0 && g != 0) g = uint16_t(g + delta);
            out[uint16_t(c)] = g;
        }
    }
    return out;
}

// The segments of a saved format-4 subtable: start, end, uses glyph array.
struct Seg {
    uint16_t start, end;
    bool array;
    bool operator==(const Seg&) const = default;
};
// Lets gtest print segments in hex when the expected list differs.
std::ostream& operator<<(std::ostream& os, const Seg& s) {
    return os << std::hex << s.start << ".." << s.end << (s.array ? " array" : " delta");
}

std::vector<Seg> SavedSegments(const std::vector<uint8_t>& table) {
    // Reads only the subtable that the first encoding record points at.
    ByteView s = ByteView(table).From(ByteView(table).U32(8));
    const size_t n = s.U16(6) / 2;
    std::vector<Seg> out;
    for (size_t k = 0; k < n; ++k)
        out.push_back({s.U16(16 + 2 * n + 2 * k), s.U16(14 + 2 * k), s.U16(16 + 6 * n + 2 * k) != 0});
    return out;
}

struct BuilderCase {
    const char* name;
    Pairs pairs;
    std::vector<Seg> segments;
};

class SegmentBuilder : public testing::TestWithParam<BuilderCase> {};

// Checks both the segment layout and, through Lookup, that the saved bytes map every pair.
TEST_P(SegmentBuilder, ChoosesSegmentsAndKeepsEveryMapping) {
    const BuilderCase& c = GetParam();
    CmapTable cmap = WithPairs(c.pairs);
    const std::vector<uint8_t> table = Save(cmap);
    EXPECT_EQ(SavedSegments(table), c.segments);

    std::map<uint16_t, uint16_t> expected;
    for (const CmapMapping& m : c.pairs) expected[m.code] = m.glyph.Value();
    // An unmapped 0xFFFF still decodes, through the closing segment's idDelta of 1, to 0xFFFF + 1
    // = 0 modulo 65536.
    if (!expected.count(0xFFFF)) expected[0xFFFF] = 0;
    EXPECT_EQ(Lookup(table, 0), expected);
}

// The closing segment every case expects last: 0xFFFF alone, mapped by delta.
const Seg Closing{0xFFFF, 0xFFFF, false};

// A 13-code rising run after three scattered glyphs becomes its own delta segment, while an 8-code
// run between single glyphs stays inside one array segment. Glyphs 0xFFFE, 0xFFFF, 0, 1 rise only
// modulo 65536 and are written as an array. Mapping 0xFFFF to 7 adds no segment, because the
// closing segment carries it.
INSTANTIATE_TEST_SUITE_P(
    Cases, SegmentBuilder,
    testing::Values(BuilderCase{"OneDeltaRun", Rising(0x20, 3, 4), {{0x20, 0x23, false}, Closing}},
                    BuilderCase{"ShortRunsInArray", Codes(0x41, {10, 12, 11}), {{0x41, 0x43, true}, Closing}},
                    BuilderCase{"GapMakesTwoDeltaSegments",
                                Join({Rising(0x41, 10, 2), Rising(0x50, 20, 1)}),
                                {{0x41, 0x42, false}, {0x50, 0x50, false}, Closing}},
                    BuilderCase{"ArrayStopsBeforeLongDeltaRun",
                                Join({Codes(0x100, {50, 40, 60}), Rising(0x103, 100, 13)}),
                                {{0x100, 0x102, true}, {0x103, 0x10F, false}, Closing}},
                    BuilderCase{"EightRisingStayInArray",
                                Join({Codes(0x100, {50}), Rising(0x101, 100, 8),
                                      Codes(0x109, {300, 299, 298, 297, 296, 295, 294})}),
                                {{0x100, 0x10F, true}, Closing}},
                    BuilderCase{"EmptySubtable", {}, {Closing}},
                    BuilderCase{"CodeFFFFMappedByClosingSegment",
                                Join({Rising(0x41, 1, 2), Codes(0xFFFF, {7})}),
                                {{0x41, 0x42, false}, Closing}},
                    BuilderCase{"RunEndingAtFFFE", Rising(0xFFFB, 9, 4), {{0xFFFB, 0xFFFE, false}, Closing}},
                    BuilderCase{
                        "GlyphsWrapPast65535", Codes(0x10, {0xFFFE, 0xFFFF, 0, 1}), {{0x10, 0x13, true}, Closing}}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// The fields a subtable is written with, by name: a delta segment, an
// array segment whose idRangeOffset leads to its first glyph ID, and the
// closing segment.
TEST(CmapSave, Format4FieldsByName) {
    // The subtable is filled by hand and passed to the static Format4Fields, so the fields can be
    // checked before any bytes are written.
    CmapSubtable t;
    t.platformID = 3;
    t.encodingID = 1;
    t.format = 4;
    t.language = 7;
    t.pairs = Join({Rising(0x41, 5, 4), Codes(0x50, {9, 3})});
    const CmapFormat4 f = CmapTable::Format4Fields(t);
    EXPECT_EQ(f.language, 7);
    // Three segments (0x41–0x44, 0x50–0x51, closing) give segCountX2 6. searchRange is twice the
    // largest power of two not above 3, so 4; entrySelector is log2(4 / 2) = 1; rangeShift is 6 -
    // 4 = 2.
    EXPECT_EQ(f.segCountX2, 6);
    EXPECT_EQ(f.searchRange, 4);
    EXPECT_EQ(f.entrySelector, 1);
    EXPECT_EQ(f.rangeShift, 2);
    EXPECT_EQ(f.endCode, (std::vector<uint16_t>{0x44, 0x51, 0xFFFF}));
    EXPECT_EQ(f.startCode, (std::vector<uint16_t>{0x41, 0x50, 0xFFFF}));
    // The first delta is 5 - 0x41 modulo 65536, so that 0x41 + idDelta = 5. The array segment
    // takes its glyphs as written with delta 0, and the closing delta of 1 sends 0xFFFF to 0.
    EXPECT_EQ(f.idDelta, (std::vector<uint16_t>{uint16_t(5 - 0x41), 0, 1}));
    // From idRangeOffset[1] past idRangeOffset[2] to glyphIdArray[0].
    EXPECT_EQ(f.idRangeOffset, (std::vector<uint16_t>{0, 4, 0}));
    EXPECT_EQ(f.glyphIdArray, (std::vector<uint16_t>{9, 3}));
    // 16 bytes of header and pad, 8 per segment for its four array entries, and 2 per array glyph:
    // 16 + 24 + 4 = 44.
    EXPECT_EQ(f.length, 16 + 8 * 3 + 2 * 2);
    EXPECT_EQ(f.Size(), f.length);
    EXPECT_EQ(CmapFormat4::GlyphIdArrayAt(3), CmapFormat4::IdRangeOffsetAt(3) + 2 * 1 + 4);

    CmapTable cmap = WithPairs(t.pairs);
    std::vector<uint8_t> out;
    ASSERT_TRUE(cmap.SaveToTable(out));
    // The whole table adds the 4-byte header and one 8-byte encoding record.
    EXPECT_EQ(out.size(), 4u + 8u + f.length);
}

TEST(CmapSave, WritesHeaderFieldsOfADeltaSegment) {
    CmapTable cmap = WithPairs(Rising(0x20, 3, 4));
    const std::vector<uint8_t> table = Save(cmap);
    ByteView s = ByteView(table).From(12);
    // Two segments give 4 + 8 + (16 + 8 × 2) = 44 bytes, searchRange 2 × 2 = 4 and rangeShift 4 -
    // 4 = 0.
    EXPECT_EQ(table.size(), 4u + 8 + 32);
    EXPECT_EQ(s.U16(0), 4);                // format
    EXPECT_EQ(s.U16(2), 32);               // length
    EXPECT_EQ(s.U16(6), 4);                // segCountX2
    EXPECT_EQ(s.U16(8), 4);                // searchRange
    EXPECT_EQ(s.U16(10), 1);               // entrySelector
    EXPECT_EQ(s.U16(12), 0);               // rangeShift
    // 3 - 0x20 = -29, written as 0xFFE3.
    EXPECT_EQ(s.U16(16 + 4 * 2), 0xFFE3);  // idDelta of the first segment
    EXPECT_EQ(s.U16(16 + 4 * 2 + 2), 1);   // idDelta of the closing segment
}

TEST(CmapSave, WritesArraySegmentOffsets) {
    CmapTable cmap = WithPairs(Codes(0x41, {10, 12, 11}));
    const std::vector<uint8_t> table = Save(cmap);
    ByteView s = ByteView(table).From(12);
    // Two segments and three array glyphs: 16 + 16 + 6 = 38.
    EXPECT_EQ(s.U16(2), 38);
    // idRangeOffset[0] sits at 28; 4 bytes on is 32, where glyphIdArray begins, so glyphs 10, 12,
    // 11 sit at 32, 34 and 36.
    EXPECT_EQ(s.U16(16 + 6 * 2), 4);  // idRangeOffset of the array segment
    EXPECT_EQ(s.U16(16 + 8 * 2), 10);
    EXPECT_EQ(s.U16(16 + 8 * 2 + 4), 11);
}

TEST(CmapSave, SearchFieldsForManySegments) {
    // Codes 0, 2, 4, ... each need a segment of their own.
    for (int n : {1, 2, 3, 6, 7, 15, 100}) {
        Pairs pairs;
        for (int i = 0; i < n; ++i) pairs.push_back({uint16_t(2 * i), GlyphId(1)});
        CmapTable cmap = WithPairs(pairs);
        const std::vector<uint8_t> table = Save(cmap);
        ByteView s = ByteView(table).From(12);
        const int segs = n + 1;
        // range becomes twice the largest power of two not above segs: n = 6 gives segs 7, range
        // 8, entrySelector 2 and rangeShift 14 - 8 = 6.
        int range = 2;
        while (range * 2 <= 2 * segs) range *= 2;
        EXPECT_EQ(s.U16(6), 2 * segs) << n;
        EXPECT_EQ(s.U16(8), range) << n;
        EXPECT_EQ(1 << (s.U16(10) + 1), range) << n;
        EXPECT_EQ(s.U16(12), 2 * segs - range) << n;
    }
}

TEST(CmapSave, TableSizes) {
    // A table without subtables is written with one empty Windows Unicode
    // subtable: a 'cmap' needs one to be valid.
    CmapTable empty;
    // 24 bytes is a format-4 subtable holding only the closing segment: 16 + 8.
    std::vector<uint8_t> out = Save(empty);
    EXPECT_EQ(out.size(), 4u + 8 + 24);
    CmapTable again;
    TableNotes notes;
    ASSERT_TRUE(again.LoadFromTable(ByteView(out), &notes));
    EXPECT_TRUE(notes.items.empty());
    ASSERT_EQ(again.GetTableCount(), 1);
    EXPECT_EQ(again.GetMappingCount(Win), 0u);

    CmapTable both;
    ASSERT_TRUE(both.AddTable({1, 0, 0, 0}));
    ASSERT_TRUE(both.AddTable({3, 1, 4, 0}));
    ASSERT_TRUE(both.AddMapping(Win, CmapMapping{0x41, GlyphId(5)}));
    out = Save(both);
    // Records for (1, 0) and (3, 1) take 16 bytes, then come a 262-byte format-0 subtable and a
    // 32-byte format-4 one with 0x41 and the closing segment: 4 + 16 + 262 + 32 = 314.
    EXPECT_EQ(out.size(), 4u + 270 + 24 + 8 * 2);
    EXPECT_EQ(ByteView(out).U32(8), 20u);  // first subtable right after the records
    // Subtables follow the records in record order, (1, 0) before (3, 1), so the second starts 262
    // bytes after the first.
    EXPECT_EQ(ByteView(out).U32(16), 20u + 262);
}

TEST(CmapSave, FormatFourLongerThan65535BytesFails) {
    Pairs pairs;  // every code its own segment: 8 bytes each
    // Codes 0, 2, 4, … cannot share segments, so 9001 segments need 16 + 8 × 9001 = 72024 bytes,
    // beyond the 16-bit length field.
    for (int i = 0; i < 9000; ++i) pairs.push_back({uint16_t(2 * i), GlyphId(1)});
    CmapTable cmap = WithPairs(pairs);
    std::vector<uint8_t> out{1, 2, 3};
    const Result<uint32_t> saved = cmap.SaveToTable(out);
    EXPECT_FALSE(saved.ok());
    // On failure the output vector is emptied rather than left holding its earlier bytes.
    EXPECT_TRUE(out.empty());
    EXPECT_NE(saved.error().find("too many codes"), std::string::npos) << saved.error();
}

TEST(CmapEdit, AddMapping) {
    struct Case {
        const char* name;
        uint16_t format;
        Pairs start;
        CmapMapping add;
        size_t count;
        uint16_t formatAfter;
    };
    // byteTable maps each code 0..255 to the same glyph, as LoadedByteTable does; minusOne lacks
    // 0x41 and so holds 255 pairs.
    Pairs byteTable = Rising(0, 0, 256);
    Pairs minusOne = byteTable;
    minusOne.erase(minusOne.begin() + 0x41);
    // Adding code 0x100, or a glyph above 255, turns a format-0 subtable into format 4; putting
    // 0x41 back with glyph 3 keeps format 0. The count grows only when the code is new; replacing
    // a glyph leaves it unchanged.
    const Case cases[] = {
        {"append after last", 4, Codes(0x41, {1, 2}), {0x60, GlyphId(9)}, 3, 4},
        {"replace glyph", 4, Codes(0x41, {1, 2}), {0x42, GlyphId(9)}, 2, 4},
        {"code 0x100 into a full byte table", 0, byteTable, {0x100, GlyphId(1)}, 257, 4},
        {"256th pair back into a byte table", 0, minusOne, {0x41, GlyphId(3)}, 256, 0},
        {"256th pair above 255 in a byte table", 0, minusOne, {0x100, GlyphId(3)}, 256, 4},
        {"replace with glyph above 255 in a byte table", 0, byteTable, {0x41, GlyphId(300)}, 256, 4},
    };
    for (const Case& c : cases) {
        CmapTable cmap;
        // Byte-table cases start from loaded bytes; c.start is used only to tell, by its 255
        // pairs, when 0x41 must first be removed.
        if (c.format == 0) {
            cmap = LoadedByteTable(3, 1);
            if (c.start.size() == 255) {
                ASSERT_TRUE(cmap.RemoveMapping(Win, 0x41));
            }
        } else {
            cmap = WithPairs(c.start);
        }
        ASSERT_TRUE(cmap.AddMapping(Win, c.add)) << c.name;
        EXPECT_EQ(cmap.GetMappingCount(Win), c.count) << c.name;
        const CmapTableInfo info = cmap.GetTableInfo(1).value_or(CmapTableInfo{});
        EXPECT_EQ(info.format, c.formatAfter) << c.name;
        // FindMapping gives the 1-based position of the code in the subtable, which GetMapping
        // then reads back.
        const int32_t at = cmap.FindMapping(Win, c.add.code);
        ASSERT_GT(at, 0) << c.name;
        EXPECT_EQ(cmap.GetMapping(1, uint32_t(at)), c.add) << c.name;
        // Whatever format is held, the saved table maps the new pair.
        std::vector<uint8_t> out = Save(cmap);
        EXPECT_EQ(Lookup(out, 0)[c.add.code], c.add.glyph.Value()) << c.name;
    }
}

TEST(CmapEdit, AddMappingRefusals) {
    CmapTable cmap;
    // No subtable with the Win IDs exists yet, so nothing can be added.
    EXPECT_FALSE(cmap.AddMapping(Win, CmapMapping{0x41, GlyphId(5)}));
    Pairs full;
    // Codes 0 up to MaxPairs - 1 fill the subtable to its limit. A new code is then refused, but a
    // code already held can take a new glyph without raising the count.
    for (uint32_t i = 0; i < CmapTable::MaxPairs; ++i) full.push_back({uint16_t(i), GlyphId(1)});
    cmap = WithPairs(full);
    EXPECT_FALSE(cmap.AddMapping(Win, CmapMapping{0xFFFD, GlyphId(1)}));
    EXPECT_TRUE(cmap.AddMapping(Win, CmapMapping{5, GlyphId(2)}));  // replacing is still allowed
    EXPECT_EQ(cmap.GetMappingCount(Win), CmapTable::MaxPairs);
}

TEST(CmapEdit, RemoveMappingFromByteTable) {
    // Format 0 under Macintosh IDs (1, 0), with code c mapping to glyph 255 - c.
    std::vector<uint8_t> bytes = {0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 12, 0, 0, 1, 6, 0, 0};
    for (int i = 0; i < 256; ++i) bytes.push_back(uint8_t(255 - i));
    CmapTable cmap;
    ASSERT_TRUE(cmap.LoadFromTable(ByteView(bytes)));
    const CmapSubtableId mac{1, 0};
    ASSERT_TRUE(cmap.RemoveMapping(mac, 0x41));
    // A second removal of the same code fails, and so does a removal from a missing subtable.
    EXPECT_FALSE(cmap.RemoveMapping(mac, 0x41));
    EXPECT_FALSE(cmap.RemoveMapping(Win, 0x42));
    EXPECT_EQ(cmap.GetMappingCount(mac), 255u);
    const CmapTableInfo info = cmap.GetTableInfo(1).value_or(CmapTableInfo{});
    EXPECT_EQ(info.format, 0);
    std::vector<uint8_t> out = Save(cmap);
    ASSERT_EQ(out.size(), 4u + 270);
    // The subtable stays format 0, and the removed code is written as glyph 0 in its slot, 12 + 6
    // bytes into the table.
    for (int c = 0; c < 256; ++c) EXPECT_EQ(out[12 + 6 + c], c == 0x41 ? 0 : 255 - c) << c;
}

TEST(CmapEdit, AddAndDeleteTables) {
    CmapTable cmap;
    EXPECT_EQ(cmap.FindTable(Win), 0);
    EXPECT_FALSE(cmap.DeleteTable(0));
    EXPECT_FALSE(cmap.DeleteTable(1));
    // Added out of order; the listing below shows the subtables kept sorted by platform, then
    // encoding.
    for (CmapTableInfo info : {CmapTableInfo{3, 0, 4, 0}, {0, 3, 4, 0}, {1, 0, 0, 0}}) ASSERT_TRUE(cmap.AddTable(info));
    ASSERT_TRUE(cmap.AddTable({3, 1, 4, 0}));
    EXPECT_EQ(cmap.FindTable(Win), 4);
    // IDs (1, 0) are taken, so a second subtable with them is refused even though its format
    // differs.
    EXPECT_FALSE(cmap.AddTable({1, 0, 4, 0}));
    ASSERT_TRUE(cmap.AddTable({2, 7, 4, 0}));
    std::vector<std::pair<int, int>> order;
    for (uint16_t i = 1; i <= cmap.GetTableCount(); ++i) {
        const std::optional<CmapTableInfo> info = cmap.GetTableInfo(i);
        ASSERT_TRUE(info);
        order.emplace_back(info->platformID, info->encodingID);
    }
    EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{0, 3}, {1, 0}, {2, 7}, {3, 0}, {3, 1}}));
    // -1 marks a code the subtable lacks; unknown IDs give a count of 0.
    EXPECT_EQ(cmap.FindMapping(Win, 0x41), -1);
    EXPECT_EQ(cmap.GetMappingCount(CmapSubtableId{9, 9}), 0u);
    // (3, 1) moved from position 4 to 5 when (2, 7) was sorted in before it.
    EXPECT_TRUE(cmap.DeleteTable(5));
    EXPECT_FALSE(cmap.DeleteTable(5));
    EXPECT_EQ(cmap.FindTable(Win), 0);
}

TEST(CmapEdit, GlyphIdShiftsAndRemovalsWithRestore) {
    CmapTable cmap;
    ASSERT_TRUE(cmap.AddTable({0, 3, 4, 0}));
    ASSERT_TRUE(cmap.AddTable({3, 1, 4, 0}));
    const CmapSubtableId mac{0, 3};
    // Both subtables get the same pairs, two of them on glyph 5; the return values are not
    // checked.
    for (CmapMapping m : Codes(0x41, {4, 5, 6, 5, 250})) {
        cmap.AddMapping(mac, m);
        cmap.AddMapping(Win, m);
    }
    // The glyph list deleted glyph ID 5: its pairs go, later IDs move down.
    const std::vector<CmapRemovedMapping> removed = cmap.RemoveGlyphId(GlyphId(5));
    // Removed pairs are listed with their subtable's IDs, subtable by subtable in table order,
    // with codes rising.
    EXPECT_EQ(removed, (std::vector<CmapRemovedMapping>{{mac, {0x42, GlyphId(5)}},
                                                        {mac, {0x44, GlyphId(5)}},
                                                        {Win, {0x42, GlyphId(5)}},
                                                        {Win, {0x44, GlyphId(5)}}}));
    // IDs from 6 up drop by one. In subtable 2 the pairs left are 0x41→4, 0x43→6 and 0x45→250, so
    // its second pair becomes 0x43→5 and 250 becomes 249.
    cmap.ShiftGlyphIds(GlyphId(6), -1);
    EXPECT_EQ(cmap.GetMapping(2, 2), (CmapMapping{0x43, GlyphId(5)}));
    // Undo: shift back and restore.
    cmap.ShiftGlyphIds(GlyphId(5), +1);
    cmap.RestoreMappings(removed);
    for (uint16_t t : {1, 2}) {
        Pairs now;
        for (uint32_t i = 1; i <= 5; ++i) now.push_back(cmap.GetMapping(t, i));
        // Each subtable again holds all five pairs in code order.
        EXPECT_EQ(now, Codes(0x41, {4, 5, 6, 5, 250})) << t;
    }
}

// Removed pairs go back to the subtable they came from, also when
// subtables were added or deleted in between.
TEST(CmapEdit, RestoredPairsFindTheirSubtableByIds) {
    CmapTable cmap;
    ASSERT_TRUE(cmap.AddTable({0, 3, 4, 0}));
    ASSERT_TRUE(cmap.AddTable({3, 1, 4, 0}));
    for (CmapSubtableId ids : {CmapSubtableId{0, 3}, Win}) cmap.AddMapping(ids, CmapMapping{0x41, GlyphId(5)});
    // (0, 3) is deleted before the restore, so its removed pair has no subtable to return to; the
    // new (3, 0) gets nothing.
    const std::vector<CmapRemovedMapping> removed = cmap.RemoveGlyphId(GlyphId(5));
    ASSERT_TRUE(cmap.AddTable({3, 0, 4, 0}));  // between the two
    ASSERT_TRUE(cmap.DeleteTable(cmap.FindTable(CmapSubtableId{0, 3})));
    cmap.RestoreMappings(removed);
    // The Win pair is found again by IDs, although Win's position went from 2 to 3 and back to 2.
    EXPECT_EQ(cmap.FindMapping(Win, 0x41), 1);
    EXPECT_EQ(cmap.GetMappingCount(CmapSubtableId{3, 0}), 0u);
    EXPECT_EQ(cmap.GetTableCount(), 2);
}

TEST(CmapEdit, ShiftingAByteTableAbove255MakesItFormat4) {
    CmapTable cmap = LoadedByteTable(1, 0);
    // Codes 200..255 move to glyphs 300..355, past what a byte table holds, so the subtable
    // becomes format 4; code 199 keeps glyph 199.
    cmap.ShiftGlyphIds(GlyphId(200), 100);
    const CmapTableInfo info = cmap.GetTableInfo(1).value_or(CmapTableInfo{});
    EXPECT_EQ(info.format, 4);
    std::map<uint16_t, uint16_t> saved = Lookup(Save(cmap), 0);
    EXPECT_EQ(saved[199], 199);
    EXPECT_EQ(saved[250], 350);
}

// --- Reading ---------------------------------------------------------------

struct RawSeg {
    // One format-4 segment as stored: startCode, endCode, idDelta, idRangeOffset.
    uint16_t start, end, delta, rangeOffset;
};

// A format-4 subtable from raw segments (the closing segment is not added).
std::vector<uint8_t> Format4(const std::vector<RawSeg>& segs, const std::vector<uint16_t>& glyphArray = {},
                             int lengthOverride = -1) {
    std::vector<uint8_t> out;
    ByteWriter w(out);
    const size_t n = segs.size();
    w.U16(4);
    // The length field is computed from the segments and the array unless lengthOverride sets a
    // wrong value on purpose.
    w.U16(uint16_t(lengthOverride >= 0 ? lengthOverride : int(16 + 8 * n + 2 * glyphArray.size())));
    w.U16(0);
    w.U16(uint16_t(2 * n));
    // searchRange, entrySelector and rangeShift are written as 0; DecodesFormat4 shows the loader
    // accepts them without a note.
    w.U16(0);
    w.U16(0);
    w.U16(0);
    for (auto& s : segs) w.U16(s.end);
    // The reserved pad word between endCode and startCode.
    w.U16(0);
    for (auto& s : segs) w.U16(s.start);
    for (auto& s : segs) w.U16(s.delta);
    for (auto& s : segs) w.U16(s.rangeOffset);
    for (uint16_t g : glyphArray) w.U16(g);
    return out;
}

// A 'cmap' table with the given subtables, each under IDs (3, i).
std::vector<uint8_t> CmapWith(const std::vector<std::vector<uint8_t>>& subtables) {
    std::vector<uint8_t> out;
    ByteWriter w(out);
    w.U16(0);
    w.U16(uint16_t(subtables.size()));
    // The first subtable starts right after the 4-byte header and the 8-byte records, and each
    // next one right after the one before.
    uint32_t at = uint32_t(4 + 8 * subtables.size());
    for (size_t i = 0; i < subtables.size(); ++i) {
        w.U16(3);
        w.U16(uint16_t(i));
        w.U32(at);
        at += uint32_t(subtables[i].size());
    }
    for (auto& s : subtables) w.Bytes(s.data(), s.size());
    return out;
}

// A copy of the pairs of subtable number table (counted from 1), or empty when there is no such
// subtable.
Pairs Held(const CmapTable& cmap, uint16_t table) {
    return table <= cmap.Subtables().size() ? cmap.Subtables()[table - 1].pairs : Pairs{};
}

TEST(CmapLoad, DecodesFormat4) {
    // idDelta 0 and idRangeOffset 0 map each code to the same glyph; a
    // glyph-array segment adds idDelta to non-zero entries only.
    const std::vector<uint8_t> bytes =
        CmapWith({Format4({{0x20, 0x22, 0, 0}, {0x30, 0x32, 5, 4}, {0xFFFF, 0xFFFF, 1, 0}}, {7, 0, 9})});
    CmapTable cmap;
    TableNotes notes;
    ASSERT_TRUE(cmap.LoadFromTable(ByteView(bytes), &notes));
    EXPECT_TRUE(notes.items.empty());
    // Segment 1's idRangeOffset at 36 plus 4 reaches the array at 40. 0x31 is kept with glyph 0,
    // while 0x30 and 0x32 get 7 + 5 and 9 + 5.
    EXPECT_EQ(Held(cmap, 1), Join({Rising(0x20, 0x20, 3), Codes(0x30, {12, 0, 14})}));
}

TEST(CmapLoad, DropsUnsupportedFormats) {
    // Format 6 with length 12, firstCode 0x20 and two entries, glyphs 5 and 6.
    std::vector<uint8_t> format6 = {0, 6, 0, 12, 0, 0, 0, 0x20, 0, 2, 0, 5, 0, 6};
    const std::vector<uint8_t> bytes = CmapWith({format6, Format4({{0x41, 0x41, 1, 0}, {0xFFFF, 0xFFFF, 1, 0}})});
    CmapTable cmap;
    TableNotes notes;
    ASSERT_TRUE(cmap.LoadFromTable(ByteView(bytes), &notes));
    EXPECT_EQ(cmap.GetTableCount(), 1);
    EXPECT_EQ(cmap.FindTable(CmapSubtableId{3, 1}), 1);
    // The dropped entry records IDs (3, 0), format 6 and its 2 mappings; the kept format-4
    // subtable becomes number 1.
    EXPECT_EQ(cmap.DroppedSubtables(), (std::vector<CmapDroppedSubtable>{{3, 0, 6, 2}}));
    ASSERT_TRUE(cmap.LoadFromTable(ByteView(CmapWith({Format4({{0xFFFF, 0xFFFF, 1, 0}})}))));
    EXPECT_TRUE(cmap.DroppedSubtables().empty());  // a new load forgets the old list
}

// Subtables in big-endian words: each value is written as 16 bits unless
// wrapped in Long.
struct Long {
    uint32_t value;
};
// An int is cut to 16 bits; a Long is written as 32.
std::vector<uint8_t> Words(std::initializer_list<std::variant<int, Long>> values) {
    std::vector<uint8_t> out;
    ByteWriter w(out);
    for (const auto& v : values) {
        if (const Long* l = std::get_if<Long>(&v))
            w.U32(l->value);
        else
            w.U16(uint16_t(std::get<int>(v)));
    }
    return out;
}

std::vector<uint8_t> Format2() {
    // High byte 0x81 starts two-byte codes (subheader 1); every other byte
    // is a one-byte code looked up in subheader 0.
    std::vector<uint8_t> out = Words({2, 0, 0});
    // subHeaderKeys hold the subheader index × 8, so 8 selects subheader 1 for high byte 0x81.
    for (int high = 0; high < 256; ++high) ByteWriter(out).U16(high == 0x81 ? 8 : 0);
    // Subheaders at 518; the glyph arrays follow at 534 and 534 + 512.
    const std::vector<uint8_t> headers = Words({0, 256, 0, 534 - 524, 0x40, 3, 1, 534 + 512 - 532});
    out.insert(out.end(), headers.begin(), headers.end());
    std::vector<uint8_t> single(512, 0);
    // Entries are big-endian 16-bit, so each glyph goes in the low byte at 2 × code + 1.
    single[2 * 0x41 + 1] = 3;  // 'A' and 'B' are mapped
    single[2 * 0x42 + 1] = 4;
    out.insert(out.end(), single.begin(), single.end());
    // 0x8140 -> 5 + 1; 0x8141 unmapped; 0x8142 -> 0xFFFF + 1 wraps to glyph 0.
    const std::vector<uint8_t> pairs = Words({5, 0, 0xFFFF});
    out.insert(out.end(), pairs.begin(), pairs.end());
    return out;
}

std::vector<uint8_t> Format8() {
    // Format, reserved, then 32-bit length and language, then the 8192-byte is32 bitmap left all
    // zero.
    std::vector<uint8_t> out = Words({8, 0, Long{0}, Long{0}});
    out.resize(out.size() + 8192, 0);
    // One group: 0x10000..0x10002 from glyph 5, so three mappings.
    const std::vector<uint8_t> groups = Words({Long{1}, Long{0x10000}, Long{0x10002}, Long{5}});
    out.insert(out.end(), groups.begin(), groups.end());
    return out;
}

TEST(CmapLoad, CountsTheMappingsOfDroppedSubtables) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::optional<uint64_t> mappings;
    };
    // Format 6: firstCode 0x20 with three entries 5, 0, 6 gives 2. Format 10: 0x10000 with glyphs
    // 1, 0, 2 gives 2. Format 12: the first two groups give 3 + 2, and 0x20..0x21 from glyph 0
    // keeps only 0x21, so 6. The whole 32-bit range gives 2^32, which needs the 64-bit count.
    // Format 13: 0x1F600..0x1F6FF gives 256.
    const std::vector<Case> cases = {
        {"format 2: one-byte and two-byte codes, glyph 0 skipped", Format2(), 3},
        {"format 6: entries for glyph 0 skipped", Words({6, 16, 0, 0x20, 3, 5, 0, 6}), 2},
        {"format 8", Format8(), 3},
        {"format 10", Words({10, 0, Long{26}, Long{0}, Long{0x10000}, Long{3}, 1, 0, 2}), 2},
        {"format 12: a group starting at glyph 0 loses its first code",
         Words({12, 0, Long{52}, Long{0}, Long{3}, Long{0x41}, Long{0x43}, Long{1}, Long{0x1F600}, Long{0x1F601},
                Long{7}, Long{0x20}, Long{0x21}, Long{0}}),
         6},
        {"format 12: an end below its start holds nothing",
         Words({12, 0, Long{28}, Long{0}, Long{1}, Long{0x43}, Long{0x41}, Long{1}}), 0},
        {"format 12: all codes of the plane",
         Words({12, 0, Long{28}, Long{0}, Long{1}, Long{0}, Long{0xFFFFFFFF}, Long{1}}), uint64_t(1) << 32},
        {"format 13: groups on glyph 0 hold nothing",
         Words({13, 0, Long{40}, Long{0}, Long{2}, Long{0x41}, Long{0x43}, Long{0}, Long{0x1F600}, Long{0x1F6FF},
                Long{3}}),
         256},
        {"format 14: default ranges and non-default mappings",
         // Selector U+FE00 with two default ranges (3 + 1 sequences); U+E0100
         // with two non-default mappings.
         [] {
             std::vector<uint8_t> out = Words({14, Long{0}, Long{2}});
             // The header is 10 bytes and each selector record 11 (a 24-bit selector and two
             // 32-bit offsets), so the default table starts at 10 + 22 = 32. Being 4 + 2 × 4 = 12
             // bytes long, it is followed by the non-default table at 44. Ranges 0x4E00 + 2 and
             // 0x4E10 + 0 give 3 + 1.
             for (uint8_t b : {0x00, 0xFE, 0x00, 0, 0, 0, 32, 0, 0, 0, 0}) out.push_back(b);
             for (uint8_t b : {0x0E, 0x01, 0x00, 0, 0, 0, 0, 0, 0, 0, 44}) out.push_back(b);
             for (uint8_t b : {0, 0, 0, 2, 0x00, 0x4E, 0x00, 2, 0x00, 0x4E, 0x10, 0}) out.push_back(b);
             // Two non-default mappings, 0x4E00→9 and 0x4E01→10, each with 3 code bytes and 2
             // glyph bytes.
             for (uint8_t b : {0, 0, 0, 2, 0x00, 0x4E, 0x00, 0, 9, 0x00, 0x4E, 0x01, 0, 10}) out.push_back(b);
             return out;
         }(),
         6},
        {"unknown format", Words({3, 0, 0}), std::nullopt},
        {"format 12 with more groups than bytes",
         Words({12, 0, Long{28}, Long{0}, Long{2}, Long{0x41}, Long{0x43}, Long{1}}), std::nullopt},
        {"format 14 with a range list past the end", Words({14, Long{0}, Long{1}, 0, 0xFE00, 0, 100, 0, 0}),
         std::nullopt},
        {"format 2 with a glyph array past the end",
         [] {
             std::vector<uint8_t> out = Format2();
             // Cutting the last 2 bytes removes the glyph of 0x8142, the last entry of subheader
             // 1's array.
             out.resize(out.size() - 2);
             return out;
         }(),
         std::nullopt},
    };
    for (const Case& c : cases) {
        // CountMappings works on the subtable bytes alone and gives nullopt for an unknown format
        // or for data that runs past the end.
        EXPECT_EQ(CmapTable::CountMappings(ByteView(c.bytes)), c.mappings) << c.what;
        // Loaded within a table, the subtable is dropped and listed with its count.
        CmapTable cmap;
        ASSERT_TRUE(cmap.LoadFromTable(ByteView(CmapWith({c.bytes}))));
        EXPECT_EQ(cmap.GetTableCount(), 0) << c.what;
        ASSERT_EQ(cmap.DroppedSubtables().size(), 1u) << c.what;
        EXPECT_EQ(cmap.DroppedSubtables()[0].format, ByteView(c.bytes).U16(0)) << c.what;
        EXPECT_EQ(cmap.DroppedSubtables()[0].mappings, c.mappings) << c.what;
    }
}

TEST(CmapLoad, KeepsCodeFFFFWithItsOwnGlyph) {
    const std::vector<uint8_t> bytes = CmapWith({Format4({{0x41, 0x41, 1, 0}, {0xFFFF, 0xFFFF, 8, 0}})});
    CmapTable cmap;
    ASSERT_TRUE(cmap.LoadFromTable(ByteView(bytes)));
    EXPECT_EQ(Held(cmap, 1), Join({Codes(0x41, {0x42}), Codes(0xFFFF, {7})}));
    const std::vector<uint8_t> saved = Save(cmap);
    EXPECT_EQ(SavedSegments(saved).back(), Closing);
    EXPECT_EQ(Lookup(saved, 0)[0xFFFF], 7);
}

// loads is whether LoadFromTable succeeds; kept lists, in order, the pairs of each subtable that
// survives.
struct HostileCase {
    const char* name;
    std::vector<uint8_t> bytes;
    bool loads;
    std::vector<Pairs> kept;  // pairs of each kept subtable
};

class CmapHostile : public testing::TestWithParam<HostileCase> {};

TEST_P(CmapHostile, DropsOrRepairsWithANote) {
    const HostileCase& c = GetParam();
    CmapTable cmap;
    TableNotes notes;
    ASSERT_EQ(cmap.LoadFromTable(ByteView(c.bytes.data(), c.bytes.size()), &notes).ok(), c.loads);
    if (!c.loads) return;
    // A load that succeeds on these bytes must have repaired or dropped something and said so.
    EXPECT_FALSE(notes.items.empty());
    ASSERT_EQ(cmap.GetTableCount(), c.kept.size());
    for (size_t i = 0; i < c.kept.size(); ++i) EXPECT_EQ(Held(cmap, uint16_t(i + 1)), c.kept[i]) << i;
    // What was kept saves validly and reads back the same, without notes.
    const std::vector<uint8_t> saved = Save(cmap);
    CmapTable again;
    TableNotes none;
    ASSERT_TRUE(again.LoadFromTable(ByteView(saved), &none));
    EXPECT_TRUE(none.items.empty());
    for (size_t i = 0; i < c.kept.size(); ++i) EXPECT_EQ(Held(again, uint16_t(i + 1)), c.kept[i]) << i;
}

std::vector<uint8_t> Truncated(std::vector<uint8_t> v, size_t n) {
    v.resize(n);
    return v;
}

// 0x41..0x43 with delta 1, so GoodPairs maps them to 0x42..0x44.
const std::vector<uint8_t> GoodSub = Format4({{0x41, 0x43, 1, 0}, {0xFFFF, 0xFFFF, 1, 0}});
const Pairs GoodPairs = Rising(0x41, 0x42, 3);

// RecordsCut claims two records in room for one, so nothing is kept. In RangeOffsetOutside,
// idRangeOffset[0] at 34 plus 6 reaches the array at 40, while 0x7000 points outside and that
// segment goes. In ArrayPartlyOutside the array holds 2 of 4 glyphs, so 0x43 and 0x44 go. Overlaps
// keep the first segment's glyphs, unsorted segments come out sorted, and a backward segment is
// dropped. In the last case codes 0..0xFFFE are held; 0xFFFF, sent to glyph 0 by the closing
// segment, is not.
INSTANTIATE_TEST_SUITE_P(
    Cases, CmapHostile,
    testing::Values(HostileCase{"HeaderCut", {0, 0, 0}, false, {}},
                    HostileCase{"RecordsCut", {0, 0, 0, 2, 0, 3, 0, 1, 0, 0, 0, 4}, true, {}},
                    HostileCase{"OffsetPastEnd",
                                [] {
                                    // Record 2's offset field is bytes 16..19 (records at 4 and
                                    // 12, offset at +4); 0x7F in its high byte points far past the
                                    // end, so only the first subtable survives.
                                    auto v = CmapWith({GoodSub, GoodSub});
                                    v[16] = 0x7F;
                                    return v;
                                }(),
                                true,
                                {GoodPairs}},
                    HostileCase{"ByteTableCut", CmapWith({{0, 0, 1, 6, 0, 0, 1, 2, 3}}), true, {}},
                    HostileCase{"SegmentArraysCut", CmapWith({GoodSub, Truncated(GoodSub, 20)}), true, {GoodPairs}},
                    HostileCase{
                        "RangeOffsetOutside",
                        CmapWith({Format4({{0x41, 0x41, 0, 6}, {0x50, 0x51, 0, 0x7000}, {0xFFFF, 0xFFFF, 1, 0}}, {9})}),
                        true,
                        {Codes(0x41, {9})}},
                    HostileCase{"ArrayPartlyOutside",
                                CmapWith({Format4({{0x41, 0x44, 0, 4}, {0xFFFF, 0xFFFF, 1, 0}}, {9, 8})}),
                                true,
                                {Codes(0x41, {9, 8})}},
                    HostileCase{"OverlappingSegmentsFirstWins",
                                CmapWith({Format4({{0x41, 0x45, 0, 0}, {0x43, 0x48, 100, 0}, {0xFFFF, 0xFFFF, 1, 0}})}),
                                true,
                                {Join({Rising(0x41, 0x41, 5), Rising(0x46, 0x46 + 100, 3)})}},
                    HostileCase{"UnsortedSegments",
                                CmapWith({Format4({{0x60, 0x61, 0, 0}, {0x41, 0x42, 0, 0}, {0xFFFF, 0xFFFF, 1, 0}})}),
                                true,
                                {Join({Rising(0x41, 0x41, 2), Rising(0x60, 0x60, 2)})}},
                    HostileCase{"BackwardSegment",
                                CmapWith({Format4({{0x45, 0x41, 0, 0}, {0x50, 0x50, 0, 0}, {0xFFFF, 0xFFFF, 1, 0}})}),
                                true,
                                {Codes(0x50, {0x50})}},
                    HostileCase{"LengthFieldTooSmall",
                                CmapWith({Format4({{0x41, 0x43, 1, 0}, {0xFFFF, 0xFFFF, 1, 0}}, {}, 10)}),
                                true,
                                {GoodPairs}},
                    HostileCase{"WholeRangeTwiceOverlapping",
                                CmapWith({Format4({{0, 0xFFFE, 0, 0}, {0, 0xFFFE, 5, 0}, {0xFFFF, 0xFFFF, 1, 0}})}),
                                true,
                                {Rising(0, 0, 0xFFFF)}}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// Encoding records that point at one subtable: each gets the subtable's
// mappings; the subtable is read once, so its note is left once.
TEST(CmapLoad, RecordsSharingASubtableReadItOnce) {
    // The length field says 10 though the subtable is longer. This is the one thing repaired, and
    // it is noted once although three records use the subtable.
    const std::vector<uint8_t> shared = Format4({{0x41, 0x43, 1, 0}, {0xFFFF, 0xFFFF, 1, 0}}, {}, 10);
    const std::vector<uint8_t> other = Format4({{0x50, 0x50, 0, 0}, {0xFFFF, 0xFFFF, 1, 0}});
    // Records (0, 3), (3, 1) and (3, 10) point at shared, and (1, 0) at other.
    const uint16_t records[][3] = {{0, 3, 0}, {1, 0, 1}, {3, 1, 0}, {3, 10, 0}};  // platform, encoding, which
    std::vector<uint8_t> bytes;
    ByteWriter w(bytes);
    w.U16(0);
    w.U16(uint16_t(std::size(records)));
    const uint32_t first = uint32_t(4 + 8 * std::size(records));
    for (const auto& r : records) {
        w.U16(r[0]);
        w.U16(r[1]);
        // shared lies at first, with other directly after it.
        w.U32(r[2] == 0 ? first : first + uint32_t(shared.size()));
    }
    w.Bytes(shared.data(), shared.size());
    w.Bytes(other.data(), other.size());
    CmapTable cmap;
    TableNotes notes;
    ASSERT_TRUE(cmap.LoadFromTable(ByteView(bytes), &notes));
    EXPECT_EQ(notes.items.size(), 1u) << "the wrong length field is told once";
    ASSERT_EQ(cmap.GetTableCount(), 4);
    for (uint16_t t : {1, 3, 4}) EXPECT_EQ(Held(cmap, t), GoodPairs) << t;
    // Sorted by IDs, (1, 0) is subtable 2 and holds other's single pair.
    EXPECT_EQ(Held(cmap, 2), Codes(0x50, {0x50}));
}

TEST(CmapLoad, ManyOverlappingFullRangeSegmentsFirstWins) {
    // 2000 copies of the same full-range segment with delta 3, then the closing segment. The first
    // wins, so code 0x41 maps to 0x44, and 0xFFFF pairs, codes 0..0xFFFE, are held.
    std::vector<RawSeg> segs(2000, RawSeg{0, 0xFFFE, 3, 0});
    segs.push_back({0xFFFF, 0xFFFF, 1, 0});
    const std::vector<uint8_t> bytes = CmapWith({Format4(segs)});
    CmapTable cmap;
    TableNotes notes;
    ASSERT_TRUE(cmap.LoadFromTable(ByteView(bytes), &notes));
    EXPECT_EQ(cmap.Subtables()[0].pairs.size(), 0xFFFFu);
    EXPECT_EQ(cmap.Subtables()[0].pairs[0x41].glyph, GlyphId(0x44));
}

}  // namespace

}  // namespace zel
