// Settings kept in memory, for tests.
#pragma once

#include "sendora/sending/Settings.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// Keeps every setting in the public values map so tests can seed or inspect it directly.
class MemorySettingsStore : public sendora::sending::SettingsStore {
public:
    std::optional<std::string> Get(std::string_view section, std::string_view key) const override;
    void Set(std::string_view section, std::string_view key, std::string_view value) override;

    // Keyed by (section, key); both compare exactly, case included.
    std::map<std::pair<std::string, std::string>, std::string> values;
};
