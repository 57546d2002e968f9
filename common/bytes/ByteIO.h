// Bounded reading and writing of outside bytes, in both byte orders.
//
// Every reader of outside bytes works on a ByteView that knows its length;
// any access past the end throws ByteDataError, which the reader catches at
// the edge of its table or record. A ByteCursor reads a view in order. The
// plain names (U16, U32, ...) read and write big-endian numbers, the ...LE
// names little-endian ones.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace common {

class ByteDataError : public std::runtime_error {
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
            throw ByteDataError("data ends before offset " + std::to_string(offset) + " + " + std::to_string(length) +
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

    // Big-endian.
    uint16_t U16(size_t offset) const { return static_cast<uint16_t>(Read(offset, 2, false)); }
    int16_t S16(size_t offset) const { return static_cast<int16_t>(U16(offset)); }
    uint32_t U32(size_t offset) const { return static_cast<uint32_t>(Read(offset, 4, false)); }
    int32_t S32(size_t offset) const { return static_cast<int32_t>(U32(offset)); }
    uint64_t U64(size_t offset) const { return Read(offset, 8, false); }

    // Little-endian.
    uint16_t U16LE(size_t offset) const { return static_cast<uint16_t>(Read(offset, 2, true)); }
    int16_t S16LE(size_t offset) const { return static_cast<int16_t>(U16LE(offset)); }
    uint32_t U32LE(size_t offset) const { return static_cast<uint32_t>(Read(offset, 4, true)); }
    int32_t S32LE(size_t offset) const { return static_cast<int32_t>(U32LE(offset)); }
    uint64_t U64LE(size_t offset) const { return Read(offset, 8, true); }
    // An IEEE 754 double stored as a little-endian 64-bit number.
    double F64LE(size_t offset) const { return std::bit_cast<double>(U64LE(offset)); }

private:
    uint64_t Read(size_t offset, size_t length, bool littleEndian) const {
        Require(offset, length);
        uint64_t v = 0;
        for (size_t i = 0; i < length; ++i) v = (v << 8) | data_[offset + (littleEndian ? length - 1 - i : i)];
        return v;
    }

    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

// Reads a ByteView from its start to its end, one piece after another, for
// formats whose fields follow each other with no offsets to them. A read
// that runs past the end throws ByteDataError saying what was being read and
// where ("the file ends inside a text at byte 12"), and moves nothing.
class ByteCursor {
public:
    explicit ByteCursor(ByteView bytes) : bytes_(bytes) {}

    // The next n bytes; what names them in the error.
    ByteView Take(size_t n, const char* what) {
        if (!bytes_.Contains(position_, n))
            throw ByteDataError(std::string("the file ends inside ") + what + " at byte " + std::to_string(position_));
        const ByteView piece = bytes_.Sub(position_, n);
        position_ += n;
        return piece;
    }
    uint16_t U16LE(const char* what) { return Take(2, what).U16LE(0); }
    uint32_t U32LE(const char* what) { return Take(4, what).U32LE(0); }

    size_t Position() const { return position_; }
    bool AtEnd() const { return position_ >= bytes_.size(); }

private:
    ByteView bytes_;
    size_t position_ = 0;
};

// Appends values to a byte vector, and patches values already written.
// The plain names write big-endian numbers, the ...LE names little-endian ones.
class ByteWriter {
public:
    explicit ByteWriter(std::vector<uint8_t>& out) : out_(out) {}

    size_t Size() const { return out_.size(); }
    void U8(uint8_t v) { out_.push_back(v); }

    // Big-endian.
    void U16(uint16_t v) { Write(v, 2, false); }
    void S16(int16_t v) { U16(static_cast<uint16_t>(v)); }
    void U32(uint32_t v) { Write(v, 4, false); }
    void S32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void U64(uint64_t v) { Write(v, 8, false); }

    // Little-endian.
    void U16LE(uint16_t v) { Write(v, 2, true); }
    void S16LE(int16_t v) { U16LE(static_cast<uint16_t>(v)); }
    void U32LE(uint32_t v) { Write(v, 4, true); }
    void S32LE(int32_t v) { U32LE(static_cast<uint32_t>(v)); }
    void U64LE(uint64_t v) { Write(v, 8, true); }
    void F64LE(double v) { U64LE(std::bit_cast<uint64_t>(v)); }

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
    void Write(uint64_t v, size_t length, bool littleEndian) {
        for (size_t i = 0; i < length; ++i) {
            const size_t shift = 8 * (littleEndian ? i : length - 1 - i);
            out_.push_back(static_cast<uint8_t>(v >> shift));
        }
    }

    std::vector<uint8_t>& out_;
};

}  // namespace common
