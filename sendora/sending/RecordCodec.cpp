#include "RecordCodec.h"

#include "ByteIO.h"
#include "Cp1252.h"

void RecordWriter::U16(uint16_t v) { ByteWriter(bytes_).U16LE(v); }

void RecordWriter::U32(uint32_t v) { ByteWriter(bytes_).U32LE(v); }

void RecordWriter::Text(std::string_view utf8, std::string_view field) {
    const std::string bytes = Utf8ToCp1252(utf8);
    RawText({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, field);
}

void RecordWriter::RawText(std::span<const uint8_t> bytes, std::string_view field) {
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
    U32(0);
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

void RecordWriter::EmptyArray() { U16(0); }

std::span<const uint8_t> RecordReader::Take(size_t n, const char* what) {
    if (n > bytes_.size() - pos_)
        throw ByteDataError(std::string("the file ends inside ") + what + " at byte " + std::to_string(pos_));
    auto s = bytes_.subspan(pos_, n);
    pos_ += n;
    return s;
}

uint16_t RecordReader::U16(const char* what) {
    auto b = Take(2, what);
    return ByteView(b.data(), b.size()).U16LE(0);
}

uint32_t RecordReader::U32(const char* what) {
    auto b = Take(4, what);
    return ByteView(b.data(), b.size()).U32LE(0);
}

std::vector<uint8_t> RecordReader::RawText() {
    const uint16_t n = U16("a text length");
    auto b = Take(n, "a text");
    return {b.begin(), b.end()};
}

std::string RecordReader::Text() {
    const uint16_t n = U16("a text length");
    auto b = Take(n, "a text");
    return Cp1252ToUtf8({reinterpret_cast<const char*>(b.data()), b.size()});
}

int32_t RecordReader::Number() { return static_cast<int32_t>(U32("a number")); }

std::vector<uint8_t> RecordReader::ByteArray() {
    const size_t start = pos_;
    const uint16_t dims = U16("an array header");
    if (dims == 0) return {};
    if (dims != 1)
        throw ByteDataError("an array at byte " + std::to_string(start) + " has " + std::to_string(dims) +
                            " dimensions");
    const uint32_t count = U32("an array header");
    U32("an array header");  // lower bound: the bytes are the same whatever it is
    auto b = Take(count, "an array");
    return {b.begin(), b.end()};
}

void RecordReader::EmptyArray() {
    const size_t start = pos_;
    if (U16("an array header") != 0)
        throw ByteDataError("an array at byte " + std::to_string(start) + " holds elements where none are expected");
}
