// Geometry and rules of the samples window: a grid of 64 x 64 pixel cells,
// one per glyph of the samples font, as many columns as fit the picture's
// width, scrolled by whole rows; the window snapped to whole cells and kept
// reachable on the screen; and the contour block a dragged sample carries.
#pragma once

#include "zel/model/GlyphTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zel {

class Font;

inline constexpr int32_t SampleCellSize = 64;
// The point size the cells are drawn at.
inline constexpr double SamplePointSize = 28;

// Columns that fit width; never 0, so that a narrow picture still shows one
// column and nothing divides by zero.
int32_t SampleColumns(int32_t width);
// Whole rows that fit height (0 for a picture lower than one cell).
int32_t SampleRows(int32_t height);

struct SampleSize {
    int32_t width = 0, height = 0;
    bool operator==(const SampleSize&) const = default;
};
// The picture size the window snaps to: each side cut down to whole cells,
// and at least one cell.
SampleSize SnapSamplesPicture(SampleSize picture);

// Top-left corner of the cell of 0-based glyph index k with the grid
// scrolled by position rows.
struct SampleCellPlace {
    int32_t x = 0, y = 0;
    bool operator==(const SampleCellPlace&) const = default;
};
SampleCellPlace SampleCellAt(int32_t k, int32_t columns, int32_t position);

// The 0-based glyph indices to draw, first up to (not including) end: from
// the first visible row to one row below the last whole one, within the
// glyph count.
struct SampleRange {
    int32_t first = 0, end = 0;
    bool operator==(const SampleRange&) const = default;
};
SampleRange VisibleSamples(int32_t glyphCount, int32_t columns, int32_t rows, int32_t position);

// 0-based index of the glyph under (x, y) of a picture of the given size
// scrolled by position rows; -1 for none: a negative coordinate, a point
// outside the picture or right of the last whole column, or below the last
// glyph.
int32_t SampleHitTest(int32_t x, int32_t y, int32_t width, int32_t height, int32_t position, int32_t glyphCount);

// The scroll bar for a glyph count in columns x rows. One page step is a
// picture of rows less one row (so that one row stays in view), at least 1.
// With nothing to scroll the bar is disabled with maximum and position 0.
struct SampleScrollBar {
    bool enabled = false;
    int32_t maximum = 0;
    int32_t pageStep = 1;
    int32_t position = 0;
    bool operator==(const SampleScrollBar&) const = default;
};
SampleScrollBar SamplesScrollRange(int32_t glyphCount, int32_t columns, int32_t rows, int32_t oldPosition);

// Where a window goes so that a strip of it stays reachable: at least 24
// pixels of it inside the screen horizontally, its top within the screen.
struct ScreenArea {
    int32_t left = 0, top = 0, width = 0, height = 0;
};
struct WindowPlace {
    int32_t left = 0, top = 0;
    bool operator==(const WindowPlace&) const = default;
};
inline constexpr int32_t ReachableStrip = 24;
WindowPlace KeepWindowReachable(WindowPlace window, int32_t width, const ScreenArea& screen);

// Where the main window and the samples window first stand when no place
// of the samples window is stored. mainFrame is the main window's frame on
// the screen, workTop the distance from its top to its working area (below
// menu and tool bar). The samples window (frame of the given size) goes
// beside the main window, right of it where the screen has room, else left
// of it, top edges level. Where neither side has room and the main window
// may move (no place of its own is stored), both are centred side by side
// when they fit the screen's width. Else the samples window stands at the
// screen's right edge, level with the main window's working area, so that
// it covers neither the menu nor the tool bar. Always inside the screen.
struct FirstWindowPlaces {
    WindowPlace main;
    WindowPlace samples;
    bool operator==(const FirstWindowPlaces&) const = default;
};
inline constexpr int32_t SideBySideGap = 4;
FirstWindowPlaces FirstSamplesPlaces(const ScreenArea& mainFrame, int32_t workTop, int32_t samplesWidth,
                                     int32_t samplesHeight, const ScreenArea& screen, bool mainMovable);

// The status text for a sample glyph: its kind (as the font window names
// it) and its PostScript name.
std::string SampleStatusText(GlyphKind kind, const std::string& name);

// The contour block (the "ZEL Glyph Contours" format) of every contour of
// sample glyph index k (0-based) with the samples font's units per em.
// Empty when there is nothing to carry: no such glyph, a composite or empty
// glyph, or a simple glyph without contours.
std::vector<uint8_t> SampleContoursBlock(Font& samples, int32_t k);

}  // namespace zel
