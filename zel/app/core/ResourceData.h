// Binary data stored with a form: a length byte, a banner that carries the
// maker's marker word, then the payload unchanged. Also the region layout
// that the window-region component keeps as its payload.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zel {

inline constexpr char ResourceMarkerWord[] = "Quenby";

std::vector<uint8_t> WriteResourceData(const std::vector<uint8_t>& payload);
// The payload, or nullopt when the banner or its length is bad. A stored
// property with a good banner and nothing after it gives an empty payload.
std::optional<std::vector<uint8_t>> ReadResourceData(const uint8_t* data, std::size_t size);

// A region as a list of rectangles, in the layout a region is stored in:
// a 32-byte header (header size 32, type 1, rectangle count, size of the
// rectangles in bytes, bounding box) and count rectangles of four 32-bit
// little-endian values (left, top, right, bottom; right and bottom
// exclusive).
struct RegionRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const RegionRect&) const = default;
};
std::vector<uint8_t> WriteRegionData(const std::vector<RegionRect>& rects);
// nullopt for a damaged block (short, wrong header, counts that do not fit).
std::optional<std::vector<RegionRect>> ReadRegionData(const std::vector<uint8_t>& data);

}  // namespace zel
