// A drawing surface that keeps one line of text per call, with the pen and
// brush of the shape calls, so that tests can compare what was drawn.
#pragma once

#include "zel/editorview/EditorSurface.h"
#include "zel/model/Font.h"
#include "zel/testsupport/FontTestTables.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace zel {

// Each drawing call appends one text line to calls. SetPen and SetBrush store state only, and
// Line, Rectangle, Ellipse, Arc and Polyline append that stored state as text, so a test compares
// strings rather than pixels.
class RecordingSurface : public EditorSurface {
public:
    RecordingSurface(int32_t width, int32_t height) : width_(width), height_(height) {}

    // Lines are kept in call order and are public, so tests can read or clear them directly.
    std::vector<std::string> calls;

    int32_t Width() const override { return width_; }
    int32_t Height() const override { return height_; }

    // FillRect, SetPixel and FillPolygons take their colours as arguments and ignore the pen and
    // brush. FillPolygons records only the polygon count and total point count, not coordinates.
    void FillRect(const Rect& r, uint32_t color) override { calls.push_back("fill " + RectText(r) + " " + Hex(color)); }
    void SetPixel(int32_t x, int32_t y, uint32_t color) override {
        calls.push_back("pixel " + std::to_string(x) + "," + std::to_string(y) + " " + Hex(color));
    }
    void FillPolygons(std::span<const Point> points, std::span<const int32_t> counts, uint32_t fill,
                      uint32_t outline) override {
        calls.push_back("polygons " + std::to_string(counts.size()) + " of " + std::to_string(points.size()) + " " +
                        Hex(fill) + " " + Hex(outline));
    }
    void SetPen(const Pen& pen) override { pen_ = pen; }
    void SetBrush(const Brush& brush) override { brush_ = brush; }
    void Line(Point a, Point b) override {
        calls.push_back("line " + PointText(a) + "-" + PointText(b) + " " + PenText());
    }
    void Rectangle(const Rect& r) override { calls.push_back("rect " + RectText(r) + " " + PenText() + BrushText()); }
    void Ellipse(const Rect& r) override { calls.push_back("ellipse " + RectText(r) + " " + PenText() + BrushText()); }
    void Arc(const Rect& box, Point start, Point end) override {
        calls.push_back("arc " + RectText(box) + " " + PointText(start) + "-" + PointText(end) + " " + PenText());
    }
    void Polyline(std::span<const Point> points) override {
        std::string text = "polyline";
        for (const Point p : points) {
            text += ' ';
            text += PointText(p);
        }
        text += ' ';
        text += PenText();
        calls.push_back(text);
    }
    void Text(int32_t x, int32_t y, std::string_view text, uint32_t color) override {
        calls.push_back("text " + std::to_string(x) + "," + std::to_string(y) + " '" + std::string(text) + "' " +
                        Hex(color));
    }
    // Every character 5 pixels wide, every text 10 pixels high.
    int32_t TextWidth(std::string_view text) const override { return static_cast<int32_t>(5 * text.size()); }
    int32_t TextHeight(std::string_view) const override { return 10; }

    // The calls that start with prefix.
    std::vector<std::string> Calls(const std::string& prefix) const {
        // rfind(prefix, 0) only matches at position 0, making this a prefix test. An empty prefix
        // returns every call.
        std::vector<std::string> out;
        for (const std::string& c : calls)
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        return out;
    }

    // %06X pads to six uppercase hex digits; larger values print all their digits, and the 16-byte
    // buffer holds any 32-bit value.
    static std::string Hex(uint32_t color) {
        char text[16];
        std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(color));
        return text;
    }
    static std::string PointText(Point p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
    static std::string RectText(const Rect& r) {
        return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
               std::to_string(r.bottom);
    }

private:
    // The pen prints as colour/width/style/mode. Style and mode index these name arrays by their
    // enum values, so the enumerators must stay within and in the order of these names.
    std::string PenText() const {
        static const char* const kStyles[] = {"solid", "dash", "dot", "dashdot", "dashdotdot"};
        static const char* const kModes[] = {"copy", "notxor", "xor"};
        return Hex(pen_.color) + "/" + std::to_string(pen_.width) + "/" + kStyles[static_cast<int>(pen_.style)] + "/" +
               kModes[static_cast<int>(pen_.mode)];
    }
    // The leading space lets the brush text follow PenText directly in rect and ellipse lines.
    std::string BrushText() const { return brush_.solid ? " brush " + Hex(brush_.color) : " nobrush"; }

    int32_t width_;
    int32_t height_;
    Pen pen_;
    Brush brush_;
};

// A font of simple glyphs for the painter's tests: glyph n gets outlines[n -
// 1] and the metric (advance, lsb) of metrics[n - 1].
struct TestGlyph {
    std::vector<GlyphPoint> points;
    std::vector<uint16_t> endPts;
    uint16_t advance = 0;
    int16_t lsb = 0;
};

// Glyph numbers start at 1, so entry i becomes glyph i + 1 and glyph 0 is never inserted. Both
// tables are installed before the loop, because the loop reaches them through Glyf() and Hmtx().
// Metrics are appended in the same order as the glyphs.
inline std::unique_ptr<Font> MakeTestFont(const std::vector<TestGlyph>& glyphs) {
    auto font = std::make_unique<Font>();
    Tables(*font).Set(std::make_unique<GlyfTable>());
    Tables(*font).Set(std::make_unique<HmtxTable>());
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const GlyphNumber number(i + 1);
        Tables(*font).Glyf()->InsertGlyph(number, GlyphKind::Simple);
        GlyphArrays arrays;
        arrays.points = glyphs[i].points;
        arrays.endPts = glyphs[i].endPts;
        Tables(*font).Glyf()->SetGlyphArrays(number, std::move(arrays));
        Tables(*font).Hmtx()->metrics.push_back({glyphs[i].advance, glyphs[i].lsb});
    }
    return font;
}

}  // namespace zel
