/*
 * Tests NameTable's saving, record editing, text conversion by platform, and loading of
 * well-formed and malformed tables. Entry and IdsOf move between ID tuples and records, and
 * NameTableBytes writes raw table bytes so that loads can start from unsorted, shared, padded or
 * broken layouts. Records are addressed from 1 through GetRecordCount. Most tests save a table
 * with Save, read the bytes back through ByteView at fixed offsets, and often load the result
 * again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <tuple>

#include "SavedTable.h"
#include "zel/model/NameTable.h"

using common::ByteView;
using common::ByteWriter;

namespace zel {

namespace {

using Ids = std::tuple<int, int, int, int>;

// The tuple holds platform, encoding, language and name ID in that order, and each is narrowed to
// 16 bits.
NameEntry Entry(Ids ids, std::u16string text) {
    return {uint16_t(std::get<0>(ids)), uint16_t(std::get<1>(ids)), uint16_t(std::get<2>(ids)),
            uint16_t(std::get<3>(ids)), std::move(text)};
}

// The IDs come back in the table's record order, so tests can check where SetRecord placed a
// record and whether a load kept an unsorted order.
std::vector<Ids> IdsOf(const NameTable& name) {
    std::vector<Ids> out;
    for (uint32_t i = 1; i <= name.GetRecordCount(); ++i) {
        const NameEntry e = name.GetRecord(i);
        out.emplace_back(e.platformID, e.encodingID, e.languageID, e.nameID);
    }
    return out;
}

// A table from raw records: IDs, then length and offset, over the given
// string storage.
struct RawRecord {
    uint16_t p, e, l, n, length, offset;
};
// With the default stringOffset of -1, the storage begins right after the header. A smaller
// stringOffset is written as given while the storage still follows the header, so the two
// disagree.
std::vector<uint8_t> NameTableBytes(uint16_t format, const std::vector<RawRecord>& records, const std::string& storage,
                                    int stringOffset = -1,
                                    const std::vector<std::pair<uint16_t, uint16_t>>& tags = {}) {
    std::vector<uint8_t> out;
    ByteWriter w(out);
    // The header is 6 bytes plus 12 per record, and format 1 adds a 2-byte tag count and 4 bytes
    // per tag. For example, one record and one tag in format 1 give 6 + 12 + 2 + 4 = 24.
    const size_t header = 6 + 12 * records.size() + (format == 1 ? 2 + 4 * tags.size() : 0);
    w.U16(format);
    w.U16(uint16_t(records.size()));
    w.U16(uint16_t(stringOffset >= 0 ? stringOffset : int(header)));
    for (const RawRecord& r : records) {
        for (uint16_t v : {r.p, r.e, r.l, r.n, r.length, r.offset}) w.U16(v);
    }
    if (format == 1) {
        w.U16(uint16_t(tags.size()));
        for (auto [length, offset] : tags) {
            w.U16(length);
            w.U16(offset);
        }
    }
    // Zero bytes fill the gap when stringOffset lies beyond the header. For example, three records
    // give a 42-byte header, so a stringOffset of 52 adds 10 zero bytes before the storage.
    if (stringOffset > int(header)) w.Zeros(size_t(stringOffset) - header);
    w.Bytes(reinterpret_cast<const uint8_t*>(storage.data()), storage.size());
    return out;
}

// The explicit length of 10 is needed because the literal holds zero bytes, which would otherwise
// end the string after nothing. The bytes are "Arial" as big-endian UTF-16.
const std::string Utf16Arial("\0A\0r\0i\0a\0l", 10);

TEST(NameSave, EmptyTableIsSixBytes) {
    NameTable name;
    // An empty table saves as format 0, count 0 and stringOffset 6, which is the bare header.
    EXPECT_EQ(Save(name), (std::vector<uint8_t>{0, 0, 0, 0, 0, 6}));
}

// On save the Macintosh record (1,0,0,1) comes first, so its 5-byte string sits at offset 0. One
// zero byte then moves the UTF-16 string to the even offset 6, giving 30 + 5 + 1 + 10 = 46 bytes.
TEST(NameSave, OffsetsLengthsAndPadding) {
    NameTable name;
    name.SetRecord(Entry({3, 1, 1033, 1}, u"Arial"));
    name.SetRecord(Entry({1, 0, 0, 1}, u"Arial"));
    const std::vector<uint8_t> out = Save(name);
    ByteView t(out);
    ASSERT_EQ(out.size(), 46u);
    EXPECT_EQ(t.U16(4), 30);
    // Each record is 12 bytes from byte 6, with its length at +8 and its offset at +10.
    EXPECT_EQ(t.U16(6 + 8), 5);    // length of the byte string
    EXPECT_EQ(t.U16(6 + 10), 0);   // its offset
    EXPECT_EQ(t.U16(18 + 8), 10);  // length of the UTF-16 string
    EXPECT_EQ(t.U16(18 + 10), 6);  // its offset, after one zero byte
    EXPECT_EQ(std::string(out.begin() + 30, out.begin() + 35), "Arial");
    EXPECT_EQ(out[35], 0);
    EXPECT_EQ(std::string(out.begin() + 36, out.end()), Utf16Arial);
}

TEST(NameEdit, SetRecordPlacesAndReplaces) {
    struct Case {
        const char* name;
        std::vector<Ids> before;
        Ids set;
        std::vector<Ids> after;
        int changed;  // 1-based position whose text becomes "new"
    };
    const Case cases[] = {
        {"replace last", {{3, 1, 1033, 1}, {3, 1, 1033, 6}}, {3, 1, 1033, 6}, {{3, 1, 1033, 1}, {3, 1, 1033, 6}}, 2},
        {"append after last",
         {{3, 1, 1033, 1}, {3, 1, 1033, 6}},
         {3, 1, 1033, 7},
         {{3, 1, 1033, 1}, {3, 1, 1033, 6}, {3, 1, 1033, 7}},
         3},
        {"insert between",
         {{3, 1, 1033, 1}, {3, 1, 1033, 4}},
         {3, 1, 1033, 2},
         {{3, 1, 1033, 1}, {3, 1, 1033, 2}, {3, 1, 1033, 4}},
         2},
        {"first into empty list", {}, {1, 0, 0, 4}, {{1, 0, 0, 4}}, 1},
        {"platform sorts first", {{3, 1, 1033, 1}}, {1, 0, 0, 9}, {{1, 0, 0, 9}, {3, 1, 1033, 1}}, 1},
        // Loaded tables may be unsorted: the existing record is replaced
        // wherever it stands, not duplicated.
        {"replace in unsorted list",
         {{3, 1, 1033, 6}, {1, 0, 0, 1}, {3, 1, 1033, 2}},
         {3, 1, 1033, 2},
         {{3, 1, 1033, 6}, {1, 0, 0, 1}, {3, 1, 1033, 2}},
         3},
    };
    for (const Case& c : cases) {
        // Build the starting order through a loaded table so that it can be unsorted.
        std::vector<RawRecord> raw;
        // Every record points at the same two storage bytes, because only the record order matters
        // here.
        for (auto [p, e, l, n] : c.before) raw.push_back({uint16_t(p), uint16_t(e), uint16_t(l), uint16_t(n), 2, 0});
        const std::vector<uint8_t> bytes = NameTableBytes(0, raw, std::string("\0x", 2));
        NameTable name;
        ASSERT_TRUE(name.LoadFromTable(ByteView(bytes)));
        name.SetRecord(Entry(c.set, u"new"));
        EXPECT_EQ(IdsOf(name), c.after) << c.name;
        EXPECT_EQ(name.GetRecord(uint32_t(c.changed)).text, u"new") << c.name;
        // After the edit, the string storage starts right after the records: 6 + 12 per record.
        EXPECT_EQ(name.GetStringOffset(), 6 + 12 * c.after.size()) << c.name;
    }
}

TEST(NameEdit, SetNameAndGetName) {
    NameTable name;
    for (Ids ids : {Ids{3, 0, 1033, 4}, Ids{3, 1, 1033, 4}, Ids{3, 1, 1031, 4}, Ids{1, 0, 0, 4}, Ids{3, 1, 1033, 1}})
        name.SetRecord(Entry(ids, u"old"));
    // Going by the expected texts, only the two records with platform 3, language 1033 and name ID
    // 4 take the new text. The Macintosh record and the 1031 record keep "old".
    name.SetName(4, u"Test");
    std::vector<std::u16string> texts;
    for (uint32_t i = 1; i <= name.GetRecordCount(); ++i) texts.push_back(name.GetRecord(i).text);
    // Order: (1,0,0,4) (3,0,1033,4) (3,1,1031,4) (3,1,1033,1) (3,1,1033,4)
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"old", u"Test", u"old", u"old", u"Test"}));
    std::u16string text = u"x";
    // GetName overwrites its argument. For the missing name ID 5 it leaves an empty string rather
    // than the earlier "Test".
    name.GetName(4, text);
    EXPECT_EQ(text, u"Test");
    name.GetName(5, text);
    EXPECT_EQ(text, u"");
    name.SetName(5, u"none");  // no such record: nothing is added
    EXPECT_EQ(name.GetRecordCount(), 5);
}

// Both records have name ID 1, and encoding 1 sorts after encoding 0, so the later match "B" is
// the one returned.
TEST(NameEdit, GetNameTakesTheLastMatch) {
    NameTable name;
    name.SetRecord(Entry({3, 0, 1033, 1}, u"A"));
    name.SetRecord(Entry({3, 1, 1033, 1}, u"B"));
    std::u16string text;
    name.GetName(1, text);
    EXPECT_EQ(text, u"B");
}

TEST(NameEdit, OutOfRangeRecords) {
    NameTable name;
    name.SetRecord(Entry({3, 1, 1033, 1}, u"A"));
    // Index 0 lies below the 1-based range, 2 lies past the single record, and 0xFFFFFFFF is the
    // largest index. For each, GetRecord answers a zero-ID placeholder entry and DeleteRecord
    // changes nothing.
    for (uint32_t index : {0u, 2u, 0xFFFFFFFFu}) {
        EXPECT_EQ(name.GetRecord(index), Entry({0, 0, 0, 0}, u"no such name record")) << index;
        name.DeleteRecord(index);
        EXPECT_EQ(name.GetRecordCount(), 1) << index;
    }
    name.DeleteRecord(1);
    EXPECT_EQ(name.GetRecordCount(), 0);
    // Removing the last record brings the string offset back to the bare 6-byte header.
    EXPECT_EQ(name.GetStringOffset(), 6);
}

TEST(NameText, ConvertsByPlatform) {
    struct Case {
        const char* name;
        Ids ids;
        std::u16string set;
        std::string stored;       // bytes in the saved table
        std::u16string readBack;  // what GetRecord gives afterwards
    };
    const Case cases[] = {
        {"Mac Roman on Macintosh",
         {1, 0, 0, 1},
         u"F\u00f6nt \u03a9mega \u20ac\uf8ff",
         "F\x9ant \xbdmega \xdb\xf0",
         u"F\u00f6nt \u03a9mega \u20ac\uf8ff"},
        {"Latin-1 on ISO 8859-1", {2, 2, 0, 1}, u"Caf\u00e9", "Caf\xe9", u"Caf\u00e9"},
        {"UTF-16 on Microsoft", {3, 1, 1033, 1}, u"\u03a9", std::string("\x03\xa9", 2), u"\u03a9"},
        {"UTF-16 on Unicode", {0, 3, 0, 1}, u"A\u20ac", std::string("\0A\x20\xac", 4), u"A\u20ac"},
        {"surrogate pair kept", {3, 10, 1033, 1}, u"\U0001F600", std::string("\xd8\x3d\xde\x00", 4), u"\U0001F600"},
        {"ISO is bytes", {2, 0, 0, 1}, u"ab", "ab", u"ab"},
    };
    for (const Case& c : cases) {
        NameTable name;
        name.SetRecord(Entry(c.ids, c.set));
        const std::vector<uint8_t> out = Save(name);
        // A one-record table has an 18-byte header, so everything from byte 18 on is the stored
        // string. Platforms 1 and 2 store one byte per character, while platforms 0 and 3 store
        // big-endian UTF-16, with a surrogate pair kept as two units.
        EXPECT_EQ(std::string(out.begin() + 18, out.end()), c.stored) << c.name;
        NameTable again;
        ASSERT_TRUE(again.LoadFromTable(ByteView(out))) << c.name;
        EXPECT_EQ(again.GetRecord(1).text, c.readBack) << c.name;
    }
}

// A character the record's stored form cannot hold is refused with its
// name, and the record keeps its text; nothing becomes "?".
TEST(NameText, RefusesCharactersTheEncodingLacks) {
    struct Case {
        const char* name;
        Ids ids;
        std::u16string set;
        const char* refusal;  // nullptr: stored
    };
    const Case cases[] = {
        {"Japanese in Mac Roman",
         {1, 0, 0, 1},
         u"F\u00f6nt \u03a9mega \u65e5\u672c",
         "The character \"\u65e5\" (U+65E5) cannot be stored in a name of the platform Macintosh, whose names are "
         "written in Mac Roman."},
        {"Latin-1 letter Mac Roman lacks",
         {1, 0, 0, 1},
         u"\u00bd",
         "The character \"\u00bd\" (U+00BD) cannot be stored in a name of the platform Macintosh, whose names are "
         "written in Mac Roman."},
        {"emoji in Latin-1",
         {2, 2, 0, 1},
         u"a\U0001F600",
         "The character \"\U0001F600\" (U+1F600) cannot be stored in a name of the platform ISO 2, whose names are "
         "written in Latin-1."},
        {"anything in UTF-16", {3, 1, 1033, 1}, u"\u65e5\U0001F600", nullptr},
    };
    for (const Case& c : cases) {
        NameTable name;
        // The record is set first with text every encoding can hold, so a refused second SetRecord
        // can be seen to leave "kept" in place.
        ASSERT_TRUE(name.SetRecord(Entry(c.ids, u"kept")));
        // CheckNameText is given only the platform and encoding, and it must agree with
        // SetRecord's acceptance.
        const Result<void> checked = CheckNameText(uint16_t(std::get<0>(c.ids)), uint16_t(std::get<1>(c.ids)), c.set);
        EXPECT_EQ(name.SetRecord(Entry(c.ids, c.set)), c.refusal == nullptr) << c.name;
        if (c.refusal) {
            ASSERT_FALSE(checked) << c.name;
            EXPECT_EQ(checked.error(), c.refusal) << c.name;
            EXPECT_EQ(name.GetRecord(1).text, u"kept") << c.name;
        } else {
            EXPECT_TRUE(checked) << c.name;
            EXPECT_EQ(name.GetRecord(1).text, c.set) << c.name;
        }
    }
}

// Mac Roman maps its 256 bytes to 256 different characters and back, ASCII
// below 0x80 (Python's 'mac_roman' codec gives the same table).
TEST(NameText, MacRomanTableRoundTrips) {
    std::u16string all;
    // Each byte must map to a character and back to that same byte, and bytes below 0x80 must map
    // to themselves.
    for (int b = 0; b < 256; ++b) {
        const char16_t c = MacRomanToUnicode(uint8_t(b));
        if (b < 0x80) {
            EXPECT_EQ(c, char16_t(b));
        }
        EXPECT_EQ(UnicodeToMacRoman(c), std::optional<uint8_t>(uint8_t(b))) << b;
        all.push_back(c);
    }
    std::sort(all.begin(), all.end());
    // After sorting, unique returns end only when no two neighbours are equal, which proves the
    // 256 characters are all different.
    EXPECT_EQ(std::unique(all.begin(), all.end()), all.end());
    const std::pair<uint8_t, char16_t> known[] = {{0x80, 0x00C4}, {0x8A, 0x00E4}, {0x9A, 0x00F6}, {0xA5, 0x2022},
                                                  {0xBD, 0x03A9}, {0xCA, 0x00A0}, {0xDB, 0x20AC}, {0xDE, 0xFB01},
                                                  {0xF0, 0xF8FF}, {0xFF, 0x02C7}};
    for (const auto& [byte, character] : known) EXPECT_EQ(MacRomanToUnicode(byte), character) << int(byte);
    EXPECT_EQ(UnicodeToMacRoman(0x65E5), std::nullopt);
    EXPECT_EQ(UnicodeToMacRoman(0x00BD), std::nullopt);
}

TEST(NameText, CutTo255Units) {
    NameTable name;
    // 300 units are cut to 255.
    name.SetRecord(Entry({3, 1, 1033, 13}, std::u16string(300, u'x')));
    EXPECT_EQ(name.GetRecord(1).text.size(), 255u);
    // A surrogate pair is not split at the cut.
    std::u16string text(254, u'a');
    text += u"\U0001F600";
    // 254 units plus a surrogate pair make 256 units. A cut at 255 would split the pair, so the
    // whole pair is dropped and 254 units remain.
    name.SetRecord(Entry({3, 1, 1033, 13}, text));
    EXPECT_EQ(name.GetRecord(1).text, std::u16string(254, u'a'));

    // A longer loaded text is shown cut but saved whole.
    const std::string stored(2 * 400, 'b');
    // The 800 stored bytes are 400 UTF-16 units. The text reads back as 255 units, yet saving
    // returns the loaded bytes unchanged.
    const std::vector<uint8_t> bytes = NameTableBytes(0, {{3, 1, 1033, 13, 800, 0}}, stored);
    NameTable loaded;
    ASSERT_TRUE(loaded.LoadFromTable(ByteView(bytes)));
    EXPECT_EQ(loaded.GetRecord(1).text.size(), 255u);
    EXPECT_EQ(Save(loaded), bytes);
}

TEST(NameLoad, ReadsAndWritesBackUnchanged) {
    // Unsorted records, a byte string cut at its zero byte (which is told),
    // a shared string and a stringOffset beyond the records.
    const std::string storage = std::string("Abc\0d", 5) + '\0' + Utf16Arial;
    const std::vector<uint8_t> bytes =
        NameTableBytes(0, {{3, 1, 1033, 4, 10, 6}, {1, 0, 0, 1, 5, 0}, {3, 1, 1033, 1, 10, 6}}, storage, 6 + 36 + 10);
    NameTable name;
    TableNotes notes;
    ASSERT_TRUE(name.LoadFromTable(ByteView(bytes), &notes));
    // The note counts bytes from 1, so "byte 4" is the zero at index 3 of "Abc\0d".
    EXPECT_EQ(notes.items, std::vector<std::string>{"'name' record 2 (1, 0, 0, 1) has a string with a zero character "
                                                    "at its byte 4 of 5; it was cut there."});
    // The loaded stringOffset of 52 is reported until the table is saved, and the save then writes
    // the compact 42.
    EXPECT_EQ(name.GetStringOffset(), 52);
    EXPECT_EQ(IdsOf(name), (std::vector<Ids>{{3, 1, 1033, 4}, {1, 0, 0, 1}, {3, 1, 1033, 1}}));
    EXPECT_EQ(name.GetRecord(2).text, u"Abc");
    EXPECT_EQ(name.GetRecord(3).text, u"Arial");

    const std::vector<uint8_t> out = Save(name);
    ByteView t(out);
    EXPECT_EQ(t.U16(4), 42);
    // On save, record 1's Arial goes at 0–9 and "Abc" at 10–12. One padding byte follows at 13,
    // then record 3's Arial at 14–23.
    EXPECT_EQ(out.size(), 42u + 10 + 3 + 1 + 10);  // each record its own copy
    EXPECT_EQ(t.U16(6 + 12 + 8), 3);               // the byte string ends at its zero byte
    EXPECT_EQ(t.U16(6 + 24 + 10), 14);             // third string after one padding byte
    EXPECT_EQ(out[42 + 13], 0);
}

// Records may share one string: 400 records of one 65,534-byte string would
// hold 26 MB taken from a table of 70 KB. The records are kept while their
// names take at most 16 MB; the others are dropped with one note.
TEST(NameLoad, SharedStringsAreKeptWithinABudget) {
    std::vector<RawRecord> records;
    for (uint16_t i = 0; i < 400; ++i) records.push_back({3, 1, uint16_t(1033 + i), 4, 65534, 0});
    const std::vector<uint8_t> bytes = NameTableBytes(0, records, std::string(65534, 'A'));
    NameTable name;
    TableNotes notes;
    ASSERT_TRUE(name.LoadFromTable(ByteView(bytes), &notes));
    // 16 MiB is 16,777,216 bytes, and dividing by 65,534 gives 256 records kept, so 144 are
    // dropped.
    const size_t kept = (size_t{16} << 20) / 65534;
    EXPECT_EQ(name.GetRecordCount(), kept);
    EXPECT_EQ(notes.items, std::vector<std::string>{std::to_string(400 - kept) +
                                                    " records of the 'name' table were dropped: with them its names "
                                                    "would take more than 16 MB."});
}

TEST(NameLoad, FormatOneKeepsLanguageTags) {
    // Record (3, 1, 0x8000, 1) uses language tag 0, "en".
    const std::string storage = Utf16Arial + std::string("\0e\0n", 4);
    const std::vector<uint8_t> bytes =
        NameTableBytes(1, {{3, 1, 0x8000, 1, 10, 0}, {1, 0, 0, 1, 1, 1}}, storage, -1, {{4, 10}});
    NameTable name;
    TableNotes notes;
    ASSERT_TRUE(name.LoadFromTable(ByteView(bytes), &notes));
    EXPECT_TRUE(notes.items.empty());
    EXPECT_EQ(name.format, 1);
    ASSERT_EQ(name.LanguageTags().size(), 1u);
    EXPECT_EQ(name.LanguageTags()[0], std::string("\0e\0n", 4));

    name.SetRecord(Entry({3, 1, 1033, 2}, u"Bold"));
    const std::vector<uint8_t> out = Save(name);
    ByteView t(out);
    EXPECT_EQ(t.U16(0), 1);
    // After the edit there are three records plus the tag count and one 4-byte tag entry.
    const size_t header = 6 + 12 * 3 + 2 + 4;
    EXPECT_EQ(t.U16(4), header);
    EXPECT_EQ(t.U16(6 + 36), 1);  // langTagCount after the name records
    const size_t tagLength = t.U16(6 + 36 + 2), tagOffset = t.U16(6 + 36 + 4);
    EXPECT_EQ(tagLength, 4u);
    // A tag's offset counts from the start of the string storage, just as a record's does.
    EXPECT_EQ(std::string(out.begin() + long(header + tagOffset), out.begin() + long(header + tagOffset + 4)),
              std::string("\0e\0n", 4));
    NameTable again;
    ASSERT_TRUE(again.LoadFromTable(ByteView(out)));
    EXPECT_EQ(again.LanguageTags(), name.LanguageTags());
    EXPECT_EQ(IdsOf(again), IdsOf(name));
    EXPECT_EQ(again.GetRecord(2).text, u"Arial");
}

struct HostileCase {
    const char* name;
    std::vector<uint8_t> bytes;
    bool loads;
    std::vector<Ids> kept;
};

class NameHostile : public testing::TestWithParam<HostileCase> {};

// A load that succeeds must leave at least one note. Saving what was kept must then give a table
// that loads with no notes and the same records.
TEST_P(NameHostile, DropsOrRepairsWithANote) {
    const HostileCase& c = GetParam();
    NameTable name;
    TableNotes notes;
    ASSERT_EQ(name.LoadFromTable(ByteView(c.bytes.data(), c.bytes.size()), &notes).ok(), c.loads);
    if (!c.loads) return;
    EXPECT_FALSE(notes.items.empty());
    EXPECT_EQ(IdsOf(name), c.kept);
    const std::vector<uint8_t> out = Save(name);
    NameTable again;
    TableNotes none;
    ASSERT_TRUE(again.LoadFromTable(ByteView(out), &none));
    EXPECT_TRUE(none.items.empty());
    EXPECT_EQ(IdsOf(again), c.kept);
}

// Here resize only shortens the table to its first n bytes.
std::vector<uint8_t> Cut(std::vector<uint8_t> v, size_t n) {
    v.resize(n);
    return v;
}

// The cases are as follows. HeaderCut has 5 bytes, short of the 6-byte header, so loading fails.
// RecordsCut ends inside the second record and holds no storage byte. In StringPastEnd, lengths or
// offsets reach past the 1-byte storage, so only record 1 stays. In LanguageTagPastEnd, tag 0 at
// offset 40 is unreadable, so its 0x8000 record goes. LanguageTagCountMissing ends at byte 18,
// before the tag count. UnknownFormat is read as records with a note.
INSTANTIATE_TEST_SUITE_P(
    Cases, NameHostile,
    testing::Values(
        HostileCase{"HeaderCut", {0, 0, 0, 1, 0}, false, {}},
        HostileCase{
            "RecordsCut", Cut(NameTableBytes(0, {{1, 0, 0, 1, 1, 0}, {1, 0, 0, 2, 1, 0}}, "a"), 6 + 12 + 5), true, {}},
        HostileCase{"StringPastEnd",
                    NameTableBytes(0, {{1, 0, 0, 1, 1, 0}, {1, 0, 0, 2, 9, 0}, {1, 0, 0, 3, 1, 0xFFFF}}, "a"),
                    true,
                    {{1, 0, 0, 1}}},
        HostileCase{"StringOffsetPastEnd",
                    [] {
                        auto v = NameTableBytes(0, {{1, 0, 0, 1, 1, 0}}, "a");
                        // This sets the high byte of stringOffset, turning 18 into 0xFF12, far
                        // past the table's end.
                        v[4] = 0xFF;
                        return v;
                    }(),
                    true,
                    {}},
        HostileCase{
            "LanguageTagPastEnd",
            NameTableBytes(1, {{3, 1, 0x8000, 1, 2, 0}, {3, 1, 1033, 1, 2, 0}}, std::string("\0a", 2), -1, {{4, 40}}),
            true,
            {{3, 1, 1033, 1}}},
        HostileCase{"LanguageTagCountMissing", Cut(NameTableBytes(1, {{3, 1, 0x8000, 1, 0, 0}}, ""), 18), true, {}},
        HostileCase{"UnknownFormat", NameTableBytes(7, {{1, 0, 0, 1, 1, 0}}, "a"), true, {{1, 0, 0, 1}}}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(NameLoad, OddUtf16LengthAndEmbeddedZero) {
    // An odd last byte is ignored, and the text ends at a zero character.
    const std::vector<uint8_t> bytes =
        NameTableBytes(0, {{3, 1, 1033, 1, 7, 0}, {3, 1, 1033, 2, 3, 0}}, std::string("\0a\0\0\0b\0", 7));
    NameTable name;
    ASSERT_TRUE(name.LoadFromTable(ByteView(bytes)));
    EXPECT_EQ(name.GetRecord(1).text, u"a");
    EXPECT_EQ(name.GetRecord(2).text, u"a");
}

}  // namespace

}  // namespace zel
