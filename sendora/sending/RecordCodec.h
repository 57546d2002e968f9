// The encoding shared by every record file.
//
// A record file is its records one after the other, with no header, count
// or padding; a record is its fields in order:
//   text       16-bit little-endian byte count, then that many bytes
//              (Windows-1252 for ordinary texts)
//   number     32-bit little-endian, signed
//   array      16-bit dimension count; per dimension a 32-bit element count
//              and a 32-bit signed lower bound; then the elements. An empty
//              array is the dimension count 0 and nothing else.
#pragma once

#include "common/bytes/ByteIO.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sendora::sending {

// Raised by RecordWriter for a value the encoding cannot hold.
class RecordEncodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

constexpr size_t kMaxTextBytes = 0xFFFF;

class RecordWriter {
public:
    // field names the value in the error message when it is refused.
    void Text(std::string_view utf8, std::string_view field);  // converted to Windows-1252
    void RawText(std::span<const uint8_t> bytes, std::string_view field);
    void Number(int32_t value);
    void ByteArray(std::span<const uint8_t> bytes);  // one dimension from index 0; empty: no dimensions
    void EmptyArray();

    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    std::vector<uint8_t> Take() { return std::move(bytes_); }

private:
    void U16(uint16_t v);
    void U32(uint32_t v);
    std::vector<uint8_t> bytes_;
};

// Reads records from outside bytes. When the bytes end inside a field or a
// field cannot be what it claims to be, a read throws ByteDataError, which
// the reader of the file catches at the edge of the record.
class RecordReader {
public:
    explicit RecordReader(std::span<const uint8_t> bytes) : cursor_(common::ByteView(bytes.data(), bytes.size())) {}

    std::string Text();  // Windows-1252 to UTF-8
    std::vector<uint8_t> RawText();
    int32_t Number();
    // A byte array of any lower bound; more than one dimension is refused.
    std::vector<uint8_t> ByteArray();
    // An array this program never fills: anything but the empty form is refused,
    // because the size of its elements is unknown.
    void EmptyArray();

    size_t Position() const { return cursor_.Position(); }
    bool AtEnd() const { return cursor_.AtEnd(); }

private:
    common::ByteCursor cursor_;
};

}  // namespace sendora::sending
