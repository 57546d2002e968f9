// A serial device as the modem layer uses it, and the factory that opens one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "DevConfig.h"
#include "common/result/Result.h"

namespace sendora::platform {

class SerialDevice {
public:
    virtual ~SerialDevice() = default;
    // Descriptor to watch for readable bytes.
    virtual int fd() const = 0;
    // Bytes read (> 0), 0 when nothing waits, -1 when the device was hung up or failed.
    virtual long read(std::uint8_t* buf, std::size_t n) = 0;
    // Bytes written (may be fewer than n), -1 on failure.
    virtual long write(const std::uint8_t* buf, std::size_t n) = 0;
    // False when the device has no DTR line to drive.
    virtual bool setDtr(bool on) = 0;
    // The carrier-detect line, or nothing when the device cannot tell.
    virtual std::optional<bool> carrier() = 0;
    // Releases the device (and its lock); with hang-up-on-close set, this also drops DTR.
    virtual void close() = 0;
};

// Why a device did not open: the kind of refusal, with what the system said
// about it (may be empty).
struct OpenFailure {
    enum class Kind { InUse, NoDevice, Failed };
    Kind kind = Kind::Failed;
    std::string text;
};

// What opening a device gave: the device, or why it did not open.
using OpenedDevice = Result<std::unique_ptr<SerialDevice>, OpenFailure>;

class SerialDeviceFactory {
public:
    virtual ~SerialDeviceFactory() = default;
    virtual OpenedDevice open(const std::string& path, const DeviceConfig& config) = 0;
};

// termios devices (/dev/ttyS*, /dev/ttyUSB*, /dev/ttyACM*, pseudo-terminals),
// claimed with an exclusive, non-blocking lock.
class PosixSerialDeviceFactory final : public SerialDeviceFactory {
public:
    OpenedDevice open(const std::string& path, const DeviceConfig& config) override;
};

}  // namespace sendora::platform
