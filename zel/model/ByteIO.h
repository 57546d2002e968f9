// Bounded big-endian (and little-endian) reading and writing of font data.
//
// Every reader of outside bytes works on a ByteView that knows its length;
// any access past the end throws FontDataError, which the table readers
// catch and turn into a failed load.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

class FontDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ByteView {
public:
    ByteView() = default;
    ByteView(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    explicit ByteView(const std::vector<uint8_t>& v) : data_(v.data()), size_(v.size()) {}

    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    // True when [offset, offset + length) lies inside the view (no overflow).
    bool Contains(size_t offset, size_t length) const { return offset <= size_ && length <= size_ - offset; }
    void Require(size_t offset, size_t length) const {
        if (!Contains(offset, length))
            throw FontDataError("data ends before offset " + std::to_string(offset) + " + " + std::to_string(length) +
                                " (size " + std::to_string(size_) + ")");
    }
    // The part [offset, offset + length); throws when it does not fit.
    ByteView Sub(size_t offset, size_t length) const {
        Require(offset, length);
        return ByteView(data_ + offset, length);
    }
    // From offset to the end; throws when offset is past the end.
    ByteView From(size_t offset) const {
        Require(offset, 0);
        return ByteView(data_ + offset, size_ - offset);
    }

    uint8_t U8(size_t offset) const {
        Require(offset, 1);
        return data_[offset];
    }
    int8_t S8(size_t offset) const { return static_cast<int8_t>(U8(offset)); }
    uint16_t U16(size_t offset) const {
        Require(offset, 2);
        return static_cast<uint16_t>((data_[offset] << 8) | data_[offset + 1]);
    }
    int16_t S16(size_t offset) const { return static_cast<int16_t>(U16(offset)); }
    uint32_t U32(size_t offset) const {
        Require(offset, 4);
        return (uint32_t(data_[offset]) << 24) | (uint32_t(data_[offset + 1]) << 16) |
               (uint32_t(data_[offset + 2]) << 8) | uint32_t(data_[offset + 3]);
    }
    int32_t S32(size_t offset) const { return static_cast<int32_t>(U32(offset)); }
    uint64_t U64(size_t offset) const { return (uint64_t(U32(offset)) << 32) | U32(offset + 4); }

    // Little-endian reads (the program's own clipboard blocks).
    uint16_t U16LE(size_t offset) const {
        Require(offset, 2);
        return static_cast<uint16_t>(data_[offset] | (data_[offset + 1] << 8));
    }
    uint32_t U32LE(size_t offset) const { return U16LE(offset) | (uint32_t(U16LE(offset + 2)) << 16); }
    uint64_t U64LE(size_t offset) const { return U32LE(offset) | (uint64_t(U32LE(offset + 4)) << 32); }

private:
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

// Appends big-endian (and, with the LE names, little-endian) values to a byte
// vector, and patches values already written.
class ByteWriter {
public:
    explicit ByteWriter(std::vector<uint8_t>& out) : out_(out) {}

    size_t Size() const { return out_.size(); }
    void U8(uint8_t v) { out_.push_back(v); }
    void U16(uint16_t v) {
        out_.push_back(uint8_t(v >> 8));
        out_.push_back(uint8_t(v));
    }
    void S16(int16_t v) { U16(static_cast<uint16_t>(v)); }
    void U32(uint32_t v) {
        U16(uint16_t(v >> 16));
        U16(uint16_t(v));
    }
    void S32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void U64(uint64_t v) {
        U32(uint32_t(v >> 32));
        U32(uint32_t(v));
    }
    void U16LE(uint16_t v) {
        out_.push_back(uint8_t(v));
        out_.push_back(uint8_t(v >> 8));
    }
    void U32LE(uint32_t v) {
        U16LE(uint16_t(v));
        U16LE(uint16_t(v >> 16));
    }
    void U64LE(uint64_t v) {
        U32LE(uint32_t(v));
        U32LE(uint32_t(v >> 32));
    }
    void Bytes(const uint8_t* p, size_t n) { out_.insert(out_.end(), p, p + n); }
    void Zeros(size_t n) { out_.insert(out_.end(), n, 0); }

    void PatchU16(size_t offset, uint16_t v) {
        out_.at(offset) = uint8_t(v >> 8);
        out_.at(offset + 1) = uint8_t(v);
    }
    void PatchU32(size_t offset, uint32_t v) {
        PatchU16(offset, uint16_t(v >> 16));
        PatchU16(offset + 2, uint16_t(v));
    }

private:
    std::vector<uint8_t>& out_;
};

// Notes a table reader leaves when it repairs or drops damaged parts of a
// table. The font collects them per file and shows them once after loading.
struct TableNotes {
    std::vector<std::string> items;
    void Add(std::string text) { items.push_back(std::move(text)); }
};

inline void AddNote(TableNotes* notes, std::string text) {
    if (notes) notes->Add(std::move(text));
}
