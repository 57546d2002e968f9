/*
 * Reads and changes the 'name' and 'cmap' tables passed as pointers, where null gives an empty
 * list or no change. Records belong to a group when their platform and encoding IDs match, and
 * languages and name IDs 0 to 7 narrow that further. Every deletion runs from the last record to
 * the first. ShowLanguage and StoreLanguage are a round trip: the boxes ShowLanguage fills, once
 * edited, go to StoreLanguage, which rewrites only the records whose text changed.
 */
#include "PlatformNaming.h"

#include "zel/model/TrueTypeValues.h"

#include <algorithm>
#include <optional>

namespace zel {

namespace {

bool InGroup(const NameRecord& r, PlatformPair group) {
    return r.platformID == group.platformID && r.encodingID == group.encodingID;
}

// Deletes, from the end, every record for which drop is true.
template <typename Drop>
void DeleteRecords(NameTable& name, Drop drop) {
    // Deleting record i shifts only the records after it, which were already checked, so going
    // backwards visits each record once; with no records the loop does not run.
    for (uint32_t i = name.GetRecordCount(); i >= 1; --i)
        if (drop(name.Records()[i - 1])) name.DeleteRecord(i);
}

}  // namespace

std::vector<PlatformPair> PlatformGroups(const NameTable* name) {
    std::vector<PlatformPair> groups;
    if (!name) return groups;
    for (const NameRecord& r : name->Records()) {
        const PlatformPair p{r.platformID, r.encodingID};
        // A pair is added only on its first record, so the order is that of first appearance.
        if (std::find(groups.begin(), groups.end(), p) == groups.end()) groups.push_back(p);
    }
    return groups;
}

std::vector<std::string> PlatformLines(const std::vector<PlatformPair>& groups) {
    std::vector<std::string> lines;
    for (const PlatformPair& p : groups) lines.push_back(PlatformEncodingName(p.platformID, p.encodingID));
    return lines;
}

std::vector<uint16_t> GroupLanguages(const NameTable* name, PlatformPair group) {
    std::vector<uint16_t> languages;
    if (!name) return languages;
    for (const NameRecord& r : name->Records())
        if (InGroup(r, group) && std::find(languages.begin(), languages.end(), r.languageID) == languages.end())
            languages.push_back(r.languageID);
    return languages;
}

void DeletePlatform(NameTable* name, CmapTable* cmap, PlatformPair group) {
    if (name) DeleteRecords(*name, [&](const NameRecord& r) { return InGroup(r, group); });
    if (cmap)
        if (const uint16_t t = cmap->FindTable(CmapSubtableId{group.platformID, group.encodingID}))
            cmap->DeleteTable(t);
}

bool AddSymbolPlatform(NameTable* name, CmapTable* cmap) {
    if (!name || !cmap) return false;
    // The AddTable result is not checked, so the name record below is handled whether or not a
    // subtable was made.
    cmap->AddTable(CmapTableInfo{3, 0, 4, 0});
    for (const NameRecord& r : name->Records())
        if (r.platformID == 3 && r.encodingID == 0 && r.languageID == NameTable::EnglishUS && r.nameID == 3)
            return true;
    return name->SetRecord(NameEntry{3, 0, NameTable::EnglishUS, 3, u""});
}

NamingBoxes ShowLanguage(const NameTable* name, PlatformPair group, uint16_t language) {
    NamingBoxes boxes;
    // Every box starts clear, showing NotIncludedText, until a record fills it.
    for (NamingBox& b : boxes) b = {false, NotIncludedText};
    if (name)
        for (uint32_t i = 1; i <= name->GetRecordCount(); ++i) {
            const NameRecord& r = name->Records()[i - 1];
            // Name IDs 8 and up have no box; with two records of the same IDs the later one fills
            // the box.
            if (InGroup(r, group) && r.languageID == language && r.nameID < NamingIdCount)
                boxes[r.nameID] = {true, name->GetRecord(i).text};
        }
    // The subfamily name is always included; "not included." is no name.
    NamingBox& subfamily = boxes[SubfamilyNameId];
    if (!subfamily.included) subfamily = {true, std::u16string()};
    return boxes;
}

void StoreLanguage(NameTable* name, PlatformPair group, uint16_t language, const NamingBoxes& boxes) {
    if (!name) return;
    for (uint16_t id = 0; id < NamingIdCount; ++id) {
        auto same = [&](const NameRecord& r) {
            return InGroup(r, group) && r.languageID == language && r.nameID == id;
        };
        if (!boxes[id].included) {
            // A clear box removes every record with these IDs, duplicates included.
            DeleteRecords(*name, same);
            continue;
        }
        std::optional<std::u16string> stored;
        for (uint32_t i = 1; i <= name->GetRecordCount() && !stored; ++i)
            if (same(name->Records()[i - 1])) stored = name->GetRecord(i).text;
        // Only the first matching record is compared; an equal text writes nothing, so a record
        // the box shows cut stays whole.
        if (stored && *stored == boxes[id].text) continue;
        name->SetRecord(NameEntry{group.platformID, group.encodingID, language, id, boxes[id].text});
    }
}

AddLanguageResult AddLanguage(NameTable* name, PlatformPair group, uint16_t language, uint16_t* added) {
    if (!name) return AddLanguageResult::NoTable;
    // The sum is taken in 32 bits so it cannot wrap: 1033 gives 1133, while 65500 gives 65600 and
    // is refused.
    const uint32_t next = uint32_t{language} + 100;
    if (next > 0xFFFF) return AddLanguageResult::OutOfRange;
    const uint16_t target = static_cast<uint16_t>(next);
    std::array<bool, NamingIdCount> present{};
    for (const NameRecord& r : name->Records())
        if (InGroup(r, group) && r.languageID == target && r.nameID < NamingIdCount) present[r.nameID] = true;
    const auto missing = std::count(present.begin(), present.end(), false);
    // The room check comes before any record is set, so a refused add leaves the table as it was;
    // 65530 records with 8 missing is refused.
    if (name->GetRecordCount() + missing > 0xFFFF) return AddLanguageResult::TableFull;
    for (uint16_t id = 0; id < NamingIdCount; ++id)
        if (!present[id]) name->SetRecord(NameEntry{group.platformID, group.encodingID, target, id, u""});
    if (added) *added = target;
    return AddLanguageResult::Added;
}

const char* AddLanguageMessage(AddLanguageResult result) {
    switch (result) {
        case AddLanguageResult::OutOfRange:
            return "No language can be added after this one: its ID would be above 65535.";
        case AddLanguageResult::TableFull:
            return "The naming table has no room for another language.";
        default:
            // Added and NoTable have no message.
            return "";
    }
}

void DeleteLanguage(NameTable* name, PlatformPair group, uint16_t language) {
    if (!name) return;
    DeleteRecords(*name, [&](const NameRecord& r) {
        // Records of this language with name IDs 8 and up are kept.
        return InGroup(r, group) && r.languageID == language && r.nameID < NamingIdCount;
    });
}

}  // namespace zel
