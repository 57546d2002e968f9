/*
 * Reads and writes the program's settings through a SettingsStore, using a key's default text when
 * no value is stored. Numeric settings are parsed strictly: a malformed or out-of-range value
 * falls back to a default instead of taking effect. The file also supplies the default mail folder
 * names. CreateMessageFolders makes the private data folders that hold the record and message
 * files.
 */
#include "Settings.h"

#include "FileIO.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace sendora::sending {

namespace fs = std::filesystem;

std::string ReadSetting(const SettingsStore& store, const SettingKey& key) {
    if (auto v = store.Get(key.section, key.key)) return *v;
    return key.defaultValue;
}

void WriteSetting(SettingsStore& store, const SettingKey& key, std::string_view value) {
    store.Set(key.section, key.key, value);
}

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// A stored value that is not a number, or lies outside min..32767, falls back to the key's
// default. std::stoi throws if that default is not numeric.
int16_t ReadBounded(const SettingsStore& store, const SettingKey& key, int32_t min) {
    const int32_t fallback = std::stoi(key.defaultValue);
    return static_cast<int16_t>(ParseWholeNumber(ReadSetting(store, key), min, INT16_MAX).value_or(fallback));
}

float ReadPosition(const SettingsStore& store, const SettingKey& key) {
    const std::string text = ReadSetting(store, key);
    const std::string_view t = Trim(text);
    float value = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    // A parse error, trailing text, infinity or NaN gives 1000. For example, "12.5 " reads as 12.5
    // after trimming, while "12px" gives 1000.
    if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(value)) return 1000.0f;
    return value;
}

std::string FloatText(float v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, ec == std::errc() ? end : buf);
}

}  // namespace

std::optional<int32_t> ParseWholeNumber(std::string_view text, int32_t min, int32_t max) {
    std::string_view t = Trim(text);
    // One leading plus is dropped because from_chars does not accept it, so " +7 " parses to 7,
    // while "7x" and "" give nothing. Parsing into 64 bits lets 99999999999 fail the range check
    // rather than the conversion.
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    if (t.empty()) return std::nullopt;
    int64_t value = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
    if (value < min || value > max) return std::nullopt;
    return static_cast<int32_t>(value);
}

int16_t ReadMaxDialAttempts(const SettingsStore& store) {
    return ReadBounded(store, setting::MaxDial, kMinDialAttempts);
}

int16_t ReadResponseTimeout(const SettingsStore& store) {
    return ReadBounded(store, setting::Timeout, kMinResponseTimeout);
}

float ReadMainLeft(const SettingsStore& store) { return ReadPosition(store, setting::MainLeft); }
float ReadMainTop(const SettingsStore& store) { return ReadPosition(store, setting::MainTop); }

void WriteMainPosition(SettingsStore& store, float left, float top) {
    WriteSetting(store, setting::MainLeft, FloatText(left));
    WriteSetting(store, setting::MainTop, FloatText(top));
}

std::string ReadDefaultCentreName(const SettingsStore& store) { return ReadSetting(store, setting::DefaultCentre); }

bool ReadQueueView(const SettingsStore& store) {
    // Only a value reading exactly 1 shows the queue; a missing value, 0, 2 or text all mean
    // hidden.
    return ParseWholeNumber(ReadSetting(store, setting::QueueView), INT16_MIN, INT16_MAX) == 1;
}

void WriteQueueView(SettingsStore& store, bool shown) { WriteSetting(store, setting::QueueView, shown ? "1" : "0"); }

MailFolders ReadMailFolders(SettingsStore& store) {
    MailFolders f{ReadSetting(store, setting::MailDir), ReadSetting(store, setting::OutboxDir)};
    // If either folder is unset, both are reset together and written back, so the stored pair
    // always matches.
    if (f.mailDir.empty() || f.outboxDir.empty()) {
        f = {"SMS", "SMS\\Outbox"};
        WriteSetting(store, setting::MailDir, f.mailDir);
        WriteSetting(store, setting::OutboxDir, f.outboxDir);
    }
    return f;
}

Result<void> CreateMessageFolders(const DataPaths& paths) {
    // A relative root would resolve against the working directory, which can change between runs.
    if (paths.root.empty() || !paths.root.is_absolute())
        return Fail("The data folder must be an absolute path, not \"" + paths.root.string() + "\"");
    // The root comes first, and SMS comes before SMS/Outbox.
    for (const fs::path& dir : {paths.root, paths.MailFolder(), paths.Outbox(), paths.DataFolder()}) {
        const std::error_code ec = CreatePrivateFolders(dir);
        // is_directory is checked as well, so an existing plain file with the folder's name counts
        // as a failure.
        if (ec || !fs::is_directory(dir)) {
            return Fail("Cannot create the folder " + dir.string() + ": " +
                        (ec ? ec.message() : std::string("a file of that name is in the way")));
        }
    }
    return {};
}

}  // namespace sendora::sending
