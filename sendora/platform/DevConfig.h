// The modem's device configuration and its stored form: a versioned blob of
// our own. Bytes that are empty, too short or of another format decode to
// the defaults (7 data bits, even parity, 1 stop bit, as TAP centres expect).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sendora::platform {

enum class Parity : std::uint8_t { None = 0, Odd = 1, Even = 2 };
enum class FlowControl : std::uint8_t { None = 0, RtsCts = 1, XonXoff = 2 };
enum class DialMode : std::uint8_t { Tone = 0, Pulse = 1 };

struct DeviceConfig {
    std::uint32_t speed = 9600;
    std::uint8_t dataBits = 7;
    Parity parity = Parity::Even;
    std::uint8_t stopBits = 1;
    FlowControl flow = FlowControl::None;
    std::string initString;  // empty: the modem entry's init string is used
    DialMode dialMode = DialMode::Tone;

    bool operator==(const DeviceConfig&) const = default;
};

// "SDC" then version 1, then the fields (see DevConfig.cpp).
std::vector<std::uint8_t> EncodeDeviceConfig(const DeviceConfig& config);
// Defaults when the bytes are not a valid blob of a known version; isOurs tells which.
DeviceConfig DecodeDeviceConfig(const std::vector<std::uint8_t>& bytes, bool* isOurs = nullptr);

// Speeds the serial layer can set.
bool IsSupportedSpeed(std::uint32_t speed);

}  // namespace sendora::platform
