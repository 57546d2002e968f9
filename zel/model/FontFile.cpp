#include "FontFile.h"

#include "FontSource.h"
#include "FontTableKinds.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

using common::ByteView;

namespace zel {

namespace {

constexpr uint32_t kVersionTrueType = 0x00010000;
constexpr uint32_t kVersionTrue = 0x74727565;  // 'true'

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

// text as a message shows it: each character shownAsIs refuses written as
// its code (\x07), so that no control character reaches the screen or
// terminal that shows the message.
template <class Char, class ShownAsIs>
std::basic_string<Char> WithCodes(std::basic_string_view<Char> text, ShownAsIs shownAsIs) {
    std::basic_string<Char> shown;
    for (const Char c : text) {
        const unsigned value = static_cast<std::make_unsigned_t<Char>>(c);
        if (shownAsIs(value)) {
            shown.push_back(c);
        } else {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02X", value);
            shown.insert(shown.end(), code, code + std::strlen(code));
        }
    }
    return shown;
}

// A tag as the messages show it: bytes outside printable ASCII as codes.
std::string ShownTag(const std::string& tag) {
    return WithCodes(std::string_view(tag), [](unsigned byte) { return byte >= 0x20 && byte < 0x7F; });
}

std::string CorruptMessage(const std::string& fileName) { return "Corrupted TrueType Font File: \n" + fileName; }

// A file of 2 GB or more: a font's offsets cannot reach that far.
std::string TooLargeMessage(const std::string& fileName, uint64_t size) {
    return "Font file too large: \n" + fileName + "\nIt has " + std::to_string(size) +
           " bytes; a TrueType font file has fewer than " + std::to_string(uint64_t(kMaxFontFileSize) + 1) + " (2 GB).";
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
    // Control characters are shown as their codes.
    return Utf8FromUtf16(
        WithCodes(std::u16string_view(text), [](unsigned c) { return !(c < 0x20 || (c >= 0x7F && c < 0xA0)); }));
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
    return "Not a single TrueType font: \n" + fileName + "\n" + what +
           " ZEL edits single TrueType fonts, whose outlines are in a 'glyf' table.";
}

}  // namespace

// ---- The tables the file reads and writes ----------------------------------

// What a load works on: the file image, its directory and the notes of what
// was repaired or left out.
struct TableReading {
    // The entries of the tables that are kept hold their bytes.
    const std::vector<DirectoryEntry>& entries;
    TableNotes notes;
};

namespace {

template <typename Table>
bool IsPresent(const FontFile& file) {
    return file.Get<Table>() != nullptr;
}

template <typename Table>
void Reset(FontFile& file) {
    file.Set(std::unique_ptr<Table>());
}

// Reads a table that needs no other: creates the object, reads it and keeps
// it when the read succeeds.
template <typename Table>
void LoadAlone(FontFile& file, TableReading& reading, const char* tag) {
    const DirectoryEntry* e = FindEntry(reading.entries, tag);
    if (!e) return;
    auto table = std::make_unique<Table>();
    if (table->LoadFromTable(TableView(*e), &reading.notes))
        file.Set(std::move(table));
    else
        reading.notes.Add(std::string("The '") + tag + "' table could not be read and was left out.");
}

// Whether the tables read after the others can be read with the tables
// read so far: 'glyf' and 'loca' need 'head' and 'maxp', 'hmtx' needs
// 'hhea' and 'maxp'.
bool GlyfReadable(const FontFile& file) { return file.Head() && file.Maxp(); }
bool HmtxReadable(const FontFile& file) { return file.Hhea() && file.Maxp(); }

// 'glyf' with 'loca': needs the glyph count ('maxp') and the location format
// ('head').
void LoadGlyf(FontFile& file, TableReading& reading, const char*) {
    const DirectoryEntry* glyfEntry = FindEntry(reading.entries, "glyf");
    const DirectoryEntry* locaEntry = FindEntry(reading.entries, "loca");
    TableNotes& notes = reading.notes;
    if (glyfEntry && locaEntry) {
        if (GlyfReadable(file)) {
            auto table = std::make_unique<GlyfTable>();
            // The glyph list keeps the 'glyf' bytes: the table as it was
            // read from a file, else (an image the caller keeps) a copy.
            const ByteView glyfView = TableView(*glyfEntry);
            const ByteView locaView = TableView(*locaEntry);
            const uint16_t numGlyphs = file.Maxp()->numGlyphs;
            const int16_t locFormat = file.Head()->indexToLocFormat;
            const std::shared_ptr<const void>& owner = glyfEntry->bytes.owner;
            if (owner ? table->LoadFromTables(owner, glyfView, locaView, numGlyphs, locFormat, &notes, file.Post())
                      : table->LoadFromTables(glyfView, locaView, numGlyphs, locFormat, &notes, file.Post()))
                file.Set(std::move(table));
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
void LoadHmtx(FontFile& file, TableReading& reading, const char* tag) {
    const DirectoryEntry* e = FindEntry(reading.entries, tag);
    if (!e) return;
    if (HmtxReadable(file)) {
        auto table = std::make_unique<HmtxTable>();
        if (table->LoadFromTable(TableView(*e), file.Hhea()->numberOfHMetrics, file.Maxp()->numGlyphs, &reading.notes))
            file.Set(std::move(table));
        else
            reading.notes.Add("The 'hmtx' table could not be read and was left out.");
    } else {
        reading.notes.Add("The 'hmtx' table was left out because the font has no usable 'hhea' or 'maxp' table.");
    }
}

template <typename Table>
BuiltTable Build(FontFile& file, const char*) {
    BuiltTable built;
    if (!file.Get<Table>()) return built;
    if (const Result<uint32_t> written = file.Get<Table>()->SaveToTable(built.bytes); !written)
        built.written = Fail(written.error());
    return built;
}

// 'hmtx' sets the count of full metrics in 'hhea'.
BuiltTable BuildHmtx(FontFile& file, const char*) {
    BuiltTable built;
    if (!file.Hmtx()) return built;
    if (const Result<uint32_t> written = file.Hmtx()->SaveToTable(built.bytes, file.Hhea()->numberOfHMetrics); !written)
        built.written = Fail(written.error());
    return built;
}

// A table read by itself and built by its own SaveToTable.
template <typename Table>
constexpr FontTableKind StandAlone(const char* tag, bool required, TableWrite write) {
    return {tag, required, TableRead::Alone, write, IsPresent<Table>, Reset<Table>, LoadAlone<Table>, Build<Table>};
}

}  // namespace

// The ten tables, in the order of the file (by tag).
constexpr FontTableKind kFontTables[kFontTableCount] = {
    StandAlone<Os2Table>("OS/2", false, TableWrite::Ahead),
    StandAlone<CmapTable>("cmap", false, TableWrite::Ahead),
    {"glyf", true, TableRead::AfterOthers, TableWrite::Outlines, IsPresent<GlyfTable>, Reset<GlyfTable>, LoadGlyf,
     nullptr},
    StandAlone<HeadTable>("head", true, TableWrite::AfterOutlines),
    StandAlone<HheaTable>("hhea", false, TableWrite::Ahead),
    {"hmtx", false, TableRead::AfterOthers, TableWrite::First, IsPresent<HmtxTable>, Reset<HmtxTable>, LoadHmtx,
     BuildHmtx},
    {"loca", true, TableRead::WithGlyf, TableWrite::WithOutlines, IsPresent<GlyfTable>, Reset<GlyfTable>, nullptr,
     nullptr},
    StandAlone<MaxpTable>("maxp", true, TableWrite::Ahead),
    StandAlone<NameTable>("name", false, TableWrite::Ahead),
    StandAlone<PostTable>("post", false, TableWrite::Ahead),
};

namespace {

constexpr bool TagsAscend() {
    for (size_t i = 1; i < std::size(kFontTables); ++i)
        if (std::string_view(kFontTables[i - 1].tag) >= std::string_view(kFontTables[i].tag)) return false;
    return true;
}
static_assert(TagsAscend(), "a font's tables are written in the order of their tags");

}  // namespace

// The order the tables are built in: 'hmtx' first, the others in file order.
std::vector<const FontTableKind*> BuildOrder() {
    std::vector<const FontTableKind*> order;
    for (TableWrite first : {TableWrite::First, TableWrite::Ahead})
        for (const FontTableKind& kind : kFontTables)
            if (kind.write == first || (first == TableWrite::Ahead && kind.write == TableWrite::AfterOutlines))
                order.push_back(&kind);
    return order;
}

namespace {

// Reads the tables of one pass: those read alone, or those read after them
// (which need their values).
void ReadTables(FontFile& file, TableReading& reading, TableRead pass) {
    for (const FontTableKind& kind : kFontTables)
        if (kind.read == pass) kind.load(file, reading, kind.tag);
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
bool StillWanted(const FontFile& file, const DirectoryEntry& entry) {
    if (entry.tag == "hmtx") return HmtxReadable(file);
    return GlyfReadable(file);  // 'glyf' and 'loca'
}

}  // namespace

FontFile::FontFile() = default;

FontFile::~FontFile() = default;

void FontFile::FreeTables() {
    for (const FontTableKind& kind : kFontTables) kind.reset(*this);
    tableCount_ = 0;
}

std::string FontFile::OpenFailedMessage(const std::string& fileName, const std::string& reason) {
    return "Could not open file: " + fileName + "\n" + reason;
}

Result<TableNotes> FontFile::Read(FontSource& source, const std::string& displayName) {
    FreeTables();
    droppedTables_.clear();
    // A file too large to be a font is refused unread.
    if (source.Size() > uint64_t(kMaxFontFileSize)) return Fail(TooLargeMessage(displayName, source.Size()));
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
        if (!KeptKind(e.tag)) droppedTables_.push_back(ShownTag(e.tag));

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
    tableCount_ = static_cast<uint16_t>(LoadedTables().size());
    return std::move(reading.notes);
}

std::vector<std::pair<std::string, size_t>> FontFile::DroppedTableCounts() const { return CountedTags(droppedTables_); }

std::vector<std::string> FontFile::LoadedTables() const {
    std::vector<std::string> tags;
    for (const FontTableKind& kind : kFontTables)
        if (kind.present(*this)) tags.push_back(kind.tag);
    return tags;
}

}  // namespace zel
