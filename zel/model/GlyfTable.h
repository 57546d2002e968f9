// The glyph list: the 'glyf' and 'loca' tables of a font as one entry per
// glyph (simple, composite or empty, plus a selected flag).
//
// Glyphs are addressed by 1-based glyph numbers: glyph number n is entry n
// and glyph ID n - 1. Glyph IDs stored inside component records stay 0-based.
// Numbers outside 1..GetCount() are tolerated: queries give a neutral answer
// and changes do nothing, except the header and array accessors, which
// throw std::out_of_range unless the glyph is simple.
//
// Component references are checked when loading and saving; anything that
// walks the component tree must still stop at kMaxComponentDepth and skip
// glyphs already on its path, since edits can make references form a cycle.
#pragma once

#include "ByteIO.h"
#include "CompositeGlyphData.h"
#include "SimpleGlyphData.h"
#include "GlyphTypes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class GlyphRasterizer;
class PolygonCanvas;

// The 44-byte glyph header record and the 20-byte outline point record of
// the clipboard and undo blocks: integers and doubles little-endian, padding
// written as zero and ignored when read.
void AppendGlyphHeaderRecord(std::vector<uint8_t>& out, const GlyphHeader& header);
GlyphHeader ReadGlyphHeaderRecord(ByteView data, size_t offset = 0);  // throws FontDataError
void AppendGlyphPointRecord(std::vector<uint8_t>& out, const GlyphPoint& point);
GlyphPoint ReadGlyphPointRecord(ByteView data, size_t offset = 0);  // throws FontDataError

class GlyfTable {
public:
    // Deepest nesting of composites any walk of the component tree follows.
    static constexpr int kMaxComponentDepth = 32;

    GlyfTable();
    ~GlyfTable();
    GlyfTable(const GlyfTable&) = delete;
    GlyfTable& operator=(const GlyfTable&) = delete;

    // Reads both tables. Damaged glyphs become empty with a note each; the
    // load as a whole fails (false, list unchanged) only for a glyph count of
    // 0, an indexToLocFormat other than 0 or 1, or a 'loca' too short for
    // numGlyphs + 1 offsets.
    bool LoadFromTables(ByteView glyf, ByteView loca, uint16_t numGlyphs, int16_t indexToLocFormat,
                        TableNotes* notes = nullptr);
    // Writes both tables ('loca' always long, indexToLocFormat set to 1) and
    // returns the 'glyf' length. On failure returns 0, leaves both buffers
    // empty and indexToLocFormat as it was, and sets *error to one sentence.
    uint32_t SaveToTables(std::vector<uint8_t>& glyfBuffer, std::vector<uint8_t>& locaBuffer, int16_t& indexToLocFormat,
                          std::string* error = nullptr);
    // How many glyphs of the last load carried instructions, which are not
    // kept.
    int32_t DroppedInstructionGlyphs() const { return droppedInstructionGlyphs_; }

    // Derived values for 'maxp' and 'head'.
    void GetMaxSimpleCounts(Point& counts) const;
    void GetCompositeCounts(uint16_t glyph, Point& counts) const;
    void GetMaxCompositeCounts(Point& counts) const;
    void GetFontBounds(Rect& bounds) const;
    int32_t GetCount() const;

    // Components (glyph: the composite's glyph number; component: 1-based).
    int32_t GetComponentCount(uint16_t glyph) const;
    std::vector<GlyphComponent>* GetComponents(uint16_t glyph);  // nullptr unless composite
    const std::vector<GlyphComponent>* GetComponents(uint16_t glyph) const;
    bool DeleteComponent(uint16_t glyph, int32_t component);
    int16_t AddComponent(uint16_t glyph, uint16_t componentGlyph);
    bool IsUsedAsComponent(uint16_t glyph) const;
    void ShiftComponentIndices(int32_t from, int32_t delta);

    // Entries. The list holds at most 65535 glyphs; InsertGlyph does nothing
    // on a full list or for a position outside 1..GetCount() + 1.
    void InsertGlyph(uint16_t position, int16_t kind);
    void MakeSimpleGlyph(uint16_t glyph);
    int16_t SetGlyphKind(uint16_t glyph, int16_t kind);
    void ClearGlyph(uint16_t glyph);
    void DeleteGlyph(uint16_t glyph);
    int16_t GetGlyphKind(uint16_t glyph) const;

    // Simple glyph data (the glyph must be simple).
    void GetGlyphHeader(uint16_t glyph, GlyphHeader& header) const;  // counts from the arrays
    void SetGlyphHeader(uint16_t glyph, const GlyphHeader& header);  // sets the box
    GlyphArrays& GetGlyphArrays(uint16_t glyph);
    const GlyphArrays& GetGlyphArrays(uint16_t glyph) const;
    void SetGlyphArrays(uint16_t glyph, GlyphArrays&& arrays);
    // Read-only access to a whole glyph; nullptr when the glyph is not of that kind.
    const SimpleGlyphData* GetSimpleGlyph(uint16_t glyph) const;
    const CompositeGlyphData* GetCompositeGlyph(uint16_t glyph) const;

    // Selection.
    std::vector<uint16_t> GetSelection() const;  // ascending glyph numbers
    uint16_t GetSelectedCount() const;
    void SetSelection(const std::vector<uint16_t>& glyphs);
    bool GetSelected(uint16_t glyph) const;
    void SetSelected(uint16_t glyph, bool value);

    // Drawing (defined with the rasteriser).
    void AddGlyphToCoordinates(uint16_t glyph, GlyphRasterizer& coordinates, const GlyphComponent& placement) const;
    bool DrawGlyph(uint16_t glyph, PolygonCanvas& canvas, uint16_t unitsPerEm, double pointSize, int32_t offsetX,
                   int32_t offsetY, const Rect& clipRect) const;
    bool DrawGlyphToBitmap(uint16_t glyph, PolygonCanvas& bitmap, uint16_t unitsPerEm, double pointSize,
                           int32_t offsetX, int32_t offsetY) const;

private:
    struct GlyphEntry {
        // At most one of the two is set; neither for an empty glyph.
        std::unique_ptr<SimpleGlyphData> simple;
        std::unique_ptr<CompositeGlyphData> composite;
        bool selected = false;
    };

    struct CountMemo;

    // Glyph IDs (0-based) of composites whose components form a cycle
    // (including a component naming its own glyph).
    std::vector<bool> FindComponentCycles() const;
    // Points (first) and contours (second) of glyph ID id, components of
    // components included, saturated; guarded against cycles and depth.
    std::pair<int64_t, int64_t> CountComponents(size_t id, int depth, CountMemo& memo) const;

    GlyphEntry* Entry(uint16_t glyph);
    const GlyphEntry* Entry(uint16_t glyph) const;
    SimpleGlyphData& SimpleOrThrow(uint16_t glyph);
    const SimpleGlyphData& SimpleOrThrow(uint16_t glyph) const;

    std::vector<GlyphEntry> entries_;
    int32_t droppedInstructionGlyphs_ = 0;
};
