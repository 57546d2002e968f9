#include "AtomicFile.h"

#include <cerrno>
#include <climits>
#include <limits>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <random>
#include <utility>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace common {

namespace fs = std::filesystem;

namespace {

// Writes all of bytes to fd, at offset when it is not negative, else at
// the file position. Gives 0, or the errno of the call that failed.
int WriteAll(int fd, std::span<const uint8_t> bytes, off_t offset = -1) {
    const uint8_t* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = offset >= 0 ? ::pwrite(fd, p, left, offset) : ::write(fd, p, left);
        if (n > 0) {
            p += n;
            left -= static_cast<size_t>(n);
            if (offset >= 0) offset += n;
        } else if (n == 0) {
            return EIO;  // no progress: give up rather than loop for ever
        } else if (errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

// Writes all of bytes to fd, flushes them to the disk and closes fd (in
// every case). Gives 0, or the errno of the step that failed.
int WriteAndClose(int fd, std::span<const uint8_t> bytes) {
    int err = WriteAll(fd, bytes);
    if (err == 0 && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    return err;
}

// A name beside path for its temporary file: a dot (so that folder
// listings pass over it), path's own name, cut short where needed to stay
// a valid name, then ".tmp-" and six random letters.
fs::path TemporaryName(const fs::path& path) {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static constexpr size_t kExtraLength = 12;  // "." and ".tmp-XXXXXX"
    thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);

    std::string name = path.filename().string();
    if (name.size() + kExtraLength > NAME_MAX) {
        name.resize(NAME_MAX - kExtraLength);
        // Never end in half a UTF-8 character.
        while (!name.empty() && (static_cast<unsigned char>(name.back()) & 0xC0) == 0x80) name.pop_back();
        if (!name.empty() && (static_cast<unsigned char>(name.back()) & 0xC0) == 0xC0) name.pop_back();
    }
    name = "." + name + ".tmp-";
    for (size_t i = 0; i < 6; ++i) name += kLetters[pick(random)];
    return path.parent_path() / name;
}

// Creates a new temporary file beside path, never opening one that is
// already there. Gives its descriptor (and its name in temp), or -1 with
// errno set.
int CreateTemporary(const fs::path& path, mode_t mode, fs::path& temp) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = TemporaryName(path);
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;  // errno is EEXIST
}

// Makes a rename in the folder of path last across a crash. The file is in
// place already, so a failure here changes nothing the caller could act on.
void SyncFolder(const fs::path& path) {
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// How many symbolic links a save follows from the name it was given, as
// many as the system follows when it opens a file.
constexpr int kMaxLinks = 40;

// Where a save of path goes.
struct SaveTarget {
    fs::path file;        // path, or the file its links lead to
    bool exists = false;  // whether something other than a link is there
    struct stat st {};    // what is there, when it exists
};

// A save of path to target (path, or where its links lead) that failed
// with errno code.
FileFailure SaveFailure(const fs::path& path, const fs::path& target, int code) {
    if (target == path) return SystemFailure("Cannot save", path, code);
    return SystemFailure("Cannot save", path.string() + " (a link to " + target.string() + ")", code);
}

// A save of path that is not made, and why (no system call failed).
FileFailure SaveRefusal(const fs::path& path, const std::string& reason) {
    return FileFailure{0, reason, "Cannot save " + path.string() + ": " + reason};
}

// Follows path through the symbolic links it names, each relative one from
// its own folder, as long as each belongs to this process's user. Fails
// when a link cannot be read, when there are too many, and on a link of
// another user.
Result<SaveTarget, FileFailure> FollowOwnLinks(const fs::path& path) {
    SaveTarget t;
    t.file = path;
    for (int links = 0;; ++links) {
        // Nothing there (or no way to look): the save itself reports what
        // stands in its way.
        if (::lstat(t.file.c_str(), &t.st) != 0) return t;
        if (!S_ISLNK(t.st.st_mode)) {
            t.exists = true;
            return t;
        }
        if (t.st.st_uid != ::geteuid())
            return SaveRefusal(path, (links == 0 ? std::string("it") : t.file.string()) +
                                         " is a symbolic link owned by another user, which a save does not follow");
        if (links == kMaxLinks) return SaveFailure(path, t.file, ELOOP);
        std::error_code ec;
        const fs::path next = fs::read_symlink(t.file, ec);
        if (ec) return SaveFailure(path, t.file, ec.value());
        t.file = next.is_absolute() ? next : t.file.parent_path() / next;
    }
}

}  // namespace

FileResult WriteFileAtomically(const fs::path& path, std::span<const uint8_t> bytes, mode_t newFileMode) {
    AtomicFileWriter writer(path, newFileMode);
    writer.Write(bytes);
    return writer.Commit();
}

AtomicFileWriter::AtomicFileWriter(fs::path path, mode_t newFileMode) : path_(std::move(path)) {
    // A name that is a link of this user's own is saved where the link
    // leads: the link stays a link, and the file it leads to is replaced.
    const Result<SaveTarget, FileFailure> followed = FollowOwnLinks(path_);
    if (!followed) {
        stopped_ = followed.failure();
        return;
    }
    const SaveTarget& target = *followed;
    target_ = target.file;
    // A folder is not replaced, whether or not its name ends in a slash:
    // the save says it is a folder, without a temporary file.
    if (target.exists && S_ISDIR(target.st.st_mode)) {
        error_ = EISDIR;
        return;
    }
    // A device, a pipe or a socket is not replaced by a file (a save over
    // /dev/null or a terminal would otherwise remove it).
    if (target.exists && !S_ISREG(target.st.st_mode)) {
        stopped_ = SaveRefusal(path_, (target_ == path_ ? std::string("it") : target_.string()) +
                                          " is not a regular file, which a save does not replace");
        return;
    }
    // Only a regular file hands on its permission bits; a new file gets
    // newFileMode less the umask.
    const bool replacing = target.exists && S_ISREG(target.st.st_mode);
    fd_ = CreateTemporary(target_, newFileMode, temp_);
    if (fd_ < 0) {
        error_ = errno;
        temp_.clear();  // nothing was created
    } else if (replacing && ::fchmod(fd_, target.st.st_mode & 07777) != 0) {
        error_ = errno;
    }
}

AtomicFileWriter::~AtomicFileWriter() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
}

bool AtomicFileWriter::Write(std::span<const uint8_t> bytes) {
    if (error_ == 0 && fd_ >= 0) error_ = WriteAll(fd_, bytes);
    return error_ == 0 && !stopped_;
}

bool AtomicFileWriter::WriteAt(uint64_t offset, std::span<const uint8_t> bytes) {
    if (error_ == 0 && offset > uint64_t(std::numeric_limits<off_t>::max())) error_ = EFBIG;
    if (error_ == 0 && fd_ >= 0) error_ = WriteAll(fd_, bytes, static_cast<off_t>(offset));
    return error_ == 0 && !stopped_;
}

FileResult AtomicFileWriter::Commit() {
    if (committed_) return {};
    if (stopped_) return *stopped_;
    int err = error_;
    if (fd_ >= 0) {
        if (err == 0 && ::fsync(fd_) != 0) err = errno;
        if (::close(fd_) != 0 && err == 0) err = errno;
        fd_ = -1;
    }
    if (err == 0 && ::rename(temp_.c_str(), target_.c_str()) != 0) err = errno;
    if (err != 0) {
        error_ = err;
        // the destructor removes the temporary file
        return SaveFailure(path_, target_, err);
    }
    committed_ = true;
    SyncFolder(target_);
    return {};
}

FileResult WriteNewFile(const fs::path& path, std::span<const uint8_t> bytes, mode_t mode) {
    fs::path temp;
    const int fd = CreateTemporary(path, mode, temp);
    if (fd < 0) return SystemFailure("Cannot save", path, errno);
    int err = WriteAndClose(fd, bytes);
    // link, unlike rename, never replaces a file that is already there.
    if (err == 0 && ::link(temp.c_str(), path.c_str()) != 0) err = errno;
    ::unlink(temp.c_str());
    if (err != 0) return SystemFailure("Cannot save", path, err);
    SyncFolder(path);
    return {};
}

}  // namespace common
