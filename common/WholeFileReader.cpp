#include "WholeFileReader.h"

#include "LargeBlockAllocator.h"
#include "PrefaultPages.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <utility>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace common {

namespace fs = std::filesystem;

namespace {

// Reads the whole of a regular file into buffer, which offers Resize(n)
// (keeping what it holds) and data().
template <typename Buffer>
FileResult ReadInto(const fs::path& path, Buffer& buffer) {
    buffer.Resize(0);
    // Without O_NONBLOCK a pipe would keep the read waiting for a writer;
    // it is refused below like every file that is not a regular one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return SystemFailure("Cannot read", path, errno);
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
        return SystemFailure("Cannot read", path, err);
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
        if (size > SIZE_MAX - 2 * kLargePageSize) throw std::bad_alloc();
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

}  // namespace common
