/*
 * Mostly stateless rules behind the main window: cascading and free-area placement of child
 * windows, the recent-files list, the fixed-size frame one running copy sends another, parsing of
 * settings strings and proxy addresses, and dialog value checks and message shortening.
 * NewEditorRect combines LargestFreeRect with CascadeOrigin, and ParseWindowPosition reads its
 * fields through NextCommaInteger. Several parsers share ToInt. RecentFiles is the only part that
 * keeps state, its list of entries.
 */
#include "WindowRules.h"

#include "common/bytes/ByteIO.h"

#include <algorithm>
#include <charconv>
#include <cctype>

using common::ByteView;
using common::ByteWriter;

namespace zel {

// std::erase drops every equal entry, so duplicates left by Assign go too.
void RecentFiles::Remove(const std::string& path) { std::erase(entries_, path); }

// Removing first keeps each path once; the new path goes to the front and trimming drops the
// oldest, so an eleventh distinct path pushes out the earlier tenth.
void RecentFiles::Add(const std::string& path) {
    Remove(path);
    entries_.insert(entries_.begin(), path);
    if (entries_.size() > MaxEntries) entries_.resize(MaxEntries);
}

// Keeps the given order and any duplicates; only entries past the tenth are dropped.
void RecentFiles::Assign(std::vector<std::string> entries) {
    entries_ = std::move(entries);
    if (entries_.size() > MaxEntries) entries_.resize(MaxEntries);
}

std::optional<std::vector<uint8_t>> EncodeHandOverFrame(const std::string& path) {
    // The length must fit the single length byte, and a NUL would make DecodeHandOverFrame reject
    // the frame.
    if (path.size() > 255 || path.find('\0') != std::string::npos) return std::nullopt;
    std::vector<uint8_t> frame;
    ByteWriter w(frame);
    w.U32LE(HandOverMagic);
    w.U32LE(HandOverBufferSize);
    w.U8(static_cast<uint8_t>(path.size()));
    w.Bytes(reinterpret_cast<const uint8_t*>(path.data()), path.size());
    // Pads to exactly 264 bytes: a 5-byte path writes 8 + 1 + 5 = 14 bytes, then 250 zeros.
    w.Zeros(HandOverFrameSize - w.Size());
    return frame;
}

HandOver DecodeHandOverFrame(const uint8_t* data, std::size_t size) {
    HandOver out;
    if (data == nullptr || size != HandOverFrameSize) return out;
    const ByteView frame(data, size);
    if (frame.U32LE(0) != HandOverMagic || frame.U32LE(4) != HandOverBufferSize) return out;
    // At most 255, and 9 + 255 equals the frame size, so the path stays inside the checked size; a
    // length of 0 gives an accepted empty path.
    const std::size_t n = data[8];
    std::string path(reinterpret_cast<const char*>(data + 9), n);
    if (path.find('\0') != std::string::npos) return out;
    out.result = HandOverResult::Path;
    out.path = std::move(path);
    return out;
}

namespace {

// Same rules as ParseWholeNumber: blanks and one leading '+' allowed, any other text or an
// out-of-range value gives nothing.
std::optional<int32_t> ToInt(std::string_view text) {
    // Blanks around the number are allowed, nothing else.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int32_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

}  // namespace

std::optional<int32_t> NextCommaInteger(std::string& text) {
    // A leading comma marks an empty field: from "1,,2" the second call sees ",2" and stops.
    if (text.empty() || text.front() == ',') return std::nullopt;
    const std::size_t comma = text.find(',');
    const std::string field = text.substr(0, comma);
    const auto v = ToInt(field);
    if (!v) return std::nullopt;
    // Each number is taken once: without a comma the last one is used up.
    text = comma == std::string::npos ? std::string() : text.substr(comma + 1);
    return v;
}

std::string FormatWindowPosition(bool visible, bool maximized, int32_t left, int32_t top, int32_t width, int32_t height,
                                 bool honourMaximized) {
    // The position is written only when the window is not kept maximized: visible at 10, 20 with
    // size 300 x 200 gives "1,0,10,20,300,200".
    std::string s = visible ? "1" : "0";
    if (maximized && honourMaximized) return s + ",1";
    return s + ",0," + std::to_string(left) + "," + std::to_string(top) + "," + std::to_string(width) + "," +
           std::to_string(height);
}

std::optional<WindowPosition> ParseWindowPosition(std::string text, bool honourMaximized) {
    WindowPosition p;
    const auto visible = NextCommaInteger(text);
    if (!visible) return std::nullopt;
    p.visible = *visible != 0;
    const auto maximized = NextCommaInteger(text);
    // Only the visibility was stored; everything else keeps its defaults.
    if (!maximized) return p;
    if (*maximized != 0 && honourMaximized) {
        p.maximized = true;
        return p;
    }
    // Fields are read in order and reading stops at the first bad one, so "1,0,10,20,50" gives
    // left 10, top 20, width 50 and no height.
    for (std::optional<int32_t>* field : {&p.left, &p.top, &p.width, &p.height}) {
        *field = NextCommaInteger(text);
        if (!*field) break;
    }
    // Only sizes that were read are raised to the minimum: the width 50 above becomes 120.
    if (p.width) p.width = std::max(*p.width, MinRestoredWidth);
    if (p.height) p.height = std::max(*p.height, MinRestoredHeight);
    return p;
}

ProxySettings ParseProxyAddress(const std::string& address) {
    ProxySettings s;
    std::string rest = address;
    if (const auto scheme = rest.find("://"); scheme != std::string::npos) rest = rest.substr(scheme + 3);
    if (const auto at = rest.rfind('@'); at != std::string::npos)
        rest = rest.substr(at + 1);  // credentials are not kept
    if (const auto slash = rest.find('/'); slash != std::string::npos) rest = rest.substr(0, slash);
    if (rest.empty()) return s;
    if (const auto colon = rest.rfind(':'); colon != std::string::npos) {
        s.host = rest.substr(0, colon);
        // A port that is not a number or lies outside 1..65535 leaves port 80 while the host is
        // still taken: "host:abc" gives host "host", port 80.
        if (const auto port = ToInt(rest.substr(colon + 1)); port && *port > 0 && *port < 65536) s.port = *port;
    } else {
        s.host = rest;
    }
    // Use becomes "Yes" only with a host; ":8080" gives an empty host and stays "No".
    if (!s.host.empty()) s.use = "Yes";
    return s;
}

Result<int32_t> ParseInsertCount(const std::string& text) {
    const auto v = ToInt(text);
    if (!v || *v < 1 || *v > MaxInsertCount)
        return Fail("Please enter a number of glyphs from 1 to " + std::to_string(MaxInsertCount) + ".");
    return *v;
}

int32_t LeaveInsertCountField(const std::string& text, int32_t remembered) {
    const auto v = ToInt(text);
    // Numbers outside the up-down's 16-bit range count as bad text, and those inside are clamped:
    // "0" gives 1, "20000" gives 10000, "50000" gives the remembered count.
    if (!v || *v < -32768 || *v > 32767) return remembered;
    return std::clamp(*v, int32_t{1}, MaxInsertCount);
}

Result<void> CheckInsertTotal(int32_t glyphCount, int32_t count, int32_t places) {
    // Places below 1 count as one place, and 64-bit arithmetic keeps the product from overflowing:
    // 65000 glyphs plus 100 in 6 places is 65600, refused with 600 in the message, while a total
    // of exactly 65535 passes.
    const int64_t total = int64_t{glyphCount} + int64_t{count} * std::max(places, 1);
    if (total > 65535)
        return Fail("Inserting " + std::to_string(int64_t{count} * std::max(places, 1)) +
                    " glyphs would give the font more than 65535 glyphs.");
    return {};
}

// Distances 1, 2 and 5 have their own positions; any other value, negative ones included, maps to
// position 3, whose distance is 10.
int32_t GridSliderForDistance(int32_t distance) {
    switch (distance) {
        case 1:
            return 0;
        case 2:
            return 1;
        case 5:
            return 2;
        default:
            return 3;
    }
}

int32_t GridSettingFromDialog(int32_t slider, bool showGrid) {
    static constexpr int32_t distances[] = {1, 2, 5, 10};
    // An out-of-range slider is clamped to 0..3, and the sign carries the show flag: slider 2 with
    // the grid hidden stores -5.
    const int32_t d = distances[std::clamp(slider, 0, 3)];
    return showGrid ? d : -d;
}

std::string FormatKilobytes(uint64_t bytes, char separator) {
    // Whole kilobytes rounded down, so 1023 bytes give "0 KB".
    const std::string digits = std::to_string(bytes / 1024);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A separator goes before each digit that has a multiple of three digits after it:
        // 67108864 bytes give 65536, written "65,536".
        if (i > 0 && (digits.size() - i) % 3 == 0) out += separator;
        out += digits[i];
    }
    return out + " KB";
}

MessageParts SplitLongMessage(const std::string& text, std::size_t maxLines) {
    constexpr std::size_t MaxLineLength = 200;
    // Splits on newlines, counting every line including empty ones, and groups non-empty lines
    // into paragraphs; a run of empty lines opens only one new paragraph.
    std::vector<std::vector<std::string>> paragraphs(1);
    std::size_t lineCount = 0;
    bool longLine = false;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        longLine = longLine || line.size() > MaxLineLength;
        ++lineCount;
        if (line.empty()) {
            if (!paragraphs.back().empty()) paragraphs.emplace_back();
        } else {
            paragraphs.back().push_back(std::move(line));
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // A text of at most maxLines lines with no line over 200 bytes comes back whole with empty
    // details; a trailing newline counts as one more empty line.
    if (lineCount <= maxLines && !longLine) return {text, {}};
    // Drops the empty paragraph that trailing empty lines left open.
    if (paragraphs.back().empty()) paragraphs.pop_back();

    // Each paragraph gets an equal share of the lines, at least its first
    // line and one more; paragraphs past the limit are only counted.
    const std::size_t share = std::max<std::size_t>(2, maxLines / std::max<std::size_t>(1, paragraphs.size()));
    std::string shown;
    std::size_t used = 0;
    std::size_t leftOutParagraphs = 0;
    for (const std::vector<std::string>& p : paragraphs) {
        // Once the budget is spent, later paragraphs are only counted for the closing note.
        if (used >= maxLines) {
            ++leftOutParagraphs;
            continue;
        }
        if (!shown.empty()) shown += "\n\n";
        // A paragraph within the share is kept whole, while a longer one keeps share - 1 lines,
        // leaving room for its note: with maxLines 20 and three paragraphs the share is 6, so a
        // 10-line paragraph shows 5 lines and "... and 5 more."
        const std::size_t keep = p.size() <= share ? p.size() : share - 1;
        for (std::size_t i = 0; i < keep; ++i) {
            if (i > 0) shown += '\n';
            if (p[i].size() <= MaxLineLength) {
                shown += p[i];
                continue;
            }
            // Cut between two characters of the UTF-8 text.
            std::size_t cut = MaxLineLength;
            while (cut > 0 && (static_cast<unsigned char>(p[i][cut]) & 0xC0) == 0x80) --cut;
            // The cut has moved back over continuation bytes (top bits 10), so no character is
            // split; byte 200 exists because the line is longer than that.
            shown += p[i].substr(0, cut) + "...";
        }
        if (keep < p.size()) shown += "\n... and " + std::to_string(p.size() - keep) + " more.";
        // Each paragraph is charged its kept lines plus two, for the blank separator and a
        // possible note.
        used += keep + 2;
    }
    if (leftOutParagraphs > 0) shown += "\n\n... and " + std::to_string(leftOutParagraphs) + " more paragraphs.";
    shown += "\n\nShow Details... lists the whole text.";
    return {shown, text};
}

bool IsLaunchableAddress(const std::string& address) {
    std::string lower;
    for (char c : address.substr(0, 8)) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.starts_with("http://") || lower.starts_with("https://") || lower.starts_with("mailto:");
}

AreaRect LargestFreeRect(int32_t areaWidth, int32_t areaHeight, const std::vector<AreaRect>& taken) {
    // A zero or negative area gives an all-zero rectangle.
    if (areaWidth <= 0 || areaHeight <= 0) return {};
    // A largest free rectangle has each side on the area's edge or on an
    // edge of a taken rectangle: try every such choice.
    std::vector<int32_t> xs = {0, areaWidth}, ys = {0, areaHeight};
    std::vector<AreaRect> inside;
    for (const AreaRect& t : taken) {
        // Taken rectangles are clipped to the area and empty ones skipped; their edges become
        // candidate coordinates.
        const int32_t l = std::clamp(t.x, 0, areaWidth), r = std::clamp(t.x + t.width, 0, areaWidth);
        const int32_t top = std::clamp(t.y, 0, areaHeight), b = std::clamp(t.y + t.height, 0, areaHeight);
        if (l >= r || top >= b) continue;
        inside.push_back({l, top, r - l, b - top});
        xs.insert(xs.end(), {l, r});
        ys.insert(ys.end(), {top, b});
    }
    for (auto* v : {&xs, &ys}) {
        std::sort(v->begin(), v->end());
        v->erase(std::unique(v->begin(), v->end()), v->end());
    }
    // Overlap uses open intervals: rectangles that only touch along an edge do not cover each
    // other.
    auto free = [&inside](int32_t l, int32_t t, int32_t r, int32_t b) {
        for (const AreaRect& o : inside)
            if (o.x < r && l < o.x + o.width && o.y < b && t < o.y + o.height) return false;
        return true;
    };
    AreaRect best;
    int64_t bestArea = 0;
    for (size_t i = 0; i < xs.size(); ++i)
        for (size_t j = i + 1; j < xs.size(); ++j)
            for (size_t k = 0; k < ys.size(); ++k)
                for (size_t m = k + 1; m < ys.size(); ++m) {
                    const int64_t area = int64_t{xs[j] - xs[i]} * (ys[m] - ys[k]);
                    // Only strictly larger areas replace the best, so among equal ones the first
                    // found wins: area 100 x 100 with {0, 0, 40, 100} taken gives {40, 0, 60,
                    // 100}.
                    if (area <= bestArea) continue;
                    // A larger bottom only grows the rectangle: once it
                    // meets a window, so do all below it.
                    if (!free(xs[i], ys[k], xs[j], ys[m])) break;
                    best = {xs[i], ys[k], xs[j] - xs[i], ys[m] - ys[k]};
                    bestArea = area;
                }
    return best;
}

AreaRect NewEditorRect(int32_t n, int32_t step, int32_t width, int32_t height, int32_t areaWidth, int32_t areaHeight,
                       const std::vector<AreaRect>& fontWindows) {
    const AreaRect free = LargestFreeRect(areaWidth, areaHeight, fontWindows);
    // The free part serves only with a positive step, n of at least 0, at least the usual area,
    // and at least half the usual width and height.
    if (step > 0 && n >= 0 && int64_t{free.width} * free.height >= int64_t{width} * height && free.width >= width / 2 &&
        free.height >= height / 2) {
        // Cascading a window three quarters the size of the free part caps the offset at a quarter
        // of it: free 800 x 600, step 20, n 2 give 11 and 8 places, offset 40, so {x + 40, y + 40,
        // 760, 560}.
        const WindowOrigin o =
            CascadeOrigin(n, step, free.width - free.width / 4, free.height - free.height / 4, free.width, free.height);
        return {free.x + o.x, free.y + o.y, free.width - o.x, free.height - o.y};
    }
    // Usual size over the whole area; with a bad step or n this is the top left.
    const WindowOrigin o = CascadeOrigin(n, step, width, height, areaWidth, areaHeight);
    return {o.x, o.y, width, height};
}

std::string WithWebScheme(const std::string& address) {
    const auto isAlnum = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    const auto isDigit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    // Text that does not start with a letter or digit, such as "/path", is returned as it is.
    if (address.empty() || !isAlnum(address.front())) return address;
    const std::size_t end = address.find_first_of(":/?#");
    if (end != std::string::npos && address[end] == ':') {
        // "name:" starts a scheme unless what follows is a port number.
        std::size_t i = end + 1;
        while (i < address.size() && isDigit(address[i])) ++i;
        // Digits running to the end or up to '/', '?' or '#' make a port: in "localhost:8080/x"
        // the digits 8080 end at '/'.
        const bool port = i > end + 1 && (i == address.size() || address.find_first_of("/?#", i) == i);
        const bool schemeName = std::all_of(address.begin(), address.begin() + static_cast<std::ptrdiff_t>(end),
                                            [&](char c) { return isAlnum(c) || c == '+' || c == '-' || c == '.'; });
        if (!port && schemeName && std::isalpha(static_cast<unsigned char>(address.front()))) return address;
    }
    return "http://" + address;
}

WindowOrigin CascadeOrigin(int32_t n, int32_t step, int32_t width, int32_t height, int32_t areaWidth,
                           int32_t areaHeight) {
    if (step <= 0 || n < 0) return {};
    // Places that keep the whole window in the area, along each axis.
    const auto places = [step](int32_t size, int32_t area) { return size > area ? 1 : (area - size) / step + 1; };
    const int32_t k = std::min(places(width, areaWidth), places(height, areaHeight));
    // Both axes use the smaller count and the same offset: area 1000 x 700, window 600 x 400 and
    // step 30 give 14 and 11 places, so window 12 sits at 30, 30.
    const int32_t offset = (n % k) * step;
    return {offset, offset};
}

}  // namespace zel
