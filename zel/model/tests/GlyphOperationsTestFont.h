// A small font built in memory for the glyph-operation tests, and a
// snapshot of everything those operations may change.
#pragma once

#include "zel/model/Font.h"
#include "zel/testsupport/FontTestTables.h"

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace zel {

namespace glyph_ops_test {

// True when a glyph command changed the glyphs (not refused, not idle).
inline bool Done(const Result<bool>& outcome) { return outcome && *outcome; }

// The glyphs selected in a test font, as a window keeps them beside its
// font (MakeFont starts it empty).
inline GlyphSelection& SelectionOf(const Font& font) {
    static std::map<const Font*, GlyphSelection> selections;
    return selections[&font];
}
// The bytes a paste used; 0 when it was refused.
inline size_t Used(const Result<size_t>& outcome) { return outcome ? *outcome : 0; }

// The refusals glyph commands returned, in order; a refused command
// answers its value type's default (false, 0).
struct Refusals {
    std::vector<std::string> messages;
    template <class T>
    T operator()(const Result<T>& outcome) {
        if (outcome) return *outcome;
        messages.push_back(outcome.error());
        return T{};
    }
};

// One glyph as a value: kind, outline or components, box.
struct GlyphState {
    GlyphKind kind = GlyphKind::Empty;
    std::vector<std::tuple<int, double, double>> points;
    std::vector<uint16_t> endPts;
    std::vector<uint8_t> instructions;
    double box[4] = {0, 0, 0, 0};
    std::vector<uint16_t> components;  // glyph IDs
    bool operator==(const GlyphState& o) const {
        return kind == o.kind && points == o.points && endPts == o.endPts && instructions == o.instructions &&
               box[0] == o.box[0] && box[1] == o.box[1] && box[2] == o.box[2] && box[3] == o.box[3] &&
               components == o.components;
    }
};

inline GlyphState StateOf(const GlyfTable& glyf, GlyphNumber glyph) {
    GlyphState s;
    s.kind = glyf.GetGlyphKind(glyph);
    if (const SimpleGlyphData* simple = glyf.GetSimpleGlyph(glyph)) {
        for (const GlyphPoint& p : simple->points) s.points.emplace_back(p.onCurve, p.x, p.y);
        s.endPts = simple->endPts;
        s.instructions = simple->instructions;
        s.box[0] = simple->xMin, s.box[1] = simple->yMin, s.box[2] = simple->xMax, s.box[3] = simple->yMax;
    } else if (const CompositeGlyphData* composite = glyf.GetCompositeGlyph(glyph)) {
        for (const GlyphComponent& c : composite->components) s.components.push_back(c.glyphIndex.Value());
        s.instructions = composite->instructions;
        s.box[0] = composite->xMin, s.box[1] = composite->yMin, s.box[2] = composite->xMax, s.box[3] = composite->yMax;
    }
    return s;
}

// Everything the glyph-list operations touch, selection apart.
struct FontState {
    std::vector<GlyphState> glyphs;
    uint16_t numGlyphs = 0;
    std::vector<std::pair<uint16_t, int16_t>> metrics;
    std::vector<std::pair<uint16_t, std::string>> names;
    std::vector<std::vector<CmapMapping>> cmap;
    bool operator==(const FontState&) const = default;
};

inline FontState Snapshot(const Font& font) {
    FontState s;
    for (GlyphNumber g : font.Glyf()->Glyphs()) s.glyphs.push_back(StateOf(*font.Glyf(), g));
    s.numGlyphs = font.Maxp()->numGlyphs;
    if (font.Hmtx())
        for (const HorMetric& m : font.Hmtx()->metrics) s.metrics.emplace_back(m.advanceWidth, m.leftSideBearing);
    if (font.Post())
        for (const PostGlyphEntry& e : font.Post()->entries) s.names.emplace_back(e.index, e.name);
    if (font.Cmap())
        for (const CmapSubtable& t : font.Cmap()->Subtables()) s.cmap.push_back(t.pairs);
    return s;
}

inline SimpleGlyphData Outline(double x0, double size, int contours = 1) {
    SimpleGlyphData g;
    for (int c = 0; c < contours; ++c) {
        const double x = x0 + 2 * size * c;
        g.points.push_back({1, x, 0});
        g.points.push_back({1, x + size, 0});
        g.points.push_back({0, x + size, size});
        g.points.push_back({1, x, size});
        g.points.push_back({0, x - size / 2, size / 2});
        g.endPts.push_back(static_cast<uint16_t>(g.points.size() - 1));
    }
    g.xMin = x0 - size / 2;
    g.xMax = x0 + 2 * size * (contours - 1) + size;
    g.yMin = 0;
    g.yMax = size;
    return g;
}

// Kinds per glyph: 'S' simple (a distinct outline), 'C' composite using the
// given glyph IDs, 'E' empty. Every glyph gets its own metric, an own name
// ("g<number>") and character code 0x40 + number in two subtables.
struct GlyphShape {
    char kind;
    std::vector<uint16_t> components = {};
};

// GCC 12 reports a false -Wrestrict inside std::string's own copying here.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
inline std::unique_ptr<Font> MakeFont(const std::vector<GlyphShape>& shapes, uint16_t unitsPerEm = 1000) {
    auto font = std::make_unique<Font>();
    Tables(*font).Set(std::make_unique<GlyfTable>());
    Tables(*font).Set(std::make_unique<MaxpTable>());
    Tables(*font).Set(std::make_unique<HeadTable>());
    Tables(*font).Set(std::make_unique<HmtxTable>());
    Tables(*font).Set(std::make_unique<PostTable>());
    Tables(*font).Set(std::make_unique<CmapTable>());
    Tables(*font).Head()->unitsPerEm = unitsPerEm;
    Tables(*font).Post()->version = PostTable::Version2;
    Tables(*font).Cmap()->AddTable({3, 1, 4, 0});
    Tables(*font).Cmap()->AddTable({0, 3, 4, 0});
    for (size_t i = 0; i < shapes.size(); ++i) {
        const auto number = static_cast<uint16_t>(i + 1);
        const GlyphNumber glyph(number);
        const GlyphShape& shape = shapes[i];
        if (shape.kind == 'S') {
            Tables(*font).Glyf()->InsertGlyph(glyph, GlyphKind::Simple);
            SimpleGlyphData outline = Outline(10.0 * number, 100 + number, 1 + int(i % 2));
            GlyphHeader header;
            header.xMin = outline.xMin, header.yMin = outline.yMin, header.xMax = outline.xMax,
            header.yMax = outline.yMax;
            Tables(*font).Glyf()->SetGlyphHeader(glyph, header);
            Tables(*font).Glyf()->SetGlyphArrays(glyph, std::move(static_cast<GlyphArrays&>(outline)));
            if (i % 3 == 0) Tables(*font).Glyf()->GetGlyphArrays(glyph).instructions = {0xB0, uint8_t(i), 0x1D};
        } else if (shape.kind == 'C') {
            Tables(*font).Glyf()->InsertGlyph(glyph, GlyphKind::Composite);
            for (uint16_t id : shape.components) Tables(*font).Glyf()->AddComponent(glyph, GlyphId(id));
        } else {
            Tables(*font).Glyf()->InsertGlyph(glyph, GlyphKind::Empty);
        }
        Tables(*font).Hmtx()->metrics.push_back(
            {static_cast<uint16_t>(500 + number), static_cast<int16_t>(number - 5)});
        Tables(*font).Post()->entries.push_back(
            {static_cast<uint16_t>(PostTable::FirstOwnIndex + i), "g" + std::to_string(number)});
        const CmapMapping pair{static_cast<uint16_t>(0x40 + number), GlyphId(i)};
        Tables(*font).Cmap()->AddMapping(CmapSubtableId{3, 1}, pair);
        Tables(*font).Cmap()->AddMapping(CmapSubtableId{0, 3}, pair);
    }
    SelectionOf(*font).Clear();
    Tables(*font).Maxp()->numGlyphs = static_cast<uint16_t>(shapes.size());
    return font;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

}  // namespace glyph_ops_test

}  // namespace zel
