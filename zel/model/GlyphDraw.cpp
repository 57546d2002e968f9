// Drawing glyphs of the glyph list and of the font through the outline
// rasteriser onto a polygon canvas.
#include "Font.h"
#include "GlyfTable.h"
#include "OutlineRasterizer.h"
#include "PolygonCanvas.h"
#include "TrueTypeValues.h"

namespace zel {

namespace {

// Components visited for one glyph at most: far beyond any real composite,
// and small enough that a font whose components branch out level after
// level cannot keep a repaint busy.
constexpr int kMaxComponentVisits = 4096;

struct ComponentWalk {
    const GlyfTable& list;
    GlyphRasterizer& coordinates;
    int visits = 0;
    // Room for reading glyphs kept in their loaded form, reused from draw
    // to draw (each outline is handed on before the next is read).
    SimpleGlyphData& scratch;
    // Glyph numbers from the top glyph down to the current one.
    GlyphNumber path[GlyfTable::kMaxComponentDepth + 1] = {};
};

void AddPlacedGlyph(ComponentWalk& walk, GlyphNumber glyph, const PixelPlacement& placement, int depth) {
    if (const SimpleGlyphData* simple = walk.list.ReadSimpleGlyph(glyph, walk.scratch)) {
        walk.coordinates.AddGlyphOutline(simple->points, simple->endPts, placement, simple->endPts.size());
        return;
    }
    const CompositeGlyphData* composite = walk.list.GetCompositeGlyph(glyph);
    if (!composite || depth >= GlyfTable::kMaxComponentDepth) return;
    walk.path[depth] = glyph;
    for (const GlyphComponent& component : composite->components) {
        if (++walk.visits > kMaxComponentVisits) return;
        if (component.glyphIndex.Value() >= walk.list.GetCount()) continue;
        const GlyphNumber child = component.glyphIndex.ToNumber();
        bool cycle = false;
        for (int i = 0; i <= depth; ++i) cycle = cycle || walk.path[i] == child;
        if (cycle) continue;
        // Each outline is placed by its own record inside the placements
        // of all the composites above it.
        AddPlacedGlyph(walk, child, CombinePlacements(placement, PlacementFromComponent(component)), depth + 1);
    }
}

// Fills what coordinates built; false when there is nothing to fill.
bool FillBuilt(GlyphRasterizer& coordinates, PolygonCanvas& canvas) {
    if (coordinates.BuildPolygons() == 0) return false;
    return canvas.FillPolygons(coordinates.Points(), coordinates.Counts());
}

void SetZoom(GlyphRasterizer& coordinates, const PolygonCanvas& canvas, uint16_t unitsPerEm, double pointSize) {
    coordinates.zoomX = pointSize * canvas.DpiX() / (unitsPerEm * 72.0);
    coordinates.zoomY = pointSize * canvas.DpiY() / (unitsPerEm * 72.0);
}

}  // namespace

int64_t GlyfTable::DrawnPoints(GlyphNumber glyph) const {
    // The walk AddPlacedGlyph makes, with the counts the list keeps in
    // place of the outlines.
    struct Count {
        const GlyfTable& list;
        int visits = 0;
        int64_t points = 0;
        GlyphNumber path[kMaxComponentDepth + 1] = {};
        void Add(GlyphNumber g, int depth) {
            const GlyphEntry* e = list.Entry(g);
            if (!e) return;
            if (e->IsSimple()) {
                points += list.SimpleCounts(*e).first;
                return;
            }
            if (!e->composite || depth >= kMaxComponentDepth) return;
            path[depth] = g;
            for (const GlyphComponent& component : e->composite->components) {
                if (++visits > kMaxComponentVisits || points > kMaxDrawnPoints) return;
                if (component.glyphIndex.Value() >= list.GetCount()) continue;
                const GlyphNumber child = component.glyphIndex.ToNumber();
                bool cycle = false;
                for (int i = 0; i <= depth; ++i) cycle = cycle || path[i] == child;
                if (!cycle) Add(child, depth + 1);
            }
        }
    } count{*this};
    count.Add(glyph, 0);
    return count.points;
}

bool GlyfTable::AddGlyphToCoordinates(GlyphNumber glyph, GlyphRasterizer& coordinates,
                                      const GlyphComponent& placement) const {
    // A glyph whose components bring more points than any real glyph has
    // is not drawn: placing them all would cost seconds and gigabytes.
    if (DrawnPoints(glyph) > kMaxDrawnPoints) return false;
    static thread_local SimpleGlyphData scratch;
    ComponentWalk walk{*this, coordinates, 0, scratch};
    AddPlacedGlyph(walk, glyph, PlacementFromComponent(placement), 0);
    return true;
}

bool GlyfTable::DrawGlyph(GlyphNumber glyph, PolygonCanvas& canvas, uint16_t unitsPerEm, double pointSize,
                          int32_t offsetX, int32_t offsetY, const Rect& clipRect) const {
    if (unitsPerEm == 0) return false;
    GlyphRasterizer coordinates;
    coordinates.clipRect = clipRect;
    SetZoom(coordinates, canvas, unitsPerEm, pointSize);
    coordinates.height = static_cast<int32_t>(RoundHalfEven(2.0 * pointSize));
    coordinates.offsetX = offsetX;
    coordinates.offsetY = offsetY;
    AddGlyphToCoordinates(glyph, coordinates, GlyphComponent{});
    canvas.SetBrushColor(kColorBlack);
    return FillBuilt(coordinates, canvas);
}

bool GlyfTable::DrawGlyphToBitmap(GlyphNumber glyph, PolygonCanvas& bitmap, uint16_t unitsPerEm, double pointSize,
                                  int32_t offsetX, int32_t offsetY) const {
    if (unitsPerEm == 0) return false;
    GlyphRasterizer coordinates;
    coordinates.clipRect = Rect{-1, 12, bitmap.Width(), bitmap.Height()};
    SetZoom(coordinates, bitmap, unitsPerEm, pointSize);
    coordinates.width = bitmap.Width();
    coordinates.height = bitmap.Height();
    coordinates.offsetX = offsetX;
    coordinates.offsetY = offsetY;
    AddGlyphToCoordinates(glyph, coordinates, GlyphComponent{});
    bitmap.SetBrushColor(bitmap.PenColor());
    return FillBuilt(coordinates, bitmap);
}

// Both report success unless the font lacks the tables a drawing needs or
// its em size is 0; a
// glyph with nothing to fill (an empty one, or one outside the clip
// rectangle) is drawn successfully as nothing.
bool Font::DrawGlyph(GlyphNumber glyph, PolygonCanvas& canvas, const Rect& clipRect, int32_t offsetX, int32_t offsetY,
                     double pointSize) const {
    if (!file_.Glyf() || !file_.Head() || file_.Head()->unitsPerEm == 0) return false;
    file_.Glyf()->DrawGlyph(glyph, canvas, file_.Head()->unitsPerEm, pointSize, offsetX, offsetY, clipRect);
    return true;
}

bool Font::DrawGlyphToBitmap(GlyphNumber glyph, PolygonCanvas& bitmap, int32_t offsetX, int32_t offsetY,
                             double pointSize) const {
    if (!file_.Glyf() || !file_.Head() || file_.Head()->unitsPerEm == 0) return false;
    file_.Glyf()->DrawGlyphToBitmap(glyph, bitmap, file_.Head()->unitsPerEm, pointSize, offsetX, offsetY);
    return true;
}

}  // namespace zel
