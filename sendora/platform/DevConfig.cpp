/*
 * Encodes a DeviceConfig as a fixed 15-byte header plus its init string, and decodes it back with
 * every field range-checked. The layout is "SDC", version 1, speed as 4 bytes little-endian, one
 * byte each for data bits, parity, stop bits, flow and dial mode, then the init length as 2 bytes
 * little-endian and the init bytes. Any record failing a check decodes to the defaults, with
 * isOurs true only when all checks passed.
 */
#include "DevConfig.h"

#include "common/bytes/ByteIO.h"

#include <array>

using common::ByteView;
using common::ByteWriter;

namespace sendora::platform {
namespace {

constexpr std::uint8_t kMagic[3] = {'S', 'D', 'C'};
constexpr std::uint8_t kVersion = 1;
// magic, version, speed (4, LE), data bits, parity, stop bits, flow, dial mode, init length (2, LE)
constexpr std::size_t kFixedSize = 3 + 1 + 4 + 5 + 2;
constexpr std::size_t kMaxInit = 255;

}  // namespace

// Exact match only: 14400 is refused though it lies between listed speeds.
bool IsSupportedSpeed(std::uint32_t speed) {
    static constexpr std::array<std::uint32_t, 11> kSpeeds = {300,   1200,  2400,   4800,   9600,  19200,
                                                              38400, 57600, 115200, 230400, 460800};
    for (auto s : kSpeeds) {
        if (s == speed) return true;
    }
    return false;
}

// The writes must keep the order of the offsets DecodeDeviceConfig reads. With the defaults, 9600
// (0x2580) is stored as 80 25 00 00, and an empty init string gives a 15-byte blob.
std::vector<std::uint8_t> EncodeDeviceConfig(const DeviceConfig& config) {
    std::vector<std::uint8_t> out(kMagic, kMagic + 3);
    ByteWriter w(out);
    w.U8(kVersion);
    w.U32LE(config.speed);
    w.U8(config.dataBits);
    w.U8(static_cast<std::uint8_t>(config.parity));
    w.U8(config.stopBits);
    w.U8(static_cast<std::uint8_t>(config.flow));
    w.U8(static_cast<std::uint8_t>(config.dialMode));
    // Longer init strings are cut to the 255 bytes the decoder accepts.
    const std::string init = config.initString.substr(0, kMaxInit);
    w.U16LE(static_cast<std::uint16_t>(init.size()));
    w.Bytes(reinterpret_cast<const std::uint8_t*>(init.data()), init.size());
    return out;
}

DeviceConfig DecodeDeviceConfig(const std::vector<std::uint8_t>& bytes, bool* isOurs) {
    // Cleared first so every early return leaves it false.
    if (isOurs) *isOurs = false;
    const DeviceConfig defaults;
    if (bytes.size() < kFixedSize) return defaults;
    if (bytes[0] != kMagic[0] || bytes[1] != kMagic[1] || bytes[2] != kMagic[2] || bytes[3] != kVersion)
        return defaults;
    const ByteView record(bytes);
    DeviceConfig c;
    c.speed = record.U32LE(4);
    c.dataBits = bytes[8];
    const std::uint8_t parity = bytes[9];
    c.stopBits = bytes[10];
    const std::uint8_t flow = bytes[11];
    const std::uint8_t dial = bytes[12];
    const std::size_t initLen = record.U16LE(13);
    // The total size must be exactly 15 plus the init length, so trailing bytes also fail.
    if (!IsSupportedSpeed(c.speed) || c.dataBits < 5 || c.dataBits > 8 || parity > 2 || c.stopBits < 1 ||
        c.stopBits > 2 || flow > 2 || dial > 1 || initLen > kMaxInit || bytes.size() != kFixedSize + initLen) {
        return defaults;
    }
    c.parity = static_cast<Parity>(parity);
    c.flow = static_cast<FlowControl>(flow);
    c.dialMode = static_cast<DialMode>(dial);
    c.initString.assign(bytes.begin() + kFixedSize, bytes.end());
    // Only printable ASCII (32 to 126) is accepted; a single other byte discards the whole record.
    for (char ch : c.initString) {
        if (static_cast<unsigned char>(ch) < 32 || static_cast<unsigned char>(ch) > 126) return defaults;
    }
    if (isOurs) *isOurs = true;
    return c;
}

}  // namespace sendora::platform
