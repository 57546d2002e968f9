// The glyph list: the 'glyf' and 'loca' tables of a font as one entry per
// glyph (simple, composite or empty). Which glyphs are selected is kept
// apart, in a GlyphSelection.
//
// Glyphs are addressed by glyph number (GlyphNumber): glyph number n is
// entry n and glyph ID n - 1. Component records hold glyph IDs (GlyphId).
// Numbers outside 1..GetCount() are tolerated: queries give a neutral answer
// and changes do nothing, except the header and array accessors, which
// throw std::out_of_range unless the glyph is simple.
//
// A loaded simple glyph is checked when the tables are read but kept in
// its loaded form (a span of the 'glyf' bytes, which the list keeps) until
// something needs its points: a read through the accessors expands it once
// and keeps the expansion; drawing reads the loaded form without keeping
// anything. Any change lets the loaded form go. A glyph still in its loaded
// form is saved as a copy of it (CopySimpleGlyph: its bytes without the
// instructions, not decoded), which reads as the same outline; only glyphs
// that were changed are encoded.
//
// Component references are checked when loading and saving; anything that
// walks the component tree must still stop at kMaxComponentDepth and skip
// glyphs already on its path, since edits can make references form a cycle.
#pragma once

#include "CompositeGlyphData.h"
#include "GlyphTypes.h"
#include "PostTable.h"
#include "SimpleGlyphData.h"
#include "TableNotes.h"
#include "common/bytes/ByteIO.h"
#include "common/LargeBlockAllocator.h"
#include "common/result/Result.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zel {

class GlyphRasterizer;
struct PixelPlacement;
class PolygonCanvas;

// Takes bytes from the front of a buffer being filled (to write them out)
// and returns how many it took.
using BufferDrain = std::function<size_t(std::vector<uint8_t>& buffer)>;

class GlyfTable {
public:
    // Deepest nesting of composites any walk of the component tree follows.
    static constexpr int kMaxComponentDepth = 32;
    // Outline points one glyph may bring to a drawing (its components'
    // points counted each time they are placed); a glyph with more is not
    // drawn.
    static constexpr int64_t kMaxDrawnPoints = 2'000'000;

    GlyfTable();
    ~GlyfTable();
    GlyfTable(const GlyfTable&) = delete;
    GlyfTable& operator=(const GlyfTable&) = delete;

    // Reads both tables. Damaged glyphs become empty with a note each; the
    // load as a whole fails (with the reason, also noted; list unchanged)
    // only for a glyph count of 0, an indexToLocFormat other than 0 or 1, or
    // a 'loca' too short for numGlyphs + 1 offsets. The notes name glyphs
    // with names, when given (GlyphLabel).
    Result<void> LoadFromTables(common::ByteView glyf, common::ByteView loca, uint16_t numGlyphs,
                                int16_t indexToLocFormat, TableNotes* notes = nullptr,
                                const PostTable* names = nullptr);
    // The same without copying the 'glyf' bytes: the list keeps owner,
    // which keeps them alive and unchanged.
    Result<void> LoadFromTables(std::shared_ptr<const void> owner, common::ByteView glyf, common::ByteView loca,
                                uint16_t numGlyphs, int16_t indexToLocFormat, TableNotes* notes = nullptr,
                                const PostTable* names = nullptr);
    // Writes both tables ('loca' always long, indexToLocFormat set to 1) and
    // returns the 'glyf' length. On failure leaves both buffers empty and
    // indexToLocFormat as it was, and says why in one sentence.
    Result<uint32_t> SaveToTables(std::vector<uint8_t>& glyfBuffer, std::vector<uint8_t>& locaBuffer,
                                  int16_t& indexToLocFormat);
    // The same, with the 'glyf' table appended to glyfBuffer's content; on
    // failure glyfBuffer is cut back to what it held. With drain, the
    // buffer is offered to it after each glyph, and it may take bytes from
    // the front (to write them out); the offsets stay those of the whole
    // table, and after a failure the caller drops what drain took. The
    // failure names its glyph with names, when given (GlyphLabel).
    Result<uint32_t> AppendToTables(std::vector<uint8_t>& glyfBuffer, std::vector<uint8_t>& locaBuffer,
                                    int16_t& indexToLocFormat, const BufferDrain& drain = {},
                                    const PostTable* names = nullptr);
    // At least the bytes SaveToTables writes for 'glyf'.
    size_t SaveSizeBound() const;
    // How many glyphs of the last load carried instructions, which are not
    // kept.
    int32_t DroppedInstructionGlyphs() const { return droppedInstructionGlyphs_; }

    // Derived values for 'maxp' and 'head'.
    void GetMaxSimpleCounts(OutlineCounts& counts) const;
    void GetCompositeCounts(GlyphNumber glyph, OutlineCounts& counts) const;
    void GetMaxCompositeCounts(OutlineCounts& counts) const;
    // The most components of one composite and the deepest nesting of
    // composites (1 for a composite of simple glyphs, 0 without
    // composites); cycles and nesting past kMaxComponentDepth are not
    // followed.
    ComponentCounts GetMaxComponentCounts() const;
    void GetFontBounds(Rect& bounds) const;
    // The box a glyph is written with (left xMin, top yMin, right xMax,
    // bottom yMax); nothing for a glyph written without an outline (an
    // empty glyph, a simple glyph without contours, a composite without
    // components).
    std::optional<Rect> GetGlyphBox(GlyphNumber glyph) const;
    // Gives every glyph whose outline changed since it was loaded (or since
    // the last call) and every composite that uses one, at any depth, the
    // box of its outline as it is written: a simple glyph's from its points,
    // a composite's the union of its components as they are placed (offsets,
    // scales and rotation). Returns their glyph numbers, ascending, also
    // those of the glyphs now written without an outline (GetGlyphBox gives
    // them none).
    std::vector<GlyphNumber> UpdateChangedBoxes();
    // Glyph numbers of the glyphs that bring more than kMaxDrawnPoints
    // points to a drawing, ascending.
    std::vector<GlyphNumber> GlyphsOverPointBudget() const;
    int32_t GetCount() const;
    // Every glyph of the list, from glyph 1 on.
    GlyphNumbers Glyphs() const { return GlyphNumbers(GetCount()); }

    // Components (glyph: the composite; component: 1-based).
    int32_t GetComponentCount(GlyphNumber glyph) const;
    std::vector<GlyphComponent>* GetComponents(GlyphNumber glyph);  // nullptr unless composite
    const std::vector<GlyphComponent>* GetComponents(GlyphNumber glyph) const;
    bool DeleteComponent(GlyphNumber glyph, int32_t component);
    int16_t AddComponent(GlyphNumber glyph, GlyphId component);
    bool IsUsedAsComponent(GlyphNumber glyph) const;
    // Changes whenever the component references may have changed: on
    // loading, on every entry operation (insert, delete, clear, kind), on
    // adding, deleting and shifting components, and whenever the live
    // component array is handed out for changing. Never the same value for
    // two states of any two lists, so a value says which references a
    // caller's derived data was built from.
    uint64_t ComponentsRevision() const { return componentsRevision_; }
    // A shortest chain of component references that leads from glyph
    // from to glyph to: the glyphs from first to last, or nothing when to
    // cannot be reached (from == to gives just that glyph).
    std::vector<GlyphId> ComponentPath(GlyphId from, GlyphId to) const;
    // Glyph-list edits: every component reference to from or a later glyph
    // moves by delta (a reference that would leave 0..65535 stays).
    void ShiftComponentIds(GlyphId from, int32_t delta);

    // Entries. The list holds at most 65535 glyphs; InsertGlyph does nothing
    // on a full list or for a position outside 1..GetCount() + 1.
    void InsertGlyph(GlyphNumber position, GlyphKind kind);
    void MakeSimpleGlyph(GlyphNumber glyph);
    GlyphKind SetGlyphKind(GlyphNumber glyph, GlyphKind kind);
    void ClearGlyph(GlyphNumber glyph);
    void DeleteGlyph(GlyphNumber glyph);
    GlyphKind GetGlyphKind(GlyphNumber glyph) const;

    // Simple glyph data (the glyph must be simple).
    void GetGlyphHeader(GlyphNumber glyph, GlyphHeader& header) const;  // counts from the arrays
    void SetGlyphHeader(GlyphNumber glyph, const GlyphHeader& header);  // sets the box
    GlyphArrays& GetGlyphArrays(GlyphNumber glyph);
    const GlyphArrays& GetGlyphArrays(GlyphNumber glyph) const;
    void SetGlyphArrays(GlyphNumber glyph, GlyphArrays&& arrays);
    // Read-only access to a whole glyph; nullptr when the glyph is not of that kind.
    const SimpleGlyphData* GetSimpleGlyph(GlyphNumber glyph) const;
    const CompositeGlyphData* GetCompositeGlyph(GlyphNumber glyph) const;
    // The points of a simple glyph without keeping an expansion: the
    // expanded glyph when there is one, else the loaded form read into
    // scratch (whose room is reused). nullptr when the glyph is not simple.
    const SimpleGlyphData* ReadSimpleGlyph(GlyphNumber glyph, SimpleGlyphData& scratch) const;
    // Length of the instructions a glyph carries (0 for an empty glyph).
    size_t InstructionLength(GlyphNumber glyph) const;
    // How many simple glyphs are held expanded (the others are in their
    // loaded form).
    size_t ExpandedSimpleGlyphs() const;

    // Drawing (defined with the rasteriser).
    // Adds the glyph's outlines; false, adding nothing, when the glyph
    // brings more than kMaxDrawnPoints points.
    bool AddGlyphToCoordinates(GlyphNumber glyph, GlyphRasterizer& coordinates, const GlyphComponent& placement) const;
    bool DrawGlyph(GlyphNumber glyph, PolygonCanvas& canvas, uint16_t unitsPerEm, double pointSize, int32_t offsetX,
                   int32_t offsetY, const Rect& clipRect) const;
    bool DrawGlyphToBitmap(GlyphNumber glyph, PolygonCanvas& bitmap, uint16_t unitsPerEm, double pointSize,
                           int32_t offsetX, int32_t offsetY) const;

private:
    struct GlyphEntry {
        // At most one of the two is set, or source is; none for an empty glyph.
        // simple may be set beside source as an expansion made for reading;
        // any change clears source.
        mutable std::unique_ptr<SimpleGlyphData> simple;
        std::unique_ptr<CompositeGlyphData> composite;
        // A simple glyph in its loaded form: its description in source_ and
        // what the list needs of it without expanding it.
        uint32_t sourceOffset = 0;
        uint32_t sourceLength = 0;  // 0: not in its loaded form
        SimpleGlyphSummary summary;
        // The outline may have changed since loading (or since the boxes
        // were last brought up to date).
        bool changed = false;

        bool IsSimple() const { return simple || sourceLength > 0; }
        bool IsLoadedForm() const { return sourceLength > 0; }
        // Drops every outline (the entry becomes an empty glyph).
        void Clear() {
            simple.reset();
            composite.reset();
            sourceLength = 0;
        }
    };

    // The entries: a large list takes large pages of its own.
    using EntryList = std::vector<GlyphEntry, common::LargeBlockAllocator<GlyphEntry>>;

    struct CountMemo;
    struct BoxMemo;

    // Glyph IDs (0-based) of composites whose components form a cycle
    // (including a component naming its own glyph).
    std::vector<bool> FindComponentCycles() const;
    // Points (first) and contours (second) of glyph ID id, components of
    // components included, saturated; guarded against cycles and depth.
    std::pair<int64_t, int64_t> CountComponents(size_t id, int depth, CountMemo& memo) const;
    // Nesting levels of composite glyph ID id (see GetMaxComponentCounts);
    // memo holds 0 for not yet known, -1 while on the path.
    int32_t ComponentDepth(size_t id, int depth, std::vector<int32_t>& memo) const;

    // The box of glyph ID id's outline as written, unrounded for a
    // composite whose components are scaled or turned.
    std::optional<std::array<double, 4>> OutlineBox(size_t id, int depth, BoxMemo& memo) const;
    // Widens box by the points of glyph ID id placed by placement.
    void AddPlacedPoints(size_t id, const PixelPlacement& placement, int depth, BoxMemo& memo,
                         std::array<double, 4>& box, bool& any) const;

    GlyphEntry* Entry(GlyphNumber glyph);
    const GlyphEntry* Entry(GlyphNumber glyph) const;
    // The loaded description of an entry in its loaded form.
    common::ByteView SourceOf(const GlyphEntry& e) const;
    // The expansion of a simple entry, made (and kept) when missing;
    // nullptr when the entry is not simple.
    SimpleGlyphData* Expanded(const GlyphEntry& e) const;
    // For a change: the expansion, with the loaded form let go.
    SimpleGlyphData& SimpleOrThrow(GlyphNumber glyph);
    const SimpleGlyphData& SimpleOrThrow(GlyphNumber glyph) const;
    // Points and contours of a simple entry.
    std::pair<int32_t, int32_t> SimpleCounts(const GlyphEntry& e) const;

    // The points a drawing of the glyph places, counted as far as just
    // past kMaxDrawnPoints.
    int64_t DrawnPoints(GlyphNumber glyph) const;

    // Gives componentsRevision_ a value no list has had.
    void ComponentsChanged();

    EntryList entries_;
    uint64_t componentsRevision_ = 0;
    // The bytes the loaded descriptions lie in, and where the 'glyf' table
    // starts in them.
    std::shared_ptr<const void> source_;
    const uint8_t* sourceGlyf_ = nullptr;
    size_t sourceGlyfSize_ = 0;
    int32_t droppedInstructionGlyphs_ = 0;
};

}  // namespace zel
