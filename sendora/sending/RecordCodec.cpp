/*
 * Implements the field encoding of record files. RecordWriter appends little-endian lengths and
 * numbers to its byte buffer and converts texts from UTF-8 to Windows-1252. RecordReader reads the
 * same fields back through a ByteCursor, which throws ByteDataError when the bytes run out. Writer
 * and reader must call the field methods in the same order, because nothing in the bytes names a
 * field.
 */
#include "RecordCodec.h"

#include "Cp1252.h"
#include "common/bytes/ByteIO.h"

using common::ByteDataError;
using common::ByteView;
using common::ByteWriter;

namespace sendora::sending {

void RecordWriter::U16(uint16_t v) { ByteWriter(bytes_).U16LE(v); }

void RecordWriter::U32(uint32_t v) { ByteWriter(bytes_).U32LE(v); }

void RecordWriter::Text(std::string_view utf8, std::string_view field) {
    const std::string bytes = Utf8ToCp1252(utf8);
    RawText({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, field);
}

void RecordWriter::RawText(std::span<const uint8_t> bytes, std::string_view field) {
    // The limit follows from the 16-bit length: a 70000-byte text would wrap to a length of 4464
    // and shift every later field, so it is refused instead.
    if (bytes.size() > kMaxTextBytes)
        throw RecordEncodeError(std::string(field) + " is too long to be saved (" + std::to_string(bytes.size()) +
                                " characters, at most " + std::to_string(kMaxTextBytes) + ")");
    U16(static_cast<uint16_t>(bytes.size()));
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

void RecordWriter::Number(int32_t value) { U32(static_cast<uint32_t>(value)); }

void RecordWriter::ByteArray(std::span<const uint8_t> bytes) {
    if (bytes.empty()) {
        EmptyArray();
        return;
    }
    if (bytes.size() > 0x7FFFFFFF) throw RecordEncodeError("array too large to be saved");
    U16(1);
    U32(static_cast<uint32_t>(bytes.size()));
    // The lower bound is always 0. A 3-byte array is written as 01 00, then 03 00 00 00, then 00
    // 00 00 00, then the three bytes.
    U32(0);
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

void RecordWriter::EmptyArray() { U16(0); }

namespace {

std::vector<uint8_t> Copy(ByteView bytes) { return {bytes.data(), bytes.data() + bytes.size()}; }

}  // namespace

std::vector<uint8_t> RecordReader::RawText() {
    const uint16_t n = cursor_.U16LE("a text length");
    return Copy(cursor_.Take(n, "a text"));
}

std::string RecordReader::Text() {
    const uint16_t n = cursor_.U16LE("a text length");
    const ByteView b = cursor_.Take(n, "a text");
    return Cp1252ToUtf8({reinterpret_cast<const char*>(b.data()), b.size()});
}

int32_t RecordReader::Number() { return static_cast<int32_t>(cursor_.U32LE("a number")); }

std::vector<uint8_t> RecordReader::ByteArray() {
    const size_t start = cursor_.Position();
    const uint16_t dims = cursor_.U16LE("an array header");
    // A dimension count of 0 is the empty form that EmptyArray and ByteArray write for no
    // elements, and nothing follows it.
    if (dims == 0) return {};
    if (dims != 1)
        throw ByteDataError("an array at byte " + std::to_string(start) + " has " + std::to_string(dims) +
                            " dimensions");
    const uint32_t count = cursor_.U32LE("an array header");
    cursor_.U32LE("an array header");  // lower bound: the bytes are the same whatever it is
    return Copy(cursor_.Take(count, "an array"));
}

void RecordReader::EmptyArray() {
    const size_t start = cursor_.Position();
    if (cursor_.U16LE("an array header") != 0)
        throw ByteDataError("an array at byte " + std::to_string(start) + " holds elements where none are expected");
}

}  // namespace sendora::sending
