#include "Font.h"

#include "AtomicFile.h"
#include "DataTypes.h"
#include "Diagnostics.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

namespace {

constexpr uint32_t kVersionTrueType = 0x00010000;
constexpr uint32_t kVersionTrue = 0x74727565;  // 'true'
constexpr uint32_t kChecksumMagic = 0xB1B0AFBA;
constexpr int32_t kMaxFileSize = 0x7FFFFFFF;

struct DirectoryEntry {
    std::string tag;
    uint32_t offset = 0;
    uint32_t length = 0;
};

// Reads and checks the offset table and the table directory: every table
// must lie inside the image. Only TrueType outlines are accepted.
bool ReadDirectory(ByteView image, uint32_t& version, std::vector<DirectoryEntry>& entries) {
    if (image.size() < 12 || image.size() > size_t(kMaxFileSize)) return false;
    version = image.U32(0);
    if (version != kVersionTrueType && version != kVersionTrue) return false;
    const uint16_t numTables = image.U16(4);
    if (!image.Contains(12, 16 * size_t(numTables))) return false;
    entries.clear();
    entries.reserve(numTables);
    for (size_t i = 0; i < numTables; ++i) {
        const size_t at = 12 + 16 * i;
        DirectoryEntry e;
        e.tag.assign(reinterpret_cast<const char*>(image.data() + at), 4);
        e.offset = image.U32(at + 8);
        e.length = image.U32(at + 12);
        if (!image.Contains(e.offset, e.length)) return false;
        entries.push_back(std::move(e));
    }
    return true;
}

const DirectoryEntry* FindEntry(const std::vector<DirectoryEntry>& entries, const char* tag) {
    for (const DirectoryEntry& e : entries)
        if (e.tag == tag) return &e;
    return nullptr;
}

ByteView TableView(ByteView image, const DirectoryEntry& e) { return image.Sub(e.offset, e.length); }

std::string CorruptMessage(const std::string& fileName) { return "Corrupted TrueType Font File: \n\r" + fileName; }

// Loads one table of the simple kind: creates the object, reads it and keeps
// it when the read succeeds.
template <typename Table>
void LoadSimpleTable(ByteView image, const std::vector<DirectoryEntry>& entries, const char* tag,
                     std::unique_ptr<Table>& slot, TableNotes& notes) {
    const DirectoryEntry* e = FindEntry(entries, tag);
    if (!e) return;
    auto table = std::make_unique<Table>();
    if (table->LoadFromTable(TableView(image, *e), &notes))
        slot = std::move(table);
    else
        notes.Add(std::string("The '") + tag + "' table could not be read and was left out.");
}

bool IsKeptTag(const std::string& tag) {
    for (const char* kept : {"OS/2", "cmap", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "name", "post"})
        if (tag == kept) return true;
    return false;
}

// Adds to sum the big-endian 32-bit words of [data, data + length), a
// multiple of 4 bytes.
uint32_t AddWords(uint32_t sum, const uint8_t* data, size_t length) {
    for (size_t i = 0; i < length; i += 4) {
        uint32_t word;
        std::memcpy(&word, data + i, 4);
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

    FontOutput(std::vector<uint8_t>& buffer, AtomicFileWriter* file) : buffer(buffer), file_(file) {}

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
    // Writes a 32-bit value over four bytes appended before.
    void PatchU32(size_t offset, uint32_t v) {
        const uint8_t bytes[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
        if (offset >= drained_)
            std::memcpy(buffer.data() + (offset - drained_), bytes, 4);
        else
            file_->WriteAt(offset, bytes);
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

}  // namespace

Font::Font() { undo.SetAllowGroupUndo(false); }

Font::~Font() { FreeTables(); }

void Font::FreeTables() {
    os_2.reset();
    cmap.reset();
    glyf.reset();
    head.reset();
    hhea.reset();
    hmtx.reset();
    maxp.reset();
    name.reset();
    post.reset();
    tableCount = 0;
}

bool Font::LoadFromFile(const std::string& fileName) {
    auto image = std::make_shared<FileBuffer>();
    if (!ReadWholeFile(fileName, *image).ok() || image->size() > size_t(kMaxFileSize)) {
        ShowInformation(CorruptMessage(fileName));
        return false;
    }
    const ByteView bytes(image->data(), image->size());
    return LoadImage(bytes, std::move(image), fileName);
}

bool Font::LoadFromMemory(ByteView image, const std::string& displayName) {
    return LoadImage(image, nullptr, displayName);
}

bool Font::LoadImage(ByteView image, std::shared_ptr<const void> owner, const std::string& displayName) {
    FreeTables();
    loadNotes_.clear();
    droppedTables_.clear();
    droppedCmapSubtables_.clear();
    droppedInstructionGlyphs_ = 0;
    std::vector<DirectoryEntry> entries;
    uint32_t version = 0;
    if (!ReadDirectory(image, version, entries)) {
        ShowInformation(CorruptMessage(displayName));
        return false;
    }
    fileSize = static_cast<int32_t>(image.size());
    sfntVersion = version;
    for (const DirectoryEntry& e : entries)
        if (!IsKeptTag(e.tag)) droppedTables_.push_back(e.tag);

    TableNotes notes;
    LoadSimpleTable(image, entries, "OS/2", os_2, notes);
    LoadSimpleTable(image, entries, "cmap", cmap, notes);
    LoadSimpleTable(image, entries, "head", head, notes);
    LoadSimpleTable(image, entries, "hhea", hhea, notes);
    LoadSimpleTable(image, entries, "maxp", maxp, notes);
    LoadSimpleTable(image, entries, "name", name, notes);
    LoadSimpleTable(image, entries, "post", post, notes);
    if (post)
        for (const std::string& text : post->TakeMessages()) ShowInformation(text);

    const DirectoryEntry* glyfEntry = FindEntry(entries, "glyf");
    const DirectoryEntry* locaEntry = FindEntry(entries, "loca");
    if (glyfEntry && locaEntry) {
        if (head && maxp) {
            auto table = std::make_unique<GlyfTable>();
            // The glyph list keeps the 'glyf' bytes: the whole file when the
            // outlines are most of it, else a copy of the table alone.
            const ByteView glyfView = TableView(image, *glyfEntry);
            const ByteView locaView = TableView(image, *locaEntry);
            const bool share = owner && glyfView.size() >= image.size() / 2;
            if (share
                    ? table->LoadFromTables(owner, glyfView, locaView, maxp->numGlyphs, head->indexToLocFormat, &notes)
                    : table->LoadFromTables(glyfView, locaView, maxp->numGlyphs, head->indexToLocFormat, &notes))
                glyf = std::move(table);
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

    if (const DirectoryEntry* e = FindEntry(entries, "hmtx")) {
        if (hhea && maxp) {
            auto table = std::make_unique<HmtxTable>();
            if (table->LoadFromTable(TableView(image, *e), hhea->numberOfHMetrics, maxp->numGlyphs, &notes))
                hmtx = std::move(table);
            else
                notes.Add("The 'hmtx' table could not be read and was left out.");
        } else {
            notes.Add("The 'hmtx' table was left out because the font has no usable 'hhea' or 'maxp' table.");
        }
    }

    // The glyph names must name each glyph once, no more and no less.
    if (post && maxp && post->version == PostTable::Version2 && post->entries.size() != maxp->numGlyphs) {
        notes.Add("The 'post' table names " + std::to_string(post->entries.size()) + " glyphs but the font has " +
                  std::to_string(maxp->numGlyphs) + "; the list of glyph names was fitted to the font.");
        post->entries.resize(maxp->numGlyphs);
    }

    if (cmap) droppedCmapSubtables_ = cmap->DroppedSubtables();
    if (glyf) droppedInstructionGlyphs_ = glyf->DroppedInstructionGlyphs();

    tableCount = static_cast<uint16_t>(LoadedTables().size() + (glyf ? 1 : 0));
    loadNotes_ = std::move(notes.items);
    std::string text;
    if (!loadNotes_.empty()) {
        text = "Some parts of " + displayName + " were damaged and have been repaired or left out:";
        for (const std::string& note : loadNotes_) text += "\n" + note;
    }
    if (const std::vector<std::string> parts = NotKeptParts(); !parts.empty()) {
        if (!text.empty()) text += "\n\n";
        text += "These parts of " + displayName + " are not kept when the font is saved:";
        for (const std::string& part : parts) text += "\n" + part;
    }
    if (!text.empty()) ShowInformation(text);
    return true;
}

std::vector<std::string> Font::NotKeptParts() const {
    auto counted = [](uint64_t n, const char* one, const char* many) {
        return std::to_string(n) + " " + (n == 1 ? one : many);
    };
    std::vector<std::string> parts;
    for (const std::string& tag : droppedTables_) parts.push_back("The '" + tag + "' table");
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
    if (os_2) tags.push_back("OS/2");
    if (cmap) tags.push_back("cmap");
    if (glyf) tags.push_back("glyf");
    if (head) tags.push_back("head");
    if (hhea) tags.push_back("hhea");
    if (hmtx) tags.push_back("hmtx");
    if (glyf) tags.push_back("loca");
    if (maxp) tags.push_back("maxp");
    if (name) tags.push_back("name");
    if (post) tags.push_back("post");
    return tags;
}

uint16_t Font::GetGlyphCount() const { return maxp ? maxp->numGlyphs : 0; }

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

bool Font::BuildFontFile(std::vector<uint8_t>& image, std::string* error) {
    return WriteFontFile(image, nullptr, error);
}

bool Font::WriteFontFile(std::vector<uint8_t>& image, AtomicFileWriter* file, std::string* error) {
    auto fail = [error](const std::string& text) {
        if (error) *error = text;
        return false;
    };
    for (const auto& [present, tag] : {std::pair{bool(glyf), "glyf"}, {bool(head), "head"}, {bool(maxp), "maxp"}})
        if (!present) return fail(std::string("The font has no '") + tag + "' table, which every TrueType font needs.");
    if (bool(hhea) != bool(hmtx))
        return fail(hhea ? "The font has an 'hhea' table but no 'hmtx' table."
                         : "The font has an 'hmtx' table but no 'hhea' table.");
    const int32_t glyphCount = maxp->numGlyphs;
    if (glyf->GetCount() != glyphCount || (hmtx && hmtx->Count() != glyphCount) ||
        (post && post->version == PostTable::Version2 && post->entries.size() != size_t(glyphCount)))
        return fail("The font's tables disagree on the number of glyphs.");

    // Derived values: the font's bounding box and the maximum counts.
    try {
        Rect bounds;
        glyf->GetFontBounds(bounds);
        head->SetBounds(bounds);
        OutlineCounts counts;
        glyf->GetMaxSimpleCounts(counts);
        maxp->SetMaxPoints(counts);
        glyf->GetMaxCompositeCounts(counts);
        maxp->SetMaxCompositePoints(counts);
        // Pasted glyphs may carry instructions longer than the font declared.
        for (int32_t g = 1; g <= glyphCount; ++g) {
            const size_t length = glyf->InstructionLength(uint16_t(g));
            if (length > maxp->maxSizeOfInstructions)
                maxp->maxSizeOfInstructions = static_cast<uint16_t>(std::min<size_t>(length, 0xFFFF));
        }
    } catch (const std::exception& e) {
        return fail(e.what());
    }

    // The tables are written in tag order. All but 'glyf', 'head' and 'loca'
    // are built first, so that the file's size is known and the outlines
    // can be written straight into the file image; their faults are
    // reported in the order the tables are checked ('glyf' first).
    struct Built {
        const char* tag;
        std::vector<uint8_t> bytes;
        std::string error;  // set when the table could not be written
        bool present = false;
    };
    auto build = [](const char* tag, auto& table) {
        Built built{tag, {}, {}, bool(table)};
        if (table && table->SaveToTable(built.bytes, &built.error) == 0 && built.error.empty())
            built.error = std::string("The '") + tag + "' table could not be written.";
        return built;
    };
    std::string why;
    Built hmtxTable{"hmtx", {}, {}, bool(hmtx)};
    if (hmtx && hmtx->SaveToTable(hmtxTable.bytes, hhea->numberOfHMetrics, &why) == 0)
        hmtxTable.error = why.empty() ? "The 'hmtx' table could not be written." : why;
    Built os2Table = build("OS/2", os_2);
    Built cmapTable = build("cmap", cmap);
    head->checkSumAdjustment = 0;
    Built hheaTable = build("hhea", hhea);
    Built maxpTable = build("maxp", maxp);
    Built nameTable = build("name", name);
    Built postTable = build("post", post);
    if (post)
        for (const std::string& text : post->TakeMessages()) ShowInformation(text);

    // 'glyf', 'head', 'loca' and 'maxp' always, the others when loaded.
    const uint16_t numTables = static_cast<uint16_t>(4 + os2Table.present + cmapTable.present + hheaTable.present +
                                                     hmtxTable.present + nameTable.present + postTable.present);
    const size_t glyphCountSize = size_t(glyphCount);
    auto padded = [](size_t n) { return (n + 3) & ~size_t(3); };
    size_t total = 12 + 16 * size_t(numTables) + padded(glyf->SaveSizeBound()) + padded(4 * (glyphCountSize + 1)) +
                   padded(HeadTable::kLength);
    for (const Built* t : {&os2Table, &cmapTable, &hheaTable, &hmtxTable, &maxpTable, &nameTable, &postTable})
        total += padded(t->bytes.size());

    image.clear();
    // The whole file in memory, or the part of it that is not yet handed on
    // to the file.
    const size_t room = file ? std::min(total, 2 * FontOutput::kDrainAt) : total;
    ReserveLargeBuffer(image, room);
    // Most of what the room allows is written at once; the file as loaded
    // tells how much.
    PrefaultPages(image.data(), std::min(room, size_t(std::max(fileSize, 0))));
    FontOutput out(image, file);
    ByteWriter w(image);
    w.U32(sfntVersion);
    w.U16(numTables);
    uint16_t p = 1, e = 0;
    while (p * 2 <= numTables) {
        p *= 2;
        ++e;
    }
    w.U16(uint16_t(16 * p));
    w.U16(e);
    w.U16(uint16_t(16 * (numTables - p)));
    w.Zeros(16 * size_t(numTables));
    // The directory is filled in at the end; its checksum is added then.
    const uint32_t headerSum = out.SumTo(12);
    std::vector<uint8_t> directory;
    directory.reserve(16 * size_t(numTables));
    ByteWriter d(directory);
    uint32_t tableSums = 0;
    size_t headOffset = 0;
    // Finishes the table that starts at offset: pads it and fills its
    // directory entry.
    auto finish = [&](const char* tag, size_t offset, uint32_t sumBefore) {
        const size_t length = out.Size() - offset;
        w.Zeros(padded(length) - length);
        const uint32_t checksum = out.SumTo(out.Size()) - sumBefore;
        tableSums += checksum;
        d.Bytes(reinterpret_cast<const uint8_t*>(tag), 4);
        d.U32(checksum);
        d.U32(static_cast<uint32_t>(offset));
        d.U32(static_cast<uint32_t>(length));
    };
    auto put = [&](const Built& t) {
        if (!t.present) return;
        const size_t offset = out.Size();
        const uint32_t sumBefore = out.SumTo(offset);
        w.Bytes(t.bytes.data(), t.bytes.size());
        finish(t.tag, offset, sumBefore);
        out.Drain();
    };
    auto failed = [&](const std::string& text) {
        image.clear();
        return fail(text);
    };

    put(os2Table);
    put(cmapTable);
    const size_t glyfOffset = out.Size();
    const uint32_t glyfSumBefore = out.SumTo(glyfOffset);
    std::vector<uint8_t> locaBytes;
    const BufferDrain drain = [&out](std::vector<uint8_t>&) { return out.Drain(); };
    if (glyf->AppendToTables(image, locaBytes, head->indexToLocFormat, &why, file ? drain : BufferDrain()) == 0)
        return failed(why.empty() ? "The 'glyf' table could not be written." : why);
    for (const Built* t : {&hmtxTable, &os2Table, &cmapTable})
        if (!t->error.empty()) return failed(t->error);
    finish("glyf", glyfOffset, glyfSumBefore);
    Built headTable = build("head", head);
    if (!headTable.error.empty()) return failed(headTable.error);
    for (const Built* t : {&hheaTable, &maxpTable, &nameTable, &postTable})
        if (!t->error.empty()) return failed(t->error);
    headOffset = out.Size();
    put(headTable);
    put(hheaTable);
    put(hmtxTable);
    const size_t locaOffset = out.Size();
    const uint32_t locaSumBefore = out.SumTo(locaOffset);
    w.Bytes(locaBytes.data(), locaBytes.size());
    finish("loca", locaOffset, locaSumBefore);
    put(maxpTable);
    put(nameTable);
    put(postTable);
    if (out.Size() > size_t(kMaxFileSize)) return failed("The font would be larger than 2 GB.");

    // The whole-file checksum adjustment, computed with the field at zero:
    // the file's words are the header's, the directory's and the tables'.
    head->checkSumAdjustment =
        kChecksumMagic - (headerSum + CalcTableChecksum(directory.data(), directory.size()) + tableSums);
    out.PatchU32(headOffset + HeadTable::kChecksumAdjustmentOffset, head->checkSumAdjustment);
    for (size_t i = 0; i < directory.size(); i += 4)
        out.PatchU32(12 + i, ByteView(directory).U32(i));
    const size_t written = out.Size();
    out.Finish();

    tableCount = numTables;
    fileSize = static_cast<int32_t>(written);
    return true;
}

bool Font::SaveToFile(const std::string& fileName) {
    // Written to the file as it is built: the file is never whole in memory.
    std::vector<uint8_t> buffer;
    std::string error;
    AtomicFileWriter file(fileName);
    if (WriteFontFile(buffer, &file, &error)) {
        const FileOutcome saved = file.Commit();
        if (saved.ok()) return true;
        error = saved.reason;
    }
    ShowInformation("Could not save file: " + fileName + "\n\r" + error);
    return false;
}
