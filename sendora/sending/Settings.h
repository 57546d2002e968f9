// Sendora's settings: sections "Settings", "SMSC" and "Queue" under the
// application name "Sendora". Every value is stored as text.
#pragma once

#include "FileIO.h"
#include "RecordFiles.h"
#include "common/result/Result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sendora::sending {

// The per-user store the settings live in. The application backs it with
// its settings file; tests keep it in memory.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // nullopt when the key was never stored.
    virtual std::optional<std::string> Get(std::string_view section, std::string_view key) const = 0;
    virtual void Set(std::string_view section, std::string_view key, std::string_view value) = 0;
};

// One entry of the settings table.
struct SettingKey {
    const char* section;
    const char* key;
    const char* defaultValue;
};

namespace setting {
inline constexpr SettingKey MaxDial{"Settings", "MaxDial", "3"};
inline constexpr SettingKey Timeout{"Settings", "Timeout", "30"};
inline constexpr SettingKey MainLeft{"Settings", "MainLeft", "1000"};
inline constexpr SettingKey MainTop{"Settings", "MainTop", "1000"};
inline constexpr SettingKey MailDir{"Settings", "maildir", "SMS"};
inline constexpr SettingKey OutboxDir{"Settings", "outbox", "Outbox"};
inline constexpr SettingKey DefaultCentre{"SMSC", "Default", "Cellnet UK"};
inline constexpr SettingKey QueueView{"Queue", "View", "0"};
}  // namespace setting

// The stored text, or the key's default when it was never stored.
std::string ReadSetting(const SettingsStore& store, const SettingKey& key);
void WriteSetting(SettingsStore& store, const SettingKey& key, std::string_view value);

// Bounds of the numeric settings. A stored value that is not a whole number
// within them reads as the default.
inline constexpr int16_t kMinDialAttempts = 1;
inline constexpr int16_t kMinResponseTimeout = 30;  // seconds

int16_t ReadMaxDialAttempts(const SettingsStore& store);  // 1 to 32767, default 3
int16_t ReadResponseTimeout(const SettingsStore& store);  // 30 to 32767, default 30
// Main window position in twips; a value that is not a finite number reads as 1000.
float ReadMainLeft(const SettingsStore& store);
float ReadMainTop(const SettingsStore& store);
// Stored so that it reads back as the same float.
void WriteMainPosition(SettingsStore& store, float left, float top);
std::string ReadDefaultCentreName(const SettingsStore& store);
// True only when "Queue"/"View" reads as the number 1.
bool ReadQueueView(const SettingsStore& store);
void WriteQueueView(SettingsStore& store, bool shown);

// The message folder settings. When either reads as empty, both are
// repaired: "SMS" and "SMS\Outbox" are stored and used.
struct MailFolders {
    std::string mailDir;
    std::string outboxDir;
};
MailFolders ReadMailFolders(SettingsStore& store);

// Makes root, SMS, SMS/Outbox and data under the data root when missing.
// Never touches the current directory. The error names the first folder
// that could not be made.
Result<void> CreateMessageFolders(const DataPaths& paths);

// A whole number in [min, max] written in decimal (blanks around it and a
// leading sign allowed), else nullopt.
std::optional<int32_t> ParseWholeNumber(std::string_view text, int32_t min, int32_t max);

}  // namespace sendora::sending
