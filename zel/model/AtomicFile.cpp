/*
 * Saves and loads whole files with POSIX calls. A save writes a temporary sibling, gives it the
 * old file's permission bits or a umask-based default, syncs it and renames it over the target,
 * removing the temporary on any failure. A load reads a regular file in full, sized by its stat
 * result.
 */
#include "AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string SystemText(int code) { return std::strerror(code); }

// Loops because write may store fewer bytes than asked; EINTR retries, and any other error stops
// with errno left set for the caller.
bool WriteAll(int fd, const uint8_t* p, size_t n) {
    while (n > 0) {
        const ssize_t written = ::write(fd, p, n);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += written;
        n -= static_cast<size_t>(written);
    }
    return true;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
    std::string temp = path + ".XXXXXX";
    // mkstemp replaces the six X's in place, so temp ends up naming the file it created beside
    // path.
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        error = SystemText(errno);
        return false;
    }
    // Keep the mode of the file being replaced; a new file gets the usual
    // mode for documents (read-write for the user, readable for others as
    // the umask allows).
    struct stat old {};
    mode_t mode;
    if (::stat(path.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        // The umask can only be read by setting it, so it is set to 0 and restored at once; with
        // mask 022 the mode becomes 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    bool ok = WriteAll(fd, bytes.data(), bytes.size()) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    // errno is captured here, before close can overwrite it.
    int code = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        code = errno;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        code = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        error = SystemText(code);
    }
    return ok;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = SystemText(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? SystemText(EISDIR) : SystemText(errno ? errno : EINVAL);
        ::close(fd);
        return false;
    }
    bytes.resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A read returning 0 before the stat size is reached means the file shrank meanwhile.
            error = n < 0 ? SystemText(errno) : "The file became shorter while it was read.";
            ::close(fd);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    return true;
}
