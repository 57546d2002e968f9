// The platform and naming dialogs' decisions over 'name' and 'cmap'.
#include "zel/app/tables/core/PlatformNaming.h"

#include <gtest/gtest.h>

#include <tuple>

using common::ByteView;

namespace zel {

namespace {

// IDs in the order SetRecord and the raw record take them: platform, encoding, language, name ID,
// then the text.
struct Rec {
    uint16_t p, e, l, n;
    std::u16string text;
};

// Built through SetRecord; the tests expect its records in sorted order, unlike Loaded.
NameTable Sorted(const std::vector<Rec>& records) {
    NameTable name;
    for (const Rec& r : records) EXPECT_TRUE(name.SetRecord({r.p, r.e, r.l, r.n, r.text}));
    return name;
}

// Appends v big-endian, high byte first.
void PutU16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}

// A loaded table keeps the records in the given (file) order.
NameTable Loaded(const std::vector<Rec>& records) {
    // Builds a format 0 'name' table by hand so the records keep file order: a 6-byte header
    // (format, count, storage offset), 12 bytes per record, then the string storage.
    std::vector<uint8_t> b, storage;
    PutU16(b, 0);
    PutU16(b, uint16_t(records.size()));
    // The string storage starts after the header and the records: for 5 records, 6 + 12 × 5 = 66.
    PutU16(b, uint16_t(6 + 12 * records.size()));
    for (const Rec& r : records) {
        const uint16_t offset = uint16_t(storage.size());
        for (char16_t c : r.text) {
            // Unicode-platform text is written as two bytes per character, high byte first; other
            // platforms get only the low byte, so their texts here must be single-byte.
            if (IsUnicodeNamePlatform(r.p)) storage.push_back(uint8_t(c >> 8));
            storage.push_back(uint8_t(c));
        }
        // The length is the number of bytes this record wrote, and the offset is relative to the
        // start of the storage, not the table.
        for (uint16_t v : {r.p, r.e, r.l, r.n, uint16_t(storage.size() - offset), offset}) PutU16(b, v);
    }
    b.insert(b.end(), storage.begin(), storage.end());
    NameTable name;
    EXPECT_TRUE(name.LoadFromTable(ByteView(b)));
    return name;
}

using Ids = std::tuple<int, int, int, int>;
std::vector<Ids> IdsOf(const NameTable& name) {
    std::vector<Ids> out;
    // Records() is read in table order, so IdsOf shows both which records remain and in what
    // order.
    for (const NameRecord& r : name.Records()) out.emplace_back(r.platformID, r.encodingID, r.languageID, r.nameID);
    return out;
}

std::u16string TextOf(const NameTable& name, Ids ids) {
    for (uint32_t i = 1; i <= name.GetRecordCount(); ++i) {
        const NameEntry e = name.GetRecord(i);
        if (Ids(e.platformID, e.encodingID, e.languageID, e.nameID) == ids) return e.text;
    }
    return u"<none>";
}

// (1, 0) is listed as "Macintosh" and (3, 1) as "Microsoft Unicode".
const PlatformPair kMac{1, 0}, kUnicode{3, 1};

NameTable MacAndWindows() {
    return Sorted({{1, 0, 0, 1, u"Sans"}, {1, 0, 0, 2, u"Book"}, {3, 1, 1033, 1, u"Sans"}, {3, 1, 1033, 2, u"Book"}});
}

}  // namespace

TEST(PlatformNaming, GroupsAndLanguages) {
    const NameTable sorted = MacAndWindows();
    EXPECT_EQ(PlatformGroups(&sorted), (std::vector<PlatformPair>{kMac, kUnicode}));
    EXPECT_EQ(PlatformLines(PlatformGroups(&sorted)), (std::vector<std::string>{"Macintosh", "Microsoft Unicode"}));
    EXPECT_EQ(GroupLanguages(&sorted, kUnicode), (std::vector<uint16_t>{1033}));

    // An unsorted table: each pair and each language is listed once.
    const NameTable unsorted = Loaded(
        {{3, 1, 1033, 1, u"A"}, {1, 0, 0, 1, u"A"}, {3, 1, 1031, 1, u"A"}, {3, 1, 1033, 2, u"B"}, {1, 0, 0, 2, u"B"}});
    // An unsorted table lists pairs and languages in the order they first appear, each once: (3,
    // 1) before (1, 0), and 1033 before 1031.
    EXPECT_EQ(PlatformGroups(&unsorted), (std::vector<PlatformPair>{kUnicode, kMac}));
    EXPECT_EQ(GroupLanguages(&unsorted, kUnicode), (std::vector<uint16_t>{1033, 1031}));

    // A null table gives empty lists, not a failure.
    EXPECT_TRUE(PlatformGroups(nullptr).empty());
    EXPECT_TRUE(GroupLanguages(nullptr, kUnicode).empty());
}

TEST(PlatformNaming, DeletePlatformTakesEveryRecordAndTheSubtable) {
    struct Row {
        const char* name;
        NameTable table;
    };
    std::vector<Row> rows;
    rows.push_back({"sorted", MacAndWindows()});
    // Macintosh records are interleaved with Windows ones, so deletion has to reach all three, not
    // only the first run of them.
    rows.push_back({"unsorted", Loaded({{1, 0, 0, 1, u"A"},
                                        {3, 1, 1033, 1, u"A"},
                                        {1, 0, 0, 2, u"B"},
                                        {3, 1, 1033, 2, u"B"},
                                        {1, 0, 0, 3, u"C"}})});
    for (Row& r : rows) {
        CmapTable cmap;
        for (CmapTableInfo info : {CmapTableInfo{0, 3, 4, 0}, CmapTableInfo{1, 0, 0, 0}, CmapTableInfo{3, 1, 4, 0}})
            cmap.AddTable(info);
        // Both tables change in one call: every (1, 0) record goes, and the (1, 0) subtable with
        // them, leaving two subtables.
        DeletePlatform(&r.table, &cmap, kMac);
        EXPECT_EQ(IdsOf(r.table), (std::vector<Ids>{{3, 1, 1033, 1}, {3, 1, 1033, 2}})) << r.name;
        EXPECT_EQ(cmap.GetTableCount(), 2) << r.name;
        // FindTable gives 0 for a subtable that is gone, since table numbers start at 1.
        EXPECT_EQ(cmap.FindTable(CmapSubtableId{1, 0}), 0) << r.name;
    }
    // Without a 'cmap' the records still go; without a 'name' the subtable.
    NameTable name = MacAndWindows();
    // Either table may be null; the other one is still changed.
    DeletePlatform(&name, nullptr, kMac);
    EXPECT_EQ(PlatformGroups(&name), (std::vector<PlatformPair>{kUnicode}));
    CmapTable cmap;
    cmap.AddTable({1, 0, 0, 0});
    DeletePlatform(nullptr, &cmap, kMac);
    EXPECT_EQ(cmap.GetTableCount(), 0);
}

TEST(PlatformNaming, AddSymbolPlatform) {
    {
        NameTable name = MacAndWindows();
        CmapTable cmap;
        cmap.AddTable({3, 1, 4, 0});
        // With neither part present, this adds a (3, 0, 1033, 3) record with empty text and a
        // format 4 (3, 0) subtable, which takes number 1, ahead of (3, 1).
        ASSERT_TRUE(AddSymbolPlatform(&name, &cmap));
        EXPECT_EQ(PlatformLines(PlatformGroups(&name)),
                  (std::vector<std::string>{"Macintosh", "Microsoft Symbol", "Microsoft Unicode"}));
        EXPECT_EQ(TextOf(name, {3, 0, 1033, 3}), u"");
        ASSERT_EQ(cmap.FindTable(CmapSubtableId{3, 0}), 1);
        const CmapTableInfo info = cmap.GetTableInfo(1).value_or(CmapTableInfo{});
        EXPECT_EQ(info.format, 4);
    }
    {
        // An existing record keeps its text; an existing subtable its pairs.
        NameTable name = Sorted({{3, 0, 1033, 3, u"Symbol ID"}});
        CmapTable cmap;
        cmap.AddTable({3, 0, 4, 0});
        cmap.AddMapping(CmapSubtableId{3, 0}, CmapMapping{0xF041, GlyphId(5)});
        ASSERT_TRUE(AddSymbolPlatform(&name, &cmap));
        EXPECT_EQ(TextOf(name, {3, 0, 1033, 3}), u"Symbol ID");
        // Nothing is duplicated: one record remains, and the existing subtable keeps its single
        // pair.
        EXPECT_EQ(name.GetRecordCount(), 1);
        EXPECT_EQ(cmap.GetMappingCount(CmapSubtableId{3, 0}), 1u);
    }
    {
        // Never a table from nothing.
        NameTable name;
        CmapTable cmap;
        // Both tables must be present; a failure leaves the one given untouched.
        EXPECT_FALSE(AddSymbolPlatform(&name, nullptr));
        EXPECT_FALSE(AddSymbolPlatform(nullptr, &cmap));
        EXPECT_EQ(name.GetRecordCount(), 0);
        EXPECT_EQ(cmap.GetTableCount(), 0);
    }
}

TEST(PlatformNaming, ShowLanguage) {
    const NameTable one = MacAndWindows();
    // The box index equals the name ID: boxes[1] is the family name, boxes[2] the subfamily, and
    // boxes[7] the trademark record this table lacks.
    NamingBoxes boxes = ShowLanguage(&one, kUnicode, 1033);
    EXPECT_EQ(boxes[1], (NamingBox{true, u"Sans"}));
    EXPECT_EQ(boxes[2], (NamingBox{true, u"Book"}));
    EXPECT_EQ(boxes[7], (NamingBox{false, u"not included."}));

    // The subfamily box is always ticked; without a record it is empty, also
    // when the group has several languages.
    for (const NameTable& t :
         {Sorted({{3, 1, 1033, 1, u"Sans"}}), Sorted({{3, 1, 1031, 2, u"Buch"}, {3, 1, 1033, 1, u"Sans"}})}) {
        // The subfamily box comes back ticked and empty, even when another language (1031) has an
        // ID 2 record.
        boxes = ShowLanguage(&t, kUnicode, 1033);
        EXPECT_EQ(boxes[2], (NamingBox{true, u""}));
    }
    // A null table gives every box unticked with the "not included." text.
    boxes = ShowLanguage(nullptr, kUnicode, 1033);
    EXPECT_EQ(boxes[0], (NamingBox{false, u"not included."}));
}

TEST(PlatformNaming, StoreLanguage) {
    // 300 characters, more than the 255 a box shows; its record holds 600 bytes at two bytes a
    // character.
    const std::u16string longText(300, u'x');
    struct Row {
        const char* name;
        int id;
        bool included;
        std::u16string text;
        std::u16string after;  // "<none>" when the record is gone
    };
    const std::vector<Row> rows = {
        {"changed text", 1, true, u"Serif", u"Serif"},
        {"same text", 1, true, u"Sans", u"Sans"},
        {"box cleared", 0, false, u"(c) 2026", u"<none>"},
        {"box ticked on a missing record", 7, true, u"not included.", u"not included."},
        {"a long text shown cut stays whole", 3, true, std::u16string(255, u'x'), longText.substr(0, 255)},
    };
    for (const Row& r : rows) {
        NameTable name = Loaded({{3, 1, 1033, 0, u"(c) 2026"}, {3, 1, 1033, 1, u"Sans"}, {3, 1, 1033, 3, longText}});
        NamingBoxes boxes = ShowLanguage(&name, kUnicode, 1033);
        // Changes one box as the dialog would, then stores the whole set; the other boxes go back
        // with what ShowLanguage gave.
        boxes[r.id] = {r.included, r.text};
        StoreLanguage(&name, kUnicode, 1033, boxes);
        EXPECT_EQ(TextOf(name, {3, 1, 1033, r.id}), r.after) << r.name;
        for (const NameRecord& rec : name.Records())
            if (rec.nameID == 3) {
                // In every row the ID 3 record keeps all 600 bytes: storing its 255-character view
                // back does not shorten it, though TextOf reads only 255 characters.
                EXPECT_EQ(rec.data.size(), 600u) << r.name;
            }
    }
}

TEST(PlatformNaming, AddLanguage) {
    struct Row {
        const char* name;
        uint16_t language;
        AddLanguageResult result;
        size_t recordsAfter;
    };
    // Table: 1033 (IDs 1 and 2), 1133 (ID 4 "Full"), 65436 (ID 1).
    const std::vector<Row> rows = {
        {"new language", 1133, AddLanguageResult::Added, 4 + 8},
        {"below an existing language: only missing records", 1033, AddLanguageResult::Added, 4 + 7},
        {"would pass 65535", 65436, AddLanguageResult::OutOfRange, 4},
        {"last possible", 65435, AddLanguageResult::Added, 4 + 8},
    };
    for (const Row& r : rows) {
        NameTable name = Sorted(
            {{3, 1, 1033, 1, u"Sans"}, {3, 1, 1033, 2, u"Book"}, {3, 1, 1133, 4, u"Full"}, {3, 1, 65436, 1, u"X"}});
        uint16_t added = 0;
        // The new language is the given one plus 100 and is written to added; 1033 gives 1133,
        // which already has ID 4, so only the 7 other records are added and "Full" stays.
        EXPECT_EQ(AddLanguage(&name, kUnicode, r.language, &added), r.result) << r.name;
        EXPECT_EQ(name.GetRecordCount(), r.recordsAfter) << r.name;
        EXPECT_EQ(TextOf(name, {3, 1, 1133, 4}), u"Full") << r.name;
        if (r.result == AddLanguageResult::Added) {
            // 65435 + 100 = 65535 is the last that fits; 65436 + 100 = 65536 is OutOfRange and
            // adds nothing.
            EXPECT_EQ(added, r.language + 100) << r.name;
            EXPECT_EQ(TextOf(name, {3, 1, r.language + 100, 0}), u"") << r.name;
        }
    }
    // The added out-parameter may be left out.
    EXPECT_EQ(AddLanguage(nullptr, kUnicode, 1033), AddLanguageResult::NoTable);
    EXPECT_STRNE(AddLanguageMessage(AddLanguageResult::OutOfRange), "");
}

TEST(PlatformNaming, DeleteLanguageKeepsOtherNameIds) {
    NameTable name =
        Sorted({{3, 1, 1031, 1, u"A"}, {3, 1, 1031, 9, u"Designer"}, {3, 1, 1033, 1, u"B"}, {1, 0, 1031, 1, u"C"}});
    // Removes the (3, 1, 1031) record with ID 1 but keeps that language's ID 9 record and the (1,
    // 0, 1031) record of the other platform; the remaining records stay sorted.
    DeleteLanguage(&name, kUnicode, 1031);
    EXPECT_EQ(IdsOf(name), (std::vector<Ids>{{1, 0, 1031, 1}, {3, 1, 1031, 9}, {3, 1, 1033, 1}}));
    // A null table is accepted and changes nothing.
    DeleteLanguage(nullptr, kUnicode, 1031);
}

}  // namespace zel
