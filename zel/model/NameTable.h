// The 'name' table: name records with their four IDs and their text.
//
// Text of platforms 0 (Unicode) and 3 (Microsoft) is UTF-16, stored
// big-endian; text of every other platform is single bytes: Mac Roman for
// platform 1 (Macintosh) with encoding 0 (Roman), as every reader takes it,
// Latin-1 for the others. A character the stored form cannot hold is
// refused, never replaced. Records are held with their stored bytes, so a
// record that is not edited is written back exactly as it was read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "TableNotes.h"
#include "common/bytes/ByteIO.h"
#include "common/result/Result.h"

namespace zel {

// A name record as callers see it: the text as Unicode, at most 255 UTF-16
// code units.
struct NameEntry {
    uint16_t platformID = 0;
    uint16_t encodingID = 0;
    uint16_t languageID = 0;
    uint16_t nameID = 0;
    std::u16string text;
    bool operator==(const NameEntry&) const = default;
};

// A held record: the IDs and the text's stored bytes (UTF-16BE for the
// Unicode platforms, single bytes otherwise), without a terminating zero.
struct NameRecord {
    uint16_t platformID = 0;
    uint16_t encodingID = 0;
    uint16_t languageID = 0;
    uint16_t nameID = 0;
    std::string data;
};

// True for the platforms whose strings are UTF-16BE.
constexpr bool IsUnicodeNamePlatform(uint16_t platformID) { return platformID == 0 || platformID == 3; }

// True for the texts stored in Mac Roman: platform 1 (Macintosh), encoding 0 (Roman).
constexpr bool IsMacRomanName(uint16_t platformID, uint16_t encodingID) { return platformID == 1 && encodingID == 0; }
// The Unicode character of a Mac Roman byte.
char16_t MacRomanToUnicode(uint8_t byte);
// The Mac Roman byte of a Unicode character; none when Mac Roman lacks it.
std::optional<uint8_t> UnicodeToMacRoman(char16_t character);

// Whether text can be the text of a record of the platform and encoding:
// fails, naming the first character that its stored form cannot hold.
Result<void> CheckNameText(uint16_t platformID, uint16_t encodingID, const std::u16string& text);

// UTF-8 of a UTF-16 text (an unpaired surrogate becomes U+FFFD).
std::string Utf8FromUtf16(const std::u16string& text);

// length bytes of UTF-16BE -> text of length / 2 units (an odd last byte is ignored).
std::u16string UnicodeFromBigEndian(const uint8_t* source, size_t length);
// Writes length / 2 units of text big-endian to destination.
void UnicodeToBigEndian(uint8_t* destination, const std::u16string& text, size_t length);

class NameTable {
public:
    static constexpr size_t MaxEntryLength = 255;
    static constexpr uint16_t EnglishUS = 1033;

    Result<void> LoadFromTable(common::ByteView data, TableNotes* notes = nullptr);
    Result<uint32_t> SaveToTable(std::vector<uint8_t>& buffer) const;
    void Clear();

    uint16_t GetRecordCount() const { return static_cast<uint16_t>(records_.size()); }
    // The record at the 1-based index, its text cut to 255 units; out of
    // range: IDs 0 and the text "no such name record".
    NameEntry GetRecord(uint32_t index) const;
    // Replaces the text of the record with the same four IDs, or inserts a
    // new record at its sorted position. False, changing nothing, when the
    // table is full or the record cannot store the text (CheckNameText).
    bool SetRecord(const NameEntry& entry);
    void DeleteRecord(uint32_t index);

    // Platform 3, US English records by name ID.
    void GetName(uint32_t nameID, std::u16string& text) const;
    void SetName(uint32_t nameID, const std::u16string& text);

    uint16_t format = 0;
    // Where the strings start: as the table was read, or as an edit laid it out.
    uint16_t GetStringOffset() const { return stringOffset_; }
    const std::vector<NameRecord>& Records() const { return records_; }
    // Language tags of a format-1 table (UTF-16BE bytes each).
    const std::vector<std::string>& LanguageTags() const { return langTags_; }

private:
    uint16_t ComputedStringOffset() const;

    uint16_t stringOffset_ = 6;
    std::vector<NameRecord> records_;
    std::vector<std::string> langTags_;
};

}  // namespace zel
