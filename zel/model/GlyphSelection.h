// The glyphs selected in a font's glyph grid: a set of glyph numbers that
// the grid (or a tool) keeps beside the font. The font's glyph-list
// operations take it: they act on the glyphs it holds and leave in it what
// is selected afterwards (inserted glyphs selected, removed ones gone, the
// others following their glyphs), and undo, redo and repeat give it back
// as each step left it.
#pragma once

#include "GlyphTypes.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace zel {

class GlyphSelection {
public:
    GlyphSelection() = default;
    // The glyphs given (in any order; repeats and glyph number 0 dropped).
    explicit GlyphSelection(std::vector<GlyphNumber> glyphs) { Assign(std::move(glyphs)); }
    GlyphSelection(std::initializer_list<GlyphNumber> glyphs) { Assign(glyphs); }

    // The selected glyphs, ascending.
    const std::vector<GlyphNumber>& Glyphs() const { return glyphs_; }
    size_t Count() const { return glyphs_.size(); }
    bool Empty() const { return glyphs_.empty(); }
    bool Contains(GlyphNumber glyph) const;

    void Set(GlyphNumber glyph, bool selected);
    void Toggle(GlyphNumber glyph) { Set(glyph, !Contains(glyph)); }
    // Exactly these glyphs.
    void Assign(std::vector<GlyphNumber> glyphs);
    void Clear() { glyphs_.clear(); }
    // Drops the glyphs past the last of a list of count glyphs.
    void KeepWithin(int32_t count);

    // The glyph list changed: count glyphs were inserted at first (the
    // selected glyphs from first on move up; the new ones are not selected)
    // or removed from first (those among them are dropped, the later ones
    // move down).
    void GlyphsInserted(GlyphNumber first, uint16_t count);
    void GlyphsRemoved(GlyphNumber first, uint16_t count);

    friend bool operator==(const GlyphSelection&, const GlyphSelection&) = default;

private:
    std::vector<GlyphNumber> glyphs_;  // ascending, no repeats, none 0
};

}  // namespace zel
