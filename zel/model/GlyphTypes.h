// Value types shared by the glyph list, the outline codecs, the rasterisers
// and the clipboard blocks.
#pragma once

// <cstddef> comes first: Qt's moc reads this header for the windows that
// include it and cannot read <compare> before the library's own settings.
#include <cstddef>

#include <compare>
#include <concepts>
#include <cstdint>
#include <ostream>

namespace zel {

class GlyphId;

// A glyph by its place in the glyph list as the program addresses it inside:
// glyph number n is the list's entry n, counted from 1, and glyph ID n - 1.
// What the user reads or types is the glyph ID (GlyphLabel in PostTable.h).
// 0 names no glyph. Made from an integer only explicitly (values past 65535
// wrap, as the 16-bit fields they come from would); no arithmetic: work on
// Value() and make a new one.
class GlyphNumber {
public:
    constexpr GlyphNumber() = default;
    template <std::integral T>
    constexpr explicit GlyphNumber(T number) : value_(static_cast<uint16_t>(number)) {}

    constexpr uint16_t Value() const { return value_; }
    // Glyph ID Value() - 1; number 0 gives ID 65535, which no list reaches.
    constexpr GlyphId ToId() const;

    friend constexpr bool operator==(GlyphNumber, GlyphNumber) = default;
    friend constexpr std::strong_ordering operator<=>(GlyphNumber, GlyphNumber) = default;
    // As test failures and logs print it.
    friend std::ostream& operator<<(std::ostream& stream, GlyphNumber number) {
        return stream << "glyph " << number.value_;
    }

private:
    uint16_t value_ = 0;
};

// A glyph as the font file counts it (the 'cmap' and 'hmtx' entries, a
// composite's component records, 'loca'): from 0, glyph ID n being glyph
// number n + 1. Made from an integer only explicitly.
class GlyphId {
public:
    constexpr GlyphId() = default;
    template <std::integral T>
    constexpr explicit GlyphId(T id) : value_(static_cast<uint16_t>(id)) {}

    constexpr uint16_t Value() const { return value_; }
    // Glyph number Value() + 1; ID 65535, which no list reaches, gives
    // number 0, no glyph.
    constexpr GlyphNumber ToNumber() const { return GlyphNumber(value_ + 1u); }

    friend constexpr bool operator==(GlyphId, GlyphId) = default;
    friend constexpr std::strong_ordering operator<=>(GlyphId, GlyphId) = default;
    friend std::ostream& operator<<(std::ostream& stream, GlyphId id) { return stream << "glyph ID " << id.value_; }

private:
    uint16_t value_ = 0;
};

constexpr GlyphId GlyphNumber::ToId() const { return GlyphId(value_ - 1); }

// The glyph numbers 1..count of a list of count glyphs, for a walk over it.
class GlyphNumbers {
public:
    constexpr explicit GlyphNumbers(int32_t count) : end_(static_cast<uint32_t>(count < 0 ? 0 : count) + 1) {}

    class Iterator {
    public:
        constexpr explicit Iterator(uint32_t number) : number_(number) {}
        constexpr GlyphNumber operator*() const { return GlyphNumber(number_); }
        constexpr Iterator& operator++() {
            ++number_;
            return *this;
        }
        friend constexpr bool operator==(Iterator, Iterator) = default;

    private:
        uint32_t number_;
    };
    constexpr Iterator begin() const { return Iterator(1); }
    constexpr Iterator end() const { return Iterator(end_); }

private:
    uint32_t end_;
};

// A point in whole units: a pixel of a surface or a canvas, or a position
// rounded to whole font units.
struct Point {
    int32_t x = 0;
    int32_t y = 0;
};

// A point where fractions count: font units as outline points carry them, or
// pixels before rounding (the glyph editor's view transform).
struct PointF {
    double x = 0.0;
    double y = 0.0;
};

// How many points and contours an outline holds (the 'maxp' limits).
struct OutlineCounts {
    int32_t points = 0;
    int32_t contours = 0;
};

// The component counts 'maxp' holds: the most components of one composite
// glyph and the deepest nesting of composites.
struct ComponentCounts {
    int32_t elements = 0;
    int32_t depth = 0;
};

struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// One outline point in font units. In clipboard and undo blocks it travels
// as a 20-byte record: flag byte, three zero bytes, x and y as doubles.
struct GlyphPoint {
    uint8_t onCurve = 1;  // 1 on the curve, 0 off it
    double x = 0.0;
    double y = 0.0;
};
inline constexpr size_t kGlyphPointRecordSize = 20;

// The leading fields of a simple glyph. In clipboard and undo blocks it
// travels as a 44-byte record (see the glyph list).
struct GlyphHeader {
    int16_t numberOfContours = 0;
    int32_t numPoints = 0;
    uint16_t instructionLength = 0;
    double xMin = 0.0;
    double yMin = 0.0;
    double xMax = 0.0;
    double yMax = 0.0;
};
inline constexpr size_t kGlyphHeaderRecordSize = 44;

// One component of a composite glyph.
struct GlyphComponent {
    GlyphId glyphIndex;
    int16_t dx = 0;
    int16_t dy = 0;
    double xScale = 1.0;
    double yScale = 1.0;
    double scale01 = 0.0;  // written after xScale (two-by-two only)
    double scale10 = 0.0;  // written before yScale (two-by-two only)
    int16_t point1 = 0;
    int16_t point2 = 0;
    bool argsAreXY = false;
    bool roundXYToGrid = false;
    bool flag0x10 = false;
    bool twoByTwo = false;
    bool useMyMetrics = false;
    // Flag bits 0x0400, 0x0800 and 0x1000 as read; written back unchanged.
    uint16_t otherFlags = 0;
};

// What an entry of the glyph list holds: the kind stored in the font. The
// windows' GlyphType (app/core/GlyphNaming.h) is built on it and further
// tells apart a simple glyph that a composite uses.
enum class GlyphKind : int16_t { Simple = 0, Composite = -1, Empty = -2 };

}  // namespace zel
