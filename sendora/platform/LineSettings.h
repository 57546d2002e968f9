// What the line layer needs from the settings store: the configured modems
// (in a stable order, since a service centre stores a modem's position) and
// the dialling location.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sendora::platform {

struct ModemEntry {
    std::string name;                     // shown in the modem list
    std::string device;                   // serial device path, e.g. /dev/ttyUSB0
    std::string initString;               // sent before dialling; empty: "ATE0V1"
    std::vector<std::uint8_t> devConfig;  // stored device configuration blob (may be empty)
};

struct DiallingLocation {
    std::string countryCode = "44";        // own country code, digits
    std::string areaCode;                  // own area code, digits, without the trunk prefix
    std::string outsideLinePrefix;         // dialled first to reach an outside line, e.g. "9,"
    std::string longDistancePrefix = "0";  // trunk prefix for other areas of the own country
    std::string internationalPrefix = "00";
    bool pulse = false;
};

class LineSettings {
public:
    virtual ~LineSettings() = default;
    virtual std::vector<ModemEntry> modems() const = 0;
    virtual void setModemDevConfig(std::size_t index, const std::vector<std::uint8_t>& blob) = 0;
    virtual DiallingLocation location() const = 0;
};

class InMemoryLineSettings final : public LineSettings {
public:
    InMemoryLineSettings() = default;
    InMemoryLineSettings(std::vector<ModemEntry> modems, DiallingLocation location)
        : modems_(std::move(modems)), location_(std::move(location)) {}

    std::vector<ModemEntry> modems() const override { return modems_; }
    void setModemDevConfig(std::size_t index, const std::vector<std::uint8_t>& blob) override {
        if (index < modems_.size()) modems_[index].devConfig = blob;
    }
    DiallingLocation location() const override { return location_; }

    void setModems(std::vector<ModemEntry> modems) { modems_ = std::move(modems); }
    void setLocation(DiallingLocation location) { location_ = std::move(location); }

private:
    std::vector<ModemEntry> modems_;
    DiallingLocation location_;
};

}  // namespace sendora::platform
