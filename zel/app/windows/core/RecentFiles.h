// The list of recently closed files the File menu offers again.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace zel {

class RecentFiles {
public:
    static constexpr std::size_t MaxEntries = 10;
    // Drops every entry equal to path (exact comparison).
    void Remove(const std::string& path);
    // Moves or inserts path to the top and keeps at most ten entries.
    void Add(const std::string& path);
    // Replaces the list (as read from the settings), keeping at most ten.
    void Assign(std::vector<std::string> entries);
    const std::vector<std::string>& Entries() const { return entries_; }

private:
    std::vector<std::string> entries_;
};

}  // namespace zel
