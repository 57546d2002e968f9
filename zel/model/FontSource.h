// Where a font's bytes come from when it is loaded: a file, read piece by
// piece (the header, the table directory, then each table that is kept), or
// an image in memory. A load asks only for the pieces it needs, and for each
// byte at most once (tables whose bytes overlap are asked for as one piece),
// so what it costs follows the tables, not the file.
#pragma once

#include "common/bytes/ByteIO.h"
#include "common/result/Result.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zel {

// Bytes handed out by a source: view stays valid while owner lives, or,
// when owner is null, while the source and what it reads from live.
struct SourceBytes {
    common::ByteView view;
    std::shared_ptr<const void> owner;
};

class FontSource {
public:
    virtual ~FontSource() = default;
    // The number of bytes.
    virtual uint64_t Size() const = 0;
    // The bytes [offset, offset + length), which the caller has checked lie
    // inside Size(). Fails with the system's reason.
    virtual Result<SourceBytes> Read(uint64_t offset, size_t length) = 0;
};

// An image the caller keeps; the views point into it.
class MemoryFontSource : public FontSource {
public:
    explicit MemoryFontSource(common::ByteView image) : image_(image) {}
    uint64_t Size() const override { return image_.size(); }
    Result<SourceBytes> Read(uint64_t offset, size_t length) override;

private:
    common::ByteView image_;
};

// A regular file, read with one read per piece into memory of its own.
class FileFontSource : public FontSource {
public:
    // Opens path: fails with the system's reason, or "not a regular file"
    // (never waiting for a pipe's writer).
    static Result<std::unique_ptr<FileFontSource>> Open(const std::string& path);
    ~FileFontSource() override;
    FileFontSource(const FileFontSource&) = delete;
    FileFontSource& operator=(const FileFontSource&) = delete;

    uint64_t Size() const override { return size_; }
    Result<SourceBytes> Read(uint64_t offset, size_t length) override;

private:
    FileFontSource(int fd, uint64_t size) : fd_(fd), size_(size) {}
    int fd_ = -1;
    uint64_t size_ = 0;
};

}  // namespace zel
