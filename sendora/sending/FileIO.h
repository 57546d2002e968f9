// Reading the data files, and what Sendora tells the user about its files.
// Files are written through the shared atomic writer (AtomicFile.h).
#pragma once

#include "AtomicFile.h"
#include "Result.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Result of a file operation: empty error text means success. The text is
// meant for the user: what failed, on which file and why.
struct FileResult {
    std::string error;
    bool ok() const { return error.empty(); }
};

// Reads the whole file. A missing file is created empty (and read as empty).
// Any other failure is returned as an error and bytes stays empty.
FileResult ReadOrCreateFile(const std::filesystem::path& path, std::vector<uint8_t>& bytes);

// Copies path to a new file beside it named path + ".damaged" (then
// ".damaged-2", ".damaged-3", ... so that no earlier copy is replaced).
// A copy that already holds exactly these bytes is kept instead of a new
// one. Gives the copy's path, or why no copy could be kept.
Result<std::filesystem::path> KeepDamagedCopy(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
