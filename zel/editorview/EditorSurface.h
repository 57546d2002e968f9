// The drawing surface of the glyph editor: the few drawing calls that its
// painting needs, with GDI-like rules, so that the painting code stays plain
// C++ and tests can record what is drawn. The application implements it
// over a QImage (QtEditorSurface); RecordingSurface in the tests keeps a
// list of the calls.
//
// Coordinates are pixels, y downwards. Rectangles are (Left, Top, Right,
// Bottom) with Right and Bottom exclusive. Colours are 0x00BBGGRR (red in
// the low byte), as in the model's PolygonCanvas. Antialiasing is always off.
//
// Pen modes: Copy sets the pen colour; NotXor sets ~(pen ^ pixel), so black
// inverts, white changes nothing, and drawing the same shape twice gives the
// pixels back; Xor sets pen ^ pixel (twice also gives them back). A shape
// with pen and brush sets each of its pixels once: the brush inside, the
// pen on the outline.
#pragma once

#include <cstddef>  // before GlyphTypes.h, which uses size_t

#include "zel/model/GlyphTypes.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace zel {

inline constexpr uint32_t kEditorBlack = 0x000000;
inline constexpr uint32_t kEditorSilver = 0xC0C0C0;
inline constexpr uint32_t kEditorGrey = 0x808080;
inline constexpr uint32_t kEditorWhite = 0xFFFFFF;

enum class PenStyle {
    Solid,
    Dash,
    Dot,
    DashDot,
    DashDotDot,
};

enum class PenMode {
    Copy,
    NotXor,
    Xor,
};

struct Pen {
    uint32_t color = kEditorBlack;
    int32_t width = 1;
    PenStyle style = PenStyle::Solid;
    PenMode mode = PenMode::Copy;
    friend bool operator==(const Pen&, const Pen&) = default;
};

// No brush leaves the inside of shapes alone.
struct Brush {
    bool solid = false;
    uint32_t color = kEditorWhite;
    friend bool operator==(const Brush&, const Brush&) = default;
};
inline constexpr Brush kNoBrush{};
inline constexpr Brush SolidBrush(uint32_t color) { return Brush{true, color}; }

class EditorSurface {
public:
    virtual ~EditorSurface() = default;

    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;

    // Plain pixel work, always in copy mode, clipped to the surface.
    virtual void FillRect(const Rect& rect, uint32_t color) = 0;
    virtual void SetPixel(int32_t x, int32_t y, uint32_t color) = 0;
    // Many pixels of one colour (the grid dots); points outside are skipped.
    virtual void SetPixels(std::span<const Point> points, uint32_t color) {
        for (const Point p : points) SetPixel(p.x, p.y, color);
    }

    // The glyph fill: every polygon at once (counts[i] points each), non-zero
    // winding, fill colour inside, each polygon's outline in outline colour
    // (a one-pixel pen). Copy mode.
    virtual void FillPolygons(std::span<const Point> points, std::span<const int32_t> counts, uint32_t fill,
                              uint32_t outline) = 0;

    // The pen and brush of the shapes below.
    virtual void SetPen(const Pen& pen) = 0;
    virtual void SetBrush(const Brush& brush) = 0;

    // A line from a to b, b itself not drawn.
    virtual void Line(Point a, Point b) = 0;
    // The rectangle's outline with the pen (its last column Right - 1 and
    // row Bottom - 1), the inside with the brush.
    virtual void Rectangle(const Rect& rect) = 0;
    // The ellipse inscribed in rect: outline with the pen, inside with the
    // brush.
    virtual void Ellipse(const Rect& rect) = 0;
    // An arc of the ellipse inscribed in box, counter-clockwise from the
    // point where the ray from the centre through start meets it to the
    // point where the ray through end meets it.
    virtual void Arc(const Rect& box, Point start, Point end) = 0;
    // Lines through the points in order (give the first point again at the
    // end for a closed figure).
    virtual void Polyline(std::span<const Point> points) = 0;

    // Marks: one small drawing (a kind of mark) at many places, as the
    // point markers are. kinds[k](surface, place) draws a mark of kind k
    // with its reference pixel at place; it draws through the surface's
    // shape calls with exclusive-or and not-xor pens only, within 15 pixels
    // of place, and sets the same pixels around place wherever place is.
    // Such drawings give the same picture in any order, so a surface may
    // work out each kind's effect once and copy it to every place of that
    // kind. The pen and brush afterwards are unspecified. By default each
    // mark is drawn in turn.
    using MarkDrawer = void (*)(EditorSurface& surface, Point place);
    struct Mark {
        Point place;
        uint32_t kind = 0;  // index into kinds; marks of other values are left out
    };
    virtual void DrawMarks(std::span<const Mark> marks, std::span<const MarkDrawer> kinds) {
        for (const Mark& mark : marks)
            if (mark.kind < kinds.size()) kinds[mark.kind](*this, mark.place);
    }

    // Text in the ruler font ("Times New Roman", size 7, or the nearest the
    // system has), copy mode, transparent background; top-left at (x, y).
    virtual void Text(int32_t x, int32_t y, std::string_view text, uint32_t color) = 0;
    virtual int32_t TextWidth(std::string_view text) const = 0;
    virtual int32_t TextHeight(std::string_view text) const = 0;

    // What was drawn since the last call: rectangles that together cover
    // every pixel that any drawing call may have changed since then, and
    // true; false when the surface cannot tell (it keeps no record, or its
    // pixels were replaced or changed other than through it), and the
    // caller must take every pixel as changed. Either way the record starts
    // afresh.
    virtual bool TakeDrawn(std::vector<Rect>& drawn) {
        drawn.clear();
        return false;
    }
};

}  // namespace zel
