/*
 * Wraps a payload behind a length-prefixed banner and unwraps it again, and packs a list of
 * rectangles into a region block with a 32-byte header and back. The writers build fresh byte
 * vectors. The readers check sizes and header values and return nullopt rather than read past the
 * data.
 */
#include "ResourceData.h"

#include <algorithm>
#include <cstring>

namespace {

// Must stay under 256 bytes, since its length goes into the single first byte of each block.
const std::string kBanner = std::string("Resource data component 1.0 by ") + ResourceMarkerWord + " Software";

// Writes the low 32 bits of v, least significant byte first; negative values go out in two's
// complement.
void Put32(std::vector<uint8_t>& out, int64_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i)));
}

int32_t Get32(const uint8_t* p) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
    return static_cast<int32_t>(v);
}

}  // namespace

// Byte 0 holds the banner length, then comes the banner, then the payload from offset 1 + banner
// length.
std::vector<uint8_t> WriteResourceData(const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> out(1 + kBanner.size() + payload.size());
    out[0] = static_cast<uint8_t>(kBanner.size());
    std::copy(kBanner.begin(), kBanner.end(), out.begin() + 1);
    std::copy(payload.begin(), payload.end(), out.begin() + 1 + static_cast<std::ptrdiff_t>(kBanner.size()));
    return out;
}

std::optional<std::vector<uint8_t>> ReadResourceData(const uint8_t* data, std::size_t size) {
    if (data == nullptr || size == 0) return std::nullopt;
    const std::size_t n = data[0];
    // A length byte that points past the data rejects the block; a length that reaches exactly the
    // end leaves an empty payload.
    if (1 + n > size) return std::nullopt;
    const std::string banner(reinterpret_cast<const char*>(data + 1), n);
    // The marker word may stand anywhere in the banner, so any banner containing it is accepted.
    if (banner.find(ResourceMarkerWord) == std::string::npos) return std::nullopt;
    return std::vector<uint8_t>(data + 1 + n, data + size);
}

std::vector<uint8_t> WriteRegionData(const std::vector<RegionRect>& rects) {
    std::vector<uint8_t> out;
    // An empty list leaves the bounding box all zero.
    RegionRect bound{};
    if (!rects.empty()) {
        bound = rects.front();
        for (const RegionRect& r : rects) {
            bound.left = std::min(bound.left, r.left);
            bound.top = std::min(bound.top, r.top);
            bound.right = std::max(bound.right, r.right);
            bound.bottom = std::max(bound.bottom, r.bottom);
        }
    }
    Put32(out, 32);
    Put32(out, 1);
    Put32(out, static_cast<int64_t>(rects.size()));
    Put32(out, static_cast<int64_t>(rects.size() * 16));
    for (int32_t v : {bound.left, bound.top, bound.right, bound.bottom}) Put32(out, v);
    for (const RegionRect& r : rects)
        for (int32_t v : {r.left, r.top, r.right, r.bottom}) Put32(out, v);
    return out;
}

std::optional<std::vector<RegionRect>> ReadRegionData(const std::vector<uint8_t>& data) {
    if (data.size() < 32) return std::nullopt;
    const uint8_t* p = data.data();
    const int32_t headerSize = Get32(p), type = Get32(p + 4), count = Get32(p + 8);
    if (headerSize != 32 || type != 1 || count < 0) return std::nullopt;
    // Compares by division so a large count cannot overflow, e.g. 80 bytes hold at most (80 - 32)
    // / 16 = 3 rectangles.
    if (static_cast<std::size_t>(count) > (data.size() - 32) / 16) return std::nullopt;
    std::vector<RegionRect> rects;
    rects.reserve(static_cast<std::size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* r = p + 32 + 16 * static_cast<std::size_t>(i);
        RegionRect rect{Get32(r), Get32(r + 4), Get32(r + 8), Get32(r + 12)};
        // Equal edges pass, so empty rectangles are kept.
        if (rect.right < rect.left || rect.bottom < rect.top) return std::nullopt;
        rects.push_back(rect);
    }
    return rects;
}
