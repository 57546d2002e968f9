// The editor's readers of bytes that come from outside: the hand-over frame a
// second copy sends to the running one, and the resource blocks stored with a
// form.
//
// Input: byte 0 chooses the reader (value % 3), the rest is what it reads.
//   0: a hand-over frame. One that decodes to a path must be what the
//      encoder writes for that path, up to the unused tail of the buffer.
//   1: the rest taken as a path for the encoder: what it encodes decodes to
//      the same path; it refuses only paths too long or holding a NUL.
//   2: a resource block. A payload read must be the bytes after the banner,
//      and writing it gives a block that reads back to the same payload.
#include "zel/app/program/core/HandOverFrame.h"
#include "zel/model/ResourceData.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace zel;

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

void HandOverFrame(const uint8_t* data, size_t size) {
    const HandOver got = DecodeHandOverFrame(data, size);
    if (got.result != HandOverResult::Path) {
        Check(got.path.empty());
        return;
    }
    Check(size == HandOverFrameSize);
    Check(got.path.size() <= 255 && got.path.find('\0') == std::string::npos);
    const auto frame = EncodeHandOverFrame(got.path);
    Check(frame.has_value() && frame->size() == HandOverFrameSize);
    // Header, length byte and path are the same bytes; the rest of the
    // buffer is not read.
    const size_t used = 9 + got.path.size();
    Check(std::memcmp(frame->data(), data, used) == 0);
    const HandOver again = DecodeHandOverFrame(frame->data(), frame->size());
    Check(again.result == HandOverResult::Path && again.path == got.path);
}

void HandOverPath(const uint8_t* data, size_t size) {
    const std::string path(reinterpret_cast<const char*>(data), size);
    const auto frame = EncodeHandOverFrame(path);
    const bool fits = path.size() <= 255 && path.find('\0') == std::string::npos;
    Check(frame.has_value() == fits);
    if (!frame) return;
    Check(frame->size() == HandOverFrameSize);
    const HandOver got = DecodeHandOverFrame(frame->data(), frame->size());
    Check(got.result == HandOverResult::Path && got.path == path);
    // One byte short or long is never a frame.
    Check(DecodeHandOverFrame(frame->data(), frame->size() - 1).result == HandOverResult::Rejected);
}

void Resource(const uint8_t* data, size_t size) {
    const auto payload = ReadResourceData(size ? data : nullptr, size);
    if (!payload) return;
    Check(size >= 1 && 1u + data[0] <= size);
    Check(payload->size() == size - 1 - data[0]);
    Check(std::equal(payload->begin(), payload->end(), data + 1 + data[0]));
    const std::vector<uint8_t> block = WriteResourceData(*payload);
    const auto again = ReadResourceData(block.data(), block.size());
    Check(again.has_value() && *again == *payload);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t* rest = data + 1;
    const size_t n = size - 1;
    switch (data[0] % 3) {
        case 0:
            HandOverFrame(rest, n);
            break;
        case 1:
            HandOverPath(rest, n);
            break;
        default:
            Resource(rest, n);
            break;
    }
    return 0;
}
