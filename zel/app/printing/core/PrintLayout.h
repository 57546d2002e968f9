// The printed glyph overview without a printer: the page geometry for a
// size, where each glyph's cell goes, the texts of the page header, the
// progress window and the print options dialog, the rules of the dialog's
// size field and the searches for a size from a wanted number of rows or
// columns.
//
// All lengths are in device dots of the printer (or PDF writer) with the
// origin at the top left of its printable area.
#pragma once

#include "zel/model/GlyphTypes.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace zel {

// The sizes the options dialog accepts, in points.
inline constexpr double MinPrintSize = 18.0;
inline constexpr double MaxPrintSize = 2048.0;
// The size the dialog starts with.
inline constexpr double DefaultPrintSize = 24.0;
// The model draws glyphs for the screen's resolution: a cell size in device
// dots becomes a glyph of the right size on any device only when it is drawn
// at this resolution, whatever the device's own.
inline constexpr int32_t GlyphDrawingDpi = 96;
// Width of the frame lines, in dots.
inline constexpr int32_t PrintPenWidth = 1;

// The printable area of a printer: horizontal resolution in dots per inch,
// width and height in dots.
struct PrintDevice {
    int32_t dpi = 0;
    int32_t width = 0;
    int32_t height = 0;
};

struct PrintGeometry {
    double cellSize = 0;       // the size the glyph is drawn with, in dots
    int32_t pitch = 0;         // distance from one cell to the next, across and down (plus the name line)
    int32_t nameFontSize = 0;  // points
    int32_t nameHeight = 0;    // the name line above each cell, in dots
    int32_t headerHeight = 0;  // the page header, in dots
    int32_t across = 0;        // cells across a page
    int32_t down = 0;          // rows down a page

    int64_t GlyphsPerPage() const { return int64_t{across} * down; }
    bool Fits() const { return across > 0 && down > 0; }
    // Pages for this many glyphs; 0 when there is none or no cell fits a page.
    int64_t PageCount(int64_t glyphs) const;
};

// The geometry for size on device. A size that is not a positive finite
// number, or a device without resolution or area, gives a geometry in which
// nothing fits (across and down 0).
PrintGeometry ComputePrintGeometry(const PrintDevice& device, double size);

// Where the k-th printed glyph (1-based) goes. Rectangles include their
// left and top edges and exclude their right and bottom ones.
struct PrintCell {
    int32_t page = 0;  // 1-based
    bool startsPage = false;
    bool startsRow = false;
    int32_t x = 0;                   // left edge of the glyph area
    int32_t y = 0;                   // top of the name line
    Rect glyphClip;                  // the glyph is drawn only inside
    int32_t glyphX = 0, glyphY = 0;  // the offsets the glyph is drawn with
    Rect nameBox;                    // framed and filled white, drawn over the glyph
    Rect bottomLine, rightLine;
    Rect leftLine;  // only for the first cell of a row
};
PrintCell PlacePrintCell(const PrintGeometry& geometry, int64_t k);

// A glyph's name as it fits its cell: characters come off its end until
// at least 5 dots of margin remain on both sides; x is the name's offset
// from the cell's left edge. widthOf measures a text in dots.
struct FittedName {
    std::string text;
    int32_t x = 0;
};
FittedName FitCellName(std::string name, int32_t pitch, const std::function<int32_t(const std::string&)>& widthOf);

// "<caption>,  <n> glyphs,   pointsize:<size>,  page <page>/<pages>".
std::string PrintHeaderText(const std::string& caption, int64_t glyphs, double size, int64_t page, int64_t pages);
// "<done> of <total>", the progress window's values.
std::string ProgressText(int64_t done, int64_t total);
// "All Glyphs" or "Selected Glyphs", the title of the print job.
std::string PrintJobTitle(bool selected);

// The two lines of page information of the options dialog for this many
// glyphs, and whether the dialog may print (OK enabled).
struct PageInformation {
    std::string first, second;
    bool canPrint = false;
};
PageInformation DescribePages(int64_t glyphs, const PrintGeometry& geometry);

// ---- The size field ----------------------------------------------------
// A number as typed: a finite decimal number, blanks around it allowed.
std::optional<double> ParseSizeNumber(const std::string& text);
// While typing: the size that takes effect, none (and a beep when the text
// is no number) unless the text is a number within 18..2048.
enum class SizeEntry { NotANumber, OutOfRange, Accepted };
SizeEntry ClassifySizeText(const std::string& text, double* size = nullptr);
// Leaving the field: a number is limited to 18..2048 and shown with four
// decimals; any other text brings back lastSize and stays as it is.
struct SizeFieldExit {
    double size = DefaultPrintSize;
    std::optional<std::string> text;  // the field's new text, when it changes
};
SizeFieldExit LeaveSizeField(const std::string& text, double lastSize);
// An arrow beside the field: the whole size delta (+1 or -1) away from the
// field's rounded number, or from lastSize when the field holds no number,
// within 18..2048.
int32_t StepSize(const std::string& text, double lastSize, int32_t delta);
// A size with four decimals ("2048.0000").
std::string FixedSizeText(double size);
// A size a search found: whole sizes as integers, others with four decimals.
std::string SolvedSizeText(double size);
// A count field's text as a whole number, none for anything else.
std::optional<int32_t> ParseCountText(const std::string& text);

// ---- Searching a size for a number of columns or rows ---------------------
// The search steps a size down from one at which the count is not yet
// reached. For columns it stops at the first size where the wanted number
// of cells fit across (or below 18), then takes a size a little smaller;
// its result may lie below 18. For rows it stops at the first size where
// the wanted number of rows fit (or below 18), and the result is never
// below 18. Counts below 1 count as 1.
double SolveSizeFromColumns(const PrintDevice& device, int32_t columns);
double SolveSizeFromRows(const PrintDevice& device, int32_t rows);

}  // namespace zel
