// Undoable glyph-list operations of the font and the "ZEL Glyph Selection"
// block.
//
// Every change is recorded as undo entries that hold the typed value of
// their step (Font::GlyphStep, ...) and call a member of the font with it;
// such a member, when played back, records its own inverse exactly as the
// operation did the first time.
#include "Font.h"

#include "GlyphSelectionBlock.h"

#include <algorithm>
#include <span>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>

namespace zel {

namespace {

constexpr size_t kMaxGlyphs = 0xFFFF;
constexpr uint16_t kMinUnitsPerEm = HeadTable::kMinUnitsPerEm;
constexpr uint16_t kMaxUnitsPerEm = HeadTable::kMaxUnitsPerEm;

// The selected glyphs that a list of count glyphs has, ascending.
std::vector<GlyphNumber> SelectionInList(const GlyphSelection& selection, int32_t count) {
    GlyphSelection within = selection;
    within.KeepWithin(count);
    return within.Glyphs();
}

// The PostScript names of the glyphs (version 2.0).
std::unordered_set<std::string> GlyphNames(const PostTable& post) {
    std::unordered_set<std::string> names;
    for (GlyphNumber g : GlyphNumbers(post.GetNumberOfGlyphs()))
        if (const std::optional<PostGlyphName> name = post.GetGlyphName(g)) names.insert(name->name);
    return names;
}

// Gives the count new glyphs from position names of their own: "glyph" and
// the glyph ID, with a further number when another glyph has that name.
void NameNewGlyphs(PostTable& post, GlyphNumber position, uint16_t count, std::unordered_set<std::string>& used) {
    // Own names are numbered afresh when the table is written.
    uint32_t index = post.NextFreeNameIndex();
    for (uint16_t i = 0; i < count; ++i) {
        const GlyphNumber glyph(position.Value() + i);
        const std::string base = "glyph" + std::to_string(glyph.ToId().Value());
        std::string name = base;
        for (uint32_t k = 1; used.count(name); ++k) name = base + "." + std::to_string(k);
        used.insert(name);
        const auto own = static_cast<uint16_t>(std::min<uint32_t>(index++, PostTable::LastOwnIndex));
        post.SetGlyphName(glyph, PostGlyphName{own, name});
    }
}

// Smallest and largest coordinate of the points (zeros without points).
void BoxOf(const std::vector<GlyphPoint>& points, SimpleGlyphData& glyph) {
    glyph.xMin = glyph.yMin = glyph.xMax = glyph.yMax = 0.0;
    if (points.empty()) return;
    glyph.xMin = glyph.xMax = points.front().x;
    glyph.yMin = glyph.yMax = points.front().y;
    for (const GlyphPoint& p : points) {
        glyph.xMin = std::min(glyph.xMin, p.x);
        glyph.xMax = std::max(glyph.xMax, p.x);
        glyph.yMin = std::min(glyph.yMin, p.y);
        glyph.yMax = std::max(glyph.yMax, p.y);
    }
}

// One glyph of a checked selection block.
struct PastedGlyph {
    GlyphNumber number;
    GlyphKind kind = GlyphKind::Empty;
    SimpleGlyphData simple;
};

// A selection block as read: its glyphs and how many bytes it took.
struct PastedBlock {
    std::vector<PastedGlyph> glyphs;
    size_t consumed = 0;
};

// Reads and checks a whole selection block; scale is applied to the points
// of simple glyphs (and their box recomputed) when it is not exactly 1.
// Fails with a short phrase when anything is wrong.
Result<PastedBlock> ReadSelectionBlock(std::span<const uint8_t> block, uint16_t targetUnitsPerEm) {
    SelectionBlockReader reader(block);
    if (Result<void> header = reader.ReadHeader(); !header) return Fail(header.error());
    const double scale = double(targetUnitsPerEm) / double(reader.UnitsPerEm());

    PastedBlock pasted;
    std::vector<PastedGlyph>& glyphs = pasted.glyphs;
    glyphs.reserve(reader.GlyphCount());
    for (uint32_t i = 0; i < reader.GlyphCount(); ++i) {
        Result<SelectionBlockGlyph> next = reader.ReadGlyph();
        if (!next) return Fail(next.error());
        SelectionBlockGlyph& read = *next;
        PastedGlyph g{GlyphNumber(read.number), read.kind, {}};
        if (g.kind == GlyphKind::Simple) {
            static_cast<GlyphArrays&>(g.simple) = std::move(read.arrays);
            if (scale != 1.0) {
                for (GlyphPoint& point : g.simple.points) {
                    point.x *= scale;
                    point.y *= scale;
                }
                BoxOf(g.simple.points, g.simple);
            } else {
                g.simple.xMin = read.header.xMin;
                g.simple.yMin = read.header.yMin;
                g.simple.xMax = read.header.xMax;
                g.simple.yMax = read.header.yMax;
            }
            // The glyph must be one the 'glyf' writer can write: ascending
            // contour ends that match the points, coordinates, distances and
            // box within 16 bits.
            std::vector<uint8_t> scratch;
            if (const Result<size_t> built = BuildSimpleGlyph(g.simple, scratch); !built)
                return Fail("glyph " + std::to_string(i + 1) + " of the block cannot be stored: " + built.error());
        }
        glyphs.push_back(std::move(g));
    }
    pasted.consumed = reader.Offset();
    return pasted;
}

}  // namespace

// ---------------------------------------------------------------------------
// Helpers

bool Font::GlyphListReady() const { return file_.Glyf() && file_.Maxp(); }

std::string Font::GlyphLabel(GlyphNumber glyph) const { return zel::GlyphLabel(glyph, file_.Post()); }

std::string Font::GlyphText(GlyphNumber glyph) const { return "Glyph " + GlyphLabel(glyph); }

std::string Font::UsedInCompositeText(GlyphNumber glyph, GlyphNumber user, const char* verb) const {
    return GlyphText(glyph) + " is used in composite glyph " + GlyphLabel(user) + " and cannot be " + verb + ".";
}

bool Font::UndoBusy() const { return undo_.Updating() || undo_.PlayingBack(); }

// Lends the font a selection while a command or playback runs.
class Font::SelectionInUse {
public:
    SelectionInUse(Font& font, GlyphSelection& selection) : font_(font), before_(font.selection_) {
        font.selection_ = &selection;
    }
    ~SelectionInUse() { font_.selection_ = before_; }
    SelectionInUse(const SelectionInUse&) = delete;
    SelectionInUse& operator=(const SelectionInUse&) = delete;

private:
    Font& font_;
    GlyphSelection* before_;
};

void Font::SelectGlyph(GlyphNumber glyph, bool selected) {
    if (selection_ && file_.Glyf() && glyph.ToId().Value() < file_.Glyf()->GetCount()) selection_->Set(glyph, selected);
}

std::vector<std::pair<GlyphNumber, GlyphNumber>> Font::ComponentsWithoutOutline() const {
    std::vector<std::pair<GlyphNumber, GlyphNumber>> pairs;
    if (!file_.Glyf()) return pairs;
    const GlyfTable& list = *file_.Glyf();
    for (GlyphNumber n : list.Glyphs())
        if (const auto* components = list.GetComponents(n))
            for (const GlyphComponent& c : *components)
                if (c.glyphIndex.Value() < list.GetCount() &&
                    list.GetGlyphKind(c.glyphIndex.ToNumber()) == GlyphKind::Empty)
                    pairs.emplace_back(n, c.glyphIndex.ToNumber());
    return pairs;
}

Result<bool> Font::PlayBack(Result<bool> (UndoHistory::*playback)(const UndoHistory::PlaybackCheck&),
                            GlyphSelection& selection) {
    // An action that finds the font changed outside the steps refuses; the
    // history rolls the playback back and returns the refusal. So does a
    // playback that leaves more composites built on empty glyphs than
    // before: a composite made since the step was recorded uses a glyph the
    // step empties.
    const SelectionInUse use(*this, selection);
    const auto before = ComponentsWithoutOutline();
    return (undo_.*playback)([this, &before]() -> Result<void> {
        const auto after = ComponentsWithoutOutline();
        if (after.size() <= before.size()) return {};
        auto made = std::find_if(after.begin(), after.end(), [&before](const auto& pair) {
            return std::find(before.begin(), before.end(), pair) == before.end();
        });
        if (made == after.end()) made = after.begin();
        return Fail(UsedInCompositeText(made->second, made->first, "emptied"));
    });
}

Result<bool> Font::Undo(GlyphSelection& selection) { return PlayBack(&UndoHistory::Undo, selection); }
Result<bool> Font::Redo(GlyphSelection& selection) { return PlayBack(&UndoHistory::Redo, selection); }
Result<bool> Font::Repeat(GlyphSelection& selection) { return PlayBack(&UndoHistory::Repeat, selection); }

GlyphNumber Font::CompositeUsing(GlyphNumber glyph) const {
    if (!file_.Glyf() || glyph == GlyphNumber()) return {};
    for (GlyphNumber n : file_.Glyf()->Glyphs())
        if (const auto* components = std::as_const(*file_.Glyf()).GetComponents(n))
            for (const GlyphComponent& c : *components)
                if (c.glyphIndex == glyph.ToId()) return n;
    return {};
}

void Font::NotifyGlyphNumbersMoved(bool inserted, GlyphNumber first, uint16_t count) {
    ++glyphListRevision_;
    if (onGlyphNumbersMoved_ && count > 0) onGlyphNumbersMoved_(GlyphNumbersMoved{inserted, first, count});
}

void Font::NotifyGlyphReplaced(GlyphNumber glyph) {
    if (onGlyphReplaced_) onGlyphReplaced_(glyph);
}

// count glyphs of that kind at position; every glyph-indexed table follows.
void Font::InsertEmptyGlyphs(GlyphNumber position, uint16_t count, GlyphKind kind,
                             std::unordered_set<std::string>* usedNames) {
    // Each after the one before, so that each insertion moves only the
    // glyphs after the block.
    for (uint16_t i = 0; i < count; ++i) file_.Glyf()->InsertGlyph(GlyphNumber(position.Value() + i), kind);
    // The new glyphs are selected; the selected glyphs after them follow.
    if (selection_) {
        selection_->GlyphsInserted(position, count);
        for (uint16_t i = 0; i < count; ++i) SelectGlyph(GlyphNumber(position.Value() + i), true);
    }
    if (file_.Hmtx()) file_.Hmtx()->InsertEntries(position, count);
    if (file_.Post() && file_.Post()->InsertGlyphEntries(position, count)) {
        std::unordered_set<std::string> names;
        if (!usedNames) names = GlyphNames(*file_.Post());
        NameNewGlyphs(*file_.Post(), position, count, usedNames ? *usedNames : names);
    }
    const GlyphId firstMoved = position.ToId();
    // A character mapped to glyph ID 0 has no glyph; it stays so when
    // glyphs are inserted at the top.
    if (file_.Cmap()) file_.Cmap()->ShiftGlyphIds(std::max(firstMoved, GlyphId(1)), count);
    file_.Glyf()->ShiftComponentIds(firstMoved, count);
    file_.Maxp()->numGlyphs = static_cast<uint16_t>(file_.Glyf()->GetCount());
    NotifyGlyphNumbersMoved(true, position, count);
}

// Removes count glyphs from position; character mappings to them are
// dropped (apart from those to glyph ID 0, which mean "no glyph") and every
// higher glyph ID moves down.
void Font::RemoveGlyphs(GlyphNumber position, uint16_t count) {
    const uint16_t firstId = position.ToId().Value();
    if (file_.Cmap()) {
        // Only the glyphs that are mapped need a walk of the pairs.
        std::vector<bool> mapped(count, false);
        for (const CmapSubtable& table : file_.Cmap()->Subtables())
            for (const CmapMapping& m : table.pairs) {
                const uint16_t id = m.glyph.Value();
                if (id >= firstId && id - firstId < count && id != 0) mapped[id - firstId] = true;
            }
        for (uint16_t i = 0; i < count; ++i)
            if (mapped[i]) file_.Cmap()->RemoveGlyphId(GlyphId(firstId + i));
    }
    // From the last to the first, so that each removal moves only the
    // glyphs after the block.
    for (uint16_t i = count; i-- > 0;) {
        const GlyphNumber glyph(position.Value() + i);
        file_.Glyf()->DeleteGlyph(glyph);
        if (file_.Hmtx()) file_.Hmtx()->DeleteEntry(glyph);
        if (file_.Post()) file_.Post()->DeleteGlyphEntry(glyph);
    }
    if (selection_) selection_->GlyphsRemoved(position, count);
    const uint16_t firstMoved = static_cast<uint16_t>(firstId + count);
    if (file_.Cmap()) file_.Cmap()->ShiftGlyphIds(GlyphId(firstMoved), -int(count));
    file_.Glyf()->ShiftComponentIds(GlyphId(firstMoved), -int32_t(count));
    file_.Maxp()->numGlyphs = static_cast<uint16_t>(file_.Glyf()->GetCount());
    NotifyGlyphNumbersMoved(false, position, count);
}

// ---------------------------------------------------------------------------
// Callbacks restoring parts of one glyph; they record nothing.

// Sets the glyph's box.
void Font::RestoreGlyphHeader(const GlyphHeaderStep& step) {
    file_.Glyf()->SetGlyphHeader(step.glyph, step.header);
    NotifyGlyphReplaced(step.glyph);
}

void Font::RestoreGlyphPoints(const GlyphPointsStep& step) {
    file_.Glyf()->GetGlyphArrays(step.glyph).points = step.points;
    NotifyGlyphReplaced(step.glyph);
}

void Font::RestoreGlyphEndPoints(const GlyphEndPointsStep& step) {
    file_.Glyf()->GetGlyphArrays(step.glyph).endPts = step.endPts;
    NotifyGlyphReplaced(step.glyph);
}

void Font::RestoreGlyphInstructions(const GlyphInstructionsStep& step) {
    file_.Glyf()->GetGlyphArrays(step.glyph).instructions = step.instructions;
    NotifyGlyphReplaced(step.glyph);
}

// Runs after the glyph was inserted again.
void Font::RestoreGlyphTableEntries(const GlyphTableEntriesStep& step) {
    const size_t id = step.glyph.ToId().Value();
    if (step.metric && file_.Hmtx() && id < file_.Hmtx()->Count()) file_.Hmtx()->metrics[id] = *step.metric;
    if (step.name && file_.Post() && id < file_.Post()->entries.size()) file_.Post()->entries[id] = *step.name;
    if (file_.Cmap() && !step.mappings.empty()) file_.Cmap()->RestoreMappings(step.mappings);
}

// Makes the glyph that composite (selected) and records ClearGlyph.
void Font::RestoreCompositeGlyph(const CompositeGlyphStep& step) {
    const GlyphNumber glyph = step.glyph;
    file_.Glyf()->SetGlyphKind(glyph, GlyphKind::Composite);
    SelectGlyph(glyph, true);
    // The list hands out its composite data read-only; this font owns the list.
    auto* composite = const_cast<CompositeGlyphData*>(file_.Glyf()->GetCompositeGlyph(glyph));
    if (!composite) throw std::out_of_range(GlyphText(glyph) + " is not in the font.");
    undo_.AddUndo(this, &Font::ClearGlyph, GlyphStep{glyph});
    *file_.Glyf()->GetComponents(glyph) = step.composite.components;  // through the list, which notes the change
    composite->xMin = step.composite.xMin;
    composite->yMin = step.composite.yMin;
    composite->xMax = step.composite.xMax;
    composite->yMax = step.composite.yMax;
    composite->instructions = step.composite.instructions;
    NotifyGlyphReplaced(glyph);
}

// ---------------------------------------------------------------------------
// Actions that change a glyph and record their inverse

// The empty glyph becomes simple with empty data, selected; records
// ClearGlyph.
void Font::MakeSimpleGlyph(const GlyphStep& step) {
    const GlyphNumber glyph = step.glyph;
    if (glyph.ToId().Value() >= file_.Glyf()->GetCount())
        throw std::out_of_range(GlyphText(glyph) + " is not in the font.");
    undo_.AddUndo(this, &Font::ClearGlyph, step);
    file_.Glyf()->MakeSimpleGlyph(glyph);
    SelectGlyph(glyph, true);
    NotifyGlyphReplaced(glyph);
}

// Records how to give the glyph its outline back: points, contour ends,
// instructions, then the header (restored before the arrays when played
// back in reverse).
void Font::RecordSimpleGlyphRestore(GlyphNumber glyph, const SimpleGlyphData& simple) {
    GlyphHeader header;
    file_.Glyf()->GetGlyphHeader(glyph, header);
    if (simple.numPoints() > 0) {
        undo_.AddUndo(this, &Font::RestoreGlyphPoints, GlyphPointsStep{glyph, simple.points});
        undo_.AddUndo(this, &Font::RestoreGlyphEndPoints, GlyphEndPointsStep{glyph, simple.endPts});
    }
    if (simple.instructionLength() > 0)
        undo_.AddUndo(this, &Font::RestoreGlyphInstructions, GlyphInstructionsStep{glyph, simple.instructions});
    undo_.AddUndo(this, &Font::RestoreGlyphHeader, GlyphHeaderStep{glyph, header});
}

// Empties the glyph (kind empty, not selected) and records how to bring
// back what it held: for a simple glyph its points, contour ends,
// instructions and header, then MakeSimpleGlyph; for a composite
// RestoreCompositeGlyph.
void Font::ClearGlyph(const GlyphStep& step) {
    const GlyphNumber glyph = step.glyph;
    if (const SimpleGlyphData* simple = file_.Glyf()->GetSimpleGlyph(glyph)) {
        RecordSimpleGlyphRestore(glyph, *simple);
        undo_.AddUndo(this, &Font::MakeSimpleGlyph, step);
    } else if (const CompositeGlyphData* composite = file_.Glyf()->GetCompositeGlyph(glyph)) {
        undo_.AddUndo(this, &Font::RestoreCompositeGlyph, CompositeGlyphStep{glyph, *composite});
    }
    file_.Glyf()->ClearGlyph(glyph);
    SelectGlyph(glyph, false);
    NotifyGlyphReplaced(glyph);
}

// Removes the simple glyph with its metric, name and character mappings;
// records how to restore them, then InsertGlyph. Refused while a composite
// uses the glyph.
Result<void> Font::DeleteGlyph(const GlyphStep& step) {
    const GlyphNumber glyph = step.glyph;
    const SimpleGlyphData* simple = file_.Glyf()->GetSimpleGlyph(glyph);
    if (!simple) return Fail(GlyphText(glyph) + " is no longer a simple glyph and cannot be deleted.");
    if (const GlyphNumber user = CompositeUsing(glyph); user != GlyphNumber())
        return Fail(UsedInCompositeText(glyph, user, "deleted"));

    RecordSimpleGlyphRestore(glyph, *simple);

    GlyphTableEntriesStep entries{glyph, {}, {}, {}};
    const size_t id = glyph.ToId().Value();
    if (file_.Hmtx() && id < file_.Hmtx()->Count()) entries.metric = file_.Hmtx()->metrics[id];
    if (file_.Post() && file_.Post()->version == PostTable::Version2 && id < file_.Post()->entries.size())
        entries.name = file_.Post()->entries[id];
    if (file_.Cmap()) {
        entries.mappings = file_.Cmap()->RemoveGlyphId(glyph.ToId());
        // Removing glyph ID 0 moves the characters of glyph ID 1 to ID 0,
        // where they have no glyph: they are recorded to be mapped back.
        if (id == 0)
            for (const CmapSubtable& t : file_.Cmap()->Subtables())
                for (const CmapMapping& m : t.pairs)
                    if (m.glyph == GlyphId(1)) entries.mappings.push_back({t.Id(), m});
    }
    undo_.AddUndo(this, &Font::RestoreGlyphTableEntries, std::move(entries));
    undo_.AddUndo(this, &Font::InsertGlyph, GlyphInsertStep{glyph, GlyphKind::Simple});
    RemoveGlyphs(glyph, 1);
    return {};
}

// Inserts a selected entry of that kind there; every table follows.
// Records DeleteGlyph for a simple glyph.
Result<void> Font::InsertGlyph(const GlyphInsertStep& step) {
    const GlyphNumber glyph = step.glyph;
    if (glyph == GlyphNumber() || glyph.Value() > file_.Glyf()->GetCount() + 1)
        throw std::out_of_range(GlyphText(glyph) + " cannot be inserted into this font.");
    if (size_t(file_.Glyf()->GetCount()) >= kMaxGlyphs)
        return Fail("The font already has 65535 glyphs; no glyph can be inserted.");
    if (step.kind == GlyphKind::Simple) undo_.AddUndo(this, &Font::DeleteGlyph, GlyphStep{glyph});
    InsertEmptyGlyphs(glyph, 1, step.kind);
    return {};
}

// ---------------------------------------------------------------------------
// Selection actions

void Font::DeselectAllGlyphs() {
    if (selection_) selection_->Clear();
    undo_.AddUndo(this, &Font::RegisterDeselectAll);
}

void Font::RegisterDeselectAll() { undo_.AddUndo(this, &Font::DeselectAllGlyphs); }

// Selects exactly those glyphs (numbers beyond the glyph count are ignored).
void Font::RestoreSelection(const SelectionStep& step) {
    if (selection_) {
        selection_->Assign(step.glyphs);
        selection_->KeepWithin(file_.Glyf()->GetCount());
    }
    undo_.AddUndo(this, &Font::RegisterRestoreSelection, step);
}

void Font::RegisterRestoreSelection(const SelectionStep& step) { undo_.AddUndo(this, &Font::RestoreSelection, step); }

// ---------------------------------------------------------------------------
// Blocks of empty glyphs

// The positions each as before any block is inserted. Inserts blockSize
// empty, selected glyphs at each position; records itself for Repeat and
// DeleteGlyphBlocks for Undo.
Result<void> Font::InsertGlyphBlocks(const GlyphBlocksStep& step) {
    const std::vector<GlyphNumber>& positions = step.positions;
    const int32_t b = step.blockSize;
    if (b < 1 || b > int32_t(kMaxGlyphs)) throw std::invalid_argument("A block of glyphs of no possible size");
    const size_t count = size_t(file_.Glyf()->GetCount());
    if (count + positions.size() * size_t(b) > kMaxGlyphs)
        return Fail("Inserting " + std::to_string(positions.size() * size_t(b)) +
                    " glyphs would give the font more than 65535 glyphs.");
    for (size_t k = 0; k < positions.size(); ++k)
        if (positions[k] == GlyphNumber() || positions[k].Value() > count + 1 ||
            (k > 0 && positions[k] < positions[k - 1]))
            return Fail("The glyphs cannot be inserted at glyph " + std::to_string(positions[k].ToId().Value()) +
                        " of this font.");

    DeselectAllGlyphs();
    undo_.AddRepeat([this, step] { return InsertGlyphBlocks(step); });
    std::vector<GlyphNumber> shifted;
    shifted.reserve(positions.size());
    std::unordered_set<std::string> names =
        file_.Post() ? GlyphNames(*file_.Post()) : std::unordered_set<std::string>();
    for (size_t k = 0; k < positions.size(); ++k) {
        const GlyphNumber at(positions[k].Value() + k * size_t(b));
        InsertEmptyGlyphs(at, static_cast<uint16_t>(b), GlyphKind::Empty, &names);
        shifted.push_back(at);
    }
    undo_.AddUndo(this, &Font::DeleteGlyphBlocks, GlyphBlocksStep{std::move(shifted), b});
    return {};
}

// The positions of inserted blocks, as they are now. Removes the blocks,
// records InsertGlyphBlocks with the positions as before the insert, and
// selects the glyphs now there. Refused while a composite uses one of the
// glyphs.
Result<void> Font::DeleteGlyphBlocks(const GlyphBlocksStep& step) {
    const std::vector<GlyphNumber>& positions = step.positions;
    const int32_t b = step.blockSize;
    if (b < 1 || b > int32_t(kMaxGlyphs)) throw std::invalid_argument("A block of glyphs of no possible size");
    const size_t count = size_t(file_.Glyf()->GetCount());
    std::vector<bool> removed(count, false);  // by glyph ID
    for (GlyphNumber at : positions) {
        const size_t first = at.ToId().Value();
        if (at == GlyphNumber() || first + size_t(b) > count)
            return Fail("The glyphs from glyph " + std::to_string(at.ToId().Value()) +
                        " on are no longer in the font.");
        std::fill(removed.begin() + std::ptrdiff_t(first), removed.begin() + std::ptrdiff_t(first) + b, true);
    }
    for (GlyphNumber g : file_.Glyf()->Glyphs())
        if (const auto* components = std::as_const(*file_.Glyf()).GetComponents(g))
            for (const GlyphComponent& c : *components)
                if (c.glyphIndex.Value() < count && removed[c.glyphIndex.Value()])
                    return Fail(UsedInCompositeText(c.glyphIndex.ToNumber(), g, "deleted"));

    std::vector<GlyphNumber> restored(positions.size());
    for (size_t k = positions.size(); k-- > 0;) {
        RemoveGlyphs(positions[k], static_cast<uint16_t>(b));
        restored[k] = GlyphNumber(positions[k].Value() - k * size_t(b));
    }
    undo_.AddUndo(this, &Font::InsertGlyphBlocks, GlyphBlocksStep{restored, b});
    RestoreSelection(SelectionStep{std::move(restored)});
    return {};
}

// ---------------------------------------------------------------------------
// Commands

// Refuses (with a message naming the composite) when a simple glyph of the
// selection is used in a composite glyph; verb says what was asked.
Result<void> Font::SelectionFreeOfComponents(const std::vector<GlyphNumber>& selection, const char* verb) const {
    for (GlyphNumber g : selection)
        if (file_.Glyf()->GetGlyphKind(g) == GlyphKind::Simple)
            if (const GlyphNumber user = CompositeUsing(g); user != GlyphNumber())
                return Fail(UsedInCompositeText(g, user, verb));
    return {};
}

// One named step that applies an undoable glyph callback to every simple
// glyph of the selection, from the last one down so that a deletion does
// not move the glyphs still to be visited.
Result<void> Font::ApplyToSelectedSimpleGlyphs(const char* stepName, const std::vector<GlyphNumber>& selection,
                                               const std::function<Result<void>(const GlyphStep&)>& operation) {
    auto step = undo_.Update(stepName);
    undo_.AddUndoToPreviousStep([this, selection] { RegisterRestoreSelection(SelectionStep{selection}); });
    for (auto it = selection.rbegin(); it != selection.rend(); ++it)
        if (file_.Glyf()->GetGlyphKind(*it) == GlyphKind::Simple)
            if (Result<void> done = operation(GlyphStep{*it}); !done) return done;
    RegisterDeselectAll();
    return {};
}

Result<bool> Font::ClearSelectedGlyphs(GlyphSelection& selected) {
    if (!GlyphListReady() || UndoBusy()) return false;
    const SelectionInUse use(*this, selected);
    const std::vector<GlyphNumber> selection = SelectionInList(selected, file_.Glyf()->GetCount());
    if (selection.empty()) return false;
    if (Result<void> free = SelectionFreeOfComponents(selection, "cleared"); !free) return Fail(free.error());
    if (Result<void> cleared = ApplyToSelectedSimpleGlyphs("Clear Glyphs", selection,
                                                           [this](const GlyphStep& g) {
                                                               ClearGlyph(g);
                                                               return Result<void>{};
                                                           });
        !cleared)
        return Fail(cleared.error());
    return true;
}

Result<bool> Font::DeleteSelectedGlyphs(GlyphSelection& selected) {
    if (!GlyphListReady() || UndoBusy()) return false;
    const SelectionInUse use(*this, selected);
    const std::vector<GlyphNumber> selection = SelectionInList(selected, file_.Glyf()->GetCount());
    if (selection.empty()) return false;
    if (Result<void> free = SelectionFreeOfComponents(selection, "deleted"); !free) return Fail(free.error());
    const auto simpleCount = std::count_if(selection.begin(), selection.end(), [&](GlyphNumber g) {
        return file_.Glyf()->GetGlyphKind(g) == GlyphKind::Simple;
    });
    if (simpleCount == file_.Glyf()->GetCount())
        return Fail("The glyphs cannot all be deleted: a font needs at least one glyph.");
    if (Result<void> deleted = ApplyToSelectedSimpleGlyphs("Delete Glyphs", selection,
                                                           [this](const GlyphStep& g) { return DeleteGlyph(g); });
        !deleted)
        return Fail(deleted.error());
    return true;
}

Result<bool> Font::InsertGlyphs(InsertAt where, int32_t count, GlyphSelection& selection) {
    if (!GlyphListReady() || UndoBusy()) return false;
    const SelectionInUse use(*this, selection);
    if (count < 1 || count > int32_t(kMaxGlyphs))
        return Fail("The number of glyphs to insert must lie between 1 and 65535.");
    const size_t glyphCount = size_t(file_.Glyf()->GetCount());
    std::vector<GlyphNumber> positions;
    if (where == InsertAt::Top) {
        positions.push_back(GlyphNumber(1));
    } else if (where == InsertAt::AfterLast) {
        positions.push_back(GlyphNumber(std::min(glyphCount + 1, kMaxGlyphs)));
    } else {
        for (GlyphNumber g : SelectionInList(selection, file_.Glyf()->GetCount()))
            positions.push_back(where == InsertAt::AfterSelected ? GlyphNumber(g.Value() + 1) : g);
    }
    const size_t added = positions.size() * size_t(count);
    if (glyphCount + added > kMaxGlyphs)
        return Fail("Inserting " + std::to_string(added) + " glyphs would give the font more than 65535 glyphs.");

    auto step = undo_.Update("Insert Glyphs");
    if (Result<void> inserted = InsertGlyphBlocks(GlyphBlocksStep{std::move(positions), count}); !inserted)
        return Fail(inserted.error());
    return true;
}

// ---------------------------------------------------------------------------
// The glyph-selection block

std::vector<uint8_t> Font::CopyGlyphsToBuffer(const GlyphSelection& selection) const {
    std::vector<SelectionBlockGlyph> glyphs;
    for (GlyphNumber g :
         file_.Glyf() ? SelectionInList(selection, file_.Glyf()->GetCount()) : std::vector<GlyphNumber>()) {
        SelectionBlockGlyph& glyph = glyphs.emplace_back();
        glyph.number = g.Value();
        glyph.kind = file_.Glyf()->GetGlyphKind(g);
        if (glyph.kind != GlyphKind::Simple) continue;
        file_.Glyf()->GetGlyphHeader(g, glyph.header);
        glyph.arrays = *file_.Glyf()->GetSimpleGlyph(g);
    }
    return WriteSelectionBlock(file_.Head() ? file_.Head()->unitsPerEm : 0, glyphs);
}

std::string Font::ForeignPasteNote(const uint8_t* block, size_t length) {
    if (!block || !HasSelectionBlockTag({block, length})) return {};
    SelectionBlockReader reader({block, length});
    if (!reader.ReadHeader()) return {};
    size_t composites = 0;
    for (uint32_t i = 0; i < reader.GlyphCount(); ++i) {
        const Result<SelectionBlockGlyph> glyph = reader.ReadGlyph();
        if (!glyph) return {};
        if (glyph->kind == GlyphKind::Composite) ++composites;
    }
    if (composites == 0) return {};
    const std::string which =
        composites == 1 ? "The composite glyph arrived without its components"
                        : "The " + std::to_string(composites) + " composite glyphs arrived without their components";
    return which +
           ": components come along only when glyphs are pasted into the font they were copied from, before glyphs "
           "are inserted into it or deleted from it.";
}

namespace {

// The first of the targets that would be built from itself once each
// target has the components given for it (none for a target given
// nullptr); the other glyphs keep theirs. None when no glyph would.
std::optional<GlyphNumber> GlyphBuiltFromItself(const GlyfTable& glyf, const std::vector<GlyphNumber>& targets,
                                                const std::vector<const CompositeGlyphData*>& given) {
    const size_t count = size_t(glyf.GetCount());
    std::vector<int32_t> targetOf(count, -1);  // by glyph ID: the last paste into it
    for (size_t i = 0; i < targets.size(); ++i) targetOf[targets[i].ToId().Value()] = int32_t(i);
    auto componentsOf = [&](size_t id) -> const std::vector<GlyphComponent>* {
        if (targetOf[id] >= 0) {
            const CompositeGlyphData* c = given[size_t(targetOf[id])];
            return c ? &c->components : nullptr;
        }
        return glyf.GetComponents(GlyphId(static_cast<uint16_t>(id)).ToNumber());
    };
    // Depth-first, without recursion: 0 not seen, 1 on the current path,
    // 2 done. A glyph met again while on the path closes a cycle.
    std::vector<uint8_t> state(count, 0);
    for (size_t i = 0; i < targets.size(); ++i) {
        if (!given[i]) continue;
        const size_t start = targets[i].ToId().Value();
        if (state[start] != 0) continue;
        std::vector<std::pair<size_t, size_t>> path{{start, 0}};  // glyph ID, next component
        state[start] = 1;
        while (!path.empty()) {
            auto& [id, next] = path.back();
            const std::vector<GlyphComponent>* components = componentsOf(id);
            if (!components || next >= components->size()) {
                state[id] = 2;
                path.pop_back();
                continue;
            }
            const size_t child = (*components)[next++].glyphIndex.Value();
            if (child >= count || state[child] == 2) continue;
            if (state[child] == 1) return targets[i];
            state[child] = 1;
            path.emplace_back(child, 0);
        }
    }
    return std::nullopt;
}

// Whether the glyph is written with an outline of its own or of its
// components: a simple glyph with contours, a composite with components.
bool HasOutline(const GlyfTable& glyf, GlyphNumber glyph) { return glyf.GetGlyphBox(glyph).has_value(); }

// Whether a pasted glyph leaves its target without an outline: an empty
// glyph, a simple glyph without contours, a composite that arrives without
// components (given nullptr) or with none.
bool LeavesNoOutline(const PastedGlyph& pasted, const CompositeGlyphData* given) {
    switch (pasted.kind) {
        case GlyphKind::Simple:
            return pasted.simple.endPts.empty();
        case GlyphKind::Composite:
            return !given || given->components.empty();
        default:
            return true;
    }
}

// A glyph that the paste would leave without an outline although it has
// one now, and the first composite that would still use it once every
// target has what is pasted into it (the last paste into a target wins);
// none when the paste leaves no glyph that composites use empty.
struct EmptiedComponent {
    GlyphNumber glyph;
    GlyphNumber composite;
};
std::optional<EmptiedComponent> ComponentLeftEmpty(const GlyfTable& glyf, const std::vector<GlyphNumber>& targets,
                                                   const std::vector<PastedGlyph>& glyphs,
                                                   const std::vector<const CompositeGlyphData*>& given) {
    const size_t count = size_t(glyf.GetCount());
    std::vector<int32_t> targetOf(count, -1);  // by glyph ID: the last paste into it
    for (size_t i = 0; i < targets.size(); ++i) targetOf[targets[i].ToId().Value()] = int32_t(i);
    std::vector<bool> emptied(count, false);  // by glyph ID
    bool any = false;
    for (size_t id = 0; id < count; ++id) {
        const int32_t i = targetOf[id];
        if (i < 0 || !LeavesNoOutline(glyphs[size_t(i)], given[size_t(i)])) continue;
        emptied[id] = HasOutline(glyf, GlyphId(static_cast<uint16_t>(id)).ToNumber());
        any = any || emptied[id];
    }
    if (!any) return std::nullopt;
    // By glyph ID of an emptied glyph: the first composite that uses it.
    std::vector<GlyphNumber> user(count);
    for (GlyphNumber g : glyf.Glyphs()) {
        const int32_t i = targetOf[g.ToId().Value()];
        const std::vector<GlyphComponent>* components = i < 0              ? glyf.GetComponents(g)
                                                        : given[size_t(i)] ? &given[size_t(i)]->components
                                                                           : nullptr;
        if (!components) continue;
        for (const GlyphComponent& c : *components) {
            const size_t id = c.glyphIndex.Value();
            if (id < count && emptied[id] && user[id] == GlyphNumber()) user[id] = g;
        }
    }
    for (size_t id = 0; id < count; ++id)
        if (user[id] != GlyphNumber()) return EmptiedComponent{GlyphId(static_cast<uint16_t>(id)).ToNumber(), user[id]};
    return std::nullopt;
}

}  // namespace

Result<size_t> Font::PasteGlyphsFromBuffer(const uint8_t* block, size_t length, GlyphSelection& selected,
                                           PasteSource source) {
    if (!block || !HasSelectionBlockTag({block, length})) return size_t{0};
    if (!GlyphListReady() || UndoBusy()) return size_t{0};
    const SelectionInUse use(*this, selected);
    auto refuse = [](const std::string& reason) { return Fail("The glyphs cannot be pasted: " + reason + "."); };
    if (!file_.Head() || file_.Head()->unitsPerEm < kMinUnitsPerEm || file_.Head()->unitsPerEm > kMaxUnitsPerEm)
        return refuse("this font's units per em lie outside 16 to 16384");

    Result<PastedBlock> read = ReadSelectionBlock({block, length}, file_.Head()->unitsPerEm);
    if (!read) return refuse(read.error());
    std::vector<PastedGlyph>& glyphs = read->glyphs;
    const size_t consumed = read->consumed;
    if (glyphs.empty()) return size_t{0};

    const std::vector<GlyphNumber> selection = SelectionInList(selected, file_.Glyf()->GetCount());
    std::vector<GlyphNumber> targets;
    if (glyphs.size() == selection.size()) {
        targets = selection;
    } else {
        for (const PastedGlyph& g : glyphs) {
            if (g.number.ToId().Value() >= file_.Glyf()->GetCount())
                return refuse(g.number == GlyphNumber()
                                  ? std::string("the block gives a glyph no glyph number")
                                  : "the block names glyph " + std::to_string(g.number.ToId().Value()) +
                                        ", which this font does not have");
            targets.push_back(g.number);
        }
    }

    // Within this font a composite takes the components of the glyph its
    // number names, as they are before anything is pasted.
    std::vector<CompositeGlyphData> composites(glyphs.size());
    std::vector<const CompositeGlyphData*> given(glyphs.size(), nullptr);
    if (source == PasteSource::ThisFont) {
        for (size_t i = 0; i < glyphs.size(); ++i) {
            if (glyphs[i].kind != GlyphKind::Composite) continue;
            const GlyphNumber from = glyphs[i].number;
            const CompositeGlyphData* composite =
                from != GlyphNumber() && from.ToId().Value() < file_.Glyf()->GetCount()
                    ? file_.Glyf()->GetCompositeGlyph(from)
                    : nullptr;
            if (!composite) return refuse("glyph " + GlyphLabel(from) + " of this font is no longer a composite glyph");
            composites[i] = *composite;
            given[i] = &composites[i];
        }
        if (const auto itself = GlyphBuiltFromItself(*file_.Glyf(), targets, given))
            return refuse("glyph " + GlyphLabel(*itself) + " would be built from itself");
    }
    // A glyph that composites are built on keeps an outline, as Clear and
    // Delete keep it.
    if (const auto left = ComponentLeftEmpty(*file_.Glyf(), targets, glyphs, given))
        return Fail(UsedInCompositeText(left->glyph, left->composite, "left empty by a paste"));

    auto step = undo_.Update("Paste Glyphs");
    undo_.AddUndoToPreviousStep([this, selection] { RegisterRestoreSelection(SelectionStep{selection}); });
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const GlyphNumber target = targets[i];
        PastedGlyph& pasted = glyphs[i];
        // Whatever the target held is recorded so that undo restores it.
        if (file_.Glyf()->GetGlyphKind(target) != GlyphKind::Empty) ClearGlyph(GlyphStep{target});
        if (given[i]) {
            // Selects the glyph and records ClearGlyph.
            RestoreCompositeGlyph(CompositeGlyphStep{target, composites[i]});
            continue;
        }
        file_.Glyf()->SetGlyphKind(target, pasted.kind);
        SelectGlyph(target, true);
        NotifyGlyphReplaced(target);
        if (pasted.kind == GlyphKind::Empty) continue;
        undo_.AddUndo(this, &Font::ClearGlyph, GlyphStep{target});
        if (pasted.kind == GlyphKind::Simple) {
            GlyphHeader header;
            header.xMin = pasted.simple.xMin;
            header.yMin = pasted.simple.yMin;
            header.xMax = pasted.simple.xMax;
            header.yMax = pasted.simple.yMax;
            file_.Glyf()->SetGlyphHeader(target, header);
            file_.Glyf()->SetGlyphArrays(target, std::move(static_cast<GlyphArrays&>(pasted.simple)));
        }
    }
    RegisterDeselectAll();
    return consumed;
}

}  // namespace zel
