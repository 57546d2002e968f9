// Rules of the main window that need no widgets: the placing of child
// windows, the list of recently closed files, the hand-over frame
// between two running copies, and the small conversions of the dialogs.
#pragma once

#include "common/result/Result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zel {

// ---- Placing new child windows -------------------------------------------
// Top-left corner of the n-th (0-based) new window of the given size in an
// area: each one step further down and right, starting again at the top
// left where the window would reach past the area. A window larger than
// the area goes to the top left.
struct WindowOrigin {
    int32_t x = 0, y = 0;
};
WindowOrigin CascadeOrigin(int32_t n, int32_t step, int32_t width, int32_t height, int32_t areaWidth,
                           int32_t areaHeight);

// The largest rectangle of an area (areaWidth x areaHeight, from 0, 0) that
// none of the taken rectangles covers; empty when they cover it all.
struct AreaRect {
    int32_t x = 0, y = 0, width = 0, height = 0;
    bool operator==(const AreaRect&) const = default;
};
AreaRect LargestFreeRect(int32_t areaWidth, int32_t areaHeight, const std::vector<AreaRect>& taken);

// Where the n-th (0-based) glyph editor opens in an area: in the largest
// part that the font windows leave free, as large as that part, each
// further one a step down and right (and so a step smaller), starting
// again once a quarter of the part is used up. The free part serves when
// it is at least as large as the usual size (width x height) and at least
// half as wide and half as high; else the editor opens at the usual size,
// cascaded over the whole area (CascadeOrigin).
AreaRect NewEditorRect(int32_t n, int32_t step, int32_t width, int32_t height, int32_t areaWidth, int32_t areaHeight,
                       const std::vector<AreaRect>& fontWindows);

// ---- Recently closed files ---------------------------------------------
class RecentFiles {
public:
    static constexpr std::size_t MaxEntries = 10;
    // Drops every entry equal to path (exact comparison).
    void Remove(const std::string& path);
    // Moves or inserts path to the top and keeps at most ten entries.
    void Add(const std::string& path);
    // Replaces the list (as read from the settings), keeping at most ten.
    void Assign(std::vector<std::string> entries);
    const std::vector<std::string>& Entries() const { return entries_; }

private:
    std::vector<std::string> entries_;
};

// ---- Hand-over frame ----------------------------------------------------
// The frame a second copy sends to the running one: dwData (32-bit), cbData
// (32-bit), both little-endian, then cbData bytes: a length byte and the
// path's bytes.
inline constexpr uint32_t HandOverMagic = 12321;
inline constexpr uint32_t HandOverBufferSize = 256;
inline constexpr std::size_t HandOverFrameSize = 8 + HandOverBufferSize;

// The frame for path, or nullopt when the path does not fit in 255 bytes.
std::optional<std::vector<uint8_t>> EncodeHandOverFrame(const std::string& path);

enum class HandOverResult { Path, Rejected };
struct HandOver {
    HandOverResult result = HandOverResult::Rejected;
    std::string path;  // empty: no file, only come to the front
};
// Reads a complete frame: exactly HandOverFrameSize bytes, dwData 12321,
// cbData 256 and a path without NUL bytes. Anything else is rejected.
HandOver DecodeHandOverFrame(const uint8_t* data, std::size_t size);

// ---- Settings text -------------------------------------------------------
// Takes the next number of a comma-separated list from text and removes it
// with its comma. Nothing when text is empty, starts with a comma or its
// first field is not a whole number (text then stays as it was).
std::optional<int32_t> NextCommaInteger(std::string& text);

struct WindowPosition {
    bool visible = true;
    bool maximized = false;
    // Each one only when it could be read.
    std::optional<int32_t> left, top, width, height;
};
// "V,1" or "V,0,Left,Top,Width,Height".
std::string FormatWindowPosition(bool visible, bool maximized, int32_t left, int32_t top, int32_t width, int32_t height,
                                 bool honourMaximized);
// Nothing when not even the first number can be read.
std::optional<WindowPosition> ParseWindowPosition(std::string text, bool honourMaximized);
// A restored window is never smaller than this.
inline constexpr int32_t MinRestoredWidth = 120;
inline constexpr int32_t MinRestoredHeight = 80;

// Proxy host and port from an address such as "http://host:8080/" or
// "host:3128" (the usual proxy environment variable).
struct ProxySettings {
    std::string host;
    int32_t port = 80;
    std::string use = "No";
};
ProxySettings ParseProxyAddress(const std::string& address);

// ---- Dialog values ------------------------------------------------------
// The Insert dialog's count: a whole number from 1 to 10000, or the
// message for the user.
inline constexpr int32_t MaxInsertCount = 10000;
Result<int32_t> ParseInsertCount(const std::string& text);
// The count the Insert dialog's edit box shows on being left: a whole
// number (of the up-down's 16-bit range) limited to 1..10000, or, for any
// other text, the count remembered when the box was entered.
int32_t LeaveInsertCountField(const std::string& text, int32_t remembered);
// Refuses an insertion that would pass 65535 glyphs.
Result<void> CheckInsertTotal(int32_t glyphCount, int32_t count, int32_t places);

// The grid dialog: slider position 0..3 for a grid distance and back.
int32_t GridSliderForDistance(int32_t distance);
int32_t GridSettingFromDialog(int32_t slider, bool showGrid);

// A message too long for one box on the screen (one line per damaged glyph,
// say): what the box shows, a summary that keeps the first line of each
// paragraph (paragraphs are separated by an empty line) with its first few
// lines and says how many more there are, and the whole text for the box's
// scrollable details. A message of at most maxLines lines is shown as it is
// and has no details.
struct MessageParts {
    std::string shown;
    std::string details;  // empty: the message is shown whole
};
MessageParts SplitLongMessage(const std::string& text, std::size_t maxLines);

// "65,536 KB" for a byte count, with the given thousands separator.
std::string FormatKilobytes(uint64_t bytes, char separator);

// The document launcher opens only these schemes.
bool IsLaunchableAddress(const std::string& address);
// A web address as the browser would take it: one without a scheme that
// starts like a host name ("www.example.org", "localhost:8080/x") is given
// "http://"; every other text is returned as it is.
std::string WithWebScheme(const std::string& address);

}  // namespace zel
