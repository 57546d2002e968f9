/*
 * Reads and writes settings in a map keyed by section and key, kept only in memory.
 */
#include "MemorySettingsStore.h"

std::optional<std::string> MemorySettingsStore::Get(std::string_view section, std::string_view key) const {
    auto it = values.find({std::string(section), std::string(key)});
    // An unset key reads as nothing, distinct from a key set to an empty value.
    if (it == values.end()) return std::nullopt;
    return it->second;
}

void MemorySettingsStore::Set(std::string_view section, std::string_view key, std::string_view value) {
    values[{std::string(section), std::string(key)}] = std::string(value);
}
