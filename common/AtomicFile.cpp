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

std::string ErrnoText(int code) { return std::strerror(code); }

namespace {

FileFailure Failed(const char* what, const fs::path& path, int code) {
    std::string reason = ErrnoText(code);
    std::string text = std::string(what) + " " + path.string() + ": " + reason;
    return FileFailure{code, std::move(reason), std::move(text)};
}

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
    int error = 0;        // errno when the links could not be followed
    std::string refusal;  // why they are not followed
};

// Follows path through the symbolic links it names, each relative one from
// its own folder, as long as each belongs to this process's user.
SaveTarget FollowOwnLinks(const fs::path& path) {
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
        if (t.st.st_uid != ::geteuid()) {
            t.refusal = (links == 0 ? std::string("it") : t.file.string()) +
                        " is a symbolic link owned by another user, which a save does not follow";
            return t;
        }
        if (links == kMaxLinks) {
            t.error = ELOOP;
            return t;
        }
        std::error_code ec;
        const fs::path next = fs::read_symlink(t.file, ec);
        if (ec) {
            t.error = ec.value();
            return t;
        }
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
    const SaveTarget target = FollowOwnLinks(path_);
    target_ = target.file;
    if (target.error != 0 || !target.refusal.empty()) {
        error_ = target.error;
        refusal_ = target.refusal;
        return;
    }
    // A device, a pipe or a socket is not replaced by a file (a save over
    // /dev/null or a terminal would otherwise remove it); a folder is left
    // to the rename, which refuses it.
    if (target.exists && !S_ISREG(target.st.st_mode) && !S_ISDIR(target.st.st_mode)) {
        refusal_ = (target_ == path_ ? std::string("it") : target_.string()) +
                   " is not a regular file, which a save does not replace";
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
    return error_ == 0 && refusal_.empty();
}

bool AtomicFileWriter::WriteAt(uint64_t offset, std::span<const uint8_t> bytes) {
    if (error_ == 0 && offset > uint64_t(std::numeric_limits<off_t>::max())) error_ = EFBIG;
    if (error_ == 0 && fd_ >= 0) error_ = WriteAll(fd_, bytes, static_cast<off_t>(offset));
    return error_ == 0 && refusal_.empty();
}

FileResult AtomicFileWriter::Commit() {
    if (committed_) return {};
    if (!refusal_.empty()) return FileFailure{0, refusal_, "Cannot save " + path_.string() + ": " + refusal_};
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
        if (target_ == path_) return Failed("Cannot save", path_, err);
        return Failed("Cannot save", path_.string() + " (a link to " + target_.string() + ")", err);
    }
    committed_ = true;
    SyncFolder(target_);
    return {};
}

FileResult WriteNewFile(const fs::path& path, std::span<const uint8_t> bytes, mode_t mode) {
    fs::path temp;
    const int fd = CreateTemporary(path, mode, temp);
    if (fd < 0) return Failed("Cannot save", path, errno);
    int err = WriteAndClose(fd, bytes);
    // link, unlike rename, never replaces a file that is already there.
    if (err == 0 && ::link(temp.c_str(), path.c_str()) != 0) err = errno;
    ::unlink(temp.c_str());
    if (err != 0) return Failed("Cannot save", path, err);
    SyncFolder(path);
    return {};
}

namespace {

// Reads the whole of a regular file into buffer, which offers Resize(n)
// (keeping what it holds) and data().
template <typename Buffer>
FileResult ReadInto(const fs::path& path, Buffer& buffer) {
    buffer.Resize(0);
    // Without O_NONBLOCK a pipe would keep the read waiting for a writer;
    // it is refused below like every file that is not a regular one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return Failed("Cannot read", path, errno);
    struct stat st {};
    int err = ::fstat(fd, &st) != 0 ? errno : 0;
    if (err == 0 && S_ISDIR(st.st_mode)) err = EISDIR;
    if (err == 0 && !S_ISREG(st.st_mode)) {
        ::close(fd);
        const std::string reason = "not a regular file";
        return FileFailure{0, reason, "Cannot read " + path.string() + ": " + reason};
    }
    // Read to the end rather than trusting the size, which may change
    // while the file is read.
    size_t size = err == 0 ? static_cast<size_t>(st.st_size) : 0;
    buffer.Resize(size);
    size_t used = 0;
    while (err == 0) {
        uint8_t more[16384];
        const bool full = used == size;
        const ssize_t n = full ? ::read(fd, more, sizeof more) : ::read(fd, buffer.data() + used, size - used);
        if (n == 0) break;
        if (n < 0) {
            if (errno != EINTR) err = errno;
            continue;
        }
        if (full) {
            size += static_cast<size_t>(n);
            buffer.Resize(size);
            std::memcpy(buffer.data() + used, more, static_cast<size_t>(n));
        }
        used += static_cast<size_t>(n);
    }
    ::close(fd);
    if (err != 0) {
        buffer.Resize(0);
        return Failed("Cannot read", path, err);
    }
    buffer.Resize(used);
    return {};
}

// A byte vector as a buffer for ReadInto, with large-page room for a large file.
struct VectorBuffer {
    std::vector<uint8_t>& bytes;
    void Resize(size_t n) {
        if (bytes.empty() && n > bytes.capacity()) ReserveLargeBuffer(bytes, n);
        bytes.resize(n);
    }
    uint8_t* data() { return bytes.data(); }
};

constexpr size_t kLargePage = size_t{2} << 20;

// The bytes AllocateLargeBlock maps for size: whole large pages.
size_t LargeBlockLength(size_t size) { return (size + kLargePage - 1) & ~(kLargePage - 1); }

// Asks for large pages over the whole large pages inside [data, data + size);
// a hint that a system without them ignores.
void AdviseLargePages(void* data, size_t size) {
    if (size < 2 * kLargePage) return;
    const auto begin = reinterpret_cast<uintptr_t>(data);
    const uintptr_t first = (begin + kLargePage - 1) & ~uintptr_t(kLargePage - 1);
    const uintptr_t last = (begin + size) & ~uintptr_t(kLargePage - 1);
    if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

}  // namespace

FileResult ReadWholeFile(const fs::path& path, std::vector<uint8_t>& bytes) {
    VectorBuffer buffer{bytes};
    return ReadInto(path, buffer);
}

FileResult ReadWholeFile(const fs::path& path, FileBuffer& bytes) { return ReadInto(path, bytes); }

FileBuffer::~FileBuffer() {
    if (data_) ::munmap(data_, capacity_);
}

FileBuffer::FileBuffer(FileBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

FileBuffer& FileBuffer::operator=(FileBuffer&& other) noexcept {
    if (this != &other) {
        if (data_) ::munmap(data_, capacity_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

void FileBuffer::Resize(size_t size) {
    if (size > capacity_) {
        const long page = ::sysconf(_SC_PAGESIZE);
        const size_t pageSize = page > 0 ? static_cast<size_t>(page) : 4096;
        if (size > SIZE_MAX - 2 * kLargePage) throw std::bad_alloc();
        const size_t capacity =
            size >= kLargeBlockSize ? LargeBlockLength(size) : (size + pageSize - 1) / pageSize * pageSize;
        const bool large = capacity_ >= kLargeBlockSize || size >= kLargeBlockSize;
        void* memory = MAP_FAILED;
        if (large) {
            // Whole large pages of a block of its own; what was held moves over.
            memory = AllocateLargeBlock(capacity);
            // The new block is about to be filled up to size.
            PrefaultPages(memory, size);
            if (data_) {
                std::memcpy(memory, data_, size_);
                ::munmap(data_, capacity_);
            }
        } else {
            memory = data_ ? ::mremap(data_, capacity_, capacity, MREMAP_MAYMOVE)
                           : ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (memory == MAP_FAILED) throw std::bad_alloc();
            // The new part is about to be filled.
            PrefaultPages(static_cast<uint8_t*>(memory) + capacity_, capacity - capacity_);
        }
        data_ = static_cast<uint8_t*>(memory);
        capacity_ = capacity;
    }
    size_ = size;
}

void* AllocateLargeBlock(size_t size) {
    if (size > SIZE_MAX - 2 * kLargePage) throw std::bad_alloc();
    const size_t length = LargeBlockLength(size);
    // Mapped with a large page to spare, then cut down to whole large pages.
    void* memory = ::mmap(nullptr, length + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) throw std::bad_alloc();
    const auto begin = reinterpret_cast<uintptr_t>(memory);
    const uintptr_t first = (begin + kLargePage - 1) & ~uintptr_t(kLargePage - 1);
    if (first > begin) ::munmap(memory, first - begin);
    if (const uintptr_t end = begin + length + kLargePage; end > first + length)
        ::munmap(reinterpret_cast<void*>(first + length), end - (first + length));
    ::madvise(reinterpret_cast<void*>(first), length, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(first);
}

void FreeLargeBlock(void* data, size_t size) noexcept {
    if (data) ::munmap(data, LargeBlockLength(size));
}

void PrefaultPages(void* data, size_t size) {
    const long page = ::sysconf(_SC_PAGESIZE);
    const auto pageSize = static_cast<uintptr_t>(page > 0 ? page : 4096);
    const auto begin = reinterpret_cast<uintptr_t>(data) & ~(pageSize - 1);
    const uintptr_t end = reinterpret_cast<uintptr_t>(data) + size;
    if (size > 0) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
}

void ReserveLargeBuffer(std::vector<uint8_t>& bytes, size_t size) {
    bytes.reserve(size);
    AdviseLargePages(bytes.data(), bytes.capacity());
}

}  // namespace common
