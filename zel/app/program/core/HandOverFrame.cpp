/*
 * Builds and checks the fixed 264-byte frame: two little-endian 32-bit words, a length byte at
 * offset 8, the path from offset 9, then zero padding. Decoding rejects any buffer that is not
 * exactly that size, that carries other words, or that has a NUL inside the counted path.
 */
#include "HandOverFrame.h"

#include "common/bytes/ByteIO.h"

using common::ByteView;
using common::ByteWriter;

namespace zel {

std::optional<std::vector<uint8_t>> EncodeHandOverFrame(const std::string& path) {
    if (path.size() > 255 || path.find('\0') != std::string::npos) return std::nullopt;
    std::vector<uint8_t> frame;
    ByteWriter w(frame);
    w.U32LE(HandOverMagic);
    w.U32LE(HandOverBufferSize);
    w.U8(static_cast<uint8_t>(path.size()));
    w.Bytes(reinterpret_cast<const uint8_t*>(path.data()), path.size());
    w.Zeros(HandOverFrameSize - w.Size());
    return frame;
}

HandOver DecodeHandOverFrame(const uint8_t* data, std::size_t size) {
    HandOver out;
    if (data == nullptr || size != HandOverFrameSize) return out;
    const ByteView frame(data, size);
    if (frame.U32LE(0) != HandOverMagic || frame.U32LE(4) != HandOverBufferSize) return out;
    // n is at most 255, so 9 + n never runs past the 264 bytes; the padding after the path is not
    // looked at.
    const std::size_t n = data[8];
    std::string path(reinterpret_cast<const char*>(data + 9), n);
    if (path.find('\0') != std::string::npos) return out;
    out.result = HandOverResult::Path;
    out.path = std::move(path);
    return out;
}

}  // namespace zel
