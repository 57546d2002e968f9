#include "NameTable.h"

#include <algorithm>
#include <exception>
#include <tuple>

using common::ByteView;
using common::ByteWriter;

namespace zel {

namespace {

auto Key(uint16_t p, uint16_t e, uint16_t l, uint16_t n) { return std::tuple(p, e, l, n); }
auto Key(const NameRecord& r) { return Key(r.platformID, r.encodingID, r.languageID, r.nameID); }
auto Key(const NameEntry& r) { return Key(r.platformID, r.encodingID, r.languageID, r.nameID); }

std::string Describe(size_t record, uint16_t p, uint16_t e, uint16_t l, uint16_t n) {
    return "'name' record " + std::to_string(record) + " (" + std::to_string(p) + ", " + std::to_string(e) + ", " +
           std::to_string(l) + ", " + std::to_string(n) + ")";
}

// The stored bytes of a string read from the table: cut at the first zero
// character, UTF-16 to whole units.
std::string StoredBytes(ByteView s, bool unicode) {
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
    return out;
}

std::u16string Decode(const NameRecord& r) {
    if (IsUnicodeNamePlatform(r.platformID))
        return UnicodeFromBigEndian(reinterpret_cast<const uint8_t*>(r.data.data()), r.data.size());
    std::u16string text;
    for (char c : r.data) text.push_back(char16_t(uint8_t(c)));
    return text;
}

std::string Encode(uint16_t platformID, const std::u16string& text) {
    std::string out;
    if (IsUnicodeNamePlatform(platformID)) {
        out.resize(2 * text.size());
        UnicodeToBigEndian(reinterpret_cast<uint8_t*>(out.data()), text, out.size());
    } else {
        for (char16_t c : text) out.push_back(c <= 0xFF ? char(uint8_t(c)) : '?');
    }
    return out;
}

std::u16string Cut(std::u16string text) {
    // The text is cut to whole units; a stray unpaired high surrogate at the
    // cut is dropped.
    if (text.size() > NameTable::MaxEntryLength) {
        text.resize(NameTable::MaxEntryLength);
        if (text.back() >= 0xD800 && text.back() <= 0xDBFF) text.pop_back();
    }
    return text;
}

}  // namespace

std::u16string UnicodeFromBigEndian(const uint8_t* source, size_t length) {
    const ByteView bytes(source, length);
    std::u16string text(length / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i) text[i] = char16_t(bytes.U16(2 * i));
    return text;
}

void UnicodeToBigEndian(uint8_t* destination, const std::u16string& text, size_t length) {
    for (size_t i = 0; i < length / 2 && i < text.size(); ++i) {
        destination[2 * i] = uint8_t(text[i] >> 8);
        destination[2 * i + 1] = uint8_t(text[i]);
    }
}

void NameTable::Clear() {
    records_.clear();
    langTags_.clear();
    format = 0;
    stringOffset_ = 6;
}

uint16_t NameTable::ComputedStringOffset() const {
    size_t offset = 6 + 12 * records_.size();
    if (format == 1) offset += 2 + 4 * langTags_.size();
    return uint16_t(std::min<size_t>(offset, 0xFFFF));
}

bool NameTable::LoadFromTable(ByteView data, TableNotes* notes) {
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
            const size_t fit = (data.size() - 6) / 12;
            AddNote(notes, "The 'name' table lists " + std::to_string(count) + " records but has room for " +
                               std::to_string(fit) + "; the others were dropped.");
            count = fit;
        }
        const size_t strings = stringOffset_;
        for (size_t i = 0; i < count; ++i) {
            ByteView rec = data.Sub(6 + 12 * i, 12);
            NameRecord r{rec.U16(0), rec.U16(2), rec.U16(4), rec.U16(6), {}};
            const size_t length = rec.U16(8), offset = rec.U16(10);
            if (!data.Contains(strings + offset, length)) {
                AddNote(notes, Describe(i + 1, r.platformID, r.encodingID, r.languageID, r.nameID) +
                                   " has a string past the end of the table and was dropped.");
                continue;
            }
            r.data = StoredBytes(data.Sub(strings + offset, length), IsUnicodeNamePlatform(r.platformID));
            records_.push_back(std::move(r));
        }

        if (format == 1) {
            // Language tags follow the name records; records refer to them
            // by language IDs from 0x8000 on.
            bool damaged = false;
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
                    langTags_.push_back(StoredBytes(data.Sub(strings + offset, length), true));
                }
            }
            if (damaged) {
                AddNote(notes,
                        "The language tags of the 'name' table are damaged; they and the records that "
                        "use them were dropped.");
                langTags_.clear();
                std::erase_if(records_, [](const NameRecord& r) { return r.languageID >= 0x8000; });
                format = 0;
            }
        }
        return true;
    } catch (const std::exception&) {
        Clear();
        return false;
    }
}

NameEntry NameTable::GetRecord(uint32_t index) const {
    if (index == 0 || index > records_.size()) return {0, 0, 0, 0, u"no such name record"};
    const NameRecord& r = records_[index - 1];
    return {r.platformID, r.encodingID, r.languageID, r.nameID, Cut(Decode(r))};
}

bool NameTable::SetRecord(const NameEntry& entry) {
    const std::string data = Encode(entry.platformID, Cut(entry.text));
    for (NameRecord& r : records_) {
        if (Key(r) == Key(entry)) {
            r.data = data;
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
    for (const NameRecord& r : records_)
        if (r.platformID == 3 && r.languageID == EnglishUS && r.nameID == nameID) text = Cut(Decode(r));
}

void NameTable::SetName(uint32_t nameID, const std::u16string& text) {
    for (const NameRecord& r : records_)
        if (r.platformID == 3 && r.languageID == EnglishUS && r.nameID == nameID) {
            // SetRecord finds this record again; only its text changes.
            NameEntry entry{r.platformID, r.encodingID, r.languageID, r.nameID, text};
            SetRecord(entry);
        }
}

Result<uint32_t> NameTable::SaveToTable(std::vector<uint8_t>& buffer) {
    buffer.clear();
    const size_t header = 6 + 12 * records_.size() + (format == 1 ? 2 + 4 * langTags_.size() : 0);
    auto fail = [&](const std::string& text) {
        buffer.clear();
        return Fail(text);
    };
    if (header > 0xFFFF) return fail("The naming table has too many records to be saved.");

    // Lay out the strings: UTF-16 strings start on an even offset.
    std::string storage;
    auto place = [&](const std::string& bytes, bool unicode) {
        if (unicode && storage.size() % 2) storage.push_back('\0');
        const size_t offset = storage.size();
        storage += bytes;
        return offset;
    };
    std::vector<std::pair<size_t, size_t>> spans;  // offset, length
    for (const NameRecord& r : records_)
        spans.emplace_back(place(r.data, IsUnicodeNamePlatform(r.platformID)), r.data.size());
    for (const std::string& tag : langTags_) spans.emplace_back(place(tag, true), tag.size());
    for (const auto& [offset, length] : spans)
        if (offset > 0xFFFF || length > 0xFFFF) return fail("The naming table holds too much text to be saved.");

    ByteWriter w(buffer);
    w.U16(format);
    w.U16(uint16_t(records_.size()));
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
    stringOffset_ = uint16_t(header);
    return uint32_t(buffer.size());
}

}  // namespace zel
