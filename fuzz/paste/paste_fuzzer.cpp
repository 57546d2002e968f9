// Pastes arbitrary bytes as a glyph-selection block into a small font.
// A block is either refused whole (nothing changes, no step) or pasted as
// one step whose undo gives back the font as it was and whose redo gives
// the pasted font again; the pasted glyphs must be writable.
//
// Input: byte 0 chooses the font's selection (bit i selects glyph i + 1),
// byte 1 its units per em (16 << (byte & 7)), the rest is the block.
#include "zel/testsupport/FontTestTables.h"
#include "zel/model/Font.h"
#include "zel/model/GlyphSelectionBlock.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using common::Result;

using namespace zel;

namespace {

std::unique_ptr<Font> MakeFont(uint16_t unitsPerEm) {
    auto font = std::make_unique<Font>();
    FontFile& tables = Tables(*font);
    tables.Set(std::make_unique<GlyfTable>());
    tables.Set(std::make_unique<MaxpTable>());
    tables.Set(std::make_unique<HeadTable>());
    tables.Head()->unitsPerEm = unitsPerEm;
    for (GlyphNumber glyph : GlyphNumbers(8)) {
        const uint16_t g = glyph.Value();
        tables.Glyf()->InsertGlyph(glyph, g % 3 == 0   ? GlyphKind::Composite
                                          : g % 3 == 1 ? GlyphKind::Simple
                                                       : GlyphKind::Empty);
        if (g % 3 == 0) tables.Glyf()->AddComponent(glyph, GlyphId(0));
        if (g % 3 == 1) {
            GlyphArrays arrays;
            arrays.points = {{1, 0, 0}, {1, double(g) * 10, 0}, {0, 5, double(g) * 7}};
            arrays.endPts = {2};
            tables.Glyf()->SetGlyphArrays(glyph, std::move(arrays));
        }
    }
    tables.Maxp()->numGlyphs = 8;
    return font;
}

// Kind and content of every glyph, in a form that compares exactly.
std::vector<uint8_t> Contents(const Font& font) {
    std::vector<uint8_t> out;
    for (GlyphNumber n : font.Glyf()->Glyphs()) {
        out.push_back(static_cast<uint8_t>(font.Glyf()->GetGlyphKind(n)));
        if (const SimpleGlyphData* s = font.Glyf()->GetSimpleGlyph(n)) {
            GlyphHeader h;
            font.Glyf()->GetGlyphHeader(n, h);
            AppendGlyphHeaderRecord(out, h);
            for (const GlyphPoint& p : s->points) AppendGlyphPointRecord(out, p);
            for (uint16_t e : s->endPts) {
                out.push_back(uint8_t(e));
                out.push_back(uint8_t(e >> 8));
            }
            out.insert(out.end(), s->instructions.begin(), s->instructions.end());
        } else if (font.Glyf()->GetComponentCount(n) > 0) {
            out.push_back(static_cast<uint8_t>(font.Glyf()->GetComponentCount(n)));
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;

    auto font = MakeFont(static_cast<uint16_t>(16u << (data[1] & 7)));
    std::vector<GlyphNumber> selection;
    for (uint16_t bit = 0; bit < 8; ++bit)
        if (data[0] & (1u << bit)) selection.push_back(GlyphNumber(bit + 1));
    GlyphSelection selected(selection);
    const std::vector<uint8_t> before = Contents(*font);

    // Bit 3: a block copied from this font, whose composites take the
    // components of the glyphs they name.
    const Result<size_t> outcome = font->PasteGlyphsFromBuffer(
        data + 2, size - 2, selected, data[1] & 8 ? Font::PasteSource::ThisFont : Font::PasteSource::OtherFont);
    const size_t used = outcome ? *outcome : 0;
    if (used > size - 2) std::abort();
    if (used == 0) {
        if (font->History().CanUndo() || Contents(*font) != before) std::abort();
        return 0;
    }
    if (font->History().CurrentStep() != 1 || font->History().GetUndoName() != "Paste Glyphs") std::abort();
    std::vector<uint8_t> glyfBytes, locaBytes;
    int16_t format = 0;
    if (!Tables(*font).Glyf()->SaveToTables(glyfBytes, locaBytes, format)) std::abort();
    const std::vector<uint8_t> pasted = Contents(*font);
    const auto played = [](const Result<bool>& r) { return r && *r; };
    if (!played(font->Undo(selected)) || Contents(*font) != before) std::abort();
    if (!played(font->Redo(selected)) || Contents(*font) != pasted) std::abort();
    return 0;
}
