// The platform and naming dialogs' work on a font's 'name' table (and, for
// a platform, its 'cmap' subtable). Either table may be absent (a font
// loaded without it): then nothing is listed and nothing changes; no table
// is ever created here.
#pragma once

#include "zel/model/CmapTable.h"
#include "zel/model/NameTable.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zel {

struct PlatformPair {
    uint16_t platformID = 0;
    uint16_t encodingID = 0;
    bool operator==(const PlatformPair&) const = default;
};

// The platform and encoding pairs that have name records, each once, in the
// order of their first record (for a sorted table: runs of records).
std::vector<PlatformPair> PlatformGroups(const NameTable* name);
// Display lines of the groups ("Macintosh", "Microsoft Unicode", ...).
std::vector<std::string> PlatformLines(const std::vector<PlatformPair>& groups);
// The language IDs of the group's records, each once, in record order.
std::vector<uint16_t> GroupLanguages(const NameTable* name, PlatformPair group);

// Deletes every name record of the pair, wherever it lies in the list, and
// the 'cmap' subtable with the same IDs. Either table may be null.
void DeletePlatform(NameTable* name, CmapTable* cmap, PlatformPair group);

// Adds the Microsoft Symbol pair: the (3, 0) format-4 subtable when it is
// missing, and the record (3, 0, 1033, 3) with an empty text when it is
// missing (an existing one keeps its text). Needs both tables; false when
// either is absent.
bool AddSymbolPlatform(NameTable* name, CmapTable* cmap);

// The naming dialog's boxes: name IDs 0 to 7.
inline constexpr int NamingIdCount = 8;
inline constexpr char16_t NotIncludedText[] = u"not included.";
inline constexpr int SubfamilyNameId = 2;

struct NamingBox {
    bool included = false;
    std::u16string text;
    bool operator==(const NamingBox&) const = default;
};
using NamingBoxes = std::array<NamingBox, NamingIdCount>;

// What the boxes show for one language of a group: a record's text, ticked;
// "not included." where there is none. The subfamily name is always
// included: without a record its box is ticked and its text empty.
NamingBoxes ShowLanguage(const NameTable* name, PlatformPair group, uint16_t language);

// Stores the boxes of one language: a ticked box whose text differs from
// its record (or that has none) sets the record; a clear box deletes every
// record with those IDs. A box that matches its record leaves it alone, so
// a long text that the box shows cut is kept as it is.
void StoreLanguage(NameTable* name, PlatformPair group, uint16_t language, const NamingBoxes& boxes);

enum class AddLanguageResult { Added, OutOfRange, TableFull, NoTable };
// Adds the language language + 100 to the group: the records of name IDs 0
// to 7 that it lacks, with empty texts; records it has keep their texts.
// Refused, without any change, when language + 100 is above 65535.
AddLanguageResult AddLanguage(NameTable* name, PlatformPair group, uint16_t language, uint16_t* added = nullptr);
const char* AddLanguageMessage(AddLanguageResult result);

// Deletes the language's records of name IDs 0 to 7; other records stay.
void DeleteLanguage(NameTable* name, PlatformPair group, uint16_t language);

}  // namespace zel
