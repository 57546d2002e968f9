// Whole files read in one piece into memory taken straight from the
// system. Plain C++ and POSIX.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "FileFailure.h"

namespace common {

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

}  // namespace common
