// The product-news file as the server sends it. A text is only ever taken
// from inside the file, the strings stay inside their fields, and the
// buttons follow the header.
//
// Input: the file. The expiry clock is fixed.
#include "zel/app/news/core/ProductNews.h"

#include <cstdlib>
#include <cstring>

using namespace zel;

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

bool InsideFile(const std::string& text, const uint8_t* data, size_t size) {
    if (text.empty()) return true;
    for (size_t at = kNewsHeaderSize; at + text.size() <= size; ++at)
        if (std::memcmp(data + at, text.data(), text.size()) == 0) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const NewsFile f = ReadNewsFile(size ? data : nullptr, size, 45000.0);
    Check(f.header.has_value() == (size >= kNewsHeaderSize));
    if (!f.header) {
        Check(!f.text && !f.expired);
        return 0;
    }
    // Each string is at most its field's bytes, each of which may take up
    // to three bytes as UTF-8.
    Check(f.header->versionSuffix.size() <= 31 * 3);
    Check(f.header->webAddress.size() <= 80 * 3);
    Check(f.header->downloadFileName.size() <= 80 * 3);
    Check(f.header->downloadAddress.size() <= 86 * 3);
    if (f.text) {
        Check(!f.expired);
        Check(size >= kNewsHeaderSize + kNewsBlockHeaderSize && data[kNewsHeaderSize + 4] == kNewsRichTextBlock);
        Check(f.text->size() <= size - kNewsHeaderSize);
        Check(InsideFile(*f.text, data, size));
    }
    const NewsButtons b = NewsButtonsFor(f.header);
    Check(b.website == !f.header->webAddress.empty());
    Check(b.download == !f.header->downloadAddress.empty());
    Check(!b.downloadHint.empty());
    return 0;
}
