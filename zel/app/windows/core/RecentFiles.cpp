/*
 * Keeps a most-recent-first list of paths, capped at MaxEntries; Add never leaves duplicates of a
 * path, while Assign keeps the list as given.
 */
#include "RecentFiles.h"

namespace zel {

void RecentFiles::Remove(const std::string& path) { std::erase(entries_, path); }

void RecentFiles::Add(const std::string& path) {
    // Removing first means a path added again moves to the top rather than appearing twice.
    Remove(path);
    entries_.insert(entries_.begin(), path);
    if (entries_.size() > MaxEntries) entries_.resize(MaxEntries);
}

void RecentFiles::Assign(std::vector<std::string> entries) {
    entries_ = std::move(entries);
    if (entries_.size() > MaxEntries) entries_.resize(MaxEntries);
}

}  // namespace zel
