// Geometry of the font window's glyph grid: 64 x 77 pixel cells, as many
// columns as fit the picture's width, scrolled by whole rows.
#pragma once

#include <cstdint>

namespace zel {

inline constexpr int32_t GridCellWidth = 64;
inline constexpr int32_t GridCellHeight = 77;

// Columns that fit width; never 0, so that a narrow or minimised window
// still lays its glyphs out in one column.
int32_t GridColumns(int32_t width);
// Whole rows that fit height (0 for a window lower than one cell).
int32_t GridVisibleRows(int32_t height);

struct CellPlace {
    int32_t x = 0, y = 0;
};
// Whole columns and rows for a new font window: 8 x 5 where the room for
// the grid allows, fewer (never below one of each) where it does not.
inline constexpr int32_t NewWindowColumns = 8;
inline constexpr int32_t NewWindowRows = 5;
struct GridCells {
    int32_t columns = 0, rows = 0;
};
GridCells NewWindowGridCells(int32_t roomWidth, int32_t roomHeight);

// Top-left corner of glyph g's (1-based) cell with the grid scrolled to topRow.
CellPlace GridCellPlace(int32_t g, int32_t columns, int32_t topRow);
// Whether glyph g's cell lies in the rows shown (one row more than fits).
bool GridCellShown(int32_t g, int32_t columns, int32_t topRow, int32_t visibleRows);

// Rows that reach into a picture of this height: the whole rows that fit
// and the partly visible one below them, when there is one.
int32_t GridShownRows(int32_t height);

// The rows of the picture (0 for the top one) to draw after a scroll by
// delta rows (positive: towards the end), when the picture keeps its other
// rows, the partly visible one included in full, and moves them along.
struct RowSpan {
    int32_t first = 0, count = 0;
};
RowSpan GridRowsToDraw(int32_t shownRows, int32_t delta);

// 0-based index of the glyph under (x, y), or -1 for none (outside the
// columns, below the last glyph, or a negative coordinate).
int32_t GridHitTest(int32_t x, int32_t y, int32_t width, int32_t topRow, int32_t glyphCount);

// The scroll bar for a glyph count and picture size. The previous maximum
// and position keep the view at the same relative place.
struct GridScrollBar {
    bool enabled = false;
    int32_t maximum = 0;
    int32_t position = 0;
    int32_t pageStep = 1;  // large change
};
GridScrollBar GridScrollRange(int32_t glyphCount, int32_t width, int32_t height, int32_t oldMaximum,
                              int32_t oldPosition, int32_t oldPageStep);

}  // namespace zel
