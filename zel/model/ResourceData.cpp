/*
 * Wraps a payload in the stored form and takes it out again: WriteResourceData puts a length byte,
 * the banner and the payload in a row, ReadResourceData checks that form and returns what follows
 * the banner, and ReadResourcePayload turns a failed read into the corrupt-data text.
 */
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
    // The banner must lie wholly inside the data: with size 5 and a length byte of 10 this fails.
    if (1 + n > size) return std::nullopt;
    const std::string banner(reinterpret_cast<const char*>(data + 1), n);
    // Any banner holding the marker word passes, not only this writer's.
    if (banner.find(ResourceMarkerWord) == std::string::npos) return std::nullopt;
    return std::vector<uint8_t>(data + 1 + n, data + size);
}

std::vector<uint8_t> ReadResourcePayload(const uint8_t* data, std::size_t size) {
    if (std::optional<std::vector<uint8_t>> payload = ReadResourceData(data, size)) return std::move(*payload);
    return std::vector<uint8_t>(CorruptResourceText, CorruptResourceText + std::strlen(CorruptResourceText));
}

}  // namespace zel
