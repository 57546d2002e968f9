// Pastes arbitrary bytes as a contour block into a glyph with two contours.
// A block is either refused whole (the glyph, the selections and the
// history unchanged, no step) or pasted as one "Paste contours" step whose
// undo gives the glyph back bit for bit and whose redo pastes it again; the
// pasted glyph must be writable. What ParseContoursBlock accepts, the paste
// accepts unless the glyph cannot hold the result.
//
// Input: byte 0 chooses the font's units per em (16 << (byte & 7)), the rest
// is the block.
#include "zel/testsupport/FontTestTables.h"
#include "zel/editor/OutlineEditor.h"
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
    tables.Glyf()->InsertGlyph(GlyphNumber(1), GlyphKind::Simple);
    GlyphArrays arrays;
    arrays.points = {{1, 0, 0}, {1, 100, 0}, {0, 50, 70}, {1, 10, 10}, {1, 20, 10}, {1, 20, 20}};
    arrays.endPts = {2, 5};
    tables.Glyf()->SetGlyphArrays(GlyphNumber(1), std::move(arrays));
    tables.Maxp()->numGlyphs = 1;
    return font;
}

std::vector<uint8_t> Contents(const OutlineEditor& editor) {
    std::vector<uint8_t> out;
    const GlyphArrays& a = editor.Arrays();
    for (const GlyphPoint& p : a.points) AppendGlyphPointRecord(out, p);
    for (uint16_t e : a.endPts) {
        out.push_back(uint8_t(e));
        out.push_back(uint8_t(e >> 8));
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;

    auto font = MakeFont(static_cast<uint16_t>(16u << (data[0] & 7)));
    OutlineEditor editor(*font, GlyphNumber(1));
    editor.SetContourSelection({1});
    const std::span<const uint8_t> block(data + 1, size - 1);
    const Result<ContoursBlockContent, ContoursBlockRefusal> parse = ParseContoursBlock(block);
    if (parse.ok() == !parse.error().empty()) std::abort();
    if (parse && (parse->size > block.size() || parse->points.size() > 0xFFFF)) std::abort();
    const std::vector<uint8_t> before = Contents(editor);

    const Result<bool> pasted = editor.PasteContours(block);
    if (!pasted || !*pasted) {
        if (pasted || pasted.error().empty() || editor.History().CanUndo() || editor.History().Updating()) std::abort();
        if (Contents(editor) != before || editor.SelectedContours() != std::vector<uint16_t>{1}) std::abort();
        return 0;
    }
    if (!parse) std::abort();
    if (editor.History().GetUndoName() != "Paste contours" || editor.History().Updating()) std::abort();
    const size_t n = parse->running.size();
    if (editor.ContourCount() != int32_t(2 + n) || editor.SelectedContours().size() != n) std::abort();
    std::vector<uint8_t> glyfBytes, locaBytes;
    int16_t format = 0;
    if (!Tables(*font).Glyf()->SaveToTables(glyfBytes, locaBytes, format)) std::abort();
    const std::vector<uint8_t> after = Contents(editor);
    if (const Result<bool> undone = editor.Undo(); !undone || !*undone || Contents(editor) != before) std::abort();
    if (const Result<bool> redone = editor.Redo(); !redone || !*redone || Contents(editor) != after) std::abort();
    return 0;
}
