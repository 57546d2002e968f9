// The frame a second running copy hands the first one a file name in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zel {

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

}  // namespace zel
