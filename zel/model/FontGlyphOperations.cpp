// Undoable glyph-list operations of the font and the "ZEL Glyph Selection"
// block.
//
// Every change is recorded as undo entries that hold the typed value of
// their step (Font::GlyphStep, ...) and call a member of the font with it;
// such a member, when played back, records its own inverse exactly as the
// operation did the first time.
#include "Font.h"

#include "Diagnostics.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

namespace {

constexpr size_t kMaxGlyphs = 0xFFFF;
constexpr uint16_t kMinUnitsPerEm = HeadTable::kMinUnitsPerEm;
constexpr uint16_t kMaxUnitsPerEm = HeadTable::kMaxUnitsPerEm;

// Little-endian helpers for the selection block and the table-entry block.
void PutLE(std::vector<uint8_t>& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

uint64_t GetLE(const uint8_t* p, int bytes) {
    uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | p[i];
    return value;
}

// A bounded little-endian reader of a block from outside. Every read checks
// the remaining length; a failed read sets the error and reads zeros.
class BlockReader {
public:
    BlockReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool Has(size_t bytes) const { return bytes <= size_ - offset_; }
    size_t Offset() const { return offset_; }
    size_t Remaining() const { return size_ - offset_; }
    const uint8_t* Here() const { return data_ + offset_; }
    void Skip(size_t bytes) { offset_ += bytes; }

    uint64_t LE(int bytes) {
        const uint64_t value = GetLE(data_ + offset_, bytes);
        offset_ += size_t(bytes);
        return value;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t offset_ = 0;
};

std::string GlyphText(uint16_t glyph) { return "Glyph " + std::to_string(glyph); }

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
    uint16_t number = 0;
    int16_t kind = kGlyphEmpty;
    SimpleGlyphData simple;
};

// Reads and checks a whole selection block; scale is applied to the points
// of simple glyphs (and their box recomputed) when it is not exactly 1.
// False with *why set to a short phrase when anything is wrong.
bool ReadSelectionBlock(const uint8_t* block, size_t length, uint16_t targetUnitsPerEm,
                        std::vector<PastedGlyph>& glyphs, size_t& consumed, std::string& why) {
    BlockReader r(block, length);
    if (!r.Has(12)) {
        why = "the block is shorter than its header";
        return false;
    }
    r.LE(4);  // tag, checked by the caller
    const uint32_t sourceUnitsPerEm = static_cast<uint32_t>(r.LE(4));
    const uint32_t count = static_cast<uint32_t>(r.LE(4));
    if (sourceUnitsPerEm < kMinUnitsPerEm || sourceUnitsPerEm > kMaxUnitsPerEm) {
        why = "its units per em (" + std::to_string(sourceUnitsPerEm) + ") lie outside 16 to 16384";
        return false;
    }
    // Every glyph takes at least its 4-byte descriptor.
    if (count > r.Remaining() / 4) {
        why = "it announces " + std::to_string(count) + " glyphs but is too short for them";
        return false;
    }
    const double scale = double(targetUnitsPerEm) / double(sourceUnitsPerEm);

    glyphs.clear();
    glyphs.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const std::string which = "glyph " + std::to_string(i + 1) + " of the block";
        if (!r.Has(4)) {
            why = which + " is cut short";
            return false;
        }
        const uint32_t descriptor = static_cast<uint32_t>(r.LE(4));
        PastedGlyph g;
        g.number = static_cast<uint16_t>(descriptor & 0xFFFF);
        const uint16_t kind = static_cast<uint16_t>(descriptor >> 16);
        if (kind == 0xFFFF) {
            g.kind = kGlyphComposite;
        } else if (kind == 0xFFFE) {
            g.kind = kGlyphEmpty;
        } else if (kind == 0) {
            g.kind = kGlyphSimple;
        } else {
            why = which + " has the unknown kind " + std::to_string(kind);
            return false;
        }
        if (g.kind == kGlyphSimple) {
            if (!r.Has(kGlyphHeaderRecordSize)) {
                why = which + " is cut short";
                return false;
            }
            const GlyphHeader header = ReadGlyphHeaderRecord(ByteView(r.Here(), kGlyphHeaderRecordSize));
            r.Skip(kGlyphHeaderRecordSize);
            if (header.numberOfContours < 0 || header.numPoints < 0 || header.numPoints > 0xFFFF ||
                (header.numberOfContours == 0) != (header.numPoints == 0) ||
                header.numberOfContours > header.numPoints) {
                why = which + " has impossible point or contour counts";
                return false;
            }
            const size_t points = size_t(header.numPoints);
            const size_t contours = size_t(header.numberOfContours);
            if (!r.Has(points * kGlyphPointRecordSize + 2 * contours + header.instructionLength)) {
                why = which + " is cut short";
                return false;
            }
            g.simple.points.reserve(points);
            for (size_t p = 0; p < points; ++p) {
                GlyphPoint point = ReadGlyphPointRecord(ByteView(r.Here(), kGlyphPointRecordSize));
                r.Skip(kGlyphPointRecordSize);
                if (point.onCurve > 1) {
                    why = which + " has a point that is neither on nor off the curve";
                    return false;
                }
                if (!std::isfinite(point.x) || !std::isfinite(point.y)) {
                    why = which + " has a coordinate that is not a number";
                    return false;
                }
                if (scale != 1.0) {
                    point.x *= scale;
                    point.y *= scale;
                }
                g.simple.points.push_back(point);
            }
            g.simple.endPts.reserve(contours);
            for (size_t c = 0; c < contours; ++c) g.simple.endPts.push_back(static_cast<uint16_t>(r.LE(2)));
            g.simple.instructions.assign(r.Here(), r.Here() + header.instructionLength);
            r.Skip(header.instructionLength);
            if (scale != 1.0) {
                BoxOf(g.simple.points, g.simple);
            } else {
                g.simple.xMin = header.xMin;
                g.simple.yMin = header.yMin;
                g.simple.xMax = header.xMax;
                g.simple.yMax = header.yMax;
            }
            // The glyph must be one the 'glyf' writer can write: ascending
            // contour ends that match the points, coordinates, distances and
            // box within 16 bits.
            std::vector<uint8_t> scratch;
            std::string reason;
            if (BuildSimpleGlyph(g.simple, scratch, &reason) == 0) {
                why = which + " cannot be stored: " + reason;
                return false;
            }
        }
        glyphs.push_back(std::move(g));
    }
    consumed = r.Offset();
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Helpers

bool Font::GlyphListReady() const { return glyf && maxp; }

bool Font::UndoBusy() const { return undo.Active() && (undo.Updating() || undo.PlayingBack()); }

uint16_t Font::CompositeUsing(uint16_t glyph) const {
    if (!glyf || glyph == 0) return 0;
    for (int32_t n = 1; n <= glyf->GetCount(); ++n)
        if (const auto* components = glyf->GetComponents(static_cast<uint16_t>(n)))
            for (const GlyphComponent& c : *components)
                if (c.glyphIndex == glyph - 1u) return static_cast<uint16_t>(n);
    return 0;
}

void Font::NotifyGlyphNumbersMoved(bool inserted, uint16_t first, uint16_t count) {
    if (OnGlyphNumbersMoved && count > 0) OnGlyphNumbersMoved(GlyphNumbersMoved{inserted, first, count});
}

void Font::NotifyGlyphReplaced(uint16_t glyph) {
    if (OnGlyphReplaced) OnGlyphReplaced(glyph);
}

// count glyphs of that kind at position; every glyph-indexed table follows.
void Font::InsertEmptyGlyphs(uint16_t position, uint16_t count, int16_t kind) {
    // Each after the one before, so that each insertion moves only the
    // glyphs after the block.
    for (uint16_t i = 0; i < count; ++i) glyf->InsertGlyph(static_cast<uint16_t>(position + i), kind);
    if (hmtx) hmtx->InsertEntries(position, count);
    if (post) post->InsertGlyphEntries(position, count);
    const uint16_t firstMoved = static_cast<uint16_t>(position - 1);  // glyph ID
    // A character mapped to glyph ID 0 has no glyph; it stays so when
    // glyphs are inserted at the top.
    if (cmap) cmap->ShiftGlyphIds(std::max<uint16_t>(firstMoved, 1), count);
    glyf->ShiftComponentIndices(firstMoved, count);
    maxp->numGlyphs = static_cast<uint16_t>(glyf->GetCount());
    NotifyGlyphNumbersMoved(true, position, count);
}

// Removes count glyphs from position; character mappings to them are
// dropped (apart from those to glyph ID 0, which mean "no glyph") and every
// higher glyph ID moves down.
void Font::RemoveGlyphs(uint16_t position, uint16_t count) {
    const uint16_t firstId = static_cast<uint16_t>(position - 1);
    if (cmap) {
        // Only the glyphs that are mapped need a walk of the pairs.
        std::vector<bool> mapped(count, false);
        for (const CmapSubtable& table : cmap->Subtables())
            for (const CmapMapping& m : table.pairs)
                if (m.glyph >= firstId && m.glyph - firstId < count && m.glyph != 0) mapped[m.glyph - firstId] = true;
        for (uint16_t i = 0; i < count; ++i)
            if (mapped[i]) cmap->RemoveGlyphId(static_cast<uint16_t>(firstId + i));
    }
    // From the last to the first, so that each removal moves only the
    // glyphs after the block.
    for (uint16_t i = count; i-- > 0;) {
        const auto glyph = static_cast<uint16_t>(position + i);
        glyf->DeleteGlyph(glyph);
        if (hmtx) hmtx->DeleteEntry(glyph);
        if (post) post->DeleteGlyphEntry(glyph);
    }
    const uint16_t firstMoved = static_cast<uint16_t>(firstId + count);
    if (cmap) cmap->ShiftGlyphIds(firstMoved, -int(count));
    glyf->ShiftComponentIndices(firstMoved, -int32_t(count));
    maxp->numGlyphs = static_cast<uint16_t>(glyf->GetCount());
    NotifyGlyphNumbersMoved(false, position, count);
}

// ---------------------------------------------------------------------------
// Callbacks restoring parts of one glyph; they record nothing.

// Sets the glyph's box.
void Font::RestoreGlyphHeader(const GlyphHeaderStep& step) {
    glyf->SetGlyphHeader(step.glyph, step.header);
    NotifyGlyphReplaced(step.glyph);
}

void Font::RestoreGlyphPoints(const GlyphPointsStep& step) {
    glyf->GetGlyphArrays(step.glyph).points = step.points;
    NotifyGlyphReplaced(step.glyph);
}

void Font::RestoreGlyphEndPoints(const GlyphEndPointsStep& step) {
    glyf->GetGlyphArrays(step.glyph).endPts = step.endPts;
    NotifyGlyphReplaced(step.glyph);
}

void Font::RestoreGlyphInstructions(const GlyphInstructionsStep& step) {
    glyf->GetGlyphArrays(step.glyph).instructions = step.instructions;
    NotifyGlyphReplaced(step.glyph);
}

// Runs after the glyph was inserted again.
void Font::RestoreGlyphTableEntries(const GlyphTableEntriesStep& step) {
    const uint16_t glyph = step.glyph;
    if (step.metric && hmtx && glyph >= 1 && glyph <= hmtx->Count()) hmtx->metrics[glyph - 1u] = *step.metric;
    if (step.name && post && glyph >= 1 && glyph <= post->entries.size()) post->entries[glyph - 1u] = *step.name;
    if (cmap && !step.mappings.empty()) cmap->RestoreMappings(step.mappings);
}

// Makes the glyph that composite (selected) and records ClearGlyph.
void Font::RestoreCompositeGlyph(const CompositeGlyphStep& step) {
    const uint16_t glyph = step.glyph;
    glyf->SetGlyphKind(glyph, kGlyphComposite);
    // The list hands out its composite data read-only; this font owns the list.
    auto* composite = const_cast<CompositeGlyphData*>(glyf->GetCompositeGlyph(glyph));
    if (!composite) throw std::out_of_range(GlyphText(glyph) + " is not in the font.");
    RecordUndo(&Font::ClearGlyph, GlyphStep{glyph});
    *glyf->GetComponents(glyph) = step.composite.components;  // through the list, which notes the change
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
    const uint16_t glyph = step.glyph;
    if (glyph < 1 || glyph > glyf->GetCount()) throw std::out_of_range(GlyphText(glyph) + " is not in the font.");
    RecordUndo(&Font::ClearGlyph, step);
    glyf->MakeSimpleGlyph(glyph);
    NotifyGlyphReplaced(glyph);
}

// Records how to give the glyph its outline back: points, contour ends,
// instructions, then the header (restored before the arrays when played
// back in reverse).
void Font::RecordSimpleGlyphRestore(uint16_t glyph, const SimpleGlyphData& simple) {
    GlyphHeader header;
    glyf->GetGlyphHeader(glyph, header);
    if (simple.numPoints() > 0) {
        RecordUndo(&Font::RestoreGlyphPoints, GlyphPointsStep{glyph, simple.points});
        RecordUndo(&Font::RestoreGlyphEndPoints, GlyphEndPointsStep{glyph, simple.endPts});
    }
    if (simple.instructionLength() > 0)
        RecordUndo(&Font::RestoreGlyphInstructions, GlyphInstructionsStep{glyph, simple.instructions});
    RecordUndo(&Font::RestoreGlyphHeader, GlyphHeaderStep{glyph, header});
}

// Empties the glyph (kind empty, not selected) and records how to bring
// back what it held: for a simple glyph its points, contour ends,
// instructions and header, then MakeSimpleGlyph; for a composite
// RestoreCompositeGlyph.
void Font::ClearGlyph(const GlyphStep& step) {
    const uint16_t glyph = step.glyph;
    if (const SimpleGlyphData* simple = glyf->GetSimpleGlyph(glyph)) {
        RecordSimpleGlyphRestore(glyph, *simple);
        RecordUndo(&Font::MakeSimpleGlyph, step);
    } else if (const CompositeGlyphData* composite = glyf->GetCompositeGlyph(glyph)) {
        RecordUndo(&Font::RestoreCompositeGlyph, CompositeGlyphStep{glyph, *composite});
    }
    glyf->ClearGlyph(glyph);
    NotifyGlyphReplaced(glyph);
}

// Removes the simple glyph with its metric, name and character mappings;
// records how to restore them, then InsertGlyph. Refused while a composite
// uses the glyph.
void Font::DeleteGlyph(const GlyphStep& step) {
    const uint16_t glyph = step.glyph;
    const SimpleGlyphData* simple = glyf->GetSimpleGlyph(glyph);
    if (!simple) throw GlyphOperationRefused(GlyphText(glyph) + " is no longer a simple glyph and cannot be deleted.");
    if (const uint16_t user = CompositeUsing(glyph))
        throw GlyphOperationRefused(GlyphText(glyph) + " is used in composite glyph " + std::to_string(user) +
                                    " and cannot be deleted.");

    RecordSimpleGlyphRestore(glyph, *simple);

    GlyphTableEntriesStep entries{glyph, {}, {}, {}};
    if (hmtx && glyph <= hmtx->Count()) entries.metric = hmtx->metrics[glyph - 1u];
    if (post && post->version == PostTable::Version2 && glyph <= post->entries.size())
        entries.name = post->entries[glyph - 1u];
    if (cmap) {
        entries.mappings = cmap->RemoveGlyphId(static_cast<uint16_t>(glyph - 1));
        // Removing glyph ID 0 moves the characters of glyph ID 1 to ID 0,
        // where they have no glyph: they are recorded to be mapped back.
        if (glyph == 1)
            for (const CmapSubtable& t : cmap->Subtables())
                for (const CmapMapping& m : t.pairs)
                    if (m.glyph == 1) entries.mappings.push_back({CmapTableIds(t.platformID, t.encodingID), m});
    }
    RecordUndo(&Font::RestoreGlyphTableEntries, std::move(entries));
    RecordUndo(&Font::InsertGlyph, GlyphInsertStep{glyph, kGlyphSimple});
    RemoveGlyphs(glyph, 1);
}

// Inserts a selected entry of that kind there; every table follows.
// Records DeleteGlyph for a simple glyph.
void Font::InsertGlyph(const GlyphInsertStep& step) {
    const uint16_t glyph = step.glyph;
    if (glyph < 1 || glyph > glyf->GetCount() + 1)
        throw std::out_of_range(GlyphText(glyph) + " cannot be inserted into this font.");
    if (size_t(glyf->GetCount()) >= kMaxGlyphs)
        throw GlyphOperationRefused("The font already has 65535 glyphs; no glyph can be inserted.");
    if (step.kind == kGlyphSimple) RecordUndo(&Font::DeleteGlyph, GlyphStep{glyph});
    InsertEmptyGlyphs(glyph, 1, step.kind);
}

// ---------------------------------------------------------------------------
// Selection actions

void Font::DeselectAllGlyphs() {
    glyf->SetSelection({});
    RecordUndo(&Font::RegisterDeselectAll);
}

void Font::RegisterDeselectAll() { RecordUndo(&Font::DeselectAllGlyphs); }

// Selects exactly those glyphs (numbers beyond the glyph count are ignored).
void Font::RestoreSelection(const SelectionStep& step) {
    glyf->SetSelection(step.glyphs);
    RecordUndo(&Font::RegisterRestoreSelection, step);
}

void Font::RegisterRestoreSelection(const SelectionStep& step) { RecordUndo(&Font::RestoreSelection, step); }

// ---------------------------------------------------------------------------
// Blocks of empty glyphs

// The positions each as before any block is inserted. Inserts blockSize
// empty, selected glyphs at each position; records itself for Repeat and
// DeleteGlyphBlocks for Undo.
void Font::InsertGlyphBlocks(const GlyphBlocksStep& step) {
    const std::vector<uint16_t>& positions = step.positions;
    const int32_t b = step.blockSize;
    if (b < 1 || b > int32_t(kMaxGlyphs)) throw std::invalid_argument("A block of glyphs of no possible size");
    const size_t count = size_t(glyf->GetCount());
    if (count + positions.size() * size_t(b) > kMaxGlyphs)
        throw GlyphOperationRefused("Inserting " + std::to_string(positions.size() * size_t(b)) +
                                    " glyphs would give the font more than 65535 glyphs.");
    for (size_t k = 0; k < positions.size(); ++k)
        if (positions[k] < 1 || positions[k] > count + 1 || (k > 0 && positions[k] < positions[k - 1]))
            throw GlyphOperationRefused("The glyphs cannot be inserted at glyph " + std::to_string(positions[k]) +
                                        " of this font.");

    DeselectAllGlyphs();
    undo.AddRepeat([this, step] { InsertGlyphBlocks(step); });
    std::vector<uint16_t> shifted;
    shifted.reserve(positions.size());
    for (size_t k = 0; k < positions.size(); ++k) {
        const auto at = static_cast<uint16_t>(positions[k] + k * size_t(b));
        InsertEmptyGlyphs(at, static_cast<uint16_t>(b), kGlyphEmpty);
        shifted.push_back(at);
    }
    RecordUndo(&Font::DeleteGlyphBlocks, GlyphBlocksStep{std::move(shifted), b});
}

// The positions of inserted blocks, as they are now. Removes the blocks,
// records InsertGlyphBlocks with the positions as before the insert, and
// selects the glyphs now there. Refused while a composite uses one of the
// glyphs.
void Font::DeleteGlyphBlocks(const GlyphBlocksStep& step) {
    const std::vector<uint16_t>& positions = step.positions;
    const int32_t b = step.blockSize;
    if (b < 1 || b > int32_t(kMaxGlyphs)) throw std::invalid_argument("A block of glyphs of no possible size");
    const size_t count = size_t(glyf->GetCount());
    std::vector<bool> removed(count + 1, false);
    for (uint16_t at : positions) {
        if (at < 1 || size_t(at) + size_t(b) - 1 > count)
            throw GlyphOperationRefused("The glyphs from glyph " + std::to_string(at) +
                                        " on are no longer in the font.");
        std::fill(removed.begin() + at, removed.begin() + at + b, true);
    }
    for (int32_t g = 1; g <= glyf->GetCount(); ++g)
        if (const auto* components = glyf->GetComponents(static_cast<uint16_t>(g)))
            for (const GlyphComponent& c : *components)
                if (size_t(c.glyphIndex) + 1 <= count && removed[c.glyphIndex + 1u])
                    throw GlyphOperationRefused(GlyphText(static_cast<uint16_t>(c.glyphIndex + 1u)) +
                                                " is used in composite glyph " + std::to_string(g) +
                                                " and cannot be deleted.");

    std::vector<uint16_t> restored(positions.size());
    for (size_t k = positions.size(); k-- > 0;) {
        RemoveGlyphs(positions[k], static_cast<uint16_t>(b));
        restored[k] = static_cast<uint16_t>(positions[k] - k * size_t(b));
    }
    RecordUndo(&Font::InsertGlyphBlocks, GlyphBlocksStep{restored, b});
    RestoreSelection(SelectionStep{std::move(restored)});
}

// ---------------------------------------------------------------------------
// Commands

// Refuses (with a message naming the composite) when a simple glyph of the
// selection is used in a composite glyph; verb says what was asked.
bool Font::SelectionFreeOfComponents(const std::vector<uint16_t>& selection, const char* verb) const {
    for (uint16_t g : selection)
        if (glyf->GetGlyphKind(g) == kGlyphSimple)
            if (const uint16_t user = CompositeUsing(g)) {
                ShowInformation(GlyphText(g) + " is used in composite glyph " + std::to_string(user) +
                                " and cannot be " + verb + ".");
                return false;
            }
    return true;
}

// One named step that applies an undoable glyph callback to every simple
// glyph of the selection, from the last one down so that a deletion does
// not move the glyphs still to be visited.
void Font::ApplyToSelectedSimpleGlyphs(const char* stepName, const std::vector<uint16_t>& selection,
                                       void (Font::*operation)(const GlyphStep&)) {
    auto step = undo.Update(stepName);
    undo.AddUndoToPreviousStep([this, selection] { RegisterRestoreSelection(SelectionStep{selection}); });
    for (auto it = selection.rbegin(); it != selection.rend(); ++it)
        if (glyf->GetGlyphKind(*it) == kGlyphSimple) (this->*operation)(GlyphStep{*it});
    RegisterDeselectAll();
}

bool Font::ClearSelectedGlyphs() {
    if (!GlyphListReady() || UndoBusy()) return false;
    const std::vector<uint16_t> selection = glyf->GetSelection();
    if (selection.empty() || !SelectionFreeOfComponents(selection, "cleared")) return false;
    ApplyToSelectedSimpleGlyphs("Clear Glyphs", selection, &Font::ClearGlyph);
    return true;
}

bool Font::DeleteSelectedGlyphs() {
    if (!GlyphListReady() || UndoBusy()) return false;
    const std::vector<uint16_t> selection = glyf->GetSelection();
    if (selection.empty() || !SelectionFreeOfComponents(selection, "deleted")) return false;
    const auto simpleCount = std::count_if(selection.begin(), selection.end(),
                                           [&](uint16_t g) { return glyf->GetGlyphKind(g) == kGlyphSimple; });
    if (simpleCount == glyf->GetCount()) {
        ShowInformation("The glyphs cannot all be deleted: a font needs at least one glyph.");
        return false;
    }
    ApplyToSelectedSimpleGlyphs("Delete Glyphs", selection, &Font::DeleteGlyph);
    return true;
}

bool Font::InsertGlyphs(int32_t Where, int32_t Count) {
    if (!GlyphListReady() || UndoBusy()) return false;
    if (Count < 1 || Count > int32_t(kMaxGlyphs)) {
        ShowInformation("The number of glyphs to insert must lie between 1 and 65535.");
        return false;
    }
    const size_t glyphCount = size_t(glyf->GetCount());
    std::vector<uint16_t> positions;
    if (Where == InsertAtTop) {
        positions.push_back(1);
    } else if (Where == InsertAfterLast) {
        positions.push_back(static_cast<uint16_t>(std::min(glyphCount + 1, kMaxGlyphs)));
    } else {
        for (uint16_t g : glyf->GetSelection())
            positions.push_back(static_cast<uint16_t>(Where == InsertAfterSelected ? g + 1 : g));
    }
    const size_t added = positions.size() * size_t(Count);
    if (glyphCount + added > kMaxGlyphs) {
        ShowInformation("Inserting " + std::to_string(added) + " glyphs would give the font more than 65535 glyphs.");
        return false;
    }

    auto step = undo.Update("Insert Glyphs");
    InsertGlyphBlocks(GlyphBlocksStep{std::move(positions), Count});
    return true;
}

// ---------------------------------------------------------------------------
// The glyph-selection block

std::vector<uint8_t> Font::CopyGlyphsToBuffer() const {
    std::vector<uint8_t> out;
    const std::vector<uint16_t> selection = glyf ? glyf->GetSelection() : std::vector<uint16_t>();
    PutLE(out, GlyphSelectionTag, 4);
    PutLE(out, head ? head->unitsPerEm : 0, 4);
    PutLE(out, selection.size(), 4);
    for (uint16_t g : selection) {
        const int16_t kind = glyf->GetGlyphKind(g);
        PutLE(out, uint32_t(g) | (uint32_t(static_cast<uint16_t>(kind)) << 16), 4);
        if (kind != kGlyphSimple) continue;
        const SimpleGlyphData& simple = *glyf->GetSimpleGlyph(g);
        GlyphHeader header;
        glyf->GetGlyphHeader(g, header);
        AppendGlyphHeaderRecord(out, header);
        for (const GlyphPoint& p : simple.points) AppendGlyphPointRecord(out, p);
        for (uint16_t e : simple.endPts) PutLE(out, e, 2);
        out.insert(out.end(), simple.instructions.begin(), simple.instructions.end());
    }
    return out;
}

size_t Font::PasteGlyphsFromBuffer(const uint8_t* Block, size_t Length) {
    if (!Block || Length < 4 || GetLE(Block, 4) != GlyphSelectionTag) return 0;
    if (!GlyphListReady() || UndoBusy()) return 0;
    auto refuse = [](const std::string& why) -> size_t {
        ShowInformation("The glyphs cannot be pasted: " + why + ".");
        return 0;
    };
    if (!head || head->unitsPerEm < kMinUnitsPerEm || head->unitsPerEm > kMaxUnitsPerEm)
        return refuse("this font's units per em lie outside 16 to 16384");

    std::vector<PastedGlyph> glyphs;
    size_t consumed = 0;
    std::string why;
    if (!ReadSelectionBlock(Block, Length, head->unitsPerEm, glyphs, consumed, why)) return refuse(why);
    if (glyphs.empty()) return 0;

    const std::vector<uint16_t> selection = glyf->GetSelection();
    std::vector<uint16_t> targets;
    if (glyphs.size() == selection.size()) {
        targets = selection;
    } else {
        for (const PastedGlyph& g : glyphs) {
            if (g.number < 1 || g.number > glyf->GetCount())
                return refuse("the block names glyph " + std::to_string(g.number) + ", which this font does not have");
            targets.push_back(g.number);
        }
    }

    auto step = undo.Update("Paste Glyphs");
    undo.AddUndoToPreviousStep([this, selection] { RegisterRestoreSelection(SelectionStep{selection}); });
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const uint16_t target = targets[i];
        PastedGlyph& pasted = glyphs[i];
        // Whatever the target held is recorded so that undo restores it.
        if (glyf->GetGlyphKind(target) != kGlyphEmpty) ClearGlyph(GlyphStep{target});
        glyf->SetGlyphKind(target, pasted.kind);
        NotifyGlyphReplaced(target);
        if (pasted.kind == kGlyphEmpty) continue;
        RecordUndo(&Font::ClearGlyph, GlyphStep{target});
        if (pasted.kind == kGlyphSimple) {
            GlyphHeader header;
            header.xMin = pasted.simple.xMin;
            header.yMin = pasted.simple.yMin;
            header.xMax = pasted.simple.xMax;
            header.yMax = pasted.simple.yMax;
            glyf->SetGlyphHeader(target, header);
            glyf->SetGlyphArrays(target, std::move(static_cast<GlyphArrays&>(pasted.simple)));
        }
    }
    RegisterDeselectAll();
    return consumed;
}
