#include "Font.h"

#include "FontSource.h"
#include "common/AtomicFile.h"
#include "common/LargeBlockAllocator.h"
#include "common/PrefaultPages.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <span>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

using common::AtomicFileWriter;
using common::ByteView;
using common::ByteWriter;
using common::FileResult;
using common::PrefaultPages;
using common::ReserveLargeBuffer;

namespace zel {

namespace {

constexpr uint32_t kVersionTrueType = 0x00010000;
constexpr uint32_t kVersionTrue = 0x74727565;  // 'true'
constexpr uint32_t kChecksumMagic = 0xB1B0AFBA;
constexpr int32_t kMaxFileSize = 0x7FFFFFFF;

struct DirectoryEntry {
    std::string tag;
    uint32_t offset = 0;
    uint32_t length = 0;
    SourceBytes bytes;  // read for the tables that are kept
};

// What the first bytes of a file say it is.
enum class FileKind {
    TrueType,     // an sfnt with the TrueType version ('glyf' outlines, or none at all)
    OpenTypeCff,  // 'OTTO': PostScript (CFF) outlines
    Collection,   // 'ttcf': several fonts in one file
    Woff,         // 'wOFF'
    Woff2,        // 'wOF2'
    Unknown,
};

FileKind KindOfTag(uint32_t tag) {
    switch (tag) {
        case kVersionTrueType:
        case kVersionTrue:
            return FileKind::TrueType;
        case 0x4F54544F:  // 'OTTO'
            return FileKind::OpenTypeCff;
        case 0x74746366:  // 'ttcf'
            return FileKind::Collection;
        case 0x774F4646:  // 'wOFF'
            return FileKind::Woff;
        case 0x774F4632:  // 'wOF2'
            return FileKind::Woff2;
        default:
            return FileKind::Unknown;
    }
}

// Reads the table directory of the sfnt at start (an offset table of 12
// bytes and 16 bytes per table) and checks that every table lies inside the
// source. False when it does not; a failed read fails. The offset table is
// read unless the caller has read it (offsetTable).
Result<bool> ReadDirectoryAt(FontSource& source, uint64_t start, uint32_t& version,
                             std::vector<DirectoryEntry>& entries, const ByteView* offsetTable = nullptr) {
    entries.clear();
    const uint64_t size = source.Size();
    if (start > size || size - start < 12) return false;
    SourceBytes header;
    if (offsetTable && offsetTable->size() >= 12) {
        header.view = *offsetTable;
    } else {
        Result<SourceBytes> read = source.Read(start, 12);
        if (!read) return Fail(read.error());
        header = std::move(*read);
    }
    version = header.view.U32(0);
    const uint16_t numTables = header.view.U16(4);
    if (size - start - 12 < 16 * uint64_t(numTables)) return false;
    const Result<SourceBytes> read = source.Read(start + 12, 16 * size_t(numTables));
    if (!read) return Fail(read.error());
    const ByteView directory = read->view;
    entries.reserve(numTables);
    for (size_t i = 0; i < numTables; ++i) {
        const size_t at = 16 * i;
        DirectoryEntry e;
        e.tag.assign(reinterpret_cast<const char*>(directory.data() + at), 4);
        e.offset = directory.U32(at + 8);
        e.length = directory.U32(at + 12);
        if (e.offset > size || e.length > size - e.offset) return false;
        entries.push_back(std::move(e));
    }
    return true;
}

// Each tag once, in the order it first appears, with how often it appears.
template <typename Tagged>
std::vector<std::pair<std::string, size_t>> CountedTags(const std::vector<Tagged>& items) {
    std::vector<std::pair<std::string, size_t>> counted;
    std::unordered_map<std::string, size_t> at;
    for (const Tagged& item : items) {
        const std::string* tag;
        if constexpr (std::is_same_v<Tagged, std::string>)
            tag = &item;
        else
            tag = &item.tag;
        const auto [it, added] = at.try_emplace(*tag, counted.size());
        if (added)
            counted.emplace_back(*tag, 1);
        else
            ++counted[it->second].second;
    }
    return counted;
}

const DirectoryEntry* FindEntry(const std::vector<DirectoryEntry>& entries, const char* tag) {
    for (const DirectoryEntry& e : entries)
        if (e.tag == tag) return &e;
    return nullptr;
}

ByteView TableView(const DirectoryEntry& e) { return e.bytes.view; }

std::string CorruptMessage(const std::string& fileName) { return "Corrupted TrueType Font File: \n\r" + fileName; }

// A file of 2 GB or more: a font's offsets cannot reach that far.
std::string TooLargeMessage(const std::string& fileName, uint64_t size) {
    return "Font file too large: \n\r" + fileName + "\n\rIt has " + std::to_string(size) +
           " bytes; a TrueType font file has fewer than " + std::to_string(uint64_t(kMaxFileSize) + 1) + " (2 GB).";
}

// The full name of the font of a collection whose offset table lies at
// offset, as its 'name' table gives it; empty when it cannot be read.
std::string CollectionMemberName(FontSource& source, uint64_t offset) {
    constexpr uint32_t kLongestNameTable = 1u << 20;
    uint32_t version = 0;
    std::vector<DirectoryEntry> entries;
    const Result<bool> directory = ReadDirectoryAt(source, offset, version, entries);
    if (!directory || !*directory) return {};
    const DirectoryEntry* e = FindEntry(entries, "name");
    if (!e || e->length > kLongestNameTable) return {};
    const Result<SourceBytes> bytes = source.Read(e->offset, e->length);
    NameTable name;
    if (!bytes || !name.LoadFromTable(bytes->view)) return {};
    std::u16string text;
    name.GetName(4, text);
    // Else the full name or the family name of any platform.
    for (const uint16_t id : {4, 1})
        for (uint32_t i = 1; i <= name.GetRecordCount() && text.empty(); ++i)
            if (name.Records()[i - 1].nameID == id) text = name.GetRecord(i).text;
    // Control characters are shown as their codes (\x07), not sent to the
    // screen or terminal that shows the message.
    std::u16string shown;
    for (const char16_t c : text) {
        if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02X", unsigned(c));
            shown.insert(shown.end(), code, code + std::strlen(code));
        } else {
            shown.push_back(c);
        }
    }
    return Utf8FromUtf16(shown);
}

// A font file of another kind: what it is, and that only single TrueType
// fonts are edited. A collection names the fonts it holds.
std::string OtherKindMessage(FontSource& source, FileKind kind, const std::string& fileName) {
    std::string what;
    switch (kind) {
        case FileKind::OpenTypeCff:
            what = "It is an OpenType font with PostScript (CFF) outlines.";
            break;
        case FileKind::Woff:
            what = "It is a WOFF web font.";
            break;
        case FileKind::Woff2:
            what = "It is a WOFF2 web font.";
            break;
        case FileKind::Collection: {
            constexpr uint32_t kNamed = 20;
            uint32_t count = 0;
            std::string names;
            if (source.Size() >= 12)
                if (const Result<SourceBytes> header = source.Read(0, 12)) count = header->view.U32(8);
            const uint32_t named = std::min<uint64_t>({count, kNamed, (source.Size() - 12) / 4});
            if (named > 0)
                if (const Result<SourceBytes> offsets = source.Read(12, 4 * size_t(named)))
                    for (uint32_t i = 0; i < named; ++i) {
                        std::string member = CollectionMemberName(source, offsets->view.U32(4 * i));
                        if (member.empty()) member = "font " + std::to_string(i + 1) + " without a readable name";
                        names += (i ? ", " : ": ") + member;
                    }
            if (count > named) names += (named ? " and " : ": ") + std::to_string(count - named) + " more";
            what =
                "It is a font collection of " + std::to_string(count) + (count == 1 ? " font" : " fonts") + names + ".";
            break;
        }
        default:
            break;
    }
    return "Not a single TrueType font: \n\r" + fileName + "\n\r" + what +
           " ZEL edits single TrueType fonts, whose outlines are in a 'glyf' table.";
}

// A file that could not be opened or read says why, in the words of the save
// error: a missing or locked file is not a damaged one.
std::string OpenFailedMessage(const std::string& fileName, const std::string& reason) {
    return "Could not open file: " + fileName + "\n\r" + reason;
}

// Adds to sum the big-endian 32-bit words of [data, data + length), a
// multiple of 4 bytes.
uint32_t AddWords(uint32_t sum, const uint8_t* data, size_t length) {
    // Counted by index, so that the compiler can add many words at once.
    const size_t words = length / 4;
    for (size_t i = 0; i < words; ++i) {
        uint32_t word;
        std::memcpy(&word, data + 4 * i, 4);
        if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap32(word);
        sum += word;  // the words are big-endian
    }
    return sum;
}

// The file as it is written: its bytes are appended to buffer; when there
// is a file behind it (file set), all but the last few of them are handed
// on to the file whenever buffer has grown past kDrainAt, so that the whole
// file is never in memory. The checksum of the bytes appended so far is
// kept as they go, word by word from the start of the file.
class FontOutput {
public:
    static constexpr size_t kDrainAt = size_t{64} << 10;

    FontOutput(std::vector<uint8_t>& bytes, AtomicFileWriter* file) : buffer(bytes), file_(file) {}

    std::vector<uint8_t>& buffer;

    // Offset in the file of the next byte appended.
    size_t Size() const { return drained_ + buffer.size(); }
    // Checksum of the file's bytes before offset, a multiple of 4 at or
    // past everything handed on.
    uint32_t SumTo(size_t offset) {
        const size_t from = summed_ - drained_;
        const size_t to = offset - drained_;
        sum_ = AddWords(sum_, buffer.data() + from, to - from);
        summed_ = offset;
        return sum_;
    }
    // Hands on the front of buffer when it has grown large enough (whole
    // words, so the checksum stays on word boundaries); returns how many
    // bytes were taken from its front.
    size_t Drain() {
        if (!file_ || buffer.size() < kDrainAt) return 0;
        const size_t n = buffer.size() & ~size_t(3);
        SumTo(drained_ + n);
        file_->Write(std::span<const uint8_t>(buffer.data(), n));
        buffer.erase(buffer.begin(), buffer.begin() + ptrdiff_t(n));
        drained_ += n;
        return n;
    }
    // Appends bytes, starting on a word boundary. When there is a file and
    // they are many, what the buffer holds and then the bytes themselves
    // are handed on at once, not copied into the buffer first.
    void Append(std::span<const uint8_t> bytes) {
        if (!file_ || bytes.size() < kDrainAt || Size() % 4 != 0) {
            buffer.insert(buffer.end(), bytes.begin(), bytes.end());
            return;
        }
        SumTo(Size());
        file_->Write(buffer);
        drained_ += buffer.size();
        buffer.clear();
        const size_t words = bytes.size() & ~size_t(3);
        sum_ = AddWords(sum_, bytes.data(), words);
        file_->Write(bytes.first(words));
        drained_ += words;
        summed_ = drained_;
        buffer.insert(buffer.end(), bytes.begin() + ptrdiff_t(words), bytes.end());
    }
    // Writes bytes over bytes appended before: the part handed on already
    // in one write to the file.
    void Patch(size_t offset, std::span<const uint8_t> bytes) {
        if (offset < drained_) {
            const size_t handedOn = std::min(bytes.size(), drained_ - offset);
            file_->WriteAt(offset, bytes.first(handedOn));
            offset += handedOn;
            bytes = bytes.subspan(handedOn);
        }
        if (!bytes.empty()) std::memcpy(buffer.data() + (offset - drained_), bytes.data(), bytes.size());
    }
    void PatchU32(size_t offset, uint32_t v) {
        const uint8_t bytes[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
        Patch(offset, bytes);
    }
    // Hands on what is left.
    void Finish() {
        if (!file_) return;
        file_->Write(buffer);
        drained_ += buffer.size();
        buffer.clear();
    }

private:
    AtomicFileWriter* file_;
    size_t drained_ = 0;  // bytes handed on to the file
    size_t summed_ = 0;   // bytes counted in sum_, from the start of the file
    uint32_t sum_ = 0;
};

// ---- The tables the font reads and writes ----------------------------------

}  // namespace

// The tables, named for the kinds of table that read and write them.
struct FontTableSlots {
    static constexpr auto os2 = &Font::os2;
    static constexpr auto cmap = &Font::cmap;
    static constexpr auto glyf = &Font::glyf;
    static constexpr auto head = &Font::head;
    static constexpr auto hhea = &Font::hhea;
    static constexpr auto hmtx = &Font::hmtx;
    static constexpr auto maxp = &Font::maxp;
    static constexpr auto name = &Font::name;
    static constexpr auto post = &Font::post;
    // The file's header, as last read or written.
    static constexpr auto fileSize = &Font::fileSize_;
    static constexpr auto sfntVersion = &Font::sfntVersion_;
    static constexpr auto tableCount = &Font::tableCount_;
};

namespace {

// What a load works on: the file image, its directory and the notes of what
// was repaired or left out.
struct TableReading {
    // The entries of the tables that are kept hold their bytes.
    const std::vector<DirectoryEntry>& entries;
    TableNotes notes;
};

// One table built for writing.
struct BuiltTable {
    std::vector<uint8_t> bytes;
    Result<void> written;  // fails when the table could not be written
};

// How a table is read.
enum class TableRead {
    Alone,        // by itself
    AfterOthers,  // after the tables read alone, whose values it needs
    WithGlyf,     // 'loca', read with 'glyf'
};

// How a table is written.
enum class TableWrite {
    First,          // built before the others ('hmtx' sets 'hhea''s metric count)
    Ahead,          // built before the file is started, so that its size is known
    Outlines,       // 'glyf', written straight into the file as it is built
    WithOutlines,   // 'loca', which the outlines give
    AfterOutlines,  // 'head', built after the outlines (its location format)
};

struct FontTableKind {
    const char* tag;
    bool required;  // every TrueType font has it
    TableRead read;
    TableWrite write;
    bool (*present)(const Font& font);
    void (*reset)(Font& font);
    // Reads the table (none for 'loca').
    void (*load)(Font& font, TableReading& reading, const char* tag);
    // Builds the table (none for 'glyf' and 'loca').
    BuiltTable (*build)(Font& font, const char* tag);
};

template <auto slot>
bool IsPresent(const Font& font) {
    return bool(font.*slot);
}

template <auto slot>
void Reset(Font& font) {
    (font.*slot).reset();
}

// Reads a table that needs no other: creates the object, reads it and keeps
// it when the read succeeds.
template <auto slot>
void LoadAlone(Font& font, TableReading& reading, const char* tag) {
    const DirectoryEntry* e = FindEntry(reading.entries, tag);
    if (!e) return;
    auto table = std::make_unique<typename std::remove_reference_t<decltype(font.*slot)>::element_type>();
    if (table->LoadFromTable(TableView(*e), &reading.notes))
        font.*slot = std::move(table);
    else
        reading.notes.Add(std::string("The '") + tag + "' table could not be read and was left out.");
}

// Whether the tables read after the others can be read with the tables
// read so far: 'glyf' and 'loca' need 'head' and 'maxp', 'hmtx' needs
// 'hhea' and 'maxp'.
bool GlyfReadable(const Font& font) { return font.Head() && font.Maxp(); }
bool HmtxReadable(const Font& font) { return font.Hhea() && font.Maxp(); }

// 'glyf' with 'loca': needs the glyph count ('maxp') and the location format
// ('head').
void LoadGlyf(Font& font, TableReading& reading, const char*) {
    const DirectoryEntry* glyfEntry = FindEntry(reading.entries, "glyf");
    const DirectoryEntry* locaEntry = FindEntry(reading.entries, "loca");
    TableNotes& notes = reading.notes;
    if (glyfEntry && locaEntry) {
        if (GlyfReadable(font)) {
            auto table = std::make_unique<GlyfTable>();
            // The glyph list keeps the 'glyf' bytes: the table as it was
            // read from a file, else (an image the caller keeps) a copy.
            const ByteView glyfView = TableView(*glyfEntry);
            const ByteView locaView = TableView(*locaEntry);
            const uint16_t numGlyphs = font.Maxp()->numGlyphs;
            const int16_t locFormat = font.Head()->indexToLocFormat;
            const std::shared_ptr<const void>& owner = glyfEntry->bytes.owner;
            if (owner ? table->LoadFromTables(owner, glyfView, locaView, numGlyphs, locFormat, &notes, font.Post())
                      : table->LoadFromTables(glyfView, locaView, numGlyphs, locFormat, &notes, font.Post()))
                font.*FontTableSlots::glyf = std::move(table);
            else
                notes.Add("The 'glyf' and 'loca' tables could not be read and were left out.");
        } else {
            notes.Add(
                "The 'glyf' and 'loca' tables were left out because the font has no usable 'head' or "
                "'maxp' table.");
        }
    } else if (glyfEntry || locaEntry) {
        notes.Add(std::string("The '") + (glyfEntry ? "glyf" : "loca") + "' table was left out because its '" +
                  (glyfEntry ? "loca" : "glyf") + "' table is missing.");
    }
}

// 'hmtx': needs the count of full metrics ('hhea') and the glyph count ('maxp').
void LoadHmtx(Font& font, TableReading& reading, const char* tag) {
    const DirectoryEntry* e = FindEntry(reading.entries, tag);
    if (!e) return;
    if (HmtxReadable(font)) {
        auto table = std::make_unique<HmtxTable>();
        if (table->LoadFromTable(TableView(*e), font.Hhea()->numberOfHMetrics, font.Maxp()->numGlyphs, &reading.notes))
            font.*FontTableSlots::hmtx = std::move(table);
        else
            reading.notes.Add("The 'hmtx' table could not be read and was left out.");
    } else {
        reading.notes.Add("The 'hmtx' table was left out because the font has no usable 'hhea' or 'maxp' table.");
    }
}

template <auto slot>
BuiltTable Build(Font& font, const char*) {
    BuiltTable built;
    if (!(font.*slot)) return built;
    if (const Result<uint32_t> written = (font.*slot)->SaveToTable(built.bytes); !written)
        built.written = Fail(written.error());
    return built;
}

// 'hmtx' sets the count of full metrics in 'hhea'.
BuiltTable BuildHmtx(Font& font, const char*) {
    BuiltTable built;
    if (!font.Hmtx()) return built;
    if (const Result<uint32_t> written =
            font.Hmtx()->SaveToTable(built.bytes, (font.*FontTableSlots::hhea)->numberOfHMetrics);
        !written)
        built.written = Fail(written.error());
    return built;
}

// A table read by itself and built by its own SaveToTable.
template <auto slot>
constexpr FontTableKind StandAlone(const char* tag, bool required, TableWrite write) {
    return {tag, required, TableRead::Alone, write, IsPresent<slot>, Reset<slot>, LoadAlone<slot>, Build<slot>};
}

// The ten tables, in the order of the file (by tag).
constexpr FontTableKind kFontTables[] = {
    StandAlone<FontTableSlots::os2>("OS/2", false, TableWrite::Ahead),
    StandAlone<FontTableSlots::cmap>("cmap", false, TableWrite::Ahead),
    {"glyf", true, TableRead::AfterOthers, TableWrite::Outlines, IsPresent<FontTableSlots::glyf>,
     Reset<FontTableSlots::glyf>, LoadGlyf, nullptr},
    StandAlone<FontTableSlots::head>("head", true, TableWrite::AfterOutlines),
    StandAlone<FontTableSlots::hhea>("hhea", false, TableWrite::Ahead),
    {"hmtx", false, TableRead::AfterOthers, TableWrite::First, IsPresent<FontTableSlots::hmtx>,
     Reset<FontTableSlots::hmtx>, LoadHmtx, BuildHmtx},
    {"loca", true, TableRead::WithGlyf, TableWrite::WithOutlines, IsPresent<FontTableSlots::glyf>,
     Reset<FontTableSlots::glyf>, nullptr, nullptr},
    StandAlone<FontTableSlots::maxp>("maxp", true, TableWrite::Ahead),
    StandAlone<FontTableSlots::name>("name", false, TableWrite::Ahead),
    StandAlone<FontTableSlots::post>("post", false, TableWrite::Ahead),
};

constexpr bool TagsAscend() {
    for (size_t i = 1; i < std::size(kFontTables); ++i)
        if (std::string_view(kFontTables[i - 1].tag) >= std::string_view(kFontTables[i].tag)) return false;
    return true;
}
static_assert(TagsAscend(), "a font's tables are written in the order of their tags");

// The order the tables are built in: 'hmtx' first, the others in file order.
std::vector<const FontTableKind*> BuildOrder() {
    std::vector<const FontTableKind*> order;
    for (TableWrite first : {TableWrite::First, TableWrite::Ahead})
        for (const FontTableKind& kind : kFontTables)
            if (kind.write == first || (first == TableWrite::Ahead && kind.write == TableWrite::AfterOutlines))
                order.push_back(&kind);
    return order;
}

// Reads the tables of one pass: those read alone, or those read after them
// (which need their values).
void ReadTables(Font& font, TableReading& reading, TableRead pass) {
    for (const FontTableKind& kind : kFontTables)
        if (kind.read == pass) kind.load(font, reading, kind.tag);
}

const FontTableKind* KeptKind(const std::string& tag) {
    for (const FontTableKind& kind : kFontTables)
        if (tag == kind.tag) return &kind;
    return nullptr;
}

// ---- Reading the bytes of the tables ---------------------------------------
//
// Each byte of the file is read at most once, and a table that the load
// will leave out is not read. The tables kept are read in groups: tables
// whose bytes overlap (a damaged or hostile directory may point several
// tables at the same bytes) form one group, read in one piece, and each
// table gets a view of its part. The groups that hold a table read alone
// are read first; the groups made only of 'glyf', 'loca' and 'hmtx' are
// read after those tables were read, and only as far as their tables can
// be read with them.

using EntryGroup = std::vector<DirectoryEntry*>;

// The entries whose bytes a load may need: the first entry of each kept
// tag, less the tables the directory alone shows will be left out ('glyf'
// without 'loca', and the tables whose needed tables are missing).
EntryGroup EntriesToRead(std::vector<DirectoryEntry>& entries) {
    auto has = [&entries](const char* tag) { return FindEntry(entries, tag) != nullptr; };
    const bool glyf = has("glyf") && has("loca") && has("head") && has("maxp");
    const bool hmtx = has("hhea") && has("maxp");
    EntryGroup wanted;
    std::unordered_set<std::string> seen;
    for (DirectoryEntry& e : entries) {
        if (!KeptKind(e.tag) || !seen.insert(e.tag).second) continue;
        if ((e.tag == "glyf" || e.tag == "loca") && !glyf) continue;
        if (e.tag == "hmtx" && !hmtx) continue;
        wanted.push_back(&e);
    }
    return wanted;
}

// The entries in groups whose bytes overlap, in the order of their offsets:
// an entry joins a group when it starts before the group's end.
std::vector<EntryGroup> OverlappingGroups(EntryGroup entries) {
    std::sort(entries.begin(), entries.end(),
              [](const DirectoryEntry* a, const DirectoryEntry* b) { return a->offset < b->offset; });
    std::vector<EntryGroup> groups;
    uint64_t end = 0;
    for (DirectoryEntry* e : entries) {
        if (groups.empty() || e->offset >= end) {
            groups.emplace_back();
            end = e->offset;
        }
        groups.back().push_back(e);
        end = std::max(end, uint64_t(e->offset) + e->length);
    }
    return groups;
}

// Reads a group's bytes in one piece and gives each of its entries a view of
// its own part.
Result<void> ReadGroup(FontSource& source, const EntryGroup& group) {
    uint64_t start = group.front()->offset, end = start;
    for (const DirectoryEntry* e : group) end = std::max(end, uint64_t(e->offset) + e->length);
    if (end == start) return {};  // empty tables: nothing to read
    Result<SourceBytes> bytes = source.Read(start, size_t(end - start));
    if (!bytes) return Fail(bytes.error());
    for (DirectoryEntry* e : group) e->bytes = {bytes->view.Sub(size_t(e->offset - start), e->length), bytes->owner};
    return {};
}

// Whether the load goes on to read the table of entry, now that the tables
// read alone were read.
bool StillWanted(const Font& font, const DirectoryEntry& entry) {
    if (entry.tag == "hmtx") return HmtxReadable(font);
    return GlyfReadable(font);  // 'glyf' and 'loca'
}

}  // namespace

void Font::FitGlyphNames(TableNotes& notes) {
    // The glyph names must name each glyph once, no more and no less.
    if (post && maxp && post->version == PostTable::Version2 && post->entries.size() != maxp->numGlyphs) {
        notes.Add("The 'post' table names " + std::to_string(post->entries.size()) + " glyphs but the font has " +
                  std::to_string(maxp->numGlyphs) + "; the list of glyph names was fitted to the font.");
        post->entries.resize(maxp->numGlyphs);
    }
}

namespace {

// Glyphs whose components bring too many points to be drawn are named once,
// when the font is loaded; drawing leaves them out without a word.
void NoteGlyphsNotDrawn(const GlyfTable& glyf, const PostTable* names, TableNotes& notes) {
    const std::vector<GlyphNumber> over = glyf.GlyphsOverPointBudget();
    if (over.empty()) return;
    constexpr size_t kNamed = 10;
    std::string numbers;
    for (size_t i = 0; i < over.size() && i < kNamed; ++i) numbers += (i ? ", " : "") + GlyphLabel(over[i], names);
    if (over.size() > kNamed) numbers += " and " + std::to_string(over.size() - kNamed) + " more";
    notes.Add(std::string(over.size() == 1 ? "Glyph " : "Glyphs ") + numbers +
              (over.size() == 1 ? " brings" : " bring") + " more than " + std::to_string(GlyfTable::kMaxDrawnPoints) +
              " outline points through " +
              (over.size() == 1 ? "its components; it is not drawn, but it is kept as it is."
                                : "their components; they are not drawn, but they are kept as they are."));
}

// What a load tells the user: what was repaired or left out, and what a save
// will not keep; empty when the file was read whole.
std::string LoadReport(const std::string& displayName, const std::vector<std::string>& repaired,
                       const std::vector<std::string>& parts) {
    std::string text;
    if (!repaired.empty()) {
        text = "Some parts of " + displayName + " were damaged and have been repaired or left out:";
        for (const std::string& note : repaired) text += "\n" + note;
    }
    if (!parts.empty()) {
        if (!text.empty()) text += "\n\n";
        text += "These parts of " + displayName + " are not kept when the font is saved:";
        for (const std::string& part : parts) text += "\n" + part;
    }
    return text;
}

}  // namespace

// Why the tables cannot be written as a font.
Result<void> Font::CheckTables() const {
    for (const FontTableKind& kind : kFontTables)
        if (kind.required && !kind.present(*this))
            return Fail(std::string("The font has no '") + kind.tag + "' table, which every TrueType font needs.");
    if (bool(hhea) != bool(hmtx))
        return Fail(hhea ? "The font has an 'hhea' table but no 'hmtx' table."
                         : "The font has an 'hmtx' table but no 'hhea' table.");
    const int32_t glyphCount = maxp->numGlyphs;
    if (glyf->GetCount() != glyphCount || (hmtx && hmtx->Count() != glyphCount) ||
        (post && post->version == PostTable::Version2 && post->entries.size() != size_t(glyphCount)))
        return Fail("The font's tables disagree on the number of glyphs.");
    return {};
}

namespace {

int16_t ClampToInt16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, -32768, 32767)); }

// The largest counts, as far as the 'maxp' fields hold them.
OutlineCounts FitToMaxp(OutlineCounts counts) {
    counts.points = std::min(counts.points, 0xFFFF);
    counts.contours = std::min(counts.contours, 0xFFFF);
    return counts;
}

}  // namespace

// The metrics 'hhea' sums up: the widest advance, the smallest side
// bearings and the largest extent over the glyphs with an outline.
void Font::UpdateHheaMetrics() {
    if (!hhea || !hmtx) return;
    const std::vector<HorMetric>& metrics = hmtx->metrics;
    uint16_t advanceMax = 0;
    for (const HorMetric& m : metrics) advanceMax = std::max(advanceMax, m.advanceWidth);
    int64_t minLeft = 0, minRight = 0, maxExtent = 0;
    bool any = false;
    for (size_t i = 0; i < metrics.size(); ++i) {
        const std::optional<Rect> box = glyf->GetGlyphBox(GlyphId(i).ToNumber());
        if (!box) continue;
        const int64_t width = int64_t(box->right) - box->left;
        const int64_t left = metrics[i].leftSideBearing;
        const int64_t right = int64_t(metrics[i].advanceWidth) - left - width;
        const int64_t extent = left + width;
        minLeft = any ? std::min(minLeft, left) : left;
        minRight = any ? std::min(minRight, right) : right;
        maxExtent = any ? std::max(maxExtent, extent) : extent;
        any = true;
    }
    hhea->advanceWidthMax = advanceMax;
    hhea->minLeftSideBearing = ClampToInt16(minLeft);
    hhea->minRightSideBearing = ClampToInt16(minRight);
    hhea->xMaxExtent = ClampToInt16(maxExtent);
}

// Brings the values derived from the outlines up to date: the boxes of the
// glyphs whose outlines changed and of the composites that use them, their
// left side bearings (which follow the box, so that the outline is drawn
// where its points are; 0 for a glyph left without an outline, as fontTools
// writes it), the font's bounding box, the metrics 'hhea' sums
// up and the maximum counts; fails, saying why, when they do not fit.
Result<void> Font::UpdateDerivedValues() {
    try {
        const std::vector<GlyphNumber> reboxed = glyf->UpdateChangedBoxes();
        if (hmtx)
            for (GlyphNumber g : reboxed)
                if (g.ToId().Value() < hmtx->Count()) {
                    // A glyph left without an outline has no side to bear.
                    const std::optional<Rect> box = glyf->GetGlyphBox(g);
                    hmtx->metrics[g.ToId().Value()].leftSideBearing = box ? ClampToInt16(box->left) : int16_t{0};
                }
        Rect bounds;
        glyf->GetFontBounds(bounds);
        if (const Result<void> set = head->SetBounds(bounds); !set) return set;
        UpdateHheaMetrics();
        OutlineCounts counts;
        glyf->GetMaxSimpleCounts(counts);
        if (const Result<void> set = maxp->SetMaxPoints(FitToMaxp(counts)); !set) return set;
        glyf->GetMaxCompositeCounts(counts);
        if (const Result<void> set = maxp->SetMaxCompositePoints(FitToMaxp(counts)); !set) return set;
        maxp->SetMaxComponents(glyf->GetMaxComponentCounts());
        // Pasted glyphs may carry instructions longer than the font declared.
        for (GlyphNumber g : GlyphNumbers(maxp->numGlyphs)) {
            const size_t length = glyf->InstructionLength(g);
            if (length > maxp->maxSizeOfInstructions)
                maxp->maxSizeOfInstructions = static_cast<uint16_t>(std::min<size_t>(length, 0xFFFF));
        }
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
    return {};
}

namespace {

size_t Padded(size_t n) { return (n + 3) & ~size_t(3); }

// Writes a font whose tables have been checked, in the order of
// kFontTables. The tables other than the outlines and 'head' are built
// first, so that the file's size is known and the outlines can be written
// straight into the file image; the faults of the tables are reported
// 'glyf' first, then in the order the tables are built.
class FontFileWriter {
public:
    FontFileWriter(Font& font, std::vector<uint8_t>& image, AtomicFileWriter* file)
        : font_(font), file_(file), image_(image), out_(image, file), w_(image), d_(directory_) {}

    // Fails, saying why, when the file could not be written.
    Result<void> Write() {
        BuildTablesAhead();
        StartFile();
        for (const FontTableKind& kind : kFontTables) {
            if (!kind.present(font_)) continue;
            Result<void> fault;
            switch (kind.write) {
                case TableWrite::First:
                case TableWrite::Ahead:
                    Put(kind);
                    break;
                case TableWrite::Outlines:
                    fault = WriteOutlines(kind);
                    break;
                case TableWrite::AfterOutlines:
                    headOffset_ = out_.Size();
                    Put(kind);
                    break;
                case TableWrite::WithOutlines:
                    WriteLoca(kind);
                    break;
            }
            if (!fault) return fault;
        }
        if (out_.Size() > size_t(kMaxFileSize)) return Fail("The font would be larger than 2 GB.");
        FinishFile();
        return {};
    }

private:
    BuiltTable& Built(const FontTableKind& kind) { return built_[size_t(&kind - kFontTables)]; }

    void BuildTablesAhead() {
        for (const FontTableKind* kind : BuildOrder())
            if (kind->write != TableWrite::AfterOutlines) Built(*kind) = kind->build(font_, kind->tag);
        Head().checkSumAdjustment = 0;
    }

    // The offset table and room for the directory, which is filled in at the end.
    void StartFile() {
        numTables_ = 0;
        size_t total = 0;
        for (const FontTableKind& kind : kFontTables) {
            if (!kind.present(font_)) continue;
            ++numTables_;
            total += Padded(SizeBound(kind));
        }
        total += 12 + 16 * size_t(numTables_);

        image_.clear();
        // The whole file in memory, or the part of it that is not yet handed
        // on to the file.
        const size_t room = file_ ? std::min(total, 2 * FontOutput::kDrainAt) : total;
        ReserveLargeBuffer(image_, room);
        // Most of what the room allows is written at once; the file as loaded
        // tells how much.
        PrefaultPages(image_.data(), std::min(room, size_t(std::max(font_.*FontTableSlots::fileSize, 0))));
        w_.U32(font_.*FontTableSlots::sfntVersion);
        w_.U16(numTables_);
        uint16_t p = 1, e = 0;
        while (p * 2 <= numTables_) {
            p *= 2;
            ++e;
        }
        w_.U16(uint16_t(16 * p));
        w_.U16(e);
        w_.U16(uint16_t(16 * (numTables_ - p)));
        w_.Zeros(16 * size_t(numTables_));
        headerSum_ = out_.SumTo(12);
        directory_.reserve(16 * size_t(numTables_));
    }

    // At least the bytes the table takes before its padding.
    size_t SizeBound(const FontTableKind& kind) {
        switch (kind.write) {
            case TableWrite::Outlines:
                return font_.Glyf()->SaveSizeBound();
            case TableWrite::WithOutlines:
                return 4 * (size_t(font_.Maxp()->numGlyphs) + 1);
            case TableWrite::AfterOutlines:
                return HeadTable::kLength;
            default:
                return Built(kind).bytes.size();
        }
    }

    // Finishes the table that starts at offset: pads it and fills its
    // directory entry.
    void FinishTable(const char* tag, size_t offset, uint32_t sumBefore) {
        const size_t length = out_.Size() - offset;
        w_.Zeros(Padded(length) - length);
        const uint32_t checksum = out_.SumTo(out_.Size()) - sumBefore;
        tableSums_ += checksum;
        d_.Bytes(reinterpret_cast<const uint8_t*>(tag), 4);
        d_.U32(checksum);
        d_.U32(static_cast<uint32_t>(offset));
        d_.U32(static_cast<uint32_t>(length));
    }

    void Put(const FontTableKind& kind) {
        const std::vector<uint8_t>& bytes = Built(kind).bytes;
        const size_t offset = out_.Size();
        const uint32_t sumBefore = out_.SumTo(offset);
        out_.Append(bytes);
        FinishTable(kind.tag, offset, sumBefore);
        out_.Drain();
    }

    // The outlines, straight into the file; then the faults of the tables,
    // and 'head', which the outlines' location format goes into.
    Result<void> WriteOutlines(const FontTableKind& kind) {
        const size_t offset = out_.Size();
        const uint32_t sumBefore = out_.SumTo(offset);
        const BufferDrain drain = [this](std::vector<uint8_t>&) { return out_.Drain(); };
        if (const Result<uint32_t> written = (font_.*FontTableSlots::glyf)
                                                 ->AppendToTables(image_, locaBytes_, Head().indexToLocFormat,
                                                                  file_ ? drain : BufferDrain(), font_.Post());
            !written)
            return Fail(written.error());
        bool finished = false;
        for (const FontTableKind* built : BuildOrder()) {
            if (built->write == TableWrite::AfterOutlines) {
                if (!finished) FinishTable(kind.tag, offset, sumBefore);
                finished = true;
                Built(*built) = built->build(font_, built->tag);
            }
            if (!Built(*built).written) return Built(*built).written;
        }
        if (!finished) FinishTable(kind.tag, offset, sumBefore);
        return {};
    }

    void WriteLoca(const FontTableKind& kind) {
        const size_t offset = out_.Size();
        const uint32_t sumBefore = out_.SumTo(offset);
        out_.Append(locaBytes_);
        FinishTable(kind.tag, offset, sumBefore);
    }

    // The whole-file checksum adjustment, computed with the field at zero:
    // the file's words are the header's, the directory's and the tables'.
    void FinishFile() {
        Head().checkSumAdjustment =
            kChecksumMagic - (headerSum_ + Font::CalcTableChecksum(directory_.data(), directory_.size()) + tableSums_);
        out_.PatchU32(headOffset_ + HeadTable::kChecksumAdjustmentOffset, Head().checkSumAdjustment);
        out_.Patch(12, directory_);
        const size_t written = out_.Size();
        out_.Finish();
        font_.*FontTableSlots::tableCount = numTables_;
        font_.*FontTableSlots::fileSize = static_cast<int32_t>(written);
    }

    HeadTable& Head() { return *(font_.*FontTableSlots::head); }

    Font& font_;
    AtomicFileWriter* file_;
    std::vector<uint8_t>& image_;
    FontOutput out_;
    ByteWriter w_;
    std::vector<uint8_t> directory_;
    ByteWriter d_;
    BuiltTable built_[std::size(kFontTables)];
    std::vector<uint8_t> locaBytes_;
    uint16_t numTables_ = 0;
    uint32_t headerSum_ = 0;
    uint32_t tableSums_ = 0;
    size_t headOffset_ = 0;
};

}  // namespace

Font::Font() = default;

Font::~Font() { FreeTables(); }

void Font::FreeTables() {
    for (const FontTableKind& kind : kFontTables) kind.reset(*this);
    tableCount_ = 0;
}

Result<std::vector<std::string>> Font::LoadFromFile(const std::string& fileName) {
    Result<std::unique_ptr<FileFontSource>> source = FileFontSource::Open(fileName);
    if (!source) return Fail(OpenFailedMessage(fileName, source.error()));
    return LoadFromSource(**source, fileName);
}

Result<std::vector<std::string>> Font::LoadFromMemory(ByteView image, const std::string& displayName) {
    MemoryFontSource source(image);
    return LoadFromSource(source, displayName);
}

Result<std::vector<std::string>> Font::LoadFromSource(FontSource& source, const std::string& displayName) {
    FreeTables();
    loadNotes_.clear();
    droppedTables_.clear();
    droppedCmapSubtables_.clear();
    droppedInstructionGlyphs_ = 0;
    // A file too large to be a font is refused unread.
    if (source.Size() > uint64_t(kMaxFileSize)) return Fail(TooLargeMessage(displayName, source.Size()));
    // The first four bytes say what the file is: a file of another kind is
    // named, one that is no font is refused before anything more is read.
    // They are read with the rest of the 12-byte offset table, so that no
    // byte of a font is read twice.
    if (source.Size() < 4) return Fail(CorruptMessage(displayName));
    const Result<SourceBytes> first = source.Read(0, size_t(std::min<uint64_t>(source.Size(), 12)));
    if (!first) return Fail(OpenFailedMessage(displayName, first.error()));
    const FileKind kind = KindOfTag(first->view.U32(0));
    if (kind == FileKind::Unknown) return Fail(CorruptMessage(displayName));
    if (kind != FileKind::TrueType) return Fail(OtherKindMessage(source, kind, displayName));

    std::vector<DirectoryEntry> entries;
    uint32_t version = 0;
    const Result<bool> directory = ReadDirectoryAt(source, 0, version, entries, &first->view);
    if (!directory) return Fail(OpenFailedMessage(displayName, directory.error()));
    if (!*directory) return Fail(CorruptMessage(displayName));
    if (!FindEntry(entries, "glyf") && (FindEntry(entries, "CFF ") || FindEntry(entries, "CFF2")))
        return Fail(OtherKindMessage(source, FileKind::OpenTypeCff, displayName));
    // The groups that hold a table read alone first, then what the tables
    // read alone leave to be read.
    std::vector<EntryGroup> later;
    for (const EntryGroup& group : OverlappingGroups(EntriesToRead(entries))) {
        const bool alone = std::any_of(group.begin(), group.end(), [](const DirectoryEntry* e) {
            return KeptKind(e->tag)->read == TableRead::Alone;
        });
        if (!alone) {
            later.push_back(group);
        } else if (const Result<void> read = ReadGroup(source, group); !read) {
            FreeTables();
            return Fail(OpenFailedMessage(displayName, read.error()));
        }
    }
    fileSize_ = static_cast<int32_t>(source.Size());
    sfntVersion_ = version;
    for (const DirectoryEntry& e : entries)
        if (!KeptKind(e.tag)) droppedTables_.push_back(e.tag);

    TableReading reading{entries, {}};
    for (const auto& [tag, count] : CountedTags(entries))
        if (count > 1 && KeptKind(tag))
            reading.notes.Add("The table directory lists the '" + tag + "' table " + std::to_string(count) +
                              " times; the first was read and the others were left out.");
    ReadTables(*this, reading, TableRead::Alone);
    for (EntryGroup& group : later) {
        std::erase_if(group, [this](const DirectoryEntry* e) { return !StillWanted(*this, *e); });
        for (const EntryGroup& part : OverlappingGroups(group))
            if (const Result<void> read = ReadGroup(source, part); !read) {
                FreeTables();
                return Fail(OpenFailedMessage(displayName, read.error()));
            }
    }
    ReadTables(*this, reading, TableRead::AfterOthers);
    FitGlyphNames(reading.notes);
    if (glyf) NoteGlyphsNotDrawn(*glyf, post.get(), reading.notes);
    if (cmap) droppedCmapSubtables_ = cmap->DroppedSubtables();
    if (glyf) droppedInstructionGlyphs_ = glyf->DroppedInstructionGlyphs();
    tableCount_ = static_cast<uint16_t>(LoadedTables().size());
    loadNotes_ = std::move(reading.notes.items);

    // What the tables said while they were read comes before the report.
    std::vector<std::string> messages = std::move(reading.notes.messages);
    if (std::string text = LoadReport(displayName, loadNotes_, NotKeptParts()); !text.empty())
        messages.push_back(std::move(text));
    return messages;
}

std::vector<std::pair<std::string, size_t>> Font::DroppedTableCounts() const { return CountedTags(droppedTables_); }

std::vector<std::string> Font::NotKeptParts() const {
    auto counted = [](uint64_t n, const char* one, const char* many) {
        return std::to_string(n) + " " + (n == 1 ? one : many);
    };
    std::vector<std::string> parts;
    for (const auto& [tag, count] : DroppedTableCounts())
        parts.push_back("The '" + tag + "' table" +
                        (count > 1 ? ", listed " + std::to_string(count) + " times" : std::string()));
    if (droppedInstructionGlyphs_ > 0)
        parts.push_back("The instructions (hinting) of " +
                        counted(uint64_t(droppedInstructionGlyphs_), "glyph", "glyphs"));
    for (const CmapDroppedSubtable& t : droppedCmapSubtables_) {
        std::string part = "The character map ('cmap' subtable) for platform " + std::to_string(t.platformID) +
                           ", encoding " + std::to_string(t.encodingID) + " (format " + std::to_string(t.format) + ", ";
        part += t.mappings ? counted(*t.mappings, "mapping", "mappings") : std::string("damaged");
        parts.push_back(part + ")");
    }
    return parts;
}

std::vector<std::string> Font::LoadedTables() const {
    std::vector<std::string> tags;
    for (const FontTableKind& kind : kFontTables)
        if (kind.present(*this)) tags.push_back(kind.tag);
    return tags;
}

std::vector<std::string> Font::TakeTableMessages() { return post ? post->TakeMessages() : std::vector<std::string>(); }

uint16_t Font::GlyphCount() const { return maxp ? maxp->numGlyphs : 0; }

uint32_t Font::CalcTableChecksum(const uint8_t* data, size_t length) {
    uint32_t sum = 0;
    size_t i = 0;
    for (; i + 4 <= length; i += 4)
        sum += (uint32_t(data[i]) << 24) | (uint32_t(data[i + 1]) << 16) | (uint32_t(data[i + 2]) << 8) |
               uint32_t(data[i + 3]);
    if (i < length) {
        uint32_t word = 0;
        for (size_t k = 0; k < 4; ++k) word = (word << 8) | (i + k < length ? data[i + k] : 0);
        sum += word;
    }
    return sum;
}

Result<void> Font::BuildFontFile(std::vector<uint8_t>& image) { return WriteFontFile(image, nullptr); }

Result<void> Font::WriteFontFile(std::vector<uint8_t>& image, AtomicFileWriter* file) {
    if (Result<void> checked = CheckTables(); !checked) return checked;
    if (Result<void> updated = UpdateDerivedValues(); !updated) return updated;

    FontFileWriter writer(*this, image, file);
    Result<void> written = writer.Write();
    if (!written) image.clear();
    return written;
}

Result<void> Font::SaveToFile(const std::string& fileName) {
    // Written to the file as it is built: the file is never whole in memory.
    std::vector<uint8_t> buffer;
    AtomicFileWriter file(fileName);
    const Result<void> written = WriteFontFile(buffer, &file);
    std::string error = written.error();
    if (written) {
        const FileResult saved = file.Commit();
        if (saved.ok()) return {};
        error = saved.failure().reason;
    }
    return Fail("Could not save file: " + fileName + "\n\r" + error);
}

// ---- Changes to the tables ------------------------------------------------

void Font::SetGlyphHeader(GlyphNumber glyph, const GlyphHeader& header) { glyf->SetGlyphHeader(glyph, header); }

void Font::SetGlyphOutline(GlyphNumber glyph, GlyphArrays&& arrays) { glyf->SetGlyphArrays(glyph, std::move(arrays)); }

void Font::EmptyGlyph(GlyphNumber glyph) {
    if (!glyf) return;
    glyf->ClearGlyph(glyph);
    glyf->SetGlyphKind(glyph, kGlyphEmpty);
    MarkChanged();
}

void Font::SetGlyphKind(GlyphNumber glyph, GlyphKind kind) {
    if (glyf) glyf->SetGlyphKind(glyph, kind);
}

namespace {

std::string NoComponentText(const std::string& glyph, int32_t component) {
    return glyph + " has no component " + std::to_string(component) + ".";
}

// Puts the whole of table into slot, keeping the object (and so the
// pointers to it); fails when there is none.
template <typename Table>
Result<void> ReplaceTable(const std::unique_ptr<Table>& slot, Table&& table, const char* tag) {
    if (!slot) return Fail(std::string("The font has no '") + tag + "' table.");
    *slot = std::move(table);
    return {};
}

}  // namespace

Result<int16_t> Font::AddComponent(GlyphNumber glyph, GlyphId component) {
    if (!glyf || !glyf->GetComponents(glyph)) return Fail("Glyph " + GlyphLabel(glyph) + " is not a composite glyph.");
    const int16_t count = glyf->AddComponent(glyph, component);
    if (count == 0) return Fail("Glyph " + GlyphLabel(glyph) + " cannot take more components.");
    return count;
}

Result<void> Font::DeleteComponent(GlyphNumber glyph, int32_t component) {
    if (!glyf || !glyf->DeleteComponent(glyph, component))
        return Fail(NoComponentText("Glyph " + GlyphLabel(glyph), component));
    return {};
}

Result<void> Font::SetComponent(GlyphNumber glyph, int32_t component, const GlyphComponent& value) {
    std::vector<GlyphComponent>* components = glyf ? glyf->GetComponents(glyph) : nullptr;
    if (!components || component < 1 || size_t(component) > components->size())
        return Fail(NoComponentText("Glyph " + GlyphLabel(glyph), component));
    (*components)[size_t(component) - 1] = value;
    return {};
}

Result<void> Font::SetNames(NameTable names) { return ReplaceTable(name, std::move(names), "name"); }

Result<void> Font::SetMappings(CmapTable mappings) { return ReplaceTable(cmap, std::move(mappings), "cmap"); }

Result<void> Font::SetPostNames(PostTable names) { return ReplaceTable(post, std::move(names), "post"); }

}  // namespace zel
