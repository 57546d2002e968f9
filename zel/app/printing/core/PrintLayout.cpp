/*
 * Holds the arithmetic behind glyph printing and its options dialog, free of any widget. From a
 * device's resolution, width and height and a size, ComputePrintGeometry derives the cell pitch,
 * the label and header heights and how many cells go across and down; PageCount and PlacePrintCell
 * build on that geometry. The text helpers build the header, progress and page summary strings.
 * The field helpers parse, classify, clamp, step and format what the user types, and the two
 * solvers search downward for the size at which a page holds a wanted number of columns or rows.
 */
#include "PrintLayout.h"

#include "zel/model/TrueTypeValues.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace zel {

namespace {

// The largest value an int32_t holds; doubles are clamped to it before a cast so that the
// conversion stays defined for huge sizes.
constexpr double kLargestDots = std::numeric_limits<int32_t>::max();
// The searches step by a thousandth of a cell; this many steps reach far
// past any real page before the size falls below 18.
constexpr int64_t kMaxSearchSteps = 50'000'000;

// Only spaces and tabs are trimmed. All-blank text becomes empty, which both parsers reject.
std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

int32_t RoundToDots(double v) {
    return static_cast<int32_t>(std::clamp(RoundHalfEven(v), -kLargestDots, kLargestDots));
}

// The size at which x cells fit across the page's width, near enough.
double SizeForCells(const PrintDevice& device, double x) { return device.width * 100.8 / (2.0 * device.dpi * x); }

}  // namespace

// Ceiling division: 25 glyphs at 12 per page give 24 / 12 + 1 = 3 pages, and 24 glyphs give 2.
int64_t PrintGeometry::PageCount(int64_t glyphs) const {
    if (glyphs <= 0 || !Fits()) return 0;
    return (glyphs - 1) / GlyphsPerPage() + 1;
}

PrintGeometry ComputePrintGeometry(const PrintDevice& device, double size) {
    PrintGeometry g;
    // A non-finite or non-positive size, or a device without a resolution, returns the
    // default-constructed geometry.
    if (!std::isfinite(size) || size <= 0 || device.dpi <= 0) return g;
    // At 72 dpi and size 14: cellSize 10, pitch 20, nameFontSize 3 + 1 = 4, nameHeight 5,
    // headerHeight 28. A 600 by 800 page then holds 30 across and 772 / 25 = 30 down.
    g.cellSize = device.dpi * size / 72.0 * 5.0 / 7.0;
    const double pitch = RoundHalfEven(2.0 * g.cellSize);
    // The pitch is clamped only for the stored int; the unclamped value is used for the fit test
    // below.
    g.pitch = static_cast<int32_t>(std::min(pitch, kLargestDots));
    g.nameFontSize = static_cast<int32_t>(std::min(RoundHalfEven(size * 0.2) + 1.0, 16.0));
    g.nameHeight = std::abs(RoundToDots(g.nameFontSize * device.dpi / 72.0 * 1.2));
    g.headerHeight = 2 * std::abs(RoundToDots(12.0 * device.dpi / 72.0 * 1.2));
    // A cell narrower than a dot, or wider than the page, does not fit.
    if (pitch < 1 || pitch > device.width) return g;
    g.across = static_cast<int32_t>(device.width / g.pitch);
    const int64_t room = int64_t{device.height} - g.headerHeight;
    const int64_t row = int64_t{g.pitch} + g.nameHeight;
    // A page shorter than one row holds 0 rows; the sums are 64-bit so they cannot overflow.
    g.down = room >= row ? static_cast<int32_t>(room / row) : 0;
    return g;
}

PrintCell PlacePrintCell(const PrintGeometry& geometry, int64_t k) {
    PrintCell c;
    // k counts from 1; a k below 1, or a geometry that does not fit, gives a default cell.
    if (!geometry.Fits() || k < 1) return c;
    const int64_t index = k - 1;
    const int64_t perPage = geometry.GlyphsPerPage();
    // Cells fill a row from the left, then rows downward, then the next page. With 30 across and
    // 30 down, k = 931 is index 930: page 2, row 1, column 0.
    const int32_t column = static_cast<int32_t>(index % geometry.across);
    const int32_t rowOnPage = static_cast<int32_t>(index / geometry.across % geometry.down);
    const int32_t P = geometry.pitch;
    const int32_t L = geometry.nameHeight;
    const int32_t pw = PrintPenWidth;
    c.page = static_cast<int32_t>(index / perPage + 1);
    c.startsPage = index % perPage == 0;
    c.startsRow = column == 0;
    // x leaves one dot at the left for the left line, and y starts below the header. With pitch
    // 20, name height 5 and header 28, row 1 begins at y 53.
    c.x = P * column + 1;
    c.y = (P + L) * rowOnPage + geometry.headerHeight;
    // The glyph area is one pitch square, below the name strip.
    c.glyphClip = Rect{c.x - 1, c.y + L - 1, c.x + P - 1, c.y + L + P - 1};
    c.glyphX = c.x + RoundToDots(0.1 * geometry.cellSize);
    c.glyphY = c.y + L + RoundToDots(0.5 * geometry.cellSize);
    c.nameBox = Rect{c.x - 1, c.y - 1, c.x + P, c.y + L};
    const int32_t bottom = c.y + P + L - 1;
    c.bottomLine = Rect{c.x, bottom, c.x + P - pw, bottom + pw};
    c.rightLine = Rect{c.x + P - pw, c.y, c.x + P, bottom + pw};
    // Only a row's first cell draws a left line; every other cell's left edge is the right line of
    // its neighbour.
    if (c.startsRow) c.leftLine = Rect{c.x - 1, c.y, c.x - 1 + pw, bottom + pw};
    return c;
}

// Drops the last char until the margin on each side, (pitch - width) / 2, reaches 5 or the name is
// empty. The margin returned is never below 5. Pitch 20 with width 14 gives margin 3, so a char
// goes.
FittedName FitCellName(std::string name, int32_t pitch, const std::function<int32_t(const std::string&)>& widthOf) {
    int32_t width = widthOf(name);
    while (!name.empty() && (pitch - width) / 2 < 5) {
        name.pop_back();
        width = widthOf(name);
    }
    return FittedName{name, std::max(5, (pitch - width) / 2)};
}

std::string PrintHeaderText(const std::string& caption, int64_t glyphs, double size, int64_t page, int64_t pages) {
    // Caption "Font" with 25 glyphs at size 14.4, page 1 of 3, gives "Font,  25 glyphs,
    // pointsize:14,  page 1/3".
    return caption + ",  " + std::to_string(glyphs) +
           " glyphs,   pointsize:" + std::to_string(static_cast<int64_t>(RoundHalfEven(size))) + ",  page " +
           std::to_string(page) + "/" + std::to_string(pages);
}

std::string ProgressText(int64_t done, int64_t total) { return std::to_string(done) + " of " + std::to_string(total); }

std::string PrintJobTitle(bool selected) { return selected ? "Selected Glyphs" : "All Glyphs"; }

// With 12 per page: 5 glyphs give one line; 24 give "2 pages with each 12 glyphs."; 25 give 2 full
// pages plus "1 page with 1 glyphs."
PageInformation DescribePages(int64_t glyphs, const PrintGeometry& geometry) {
    if (!geometry.Fits()) return {"Glyph exceeds page", "Can't print", false};
    if (glyphs <= 0) return {"No glyphs to print.", "", false};
    const int64_t perPage = geometry.GlyphsPerPage();
    const int64_t fullPages = (glyphs - 1) / perPage;
    const int64_t rest = glyphs % perPage;
    const std::string per = std::to_string(perPage);
    if (fullPages == 0) return {"1 page with " + std::to_string(glyphs) + " glyphs.", "", true};
    if (rest == 0) return {std::to_string(fullPages + 1) + " pages with each " + per + " glyphs.", "", true};
    return {std::to_string(fullPages) + " pages with each " + per + " glyphs.",
            "1 page with " + std::to_string(rest) + " glyphs.", true};
}

// ---- The size field ------------------------------------------------------

std::optional<double> ParseSizeNumber(const std::string& text) {
    std::string t = Trimmed(text);
    // from_chars takes no leading '+', so one is removed unless a '-' follows; "+-3" is therefore
    // left to fail.
    if (t.size() > 1 && t[0] == '+' && t[1] != '-') t.erase(0, 1);
    if (t.empty()) return std::nullopt;
    double v = 0;
    const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
    // Trailing text, an out-of-range value, and "inf" or "nan", which from_chars accepts, all give
    // no number.
    if (error != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

SizeEntry ClassifySizeText(const std::string& text, double* size) {
    const std::optional<double> v = ParseSizeNumber(text);
    if (!v) return SizeEntry::NotANumber;
    // Both bounds are inclusive. The size is written only when accepted, and size may be null.
    if (*v < MinPrintSize || *v > MaxPrintSize) return SizeEntry::OutOfRange;
    if (size) *size = *v;
    return SizeEntry::Accepted;
}

SizeFieldExit LeaveSizeField(const std::string& text, double lastSize) {
    const std::optional<double> v = ParseSizeNumber(text);
    // Text that is no number keeps lastSize and leaves the field untouched. A number is clamped
    // into the limits and comes back with four decimals.
    if (!v) return SizeFieldExit{lastSize, std::nullopt};
    const double size = std::clamp(*v, MinPrintSize, MaxPrintSize);
    return SizeFieldExit{size, FixedSizeText(size)};
}

int32_t StepSize(const std::string& text, double lastSize, int32_t delta) {
    const double from = ParseSizeNumber(text).value_or(lastSize);
    // "24.6" stepped by 1 rounds to 25 and adds 1, giving 26. The ±1e9 clamp keeps the rounding
    // and the later cast in range.
    const double whole = RoundHalfEven(std::clamp(from, -1e9, 1e9)) + delta;
    return static_cast<int32_t>(std::clamp(whole, MinPrintSize, MaxPrintSize));
}

std::string FixedSizeText(double size) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.4f", size);
    return buffer;
}

std::string SolvedSizeText(double size) {
    // 14 gives "14", while 14.25 gives "14.2500".
    if (std::isfinite(size) && size == std::floor(size) && std::abs(size) < 1e15)
        return std::to_string(static_cast<int64_t>(size));
    return FixedSizeText(size);
}

std::optional<int32_t> ParseCountText(const std::string& text) {
    std::string t = Trimmed(text);
    if (t.size() > 1 && t[0] == '+' && t[1] != '-') t.erase(0, 1);
    int32_t v = 0;
    const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), v);
    // A value beyond int32_t makes from_chars report an error, so it gives no count.
    if (t.empty() || error != std::errc() || end != t.data() + t.size()) return std::nullopt;
    return v;
}

// ---- Searching a size ------------------------------------------------------

double SolveSizeFromColumns(const PrintDevice& device, int32_t columns) {
    const int32_t wanted = std::max(columns, 1);
    if (device.dpi <= 0 || device.width <= 0) return MinPrintSize;
    // x starts one below the wanted count and grows by 0.001, so the size only falls. The loop
    // stops once the page holds the wanted columns or the size drops below MinPrintSize. The
    // result is taken 0.01 further so it stays clear of that boundary.
    double x = wanted - 1;
    for (int64_t step = 0; step < kMaxSearchSteps; ++step) {
        x += 0.001;
        const double size = SizeForCells(device, x);
        if (size < MinPrintSize || ComputePrintGeometry(device, size).across >= wanted) break;
    }
    return SizeForCells(device, x + 0.01);
}

double SolveSizeFromRows(const PrintDevice& device, int32_t rows) {
    const int32_t wanted = std::max(rows, 1);
    if (device.dpi <= 0 || device.width <= 0) return MinPrintSize;
    // Integer division: 5 rows start the search from x 2. The same width formula steps the size
    // down, but the stop test is on rows down, and the result is never below MinPrintSize.
    double x = (wanted - 1) / 2;
    double size = MinPrintSize;
    for (int64_t step = 0; step < kMaxSearchSteps; ++step) {
        x += 0.001;
        size = SizeForCells(device, x);
        if (size < MinPrintSize || ComputePrintGeometry(device, size).down >= wanted) break;
    }
    return std::max(size, MinPrintSize);
}

}  // namespace zel
