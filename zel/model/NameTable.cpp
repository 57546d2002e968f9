/*
 * Keeps the 'name' table as a list of records holding each string's stored bytes, plus format 1
 * language tags, and converts between those bytes and UTF-16 text. LoadFromTable cuts strings at
 * their first zero character, drops damaged records or those past a byte budget, and notes each
 * change. GetRecord, GetName and the setters decode or encode through big-endian UTF-16, Mac Roman
 * or Latin-1 and cut text to MaxEntryLength units. Record edits recompute stringOffset_, and
 * SaveToTable lays out a fresh string area.
 */
#include "NameTable.h"

#include "TrueTypeValues.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <iterator>
#include <tuple>

using common::ByteDataError;
using common::ByteView;
using common::ByteWriter;

namespace zel {

namespace {

// The most bytes the records of one table may hold: records may share their
// strings, so a small table could otherwise cost a great many copies.
constexpr size_t kMaxStoredBytes = size_t{16} << 20;

// Records compare by platform, encoding, language and name ID in that order; SetRecord uses this
// key both to find a record and to place a new one.
auto Key(uint16_t p, uint16_t e, uint16_t l, uint16_t n) { return std::tuple(p, e, l, n); }
auto Key(const NameRecord& r) { return Key(r.platformID, r.encodingID, r.languageID, r.nameID); }
auto Key(const NameEntry& r) { return Key(r.platformID, r.encodingID, r.languageID, r.nameID); }

// Example: the third record with IDs (1, 0, 0, 4) is described as "'name' record 3 (1, 0, 0, 4)".
std::string Describe(size_t record, uint16_t p, uint16_t e, uint16_t l, uint16_t n) {
    return "'name' record " + std::to_string(record) + " (" + std::to_string(p) + ", " + std::to_string(e) + ", " +
           std::to_string(l) + ", " + std::to_string(n) + ")";
}

// The stored bytes of a string read from the table: cut at the first zero
// character, UTF-16 to whole units. What was cut, when anything was: the
// reason, for the load's note.
std::string StoredBytes(ByteView s, bool unicode, std::string* cut = nullptr) {
    // Unicode strings are read one 16-bit unit at a time and stop at a zero unit, so a trailing
    // odd byte is never copied. Other strings stop at their first zero byte.
    std::string out;
    if (unicode) {
        for (size_t i = 0; i + 1 < s.size(); i += 2) {
            if (s.U8(i) == 0 && s.U8(i + 1) == 0) break;
            out.push_back(char(s.U8(i)));
            out.push_back(char(s.U8(i + 1)));
        }
    } else {
        for (size_t i = 0; i < s.size() && s.U8(i) != 0; ++i) out.push_back(char(s.U8(i)));
    }
    // Example: the 5-byte Unicode string 00 41 00 42 00 keeps 4 bytes and is reported as odd. The
    // single-byte string A B 00 C keeps 2 bytes and is reported as cut at byte 3 of 4.
    if (cut && out.size() < s.size())
        *cut = out.size() + 1 == s.size() && unicode && s.size() % 2 != 0
                   ? "a string of an odd number of bytes; its last byte was dropped."
                   : "a string with a zero character at its byte " + std::to_string(out.size() + 1) + " of " +
                         std::to_string(s.size()) + "; it was cut there.";
    return out;
}

// The characters of Mac Roman's bytes 0x80..0xFF (its bytes below 0x80 are ASCII).
constexpr char16_t kMacRomanHigh[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5,
    0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4,
    0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6,
    0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265,
    0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF,
    0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5,
    0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044,
    0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9,
    0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

// The byte a single-byte record stores for a character; none when it has none.
std::optional<uint8_t> SingleByte(bool macRoman, char16_t c) {
    // Outside Mac Roman, a unit up to 0xFF is stored as that byte, so 0x20AC has no byte there.
    if (macRoman) return UnicodeToMacRoman(c);
    if (c <= 0xFF) return uint8_t(c);
    return std::nullopt;
}

// Unicode platforms hold big-endian UTF-16. Every other record maps each byte to one unit, through
// the Mac Roman table or by the byte's value.
std::u16string Decode(const NameRecord& r) {
    if (IsUnicodeNamePlatform(r.platformID))
        return UnicodeFromBigEndian(reinterpret_cast<const uint8_t*>(r.data.data()), r.data.size());
    const bool macRoman = IsMacRomanName(r.platformID, r.encodingID);
    std::u16string text;
    for (char c : r.data) text.push_back(macRoman ? MacRomanToUnicode(uint8_t(c)) : char16_t(uint8_t(c)));
    return text;
}

// The stored form of a text that CheckNameText accepts.
std::string Encode(uint16_t platformID, uint16_t encodingID, const std::u16string& text) {
    // Unicode names take two bytes per unit. A character with no single byte becomes '?', which
    // SetRecord avoids by running CheckNameText first.
    std::string out;
    if (IsUnicodeNamePlatform(platformID)) {
        out.resize(2 * text.size());
        UnicodeToBigEndian(reinterpret_cast<uint8_t*>(out.data()), text, out.size());
    } else {
        const bool macRoman = IsMacRomanName(platformID, encodingID);
        for (char16_t c : text) out.push_back(char(SingleByte(macRoman, c).value_or('?')));
    }
    return out;
}

std::u16string Cut(std::u16string text) {
    // The text is cut to whole units; a stray unpaired high surrogate at the
    // cut is dropped.
    if (text.size() > NameTable::MaxEntryLength) {
        text.resize(NameTable::MaxEntryLength);
        // Example: if unit MaxEntryLength - 1, the last one kept, is the high half of a pair, only
        // MaxEntryLength - 1 units remain.
        if (text.back() >= 0xD800 && text.back() <= 0xDBFF) text.pop_back();
    }
    return text;
}

}  // namespace

char16_t MacRomanToUnicode(uint8_t byte) { return byte < 0x80 ? char16_t(byte) : kMacRomanHigh[byte - 0x80]; }

// Searches the 128 high entries in order and returns the byte of the first match; units below 0x80
// map to themselves.
std::optional<uint8_t> UnicodeToMacRoman(char16_t character) {
    if (character < 0x80) return uint8_t(character);
    for (size_t i = 0; i < std::size(kMacRomanHigh); ++i)
        if (kMacRomanHigh[i] == character) return uint8_t(0x80 + i);
    return std::nullopt;
}

Result<void> CheckNameText(uint16_t platformID, uint16_t encodingID, const std::u16string& text) {
    // Any text fits a Unicode platform. For the others, the first unit without a byte stops the
    // check.
    if (IsUnicodeNamePlatform(platformID)) return {};
    const bool macRoman = IsMacRomanName(platformID, encodingID);
    for (size_t i = 0; i < text.size(); ++i) {
        if (SingleByte(macRoman, text[i])) continue;
        char32_t c = text[i];
        size_t units = 1;
        // A valid surrogate pair is combined so the message shows the whole character: D83D DE00
        // gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            units = 2;
        }
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", unsigned(c));
        // A lone surrogate is named only by its code, because it has no UTF-8 form to show.
        const bool printable = !(c >= 0xD800 && c <= 0xDFFF);
        const std::string shown = Utf8FromUtf16(text.substr(i, units));
        return Fail("The character " + (printable ? "\"" + shown + "\" (" + code + ")" : std::string(code)) +
                    " cannot be stored in a name of the platform " + PlatformEncodingName(platformID, encodingID) +
                    (macRoman ? ", whose names are written in Mac Roman." : ", whose names are written in Latin-1."));
    }
    return {};
}

// Joins valid surrogate pairs and writes any lone surrogate as U+FFFD. Example: 0xE9 becomes the
// two bytes 0xC3 0xA9.
std::string Utf8FromUtf16(const std::u16string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::u16string UnicodeFromBigEndian(const uint8_t* source, size_t length) {
    const ByteView bytes(source, length);
    // Holds length / 2 units, so an odd final byte is ignored.
    std::u16string text(length / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i) text[i] = char16_t(bytes.U16(2 * i));
    return text;
}

void UnicodeToBigEndian(uint8_t* destination, const std::u16string& text, size_t length) {
    // Writes at most length / 2 units and stops early when the text is shorter; the rest of the
    // destination is left untouched.
    for (size_t i = 0; i < length / 2 && i < text.size(); ++i) {
        destination[2 * i] = uint8_t(text[i] >> 8);
        destination[2 * i + 1] = uint8_t(text[i]);
    }
}

void NameTable::Clear() {
    records_.clear();
    langTags_.clear();
    format = 0;
    // 6 bytes is the header of a table with no records.
    stringOffset_ = 6;
}

// The header size before the strings is 6 bytes, plus 12 per record and, for format 1, a 2-byte
// tag count and 4 per tag. Example: 3 records in format 0 give 42; anything above 0xFFFF is held
// as 0xFFFF.
uint16_t NameTable::ComputedStringOffset() const {
    size_t offset = 6 + 12 * records_.size();
    if (format == 1) offset += 2 + 4 * langTags_.size();
    return uint16_t(std::min<size_t>(offset, 0xFFFF));
}

Result<void> NameTable::LoadFromTable(ByteView data, TableNotes* notes) {
    // The table is cleared first, and again in the catch, so a failed load leaves an empty table
    // instead of a mix of old and new records.
    Clear();
    try {
        format = data.U16(0);
        size_t count = data.U16(2);
        stringOffset_ = data.U16(4);
        if (format > 1) {
            AddNote(notes, "The 'name' table has the unknown format " + std::to_string(format) +
                               "; it was read and will be saved as format 0.");
            format = 0;
        }
        if (!data.Contains(6, 12 * count)) {
            // data holds at least 6 bytes here, because the header was read. Example: 10 records
            // listed in a 60-byte table keep 4.
            const size_t fit = (data.size() - 6) / 12;
            AddNote(notes, "The 'name' table lists " + std::to_string(count) + " records but has room for " +
                               std::to_string(fit) + "; the others were dropped.");
            count = fit;
        }
        const size_t strings = stringOffset_;
        size_t storedBytes = 0, overBudget = 0;
        for (size_t i = 0; i < count; ++i) {
            ByteView rec = data.Sub(6 + 12 * i, 12);
            NameRecord r{rec.U16(0), rec.U16(2), rec.U16(4), rec.U16(6), {}};
            const size_t length = rec.U16(8), offset = rec.U16(10);
            // String offsets count from stringOffset_ as the header gives it. A string not wholly
            // inside the data drops only its own record.
            if (!data.Contains(strings + offset, length)) {
                AddNote(notes, Describe(i + 1, r.platformID, r.encodingID, r.languageID, r.nameID) +
                                   " has a string past the end of the table and was dropped.");
                continue;
            }
            // The listed length is checked against the bytes kept so far, counted after cutting.
            // Records past the budget are counted and reported once, after the loop.
            if (storedBytes + length > kMaxStoredBytes) {
                ++overBudget;
                continue;
            }
            std::string cut;
            r.data = StoredBytes(data.Sub(strings + offset, length), IsUnicodeNamePlatform(r.platformID), &cut);
            storedBytes += r.data.size();
            if (!cut.empty())
                AddNote(notes, Describe(i + 1, r.platformID, r.encodingID, r.languageID, r.nameID) + " has " + cut);
            records_.push_back(std::move(r));
        }
        if (overBudget > 0)
            AddNote(notes, std::to_string(overBudget) + " records of the 'name' table were dropped: with them its " +
                               "names would take more than " + std::to_string(kMaxStoredBytes >> 20) + " MB.");

        if (format == 1) {
            // Language tags follow the name records; records refer to them
            // by language IDs from 0x8000 on.
            bool damaged = false;
            // The tag count sits right after the listed records, at 6 + 12 * count; tag strings
            // are always read as UTF-16.
            const size_t at = 6 + 12 * count;
            if (!data.Contains(at, 2)) {
                damaged = true;
            } else {
                const size_t tags = data.U16(at);
                for (size_t i = 0; i < tags && !damaged; ++i) {
                    if (!data.Contains(at + 2 + 4 * i, 4)) {
                        damaged = true;
                        break;
                    }
                    const size_t length = data.U16(at + 2 + 4 * i), offset = data.U16(at + 4 + 4 * i);
                    if (!data.Contains(strings + offset, length)) {
                        damaged = true;
                        break;
                    }
                    std::string cut;
                    langTags_.push_back(StoredBytes(data.Sub(strings + offset, length), true, &cut));
                    if (!cut.empty())
                        AddNote(notes, "Language tag " + std::to_string(i + 1) + " of the 'name' table has " + cut);
                }
            }
            // Any damage drops every tag and every record whose language ID refers to a tag, and
            // the format falls back to 0, so saving writes no tag list.
            if (damaged) {
                AddNote(notes,
                        "The language tags of the 'name' table are damaged; they and the records that "
                        "use them were dropped.");
                langTags_.clear();
                std::erase_if(records_, [](const NameRecord& r) { return r.languageID >= 0x8000; });
                format = 0;
            }
        }
        return {};
    } catch (const ByteDataError& e) {
        Clear();
        return Fail(e.what());
    }
}

NameEntry NameTable::GetRecord(uint32_t index) const {
    // Indexes count from 1; 0 or an index past the end gives an all-zero entry with a placeholder
    // text.
    if (index == 0 || index > records_.size()) return {0, 0, 0, 0, u"no such name record"};
    const NameRecord& r = records_[index - 1];
    return {r.platformID, r.encodingID, r.languageID, r.nameID, Cut(Decode(r))};
}

// Fails, changing nothing, when the cut text cannot be stored in the platform's form or the table
// already holds 65535 records. A record with the same key gets the new bytes. Otherwise the new
// record goes before the first one whose key is not smaller, so a table sorted by key stays
// sorted.
bool NameTable::SetRecord(const NameEntry& entry) {
    const std::u16string text = Cut(entry.text);
    if (!CheckNameText(entry.platformID, entry.encodingID, text)) return false;
    const std::string data = Encode(entry.platformID, entry.encodingID, text);
    for (NameRecord& r : records_) {
        if (Key(r) == Key(entry)) {
            r.data = data;
            // stringOffset_ is kept equal to the header size the current records need.
            stringOffset_ = ComputedStringOffset();
            return true;
        }
    }
    if (records_.size() >= 0xFFFF) return false;
    auto it = std::find_if(records_.begin(), records_.end(), [&](const NameRecord& r) { return Key(r) >= Key(entry); });
    records_.insert(it, NameRecord{entry.platformID, entry.encodingID, entry.languageID, entry.nameID, data});
    stringOffset_ = ComputedStringOffset();
    return true;
}

void NameTable::DeleteRecord(uint32_t index) {
    if (index >= 1 && index <= records_.size()) records_.erase(records_.begin() + (index - 1));
    stringOffset_ = ComputedStringOffset();
}

void NameTable::GetName(uint32_t nameID, std::u16string& text) const {
    text.clear();
    // Looks only at platform 3 records in EnglishUS. When several match, the last one's text wins,
    // and no match leaves text empty.
    for (const NameRecord& r : records_)
        if (r.platformID == 3 && r.languageID == EnglishUS && r.nameID == nameID) text = Cut(Decode(r));
}

void NameTable::SetName(uint32_t nameID, const std::u16string& text) {
    // Changes every matching record and adds none; a text that SetRecord rejects leaves that
    // record as it was.
    for (const NameRecord& r : records_)
        if (r.platformID == 3 && r.languageID == EnglishUS && r.nameID == nameID) {
            // SetRecord finds this record again; only its text changes.
            NameEntry entry{r.platformID, r.encodingID, r.languageID, r.nameID, text};
            SetRecord(entry);
        }
}

Result<uint32_t> NameTable::SaveToTable(std::vector<uint8_t>& buffer) const {
    buffer.clear();
    // Same sum as ComputedStringOffset, but a header larger than 0xFFFF makes the save fail here
    // instead of being clamped.
    const size_t header = 6 + 12 * records_.size() + (format == 1 ? 2 + 4 * langTags_.size() : 0);
    auto fail = [&](const std::string& text) {
        buffer.clear();
        return Fail(text);
    };
    if (header > 0xFFFF) return fail("The naming table has too many records to be saved.");

    // Lay out the strings: UTF-16 strings start on an even offset.
    std::string storage;
    auto place = [&](const std::string& bytes, bool unicode) {
        // The header size is always even, so an even place in storage is also an even offset in
        // the table.
        if (unicode && storage.size() % 2) storage.push_back('\0');
        const size_t offset = storage.size();
        storage += bytes;
        return offset;
    };
    // Records come first, then tags, in the order they are written, and k walks both in that order
    // below. Each record's string is placed separately, so equal strings are not shared.
    std::vector<std::pair<size_t, size_t>> spans;  // offset, length
    for (const NameRecord& r : records_)
        spans.emplace_back(place(r.data, IsUnicodeNamePlatform(r.platformID)), r.data.size());
    for (const std::string& tag : langTags_) spans.emplace_back(place(tag, true), tag.size());
    // Offsets and lengths are checked before anything is written, so a failure leaves the buffer
    // empty.
    for (const auto& [offset, length] : spans)
        if (offset > 0xFFFF || length > 0xFFFF) return fail("The naming table holds too much text to be saved.");

    ByteWriter w(buffer);
    w.U16(format);
    w.U16(uint16_t(records_.size()));
    // The string area starts right after the header computed above.
    w.U16(uint16_t(header));
    size_t k = 0;
    for (const NameRecord& r : records_) {
        w.U16(r.platformID);
        w.U16(r.encodingID);
        w.U16(r.languageID);
        w.U16(r.nameID);
        w.U16(uint16_t(spans[k].second));
        w.U16(uint16_t(spans[k].first));
        ++k;
    }
    if (format == 1) {
        w.U16(uint16_t(langTags_.size()));
        for (size_t i = 0; i < langTags_.size(); ++i, ++k) {
            w.U16(uint16_t(spans[k].second));
            w.U16(uint16_t(spans[k].first));
        }
    }
    w.Bytes(reinterpret_cast<const uint8_t*>(storage.data()), storage.size());
    return uint32_t(buffer.size());
}

}  // namespace zel
