/*
 * Rereads the directory file into the caller's list, keeping the old list when nothing was read.
 */
#include "DirectoryBook.h"

namespace sendora::data {

std::string ReloadPhoneDirectory(const DataPaths& paths, std::vector<DirectoryEntry>& directory,
                                 const std::string& context) {
    LoadedRecords<DirectoryEntry> loaded = LoadPhoneDirectory(paths);
    if (!loaded.records.empty()) directory = std::move(loaded.records);
    if (loaded.problem.empty()) return {};
    // No problem means no status text; otherwise the text is "0", then context, then the loader's
    // problem.
    return "0" + context + loaded.problem;
}

}  // namespace sendora::data
