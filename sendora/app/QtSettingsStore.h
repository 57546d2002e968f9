// The settings stores of the program, in the user's "Sendora" settings file
// (INI format under the user's config directory).
#pragma once

#include "sendora/platform/LineSettings.h"
#include "sendora/sending/Settings.h"

#include <QSettings>

#include <memory>

namespace sendora::ui {

// Opens $XDG_CONFIG_HOME/Sendora/Sendora.ini.
std::unique_ptr<QSettings> OpenSendoraSettings();

// Sections "Settings", "SMSC" and "Queue", every value as text.
class QtSettingsStore final : public sending::SettingsStore {
public:
    explicit QtSettingsStore(QSettings& settings) : settings_(settings) {}
    std::optional<std::string> Get(std::string_view section, std::string_view key) const override;
    void Set(std::string_view section, std::string_view key, std::string_view value) override;

private:
    QSettings& settings_;
};

// The modem list (section "Modems": Count, then Name_N, Device_N, Init_N,
// Config_N) and the dialling location (section "Dialling").
class QtLineSettings final : public sendora::platform::LineSettings {
public:
    explicit QtLineSettings(QSettings& settings) : settings_(settings) {}
    std::vector<sendora::platform::ModemEntry> modems() const override;
    void setModemDevConfig(std::size_t index, const std::vector<std::uint8_t>& blob) override;
    sendora::platform::DiallingLocation location() const override;

    void setModems(const std::vector<sendora::platform::ModemEntry>& modems);
    void setLocation(const sendora::platform::DiallingLocation& location);

private:
    QSettings& settings_;
};

}  // namespace sendora::ui
