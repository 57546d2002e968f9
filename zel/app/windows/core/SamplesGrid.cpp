/*
 * Integer geometry and data for the samples window. It works with square cells of SampleCellSize
 * pixels, as many columns as fit the picture's width, and scrolling by whole rows. It also snaps
 * picture sizes to whole cells, keeps windows reachable on the screen and finds the first place
 * beside the main window. It builds the status text and the contour block a dragged sample
 * carries. Sample indices are 0-based throughout.
 */
#include "SamplesGrid.h"

#include "zel/editor/OutlineEditor.h"
#include "zel/model/Font.h"

#include <algorithm>

namespace zel {

int32_t SampleColumns(int32_t width) { return std::max<int32_t>(1, width / SampleCellSize); }

int32_t SampleRows(int32_t height) { return std::max<int32_t>(0, height / SampleCellSize); }

SampleSize SnapSamplesPicture(SampleSize picture) {
    // Rounds each side down to whole cells, never below one: with 64-pixel cells, 200 gives 192
    // and 30 gives 64.
    auto snap = [](int32_t side) { return std::max<int32_t>(1, side / SampleCellSize) * SampleCellSize; };
    return {snap(picture.width), snap(picture.height)};
}

SampleCellPlace SampleCellAt(int32_t k, int32_t columns, int32_t position) {
    columns = std::max<int32_t>(1, columns);
    // Example with 64-pixel cells: k = 10, 4 columns, position 1 gives x = 2 * 64 = 128 and y = (2
    // - 1) * 64 = 64.
    return {(k % columns) * SampleCellSize, (k / columns - position) * SampleCellSize};
}

SampleRange VisibleSamples(int32_t glyphCount, int32_t columns, int32_t rows, int32_t position) {
    columns = std::max<int32_t>(1, columns);
    const int64_t count = std::max<int32_t>(0, glyphCount);
    // The range is half-open and takes one row beyond the whole rows; 50 glyphs, 4 columns, 3
    // rows, position 2 give first 8 and end 24.
    const int64_t first = std::clamp<int64_t>(int64_t{columns} * std::max<int32_t>(0, position), 0, count);
    const int64_t end =
        std::clamp<int64_t>(int64_t{columns} * (int64_t{std::max<int32_t>(0, rows)} + position + 1), first, count);
    return {static_cast<int32_t>(first), static_cast<int32_t>(end)};
}

int32_t SampleHitTest(int32_t x, int32_t y, int32_t width, int32_t height, int32_t position, int32_t glyphCount) {
    // Points below the picture's height also return -1.
    if (x < 0 || y < 0 || y >= height) return -1;
    const int32_t columns = width / SampleCellSize;
    if (columns <= 0 || x >= columns * SampleCellSize) return -1;
    // A negative position counts as 0, and the sum is in 64 bits so that it cannot overflow.
    const int64_t k = (int64_t{y / SampleCellSize} + std::max<int32_t>(0, position)) * columns + x / SampleCellSize;
    return k < glyphCount ? static_cast<int32_t>(k) : -1;
}

SampleScrollBar SamplesScrollRange(int32_t glyphCount, int32_t columns, int32_t rows, int32_t oldPosition) {
    SampleScrollBar r;
    columns = std::max<int32_t>(1, columns);
    int32_t largeChange = std::max<int32_t>(1, rows);
    const int32_t lastRow = glyphCount > 0 ? (glyphCount - 1) / columns : 0;
    const int32_t maximum = lastRow - largeChange + 1;
    // Rows beyond one leave one row in view on a page step; unlike the glyph grid, the old
    // position is kept as it is rather than scaled.
    if (largeChange >= 2) largeChange -= 1;
    r.pageStep = largeChange;
    if (maximum > 0) {
        r.enabled = true;
        r.maximum = maximum;
        // Example: an old position of 20 with a new maximum of 12 becomes 12.
        r.position = std::clamp(oldPosition, 0, maximum);
    }
    return r;
}

WindowPlace KeepWindowReachable(WindowPlace window, int32_t width, const ScreenArea& screen) {
    const int64_t right = int64_t{screen.left} + screen.width;
    const int64_t bottom = int64_t{screen.top} + screen.height;
    int64_t left = window.left;
    int64_t top = window.top;
    // At least ReachableStrip pixels of the window's width stay right of the screen's left edge,
    // and its left edge stays that far inside the right edge.
    if (left + width < int64_t{screen.left} + ReachableStrip) left = int64_t{screen.left} + ReachableStrip - width;
    if (left >= right - ReachableStrip) left = right - ReachableStrip;
    // Only the top is held away from the bottom, so the title bar stays within reach.
    if (top >= bottom - ReachableStrip) top = bottom - ReachableStrip;
    // The title bar is how the window is moved: it must not lie above the screen.
    if (top < screen.top) top = screen.top;
    // The sums are done in 64 bits so that sides near the int32 limits cannot overflow; the result
    // is narrowed back.
    return {static_cast<int32_t>(left), static_cast<int32_t>(top)};
}

FirstWindowPlaces FirstSamplesPlaces(const ScreenArea& mainFrame, int32_t workTop, int32_t samplesWidth,
                                     int32_t samplesHeight, const ScreenArea& screen, bool mainMovable) {
    const int64_t screenRight = int64_t{screen.left} + screen.width;
    const int64_t screenBottom = int64_t{screen.top} + screen.height;
    // A top within the screen for the samples window's whole height where it can.
    auto inside = [&](int64_t top) {
        // std::max is applied last, so a window taller than the screen keeps its top on the
        // screen's top.
        return std::max<int64_t>(screen.top, std::min<int64_t>(top, screenBottom - samplesHeight));
    };
    FirstWindowPlaces p;
    p.main = {mainFrame.left, mainFrame.top};
    // Placement is tried in order: right of the main window, then left of it, then both centred
    // when the main window may move and both fit; otherwise the window goes to the screen's right
    // edge, lowered by workTop.
    int64_t left = int64_t{mainFrame.left} + mainFrame.width + SideBySideGap;
    int64_t top = mainFrame.top;
    if (left + samplesWidth > screenRight) {
        left = int64_t{mainFrame.left} - SideBySideGap - samplesWidth;
        if (left < screen.left) {
            const int64_t both = int64_t{mainFrame.width} + SideBySideGap + samplesWidth;
            if (mainMovable && both <= screen.width) {
                p.main.left = static_cast<int32_t>(screen.left + (screen.width - both) / 2);
                left = int64_t{p.main.left} + mainFrame.width + SideBySideGap;
            } else {
                left = std::max<int64_t>(screen.left, screenRight - samplesWidth);
                top = int64_t{mainFrame.top} + workTop;
            }
        }
    }
    p.samples = {static_cast<int32_t>(left), static_cast<int32_t>(inside(top))};
    return p;
}

std::string SampleStatusText(GlyphKind kind, const std::string& name) {
    // Any kind other than Composite or Empty reads as a simple glyph.
    const char* text = kind == GlyphKind::Composite ? "Composite glyph:"
                       : kind == GlyphKind::Empty   ? "Empty glyph:"
                                                    : "Simple glyph:";
    return std::string(text) + " " + name;
}

std::vector<uint8_t> SampleContoursBlock(Font& samples, int32_t k) {
    // A missing glyf or head table, or an index out of range, gives an empty block, meaning the
    // sample has nothing to carry.
    if (!samples.Glyf() || !samples.Head() || k < 0 || k >= samples.GlyphCount()) return {};
    const GlyphNumber glyph = GlyphId(k).ToNumber();
    // Composite and empty glyphs have no outline of their own to carry.
    if (samples.Glyf()->GetGlyphKind(glyph) != GlyphKind::Simple) return {};
    OutlineEditor reader(samples, glyph);
    const int32_t contours = reader.ContourCount();
    if (contours <= 0) return {};
    std::vector<uint16_t> all;
    // Contours are numbered from 1, and the selection holds at most 65535 of them because the
    // numbers are uint16_t.
    for (int32_t c = 1; c <= contours && c <= 65535; ++c) all.push_back(static_cast<uint16_t>(c));
    reader.SetContourSelection(std::move(all));
    Result<std::vector<uint8_t>> block = reader.WriteContoursBlock();
    // A failed write also gives an empty block.
    return block ? std::move(block).value() : std::vector<uint8_t>();
}

}  // namespace zel
