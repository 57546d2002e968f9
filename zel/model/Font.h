// One open TrueType font: its tables, held in its file container
// (FontFile.h), loading and saving the whole file, the values derived from
// the outlines and the edits.
#pragma once

#include "CmapTable.h"
#include "FontFile.h"
#include "GlyfTable.h"
#include "GlyphSelection.h"
#include "GlyphTypes.h"
#include "HeadTable.h"
#include "HheaTable.h"
#include "HmtxTable.h"
#include "MaxpTable.h"
#include "NameTable.h"
#include "Os2Table.h"
#include "PostTable.h"
#include "TableNotes.h"
#include "UndoHistory.h"
#include "common/bytes/ByteIO.h"
#include "common/result/Result.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

namespace common {
class AtomicFileWriter;
}

namespace zel {

class FontSource;
class PolygonCanvas;

class Font {
public:
    Font();
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Reads and loads a file. Its value: the messages for the user, in the
    // order to show them (what was repaired or left out, what a save will
    // not keep; none when the file was read whole). On failure no table is
    // loaded and the failure's text says why.
    Result<std::vector<std::string>> LoadFromFile(const std::string& fileName);
    // Loads from a whole-file image the caller keeps. The image is checked
    // as a file is; it fails when it is not a TrueType font.
    Result<std::vector<std::string>> LoadFromMemory(common::ByteView image,
                                                    const std::string& displayName = "(built-in font)");
    // Loads from a source: the header and the table directory first, then
    // only the tables this program keeps, so that what a load reads and
    // holds follows those tables, not the size of the file. A source whose
    // first bytes are no font is refused at once; a font of another kind
    // (PostScript outlines, a collection, a web font) is named.
    Result<std::vector<std::string>> LoadFromSource(FontSource& source, const std::string& displayName);
    // Writes the whole file: written to a temporary file beside the target
    // as it is built (never whole in memory) and renamed over it. On
    // failure the old file stays and the failure's text says why.
    Result<void> SaveToFile(const std::string& fileName);
    // What the tables said while the font was last read or written (a
    // 'post' table of a version this program does not write), in order;
    // taking them empties the list.
    std::vector<std::string> TakeTableMessages();
    // Brings the derived values up to date and builds the file image.
    // Fails, saying why, when a table is missing or cannot be written.
    Result<void> BuildFontFile(std::vector<uint8_t>& image);

    uint16_t GlyphCount() const;
    // How the font's messages name the glyph: "36 (A)", its glyph ID and
    // PostScript name (GlyphLabel in PostTable.h).
    std::string GlyphLabel(GlyphNumber glyph) const;

    // Drawing (defined with the rasteriser).
    bool DrawGlyph(GlyphNumber glyph, PolygonCanvas& canvas, const Rect& clipRect, int32_t offsetX, int32_t offsetY,
                   double pointSize) const;
    bool DrawGlyphToBitmap(GlyphNumber glyph, PolygonCanvas& bitmap, int32_t offsetX, int32_t offsetY,
                           double pointSize) const;

    // What the last load left out or repaired (also in its messages).
    const std::vector<std::string>& LoadNotes() const { return loadNotes_; }
    // Tags of the tables of the last loaded file that this program does not
    // keep, one per directory entry.
    const std::vector<std::string>& DroppedTables() const { return file_.DroppedTables(); }
    // The same, each tag once (in the order it first appears) with the
    // number of its entries.
    std::vector<std::pair<std::string, size_t>> DroppedTableCounts() const { return file_.DroppedTableCounts(); }
    // The 'cmap' subtables of the last loaded file that are not kept for their format.
    const std::vector<CmapDroppedSubtable>& DroppedCmapSubtables() const { return droppedCmapSubtables_; }
    // How many glyphs of the last loaded file carried instructions, which are not kept.
    int32_t DroppedInstructionGlyphs() const { return droppedInstructionGlyphs_; }
    // One line per part of the last loaded file that a save will not keep
    // (tables, glyph instructions, 'cmap' subtables); also in the load's messages.
    std::vector<std::string> NotKeptParts() const;
    // Tags of the loaded tables, in file-writing order ('glyf' and 'loca' are loaded together).
    std::vector<std::string> LoadedTables() const { return file_.LoadedTables(); }

    // How many tables the file last read or written holds.
    uint16_t TableCount() const { return file_.TableCount(); }

    // The tables, to read; none when the font has no such table (nothing
    // loaded yet, or a file without it or whose copy was left out). They
    // change only through the operations below and the glyph-list commands.
    const Os2Table* Os2() const { return file_.Os2(); }
    const CmapTable* Cmap() const { return file_.Cmap(); }
    const GlyfTable* Glyf() const { return file_.Glyf(); }  // with 'loca'
    const HeadTable* Head() const { return file_.Head(); }
    const HheaTable* Hhea() const { return file_.Hhea(); }
    const HmtxTable* Hmtx() const { return file_.Hmtx(); }
    const MaxpTable* Maxp() const { return file_.Maxp(); }
    const NameTable* Name() const { return file_.Name(); }
    const PostTable* Post() const { return file_.Post(); }

    // The file container itself, for tests and fuzzers that build a font
    // table by table or give a table a state no operation of Font makes (a
    // damaged or missing table); zel/testsupport/FontTestTables.h. The
    // program changes a font's tables only through the operations below.
    FontFile& FileForBuilding() { return file_; }

    // =====================================================================
    // Changes to the tables outside the glyph-list commands: the glyph
    // editors' and the table dialogs' (defined in Font.cpp). They open no
    // step of the undo history; the windows note the change (MarkChanged)
    // as they decide, except where said.
    // =====================================================================

    // A simple glyph's box (the glyph must be simple).
    void SetGlyphHeader(GlyphNumber glyph, const GlyphHeader& header);
    // A simple glyph's points, contour ends and instructions (the glyph
    // must be simple).
    void SetGlyphOutline(GlyphNumber glyph, GlyphArrays&& arrays);
    // Makes glyph an empty glyph (an outline editor closed on a glyph left
    // without contours), and notes that the font changed.
    void EmptyGlyph(GlyphNumber glyph);
    // Makes glyph a new glyph of kind (empty, or a simple or composite glyph
    // without contours or components); selecting it is the grid's part.
    void SetGlyphKind(GlyphNumber glyph, GlyphKind kind);
    // A composite glyph's components (component: 1-based): adds one
    // referring to glyph component and gives the new count (fails when
    // glyph is no composite or holds all the components it can); deletes
    // one; sets one (both fail when there is no such component). A failure
    // changes nothing.
    Result<int16_t> AddComponent(GlyphNumber glyph, GlyphId component);
    Result<void> DeleteComponent(GlyphNumber glyph, int32_t component);
    Result<void> SetComponent(GlyphNumber glyph, int32_t component, const GlyphComponent& value);
    // The whole 'name', 'cmap' or 'post' table becomes the one given; fails,
    // and nothing changes, when the font has no such table.
    Result<void> SetNames(NameTable names);
    Result<void> SetMappings(CmapTable mappings);
    Result<void> SetPostNames(PostTable names);

    // The undo history of the glyph-list operations, to read (what Undo,
    // Redo and Repeat would play, whether a step is open). Steps are played
    // only through Undo, Redo and Repeat below, with the selection.
    const UndoHistory& History() const { return undo_; }
    // Receives the undo history's misuse texts (the window shows them).
    void SetUndoDebugMessages(std::function<void(const std::string& text)> handler) {
        undo_.onDebugMessage = std::move(handler);
    }

    // Whether the font was changed since it was loaded or last saved to its
    // file: a step of the undo history that undo and redo have not led back
    // from, or a change that no step of it records (the table dialogs, the
    // outline editors with their own histories), which MarkChanged notes.
    bool Changed() const { return changedOutsideUndo_ || !undo_.AtCleanState(); }
    void MarkChanged() { changedOutsideUndo_ = true; }
    // The font is now what its file holds (after a save to it).
    void MarkUnchanged() {
        changedOutsideUndo_ = false;
        undo_.SetCleanState();
    }

    // =====================================================================
    // Glyph-list operations and the glyph-selection clipboard
    // (defined in FontGlyphOperations.cpp)
    //
    // Each command opens and closes exactly one named step of the undo
    // history. Inserting and deleting keep every glyph-indexed table in
    // step: the glyph list, 'maxp' numGlyphs, the 'hmtx' metrics, the 'post'
    // names (version 2.0), the glyph IDs of 'cmap' and the component
    // references of composite glyphs. A command that cannot be
    // done (a glyph used by a composite, too many glyphs, a bad paste block)
    // changes nothing, opens no step and returns why, for the window to show.
    // The glyphs selected in the grid are the caller's GlyphSelection: a
    // command reads it and leaves in it what is selected afterwards, as
    // undo, redo and repeat do with the selection they are given.
    // =====================================================================

    // Where InsertGlyphs puts the new glyphs, numbered as the Insert
    // dialog numbers its places (a number outside 1..4 counts as
    // BeforeSelected).
    enum class InsertAt : int32_t { Top = 1, AfterLast = 2, BeforeSelected = 3, AfterSelected = 4 };

    // "Clear Glyphs": empties every selected simple glyph (and deselects
    // it). True when the glyphs changed, false when nothing is selected;
    // the refusal's text when refused.
    Result<bool> ClearSelectedGlyphs(GlyphSelection& selection);
    // "Delete Glyphs": removes every selected simple glyph. True when the
    // glyphs changed, false when nothing is selected; the refusal's text
    // when refused.
    Result<bool> DeleteSelectedGlyphs(GlyphSelection& selection);
    // "Insert Glyphs": Count empty glyphs at each place Where names; the new
    // glyphs are then the selection. True when the glyphs changed; the
    // refusal's text when refused (count below 1, or the font would pass
    // 65535 glyphs).
    Result<bool> InsertGlyphs(InsertAt where, int32_t count, GlyphSelection& selection);

    // The selected glyphs as a "ZEL Glyph Selection" block (little-endian):
    // tag 100, head's unitsPerEm, the glyph count N, then per glyph a
    // descriptor (glyph number low, kind high) and, for a simple glyph, its
    // 44-byte header, 20-byte points, contour ends and instructions. The
    // application puts the bytes on its clipboard.
    std::vector<uint8_t> CopyGlyphsToBuffer(const GlyphSelection& selection) const;
    // "Paste Glyphs": pastes a block from outside (the clipboard). The i-th
    // glyph goes to the i-th selected glyph when N equals the selection's
    // size, else to the glyph number stored with it; points are scaled by
    // this font's unitsPerEm over the block's. The whole block is checked
    // before anything changes. Returns the bytes used, 0 when nothing was
    // pasted (a foreign tag is ignored silently); the refusal's text for a
    // damaged block.
    //
    // A block carries a composite glyph by its glyph number alone. Pasted
    // from this font (source ThisFont, with the glyph numbers as they were
    // at the copy), a composite takes the components the glyph of that
    // number has; a paste that would make a glyph built from itself, or
    // whose number no longer names a composite, is refused. From another
    // font a composite arrives without components (see ForeignPasteNote).
    enum class PasteSource { OtherFont, ThisFont };
    Result<size_t> PasteGlyphsFromBuffer(const uint8_t* block, size_t length, GlyphSelection& selection,
                                         PasteSource source = PasteSource::OtherFont);
    // What the user is told after pasting the block from another font: that
    // its composite glyphs arrived without their components. Empty when the
    // block holds no composite (or is no selection block).
    static std::string ForeignPasteNote(const uint8_t* block, size_t length);
    // The revision of the glyph numbering: it moves with every insertion and
    // removal of glyphs, and a block copied from this font names the same
    // glyphs while it is unchanged.
    uint64_t GlyphListRevision() const { return glyphListRevision_; }

    // Undo, redo and repeat of these steps in the undo history. True when a
    // step was played. When the font has been changed outside the steps so
    // that one cannot be played back safely (for example a glyph to remove
    // is now used by a composite), the playback is rolled back and the
    // refusal's text says why, for the window to show.
    Result<bool> Undo(GlyphSelection& selection);
    Result<bool> Redo(GlyphSelection& selection);
    Result<bool> Repeat(GlyphSelection& selection);

    // Glyph numbers moved. Called after every insertion and removal of
    // glyphs, by a command or by an undo, redo or repeat, before the step is
    // closed. An open glyph editor on glyph n follows it: after an insertion
    // with n >= First it moves to n + Count; after a removal it closes when
    // First <= n < First + Count and moves to n - Count when n >= First +
    // Count. The handler must not change the font.
    struct GlyphNumbersMoved {
        bool inserted = false;  // true: Count glyphs now start at First; false: removed from First
        GlyphNumber first;
        uint16_t count = 0;

        // The number glyph has after the move; none when it was removed.
        std::optional<GlyphNumber> Follow(GlyphNumber glyph) const {
            const uint32_t n = glyph.Value();
            if (n < first.Value()) return glyph;
            if (inserted) return GlyphNumber(n + count);
            if (n < uint32_t{first.Value()} + count) return std::nullopt;
            return GlyphNumber(n - count);
        }
    };
    void SetGlyphNumbersMovedHandler(std::function<void(const GlyphNumbersMoved&)> handler) {
        onGlyphNumbersMoved_ = std::move(handler);
    }

    // A glyph's outline was replaced as a whole (cleared, made simple or
    // composite, pasted over, or given back its old outline), by a command
    // or by an undo, redo or repeat. An open glyph editor on that glyph
    // closes without writing to it. The handler must not change the font.
    void SetGlyphReplacedHandler(std::function<void(GlyphNumber glyph)> handler) {
        onGlyphReplaced_ = std::move(handler);
    }

    // The typed values of these steps' undo, redo and repeat entries.
    struct GlyphStep {
        GlyphNumber glyph;
    };
    struct GlyphInsertStep {
        GlyphNumber glyph;
        GlyphKind kind = GlyphKind::Empty;
    };
    struct GlyphHeaderStep {
        GlyphNumber glyph;
        GlyphHeader header;
    };
    struct GlyphPointsStep {
        GlyphNumber glyph;
        std::vector<GlyphPoint> points;
    };
    struct GlyphEndPointsStep {
        GlyphNumber glyph;
        std::vector<uint16_t> endPts;
    };
    struct GlyphInstructionsStep {
        GlyphNumber glyph;
        std::vector<uint8_t> instructions;
    };
    // The 'hmtx' metric, 'post' name and 'cmap' pairs of a deleted glyph.
    struct GlyphTableEntriesStep {
        GlyphNumber glyph;
        std::optional<HorMetric> metric;
        std::optional<PostGlyphEntry> name;
        std::vector<CmapRemovedMapping> mappings;
    };
    struct CompositeGlyphStep {
        GlyphNumber glyph;
        CompositeGlyphData composite;
    };
    struct SelectionStep {
        std::vector<GlyphNumber> glyphs;
    };
    // Blocks of blockSize glyphs at the positions, ascending.
    struct GlyphBlocksStep {
        std::vector<GlyphNumber> positions;
        int32_t blockSize = 1;
    };

private:
    // Undo actions of these steps (described in FontGlyphOperations.cpp);
    // they are not commands. The step values above are public so that tests
    // and the application can see what a step holds.
    void RestoreGlyphHeader(const GlyphHeaderStep& step);
    void RestoreGlyphPoints(const GlyphPointsStep& step);
    void RestoreGlyphEndPoints(const GlyphEndPointsStep& step);
    void RestoreGlyphInstructions(const GlyphInstructionsStep& step);
    void RestoreGlyphTableEntries(const GlyphTableEntriesStep& step);
    void RestoreCompositeGlyph(const CompositeGlyphStep& step);
    void MakeSimpleGlyph(const GlyphStep& step);
    void ClearGlyph(const GlyphStep& step);
    Result<void> DeleteGlyph(const GlyphStep& step);
    Result<void> InsertGlyph(const GlyphInsertStep& step);
    void DeselectAllGlyphs();
    void RegisterDeselectAll();
    void RestoreSelection(const SelectionStep& step);
    void RegisterRestoreSelection(const SelectionStep& step);
    Result<void> InsertGlyphBlocks(const GlyphBlocksStep& step);
    Result<void> DeleteGlyphBlocks(const GlyphBlocksStep& step);

    bool GlyphListReady() const;
    bool UndoBusy() const;
    Result<bool> PlayBack(Result<bool> (UndoHistory::*playback)(const UndoHistory::PlaybackCheck&),
                          GlyphSelection& selection);
    // Each composite's components that have no outline (empty glyphs), as
    // (composite, component) pairs.
    std::vector<std::pair<GlyphNumber, GlyphNumber>> ComponentsWithoutOutline() const;
    // The selection a command or playback works on, for the time it runs.
    class SelectionInUse;
    // The selection in use (when there is one) follows a glyph's selection.
    void SelectGlyph(GlyphNumber glyph, bool selected);
    GlyphNumber CompositeUsing(GlyphNumber glyph) const;
    // "Glyph 36 (A)", as a message of the glyph-list commands starts.
    std::string GlyphText(GlyphNumber glyph) const;
    // "Glyph 36 (A) is used in composite glyph 130 (Agrave) and cannot be " + verb + ".".
    std::string UsedInCompositeText(GlyphNumber glyph, GlyphNumber user, const char* verb) const;
    void RecordSimpleGlyphRestore(GlyphNumber glyph, const SimpleGlyphData& simple);
    Result<void> SelectionFreeOfComponents(const std::vector<GlyphNumber>& selection, const char* verb) const;
    Result<void> ApplyToSelectedSimpleGlyphs(const char* stepName, const std::vector<GlyphNumber>& selection,
                                             const std::function<Result<void>(const GlyphStep&)>& operation);
    // Inserts count glyphs at position, each named apart from every other
    // glyph; usedNames, when given, holds the font's glyph names and is kept
    // up to date (for a run of insertions).
    void InsertEmptyGlyphs(GlyphNumber position, uint16_t count, GlyphKind kind,
                           std::unordered_set<std::string>* usedNames = nullptr);
    void RemoveGlyphs(GlyphNumber position, uint16_t count);
    void NotifyGlyphNumbersMoved(bool inserted, GlyphNumber first, uint16_t count);
    void NotifyGlyphReplaced(GlyphNumber glyph);
    // =====================================================================

private:
    // Fits the 'post' glyph names to the glyph count after a load.
    void FitGlyphNames(TableNotes& notes);
    // The metrics 'hhea' sums up from 'hmtx' and the outlines.
    void UpdateHheaMetrics();
    // Brings the values derived from the outlines up to date.
    Result<void> UpdateDerivedValues();
    // Checks the tables, brings the derived values up to date and builds the
    // file image in image or, with file, writes it to file as it is built,
    // with image as the buffer of what is not yet written.
    Result<void> WriteFontFile(std::vector<uint8_t>& image, common::AtomicFileWriter* file);

    // The tables and the facts of the file they were read from.
    FontFile file_;
    // The undo history of the glyph-list operations.
    UndoHistory undo_;
    std::function<void(const GlyphNumbersMoved&)> onGlyphNumbersMoved_;
    std::function<void(GlyphNumber glyph)> onGlyphReplaced_;
    std::vector<std::string> loadNotes_;
    std::vector<CmapDroppedSubtable> droppedCmapSubtables_;
    int32_t droppedInstructionGlyphs_ = 0;
    bool changedOutsideUndo_ = false;
    uint64_t glyphListRevision_ = 0;
    // The selection of the command or playback that runs; none otherwise.
    GlyphSelection* selection_ = nullptr;
};

// A copy of a font's table, to be changed and given back through SetNames,
// SetMappings or SetPostNames; none when the font has no such table.
template <typename Table>
std::optional<Table> CopyOf(const Table* table) {
    if (!table) return std::nullopt;
    return *table;
}

}  // namespace zel
