/*
 * Builds the failure reported for a failed system call on a file, pairing errno with the system's
 * text and a sentence for the user.
 */
#include "FileFailure.h"

#include <cstring>
#include <utility>

namespace common {

std::string ErrnoText(int code) { return std::strerror(code); }

FileFailure SystemFailure(const char* what, const std::filesystem::path& path, int code) {
    std::string reason = ErrnoText(code);
    std::string text = std::string(what) + " " + path.string() + ": " + reason;
    return FileFailure{code, std::move(reason), std::move(text)};
}

}  // namespace common
