#include "Font.h"

#include "FontSource.h"
#include "common/AtomicFile.h"

#include <algorithm>
#include <stdexcept>

using common::AtomicFileWriter;
using common::ByteView;
using common::FileResult;

namespace zel {

void Font::FitGlyphNames(TableNotes& notes) {
    // The glyph names must name each glyph once, no more and no less.
    if (file_.Post() && file_.Maxp() && file_.Post()->version == PostTable::Version2 &&
        file_.Post()->entries.size() != file_.Maxp()->numGlyphs) {
        notes.Add("The 'post' table names " + std::to_string(file_.Post()->entries.size()) +
                  " glyphs but the font has " + std::to_string(file_.Maxp()->numGlyphs) +
                  "; the list of glyph names was fitted to the font.");
        file_.Post()->entries.resize(file_.Maxp()->numGlyphs);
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
    if (!file_.Hhea() || !file_.Hmtx()) return;
    const std::vector<HorMetric>& metrics = file_.Hmtx()->metrics;
    uint16_t advanceMax = 0;
    for (const HorMetric& m : metrics) advanceMax = std::max(advanceMax, m.advanceWidth);
    int64_t minLeft = 0, minRight = 0, maxExtent = 0;
    bool any = false;
    for (size_t i = 0; i < metrics.size(); ++i) {
        const std::optional<Rect> box = file_.Glyf()->GetGlyphBox(GlyphId(i).ToNumber());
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
    file_.Hhea()->advanceWidthMax = advanceMax;
    file_.Hhea()->minLeftSideBearing = ClampToInt16(minLeft);
    file_.Hhea()->minRightSideBearing = ClampToInt16(minRight);
    file_.Hhea()->xMaxExtent = ClampToInt16(maxExtent);
}

// Brings the values derived from the outlines up to date: the boxes of the
// glyphs whose outlines changed and of the composites that use them, their
// left side bearings (which follow the box, so that the outline is drawn
// where its points are; 0 for a glyph left without an outline, as fontTools
// writes it), the font's bounding box, the metrics 'hhea' sums
// up and the maximum counts; fails, saying why, when they do not fit.
Result<void> Font::UpdateDerivedValues() {
    try {
        const std::vector<GlyphNumber> reboxed = file_.Glyf()->UpdateChangedBoxes();
        if (file_.Hmtx())
            for (GlyphNumber g : reboxed)
                if (g.ToId().Value() < file_.Hmtx()->Count()) {
                    // A glyph left without an outline has no side to bear.
                    const std::optional<Rect> box = file_.Glyf()->GetGlyphBox(g);
                    file_.Hmtx()->metrics[g.ToId().Value()].leftSideBearing =
                        box ? ClampToInt16(box->left) : int16_t{0};
                }
        Rect bounds;
        file_.Glyf()->GetFontBounds(bounds);
        if (const Result<void> set = file_.Head()->SetBounds(bounds); !set) return set;
        UpdateHheaMetrics();
        OutlineCounts counts;
        file_.Glyf()->GetMaxSimpleCounts(counts);
        if (const Result<void> set = file_.Maxp()->SetMaxPoints(FitToMaxp(counts)); !set) return set;
        file_.Glyf()->GetMaxCompositeCounts(counts);
        if (const Result<void> set = file_.Maxp()->SetMaxCompositePoints(FitToMaxp(counts)); !set) return set;
        file_.Maxp()->SetMaxComponents(file_.Glyf()->GetMaxComponentCounts());
        // Pasted glyphs may carry instructions longer than the font declared.
        for (GlyphNumber g : GlyphNumbers(file_.Maxp()->numGlyphs)) {
            const size_t length = file_.Glyf()->InstructionLength(g);
            if (length > file_.Maxp()->maxSizeOfInstructions)
                file_.Maxp()->maxSizeOfInstructions = static_cast<uint16_t>(std::min<size_t>(length, 0xFFFF));
        }
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
    return {};
}

Font::Font() = default;

Font::~Font() = default;

Result<std::vector<std::string>> Font::LoadFromFile(const std::string& fileName) {
    Result<std::unique_ptr<FileFontSource>> source = FileFontSource::Open(fileName);
    if (!source) return Fail(FontFile::OpenFailedMessage(fileName, source.error()));
    return LoadFromSource(**source, fileName);
}

Result<std::vector<std::string>> Font::LoadFromMemory(ByteView image, const std::string& displayName) {
    MemoryFontSource source(image);
    return LoadFromSource(source, displayName);
}

Result<std::vector<std::string>> Font::LoadFromSource(FontSource& source, const std::string& displayName) {
    loadNotes_.clear();
    droppedCmapSubtables_.clear();
    droppedInstructionGlyphs_ = 0;
    Result<TableNotes> read = file_.Read(source, displayName);
    if (!read) return Fail(read.error());
    TableNotes& notes = *read;
    FitGlyphNames(notes);
    if (file_.Glyf()) NoteGlyphsNotDrawn(*file_.Glyf(), file_.Post(), notes);
    if (file_.Cmap()) droppedCmapSubtables_ = file_.Cmap()->DroppedSubtables();
    if (file_.Glyf()) droppedInstructionGlyphs_ = file_.Glyf()->DroppedInstructionGlyphs();
    loadNotes_ = std::move(notes.items);

    // What the tables said while they were read comes before the report.
    std::vector<std::string> messages = std::move(notes.messages);
    if (std::string text = LoadReport(displayName, loadNotes_, NotKeptParts()); !text.empty())
        messages.push_back(std::move(text));
    return messages;
}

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

std::vector<std::string> Font::TakeTableMessages() {
    return file_.Post() ? file_.Post()->TakeMessages() : std::vector<std::string>();
}

uint16_t Font::GlyphCount() const { return file_.Maxp() ? file_.Maxp()->numGlyphs : 0; }

Result<void> Font::BuildFontFile(std::vector<uint8_t>& image) { return WriteFontFile(image, nullptr); }

Result<void> Font::WriteFontFile(std::vector<uint8_t>& image, AtomicFileWriter* file) {
    if (Result<void> checked = file_.CheckTables(); !checked) return checked;
    if (Result<void> updated = UpdateDerivedValues(); !updated) return updated;
    return file_.Write(image, file);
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
    return Fail("Could not save file: " + fileName + "\n" + error);
}

// ---- Changes to the tables ------------------------------------------------

void Font::SetGlyphHeader(GlyphNumber glyph, const GlyphHeader& header) { file_.Glyf()->SetGlyphHeader(glyph, header); }

void Font::SetGlyphOutline(GlyphNumber glyph, GlyphArrays&& arrays) {
    file_.Glyf()->SetGlyphArrays(glyph, std::move(arrays));
}

void Font::EmptyGlyph(GlyphNumber glyph) {
    if (!file_.Glyf()) return;
    file_.Glyf()->ClearGlyph(glyph);
    file_.Glyf()->SetGlyphKind(glyph, GlyphKind::Empty);
    MarkChanged();
}

void Font::SetGlyphKind(GlyphNumber glyph, GlyphKind kind) {
    if (file_.Glyf()) file_.Glyf()->SetGlyphKind(glyph, kind);
}

namespace {

std::string NoComponentText(const std::string& glyph, int32_t component) {
    return glyph + " has no component " + std::to_string(component) + ".";
}

// Puts the whole of table into slot, keeping the object (and so the
// pointers to it); fails when there is none.
template <typename Table>
Result<void> ReplaceTable(Table* slot, Table&& table, const char* tag) {
    if (!slot) return Fail(std::string("The font has no '") + tag + "' table.");
    *slot = std::move(table);
    return {};
}

}  // namespace

Result<int16_t> Font::AddComponent(GlyphNumber glyph, GlyphId component) {
    if (!file_.Glyf() || !file_.Glyf()->GetComponents(glyph))
        return Fail("Glyph " + GlyphLabel(glyph) + " is not a composite glyph.");
    const int16_t count = file_.Glyf()->AddComponent(glyph, component);
    if (count == 0) return Fail("Glyph " + GlyphLabel(glyph) + " cannot take more components.");
    return count;
}

Result<void> Font::DeleteComponent(GlyphNumber glyph, int32_t component) {
    if (!file_.Glyf() || !file_.Glyf()->DeleteComponent(glyph, component))
        return Fail(NoComponentText("Glyph " + GlyphLabel(glyph), component));
    return {};
}

Result<void> Font::SetComponent(GlyphNumber glyph, int32_t component, const GlyphComponent& value) {
    std::vector<GlyphComponent>* components = file_.Glyf() ? file_.Glyf()->GetComponents(glyph) : nullptr;
    if (!components || component < 1 || size_t(component) > components->size())
        return Fail(NoComponentText("Glyph " + GlyphLabel(glyph), component));
    (*components)[size_t(component) - 1] = value;
    return {};
}

Result<void> Font::SetNames(NameTable names) { return ReplaceTable(file_.Name(), std::move(names), "name"); }

Result<void> Font::SetMappings(CmapTable mappings) { return ReplaceTable(file_.Cmap(), std::move(mappings), "cmap"); }

Result<void> Font::SetPostNames(PostTable names) { return ReplaceTable(file_.Post(), std::move(names), "post"); }

}  // namespace zel
