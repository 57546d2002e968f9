// Whole files read and written in one piece: the one writer both programs
// save through. Plain C++ and POSIX.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <sys/types.h>
#include <vector>

#include "Result.h"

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

// Replaces path with bytes as a whole. The bytes go to a new temporary file
// in the same folder, which is flushed to the disk and then renamed over
// path, so a reader (or a crash) sees either the old file or the new one.
// The new file keeps the permission bits of the regular file it replaces;
// in place of nothing it gets newFileMode less the umask.
// When path is a symbolic link (or a chain of them) the save goes to the
// file the links lead to, the same way, beside that file, and the links
// stay as they are; a link that leads nowhere gets the file it names. A
// link owned by another user is not followed: the save is refused (a guard
// against links planted in folders that others can write to).
// On failure the temporary file is removed, path (and what it leads to) is
// left exactly as it was and the error reads "Cannot save <path>: <reason>"
// ("Cannot save <path> (a link to <file>): <reason>" after a link).
FileResult WriteFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                               mode_t newFileMode = 0666);

// The same for a file written piece by piece: the pieces go to a new
// temporary file beside path, which Commit flushes to the disk and renames
// over path. Until then path is untouched; a writer destroyed without a
// successful Commit removes its temporary file. After the first failure
// the writer writes nothing more, and Commit reports that failure.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(std::filesystem::path path, mode_t newFileMode = 0666);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Appends bytes; false once anything has failed.
    bool Write(std::span<const uint8_t> bytes);
    // Writes bytes at offset, over bytes written before; false once
    // anything has failed.
    bool WriteAt(uint64_t offset, std::span<const uint8_t> bytes);
    // Puts the file in place of path (see WriteFileAtomically).
    FileResult Commit();

private:
    std::filesystem::path path_;
    std::filesystem::path target_;  // the file written: path_, or where its links lead
    std::filesystem::path temp_;
    int fd_ = -1;
    int error_ = 0;        // errno of the first step that failed
    std::string refusal_;  // why path_ is not written, when no system call failed
    bool committed_ = false;
};

// Creates path with bytes, never replacing a file that is already there
// (the failure's systemError is then EEXIST). Like WriteFileAtomically, the bytes go to a
// temporary file first, so path appears whole or not at all; on failure
// nothing is left behind.
FileResult WriteNewFile(const std::filesystem::path& path, std::span<const uint8_t> bytes, mode_t mode);

// Memory taken straight from the system for a large block: size rounded up
// to whole large pages (2 MiB) and aligned to them, so that the system can
// back all of it with large pages, for far fewer page faults and page table
// entries than small pages take. The bytes are cleared by the system when
// first touched. Throws std::bad_alloc when the system has no room.
// FreeLargeBlock takes the same size.
inline constexpr size_t kLargeBlockSize = size_t{512} << 10;  // where FileBuffer and the allocator below turn to it
void* AllocateLargeBlock(size_t size);
void FreeLargeBlock(void* data, size_t size) noexcept;

// An allocator for large arrays (std::vector) that gives an array of
// kLargeBlockSize bytes or more a block of its own from AllocateLargeBlock.
template <typename T>
struct LargeBlockAllocator {
    using value_type = T;
    LargeBlockAllocator() = default;
    template <typename U>
    LargeBlockAllocator(const LargeBlockAllocator<U>&) noexcept {}

    T* allocate(size_t n) {
        if (n > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
        if (n * sizeof(T) < kLargeBlockSize) return std::allocator<T>().allocate(n);
        return static_cast<T*>(AllocateLargeBlock(n * sizeof(T)));
    }
    void deallocate(T* p, size_t n) noexcept {
        if (n * sizeof(T) < kLargeBlockSize)
            std::allocator<T>().deallocate(p, n);
        else
            FreeLargeBlock(p, n * sizeof(T));
    }
    template <typename U>
    bool operator==(const LargeBlockAllocator<U>&) const noexcept {
        return true;
    }
};

// Memory for a whole file's bytes, taken straight from the system: new
// bytes are not cleared first, and a large buffer gets whole large pages.
// Only the bytes read are touched.
class FileBuffer {
public:
    FileBuffer() = default;
    ~FileBuffer();
    FileBuffer(FileBuffer&& other) noexcept;
    FileBuffer& operator=(FileBuffer&& other) noexcept;
    FileBuffer(const FileBuffer&) = delete;
    FileBuffer& operator=(const FileBuffer&) = delete;

    uint8_t* data() { return data_; }
    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }
    // Grows or shrinks to size bytes, keeping the first ones; bytes added
    // are unspecified. Throws std::bad_alloc when the system has no room.
    void Resize(size_t size);

private:
    uint8_t* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

// Reads the whole of a regular file. On failure bytes is empty and the
// error reads "Cannot read <path>: <reason>".
FileResult ReadWholeFile(const std::filesystem::path& path, std::vector<uint8_t>& bytes);
FileResult ReadWholeFile(const std::filesystem::path& path, FileBuffer& bytes);

// Reserves room for at least size bytes in bytes and, for a large buffer,
// asks the system to back it with large pages: far fewer page faults when
// a whole file is read into it or built in it.
void ReserveLargeBuffer(std::vector<uint8_t>& bytes, size_t size);

// Asks the system to set up the memory of [data, data + size) at once, for
// memory about to be written from start to end: one call instead of a page
// fault per page. A hint; nothing happens where the system cannot.
void PrefaultPages(void* data, size_t size);

}  // namespace common
