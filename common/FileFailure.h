// Why reading or writing a file failed: what the whole-file reader and the
// atomic writer report. Plain C++.
#pragma once

#include <filesystem>
#include <string>

#include "common/result/Result.h"

namespace common {

// Why reading or writing a file failed.
struct FileFailure {
    int systemError = 0;  // errno of the system call that failed; 0 when none did
    std::string reason;   // the system's text, or ours when no call failed
    std::string text;     // for the user: what failed, on which file and why
};

// Reading or writing a file: done, or the failure.
using FileResult = Result<void, FileFailure>;

// The system's text for an errno value ("No space left on device").
std::string ErrnoText(int code);

// The failure of a system call on path: errno code, its text and
// "<what> <path>: <reason>" for the user.
FileFailure SystemFailure(const char* what, const std::filesystem::path& path, int code);

}  // namespace common
