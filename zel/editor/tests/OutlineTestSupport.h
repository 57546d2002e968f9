// Outlines as short texts for the editor tests, and an editor on a small
// font whose glyph 2 holds such an outline.
//
// Text form: contours separated by '|', points by blanks, each point "x,y"
// with a trailing '~' when it is off the curve:
//     "0,0 100,0 100,100~ 0,100 | 200,0 300,0 300,100"
#pragma once

#include "zel/editor/OutlineEditor.h"
#include "zel/model/GlyphSelectionBlock.h"
#include "zel/model/tests/GlyphOperationsTestFont.h"
#include "zel/testsupport/FontTestTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace zel {

namespace outline_test {

inline GlyphArrays Parse(const std::string& text) {
    GlyphArrays a;
    std::istringstream contours(text);
    std::string contour;
    while (std::getline(contours, contour, '|')) {
        std::istringstream points(contour);
        std::string point;
        size_t before = a.points.size();
        while (points >> point) {
            GlyphPoint p;
            if (point.back() == '~') {
                p.onCurve = 0;
                point.pop_back();
            }
            const size_t comma = point.find(',');
            p.x = std::stod(point.substr(0, comma));
            p.y = std::stod(point.substr(comma + 1));
            a.points.push_back(p);
        }
        if (a.points.size() > before) a.endPts.push_back(static_cast<uint16_t>(a.points.size() - 1));
    }
    return a;
}

inline std::string Show(const GlyphArrays& a) {
    std::ostringstream out;
    out.precision(17);
    size_t c = 0;
    for (size_t i = 0; i < a.points.size(); ++i) {
        out << a.points[i].x << ',' << a.points[i].y << (a.points[i].onCurve ? "" : "~");
        if (c < a.endPts.size() && i == a.endPts[c]) {
            ++c;
            if (i + 1 < a.points.size()) out << " |";
        }
        if (i + 1 < a.points.size()) out << ' ';
    }
    out << "  [ends";
    for (uint16_t e : a.endPts) out << ' ' << e;
    out << ']';
    return out.str();
}

// Same contour ends and flags, coordinates within tolerance (0: exactly).
inline testing::AssertionResult SameOutline(const GlyphArrays& got, const GlyphArrays& want, double tolerance) {
    bool same = got.endPts == want.endPts && got.points.size() == want.points.size();
    for (size_t i = 0; same && i < got.points.size(); ++i) {
        const GlyphPoint& g = got.points[i];
        const GlyphPoint& w = want.points[i];
        same = g.onCurve == w.onCurve && std::abs(g.x - w.x) <= tolerance && std::abs(g.y - w.y) <= tolerance;
    }
    if (same) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "\n  got:  " << Show(got) << "\n  want: " << Show(want);
}

// What must hold after every step: contour ends rising and ending at the
// last point, selections ascending and in range, the box from the rounded
// points.
inline testing::AssertionResult Consistent(const OutlineEditor& editor) {
    const GlyphArrays& a = editor.Arrays();
    if (a.endPts.empty() != a.points.empty()) return testing::AssertionFailure() << "contours without points";
    for (size_t c = 0; c < a.endPts.size(); ++c)
        if (c > 0 && a.endPts[c] <= a.endPts[c - 1])
            return testing::AssertionFailure() << "contour ends do not rise: " << Show(a);
    if (!a.endPts.empty() && size_t(a.endPts.back()) + 1 != a.points.size())
        return testing::AssertionFailure() << "the last contour does not end at the last point: " << Show(a);
    auto inRange = [](const std::vector<uint16_t>& list, size_t limit) {
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] < 1 || list[i] > limit || (i > 0 && list[i] <= list[i - 1])) return false;
        return true;
    };
    if (!inRange(editor.SelectedContours(), a.endPts.size()))
        return testing::AssertionFailure() << "contour selection out of range";
    if (!inRange(editor.SelectedPoints(), a.points.size()))
        return testing::AssertionFailure() << "point selection out of range";
    GlyphHeader header;
    editor.GetFont().Glyf()->GetGlyphHeader(editor.Glyph(), header);
    double box[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < a.points.size(); ++i) {
        const double x = std::nearbyint(a.points[i].x);
        const double y = std::nearbyint(a.points[i].y);
        if (i == 0) {
            box[0] = box[2] = x;
            box[1] = box[3] = y;
        }
        box[0] = std::min(box[0], x), box[1] = std::min(box[1], y);
        box[2] = std::max(box[2], x), box[3] = std::max(box[3], y);
    }
    if (header.xMin != box[0] || header.yMin != box[1] || header.xMax != box[2] || header.yMax != box[3])
        return testing::AssertionFailure()
               << "box " << header.xMin << ' ' << header.yMin << ' ' << header.xMax << ' ' << header.yMax
               << ", points give " << box[0] << ' ' << box[1] << ' ' << box[2] << ' ' << box[3];
    return testing::AssertionSuccess();
}

// A command was done (neither refused nor with nothing to do).
using glyph_ops_test::Done;

// A cut took contours.
inline bool Taken(const Result<std::vector<uint8_t>>& cut) { return cut && !cut->empty(); }

// A font of three simple glyphs (1000 units per em) whose glyph 2 holds
// outline, and an editor on glyph 2.
struct EditedFont {
    explicit EditedFont(const std::string& outline, uint16_t unitsPerEm = 1000)
        : font(glyph_ops_test::MakeFont({{'S'}, {'S'}, {'S'}}, unitsPerEm)) {
        Tables(*font).Glyf()->SetGlyphArrays(GlyphNumber(2), Parse(outline));
        editor = std::make_unique<OutlineEditor>(*font, GlyphNumber(2));
        editor->UpdateGlyphBounds();
    }
    std::unique_ptr<Font> font;
    std::unique_ptr<OutlineEditor> editor;
};

}  // namespace outline_test

}  // namespace zel
