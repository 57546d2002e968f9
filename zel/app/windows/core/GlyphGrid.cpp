/*
 * Integer geometry of the font window's glyph grid, in pixels of the picture with the grid
 * scrolled by whole rows (topRow). GridCellPlace and GridCellShown take 1-based glyph numbers,
 * while GridHitTest returns 0-based indices. The scroll range pairs with GridVisibleRows, so that
 * the last row can be scrolled to the top of the whole rows in view.
 */
#include "GlyphGrid.h"

#include <algorithm>
#include <cmath>

namespace zel {

int32_t GridColumns(int32_t width) { return std::max<int32_t>(1, width / GridCellWidth); }

int32_t GridVisibleRows(int32_t height) { return std::max<int32_t>(0, height / GridCellHeight); }

// Example: room 300 x 200 gives {4, 2}; room 1000 x 500 is clamped to {8, 5}.
GridCells NewWindowGridCells(int32_t roomWidth, int32_t roomHeight) {
    return {std::clamp<int32_t>(roomWidth / GridCellWidth, 1, NewWindowColumns),
            std::clamp<int32_t>(roomHeight / GridCellHeight, 1, NewWindowRows)};
}

CellPlace GridCellPlace(int32_t g, int32_t columns, int32_t topRow) {
    columns = std::max<int32_t>(1, columns);
    // Example: g = 10, 4 columns, topRow 1 gives x = (9 % 4) * 64 = 64 and y = (2 - 1) * 77 = 77;
    // rows above topRow get negative y.
    return {((g - 1) % columns) * GridCellWidth, ((g - 1) / columns - topRow) * GridCellHeight};
}

bool GridCellShown(int32_t g, int32_t columns, int32_t topRow, int32_t visibleRows) {
    columns = std::max<int32_t>(1, columns);
    const int32_t row = (g - 1) / columns;
    // The upper bound is inclusive, so the partly visible row below the whole rows counts as
    // shown.
    return row >= topRow && row <= topRow + visibleRows;
}

// Rounds up: height 100 gives (100 + 76) / 77 = 2 rows.
int32_t GridShownRows(int32_t height) { return std::max<int32_t>(0, (height + GridCellHeight - 1) / GridCellHeight); }

RowSpan GridRowsToDraw(int32_t shownRows, int32_t delta) {
    const int64_t shown = std::max<int32_t>(0, shownRows);
    // Example: 5 shown rows scrolled by -2 redraws rows 0 and 1, by 3 redraws rows 2 to 4, and by
    // 7 or more redraws all 5.
    const int64_t count = std::min<int64_t>(shown, delta < 0 ? -int64_t{delta} : int64_t{delta});
    return {static_cast<int32_t>(delta > 0 ? shown - count : 0), static_cast<int32_t>(count)};
}

int32_t GridHitTest(int32_t x, int32_t y, int32_t width, int32_t topRow, int32_t glyphCount) {
    if (x < 0 || y < 0) return -1;
    const int32_t columns = width / GridCellWidth;
    if (columns <= 0 || x >= columns * GridCellWidth) return -1;
    // Computed in 64 bits, so a large topRow cannot overflow before the comparison with
    // glyphCount.
    const int64_t index = (int64_t{y / GridCellHeight} + topRow) * columns + x / GridCellWidth;
    return index < glyphCount ? static_cast<int32_t>(index) : -1;
}

GridScrollBar GridScrollRange(int32_t glyphCount, int32_t width, int32_t height, int32_t oldMaximum,
                              int32_t oldPosition, int32_t oldPageStep) {
    GridScrollBar r;
    const int32_t columns = GridColumns(width);
    const int32_t lastRow = glyphCount > 0 ? (glyphCount - 1) / columns : 0;
    const int32_t rows = GridVisibleRows(height);
    // A picture lower than one cell has no whole rows, so the old page step stands in for the page
    // size.
    int32_t largeChange = rows > 0 ? rows : std::max<int32_t>(1, oldPageStep);
    // Example: 100 glyphs at width 512 give 8 columns and last row 12; height 385 gives 5 rows, so
    // the maximum is 8 and the page step 4.
    const int32_t newMax = lastRow - largeChange + 1;
    if (largeChange > 1) largeChange -= 1;  // a page step keeps one row in view
    r.pageStep = largeChange;
    if (newMax > 0) {
        r.enabled = true;
        r.maximum = newMax;
        // The old position is scaled to the new maximum: position 4 of 10 becomes round(3.2) = 3
        // of 8; when the maximum is not above 0 the bar stays disabled at 0.
        r.position = oldMaximum != 0 ? static_cast<int32_t>(std::nearbyint(double(oldPosition) * newMax / oldMaximum))
                                     : oldPosition;
        r.position = std::clamp(r.position, 0, newMax);
    }
    return r;
}

}  // namespace zel
