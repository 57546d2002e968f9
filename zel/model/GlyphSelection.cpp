/*
 * Keeps glyphs_ ascending with no repeats and no glyph number 0, so lookups and edits can use
 * binary searches; the list-change methods renumber the entries so that each selected glyph
 * follows its glyph.
 */
#include "GlyphSelection.h"

#include <algorithm>

namespace zel {

bool GlyphSelection::Contains(GlyphNumber glyph) const {
    return std::binary_search(glyphs_.begin(), glyphs_.end(), glyph);
}

void GlyphSelection::Set(GlyphNumber glyph, bool selected) {
    if (glyph == GlyphNumber()) return;
    const auto at = std::lower_bound(glyphs_.begin(), glyphs_.end(), glyph);
    const bool present = at != glyphs_.end() && *at == glyph;
    if (selected && !present)
        glyphs_.insert(at, glyph);
    else if (!selected && present)
        glyphs_.erase(at);
}

void GlyphSelection::Assign(std::vector<GlyphNumber> glyphs) {
    std::sort(glyphs.begin(), glyphs.end());
    glyphs.erase(std::unique(glyphs.begin(), glyphs.end()), glyphs.end());
    if (!glyphs.empty() && glyphs.front() == GlyphNumber()) glyphs.erase(glyphs.begin());
    glyphs_ = std::move(glyphs);
}

void GlyphSelection::KeepWithin(int32_t count) {
    // Finds the first glyph whose number exceeds count: with count 10, {3, 10, 12} keeps {3, 10}.
    const auto past = std::upper_bound(glyphs_.begin(), glyphs_.end(), count,
                                       [](int32_t n, GlyphNumber g) { return n < int32_t(g.Value()); });
    glyphs_.erase(past, glyphs_.end());
}

void GlyphSelection::GlyphsInserted(GlyphNumber first, uint16_t count) {
    auto at = std::lower_bound(glyphs_.begin(), glyphs_.end(), first);
    // Numbers clamp at 65535, so several glyphs can land on it and unique then leaves one: {65534,
    // 65535} with 1 inserted at 1 gives {65535}.
    for (; at != glyphs_.end(); ++at) *at = GlyphNumber(std::min<uint32_t>(at->Value() + uint32_t{count}, 0xFFFF));
    glyphs_.erase(std::unique(glyphs_.begin(), glyphs_.end()), glyphs_.end());
}

void GlyphSelection::GlyphsRemoved(GlyphNumber first, uint16_t count) {
    const auto from = std::lower_bound(glyphs_.begin(), glyphs_.end(), first);
    const uint32_t end = uint32_t{first.Value()} + count;
    const auto to = std::find_if(from, glyphs_.end(), [end](GlyphNumber g) { return g.Value() >= end; });
    // The later glyphs are shifted before the erase, which would leave to pointing at moved
    // elements; first 5, count 2, {4, 5, 6, 9} gives {4, 7}.
    for (auto later = to; later != glyphs_.end(); ++later) *later = GlyphNumber(later->Value() - count);
    glyphs_.erase(from, to);
}

}  // namespace zel
