#include "ResourceData.h"

#include "common/bytes/ByteIO.h"

#include <algorithm>
#include <cstring>
#include <utility>

using common::ByteView;
using common::ByteWriter;

namespace zel {

namespace {

const std::string kBanner = std::string("Resource data component 1.0 by ") + ResourceMarkerWord + " Software";

}  // namespace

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
    if (1 + n > size) return std::nullopt;
    const std::string banner(reinterpret_cast<const char*>(data + 1), n);
    if (banner.find(ResourceMarkerWord) == std::string::npos) return std::nullopt;
    return std::vector<uint8_t>(data + 1 + n, data + size);
}

std::vector<uint8_t> ReadResourcePayload(const uint8_t* data, std::size_t size) {
    if (std::optional<std::vector<uint8_t>> payload = ReadResourceData(data, size)) return std::move(*payload);
    return std::vector<uint8_t>(CorruptResourceText, CorruptResourceText + std::strlen(CorruptResourceText));
}

std::vector<uint8_t> WriteRegionData(const std::vector<RegionRect>& rects) {
    std::vector<uint8_t> out;
    ByteWriter w(out);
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
    w.U32LE(32);
    w.U32LE(1);
    w.U32LE(static_cast<uint32_t>(rects.size()));
    w.U32LE(static_cast<uint32_t>(rects.size() * 16));
    for (int32_t v : {bound.left, bound.top, bound.right, bound.bottom}) w.S32LE(v);
    for (const RegionRect& r : rects)
        for (int32_t v : {r.left, r.top, r.right, r.bottom}) w.S32LE(v);
    return out;
}

std::optional<std::vector<RegionRect>> ReadRegionData(const std::vector<uint8_t>& data) {
    if (data.size() < 32) return std::nullopt;
    const ByteView v(data);
    const int32_t headerSize = v.S32LE(0), type = v.S32LE(4), count = v.S32LE(8);
    if (headerSize != 32 || type != 1 || count < 0) return std::nullopt;
    if (static_cast<std::size_t>(count) > (data.size() - 32) / 16) return std::nullopt;
    std::vector<RegionRect> rects;
    rects.reserve(static_cast<std::size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const std::size_t r = 32 + 16 * static_cast<std::size_t>(i);
        RegionRect rect{v.S32LE(r), v.S32LE(r + 4), v.S32LE(r + 8), v.S32LE(r + 12)};
        if (rect.right < rect.left || rect.bottom < rect.top) return std::nullopt;
        rects.push_back(rect);
    }
    return rects;
}

}  // namespace zel
