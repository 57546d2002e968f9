#include "FileIO.h"

#include "common/WholeFileReader.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using common::FileResult;
using common::ReadWholeFile;
using common::WriteNewFile;

namespace sendora::sending {

namespace fs = std::filesystem;

Result<void> ReadOrCreateFile(const fs::path& path, std::vector<uint8_t>& bytes) {
    const FileResult read = ReadWholeFile(path, bytes);
    if (!read.ok() && read.failure().systemError == ENOENT) {
        // Not there and cannot be made: it reads as empty all the same.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0) ::close(fd);
        return {};
    }
    if (!read.ok()) return Fail(read.error());
    return {};
}

Result<fs::path> KeepDamagedCopy(const fs::path& path, const std::vector<uint8_t>& bytes) {
    for (int i = 1; i < 1000; ++i) {
        std::string copy = path.string() + ".damaged";
        if (i > 1) copy += '-' + std::to_string(i);
        const FileResult written = WriteNewFile(copy, bytes, 0600);
        if (written.ok()) return fs::path(copy);
        if (written.failure().systemError != EEXIST)
            return Fail("Cannot keep a copy of " + path.string() + ": " + written.failure().reason);
        // The same damage is kept once, however often the file is read.
        std::vector<uint8_t> kept;
        if (ReadWholeFile(copy, kept).ok() && kept == bytes) return fs::path(copy);
    }
    return Fail("Cannot keep a copy of " + path.string() + ": too many earlier copies");
}

std::error_code CreatePrivateFolders(const fs::path& dir) {
    std::error_code ec;
    if (dir.empty() || fs::is_directory(dir, ec)) return {};
    const fs::path parent = dir.parent_path();
    if (!parent.empty() && parent != dir) {
        if (const std::error_code up = CreatePrivateFolders(parent)) return up;
    }
    // A file in the way (EEXIST) is for the caller to name.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return {errno, std::generic_category()};
    return {};
}

}  // namespace sendora::sending
