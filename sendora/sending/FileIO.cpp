#include "FileIO.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

std::string ErrnoText(int err) { return std::strerror(err); }

namespace {

bool WriteAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

FileResult WriteFileAtomically(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::string tmpl = path.string() + ".tmp-XXXXXX";
    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0) return {"Cannot save " + path.string() + ": " + ErrnoText(errno)};
    int err = 0;
    if (!WriteAll(fd, bytes.data(), bytes.size()) || ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err == 0 && ::rename(tmpl.c_str(), path.c_str()) != 0) err = errno;
    if (err != 0) {
        ::unlink(tmpl.c_str());
        return {"Cannot save " + path.string() + ": " + ErrnoText(err)};
    }
    return {};
}

FileResult ReadOrCreateFile(const fs::path& path, std::vector<uint8_t>& bytes) {
    bytes.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) return {};  // not there and cannot be made: it reads as empty all the same
    }
    if (fd < 0) return {"Cannot read " + path.string() + ": " + ErrnoText(errno)};
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return {"Cannot read " + path.string() + ": " + ErrnoText(err)};
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return {"Cannot read " + path.string() + ": not a regular file"};
    }
    uint8_t buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            bytes.clear();
            return {"Cannot read " + path.string() + ": " + ErrnoText(err)};
        }
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    ::close(fd);
    return {};
}

std::optional<fs::path> KeepDamagedCopy(const fs::path& path, const std::vector<uint8_t>& bytes, std::string& error) {
    for (int i = 1; i < 1000; ++i) {
// GCC 12 reports a false -Wrestrict inside std::string's own copying here.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
        fs::path copy = path.string() + ".damaged" + (i == 1 ? std::string() : "-" + std::to_string(i));
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
        const int fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            error = "Cannot keep a copy of " + path.string() + ": " + ErrnoText(errno);
            return std::nullopt;
        }
        const bool ok = WriteAll(fd, bytes.data(), bytes.size());
        const int err = errno;
        ::close(fd);
        if (!ok) {
            ::unlink(copy.c_str());
            error = "Cannot keep a copy of " + path.string() + ": " + ErrnoText(err);
            return std::nullopt;
        }
        return copy;
    }
    error = "Cannot keep a copy of " + path.string() + ": too many earlier copies";
    return std::nullopt;
}
