// Reads arbitrary 'glyf' and 'loca' bytes into a glyph list. Whatever loads
// must give finite counts and bounds; whatever saves must load again with
// the same glyphs, also when every glyph is expanded for a change.
//
// Input: byte 0 the 'loca' format (low two bits: 0, 1, or an invalid 2/3),
// bytes 1-2 numGlyphs, bytes 3-4 the 'loca' length (all big-endian), then
// the 'loca' bytes, then the rest as the 'glyf' table.
#include "zel/model/GlyfTable.h"

#include <cstdlib>

using common::ByteView;
using common::Result;

using namespace zel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ByteView input(data, size);
    if (size < 5) return 0;
    const int16_t format = static_cast<int16_t>(input.U8(0) & 3);
    const uint16_t numGlyphs = input.U16(1);
    const size_t locaLength = std::min<size_t>(input.U16(3), size - 5);
    const ByteView loca = input.Sub(5, locaLength);
    const ByteView glyf = input.From(5 + locaLength);

    // The 'glyf' bytes as one description: checking it without expanding
    // it agrees with reading it, and its copy for a save reads back as the
    // same glyph, with flags as the writer puts them, and copies to itself.
    {
        SimpleGlyphData parsed;
        SimpleGlyphSummary summary;
        const Result<void> parse = ParseSimpleGlyph(parsed, glyf);
        const Result<void> check = CheckSimpleGlyph(glyf, summary);
        const bool read = parse.ok();
        if (read != check.ok() || parse.error() != check.error()) std::abort();
        if (read && (summary.numPoints != parsed.numPoints() || summary.numberOfContours != parsed.numberOfContours()))
            std::abort();
        std::vector<uint8_t> copied;
        const Result<size_t> copy = CopySimpleGlyph(glyf, copied);
        if (!read && (copy.ok() || copy.error() != parse.error())) std::abort();
        if (read && parsed.numPoints() <= 0xFFFF) {
            SimpleGlyphData back;
            SimpleGlyphSummary copySummary;
            if (!copy.ok() || !ParseSimpleGlyph(back, ByteView(copied)).ok() ||
                !CheckSimpleGlyph(ByteView(copied), copySummary).ok() || !copySummary.flagsAsWritten ||
                copySummary.length != copied.size() || back.endPts != parsed.endPts ||
                back.numPoints() != parsed.numPoints() || back.xMin != parsed.xMin || back.yMax != parsed.yMax)
                std::abort();
            for (size_t i = 0; i < back.points.size(); ++i)
                if (back.points[i].x != parsed.points[i].x || back.points[i].y != parsed.points[i].y ||
                    back.points[i].onCurve != parsed.points[i].onCurve)
                    std::abort();
            std::vector<uint8_t> again;
            const Result<size_t> copiedAgain = CopySimpleGlyph(ByteView(copied), again);
            if (!copiedAgain.ok() || *copiedAgain != *copy || again != copied) std::abort();
        }
    }

    GlyfTable list;
    TableNotes notes;
    if (!list.LoadFromTables(glyf, loca, numGlyphs, format, &notes)) return 0;
    OutlineCounts counts;
    list.GetMaxCompositeCounts(counts);
    list.GetMaxSimpleCounts(counts);
    Rect bounds;
    list.GetFontBounds(bounds);

    std::vector<uint8_t> glyfOut, locaOut;
    int16_t savedFormat = format;
    if (!list.SaveToTables(glyfOut, locaOut, savedFormat)) return 0;
    // Every simple glyph expanded for a change: encoded, not copied, and
    // the same outlines (unless the encoder refuses a glyph the copy kept).
    {
        GlyfTable expanded;
        TableNotes ignored;
        if (!expanded.LoadFromTables(glyf, loca, numGlyphs, format, &ignored)) std::abort();
        for (GlyphNumber g : expanded.Glyphs())
            if (expanded.GetGlyphKind(g) == GlyphKind::Simple) expanded.GetGlyphArrays(g);
        std::vector<uint8_t> glyfExpanded, locaExpanded;
        int16_t expandedFormat = format;
        if (expanded.SaveToTables(glyfExpanded, locaExpanded, expandedFormat)) {
            GlyfTable reloaded;
            if (!reloaded.LoadFromTables(ByteView(glyfExpanded), ByteView(locaExpanded), numGlyphs, expandedFormat,
                                         &ignored))
                std::abort();
            for (GlyphNumber g : list.Glyphs()) {
                const SimpleGlyphData* a = list.GetSimpleGlyph(g);
                const SimpleGlyphData* b = reloaded.GetSimpleGlyph(g);
                if (bool(a) != bool(b)) std::abort();
                if (a && (a->endPts != b->endPts || a->numPoints() != b->numPoints())) std::abort();
                for (size_t i = 0; a && i < a->points.size(); ++i)
                    if (a->points[i].x != b->points[i].x || a->points[i].y != b->points[i].y) std::abort();
            }
        }
    }
    GlyfTable again;
    if (!again.LoadFromTables(ByteView(glyfOut), ByteView(locaOut), numGlyphs, savedFormat, &notes)) std::abort();
    for (GlyphNumber g : list.Glyphs()) {
        if (list.GetGlyphKind(g) != again.GetGlyphKind(g) || list.GetComponentCount(g) != again.GetComponentCount(g))
            std::abort();
        const SimpleGlyphData* a = list.GetSimpleGlyph(g);
        const SimpleGlyphData* b = again.GetSimpleGlyph(g);
        if (a && (a->endPts != b->endPts || a->numPoints() != b->numPoints())) std::abort();
        for (size_t i = 0; a && i < a->points.size(); ++i)
            if (a->points[i].x != b->points[i].x || a->points[i].y != b->points[i].y ||
                a->points[i].onCurve != b->points[i].onCurve)
                std::abort();
    }
    return 0;
}
