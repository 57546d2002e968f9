// Reading the data files, and what Sendora tells the user about its files.
// Files are written through the shared atomic writer (AtomicFile.h).
#pragma once

#include "common/AtomicFile.h"
#include "common/result/Result.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace sendora::sending {

// Reads the whole file. A missing file is created empty (and read as empty).
// Any other failure is returned for the user (what failed, on which file and
// why) and bytes stays empty.
Result<void> ReadOrCreateFile(const std::filesystem::path& path, std::vector<uint8_t>& bytes);

// Creates dir and each missing folder above it, readable by this user only
// (0700: the names of the message files tell when each message went). Folders
// that are there already keep their mode. Gives the error of the first folder
// that could not be made (not for a file in the way: the caller checks).
std::error_code CreatePrivateFolders(const std::filesystem::path& dir);

// Copies path to a new file beside it named path + ".damaged" (then
// ".damaged-2", ".damaged-3", ... so that no earlier copy is replaced).
// A copy that already holds exactly these bytes is kept instead of a new
// one. Gives the copy's path, or why no copy could be kept.
Result<std::filesystem::path> KeepDamagedCopy(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

}  // namespace sendora::sending
