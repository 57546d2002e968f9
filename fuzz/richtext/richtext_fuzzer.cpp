// The rich-text reader on the news text. What it emits is valid UTF-8 with
// no paragraph break inside a run and no empty run, and it never grows
// beyond a few bytes per input byte, however deep the groups nest.
//
// Input: the text.
#include "zel/app/news/core/RichTextReader.h"

#include <cstdlib>
#include <string>

using namespace zel;

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

bool ValidUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

class CheckingSink : public RichTextSink {
public:
    std::size_t bytes = 0, paragraphs = 0;
    void Text(std::string_view utf8, const RichTextFormat&) override {
        Check(!utf8.empty());
        Check(ValidUtf8(utf8));
        Check(utf8.find_first_of("\r\n") == std::string_view::npos);
        bytes += utf8.size();
    }
    void Paragraph() override { ++paragraphs; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckingSink sink;
    ReadNewsText(text, sink);
    // A byte gives at most one character of at most four bytes (\u pairs
    // take more input than they give), a paragraph at most one break.
    Check(sink.bytes <= 4 * size);
    Check(sink.paragraphs <= size);
    return 0;
}
