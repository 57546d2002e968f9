#include "RichTextReader.h"

#include "ProductNews.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace zel {

namespace {

// Groups whose content is not text for the reader.
bool IsSkippedDestination(std::string_view word) {
    static constexpr std::string_view skipped[] = {
        "fonttbl",      "colortbl",
        "stylesheet",   "info",
        "pict",         "object",
        "objdata",      "header",
        "headerl",      "headerr",
        "headerf",      "footer",
        "footerl",      "footerr",
        "footerf",      "footnote",
        "listtable",    "listoverridetable",
        "rsidtbl",      "generator",
        "themedata",    "colorschememapping",
        "latentstyles", "datastore",
        "xmlnstbl",     "fldinst",
        "nonshppict",   "shppict",
        "bkmkstart",    "bkmkend",
        "filetbl",      "revtbl",
        "pgdsctbl",     "author",
        "operator",     "title",
        "subject",      "comment",
        "keywords",     "doccomm",
        "company",      "template",
        "annotation",   "atnid",
        "atnauthor",    "private",
        "txe",          "xe",
        "tc",           "mmathPr",
        "userprops",    "docvar",
    };
    // Matching is exact and case-sensitive, and words longer than 32 letters are compared as cut
    // by Control.
    return std::find(std::begin(skipped), std::end(skipped), word) != std::end(skipped);
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

class Reader {
public:
    // The bottom State pushed here is never popped, because '}' pops only while more than one is
    // left. Top() therefore always has a state, even after stray closing braces.
    Reader(std::string_view data, RichTextSink& sink) : in_(data), sink_(sink) { stack_.push_back({}); }

    void Run() {
        while (pos_ < in_.size()) {
            const char c = in_[pos_++];
            // Once a group opens at the depth limit, every byte goes to SkipDeep until the brace
            // count drops back to zero.
            if (overflow_ > 0) {
                SkipDeep(c);
                continue;
            }
            switch (c) {
                case '{':
                    // A half surrogate pair or owed fallback characters never reach across a group
                    // boundary. A waiting high surrogate is dropped here without a U+FFFD.
                    highSurrogate_ = 0;
                    pendingSkip_ = 0;
                    // With 64 states on the stack, the next '{' starts the skip count at 1 instead
                    // of growing the stack, so a run of opening braces costs no memory past 64
                    // states.
                    if (stack_.size() >= kMaxRichTextDepth)
                        overflow_ = 1;
                    else
                        stack_.push_back(stack_.back());
                    break;
                case '}':
                    highSurrogate_ = 0;
                    pendingSkip_ = 0;
                    if (stack_.size() > 1) stack_.pop_back();
                    break;
                case '\\':
                    Control();
                    break;
                // Raw line ends are not text in this format; only \par and its kin or an escaped
                // line end make paragraphs.
                case '\r':
                case '\n':
                    break;
                default:
                    // Other control bytes are dropped, and every remaining byte is read as
                    // Windows-1252.
                    if (static_cast<unsigned char>(c) < 0x20 && c != '\t') break;
                    Char(Cp1252ToUnicode(static_cast<uint8_t>(c)));
                    break;
            }
        }
        Flush();
    }

private:
    // A State is copied whole when a group opens, so the group starts with its parent's format,
    // skip flag and uc value.
    struct State {
        RichTextFormat format;
        bool skip = false;
        int32_t uc = 1;  // characters after \uN that stand in for it
    };

    // Inside groups nested too deep: only the braces are counted.
    void SkipDeep(char c) {
        if (c == '\\') {
            // The byte after a backslash is stepped over so that the escaped braces \{ and \} are
            // not counted.
            if (pos_ < in_.size()) ++pos_;
        } else if (c == '{') {
            ++overflow_;
        } else if (c == '}') {
            --overflow_;
        }
    }

    State& Top() { return stack_.back(); }

    void Char(char32_t c) {
        if (Top().skip) return;
        if (pendingSkip_ > 0) {
            --pendingSkip_;
            return;
        }
        if (highSurrogate_) {  // a half pair is no character
            Emit(0xFFFD);
            highSurrogate_ = 0;
        }
        Emit(c);
    }

    void Emit(char32_t c) {
        if (Top().skip) return;
        if (c < 0x20 && c != U'\t') return;  // line ends come as words, never as characters
        // A run holds one format, so a change with text waiting sends that text first. For
        // example, "a\b b" gives Text("a", plain), then Text("b", bold) at the final Flush.
        if (!run_.empty() && !(runFormat_ == Top().format)) Flush();
        runFormat_ = Top().format;
        AppendUtf8(run_, c);
    }

    void Flush() {
        if (!run_.empty()) sink_.Text(run_, runFormat_);
        run_.clear();
    }

    void Paragraph() {
        // Inside a skipped destination, paragraph words are ignored and the current run stays
        // open.
        if (Top().skip) return;
        Flush();
        sink_.Paragraph();
    }

    void Unicode(int32_t value) {
        // The value is a signed 16-bit number; -1 to -32768 stand for
        // U+FFFF to U+8000.
        char32_t c = static_cast<char32_t>(value < 0 ? value + 65536 : value);
        // A parameter beyond 16 bits, which after the clamp in Control can be as large as
        // INT32_MAX, becomes U+FFFD.
        if (c > 0xFFFF) c = 0xFFFD;
        pendingSkip_ = 0;
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (highSurrogate_) Emit(0xFFFD);
            highSurrogate_ = c;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            // A high surrogate 0xD83D followed by 0xDE00 combines to 0x10000 + (0x3D << 10) +
            // 0x200 = 0x1F600.
            if (highSurrogate_)
                Emit(0x10000 + ((highSurrogate_ - 0xD800) << 10) + (c - 0xDC00));
            else
                Emit(0xFFFD);
            highSurrogate_ = 0;
        } else {
            if (highSurrogate_) Emit(0xFFFD);
            highSurrogate_ = 0;
            Emit(c);
        }
        pendingSkip_ = Top().uc;
    }

    void Control() {
        if (pos_ >= in_.size()) return;
        const char c = in_[pos_];
        if (!IsLetter(c)) {
            ++pos_;
            ControlSymbol(c);
            return;
        }
        const std::size_t start = pos_;
        while (pos_ < in_.size() && IsLetter(in_[pos_])) ++pos_;
        // Longer words are no word this reader knows.
        const std::string_view word = in_.substr(start, std::min<std::size_t>(pos_ - start, 32));
        bool hasParam = false;
        bool negative = false;
        int64_t param = 0;
        // A '-' counts as a sign only when a digit follows; otherwise it stays in the input and is
        // read as text.
        if (pos_ < in_.size() && in_[pos_] == '-' && pos_ + 1 < in_.size() && IsDigit(in_[pos_ + 1])) {
            negative = true;
            ++pos_;
        }
        while (pos_ < in_.size() && IsDigit(in_[pos_])) {
            hasParam = true;
            param = std::min<int64_t>(param * 10 + (in_[pos_] - '0'), int64_t{1} << 32);
            ++pos_;
        }
        if (negative) param = -param;
        param = std::clamp<int64_t>(param, INT32_MIN, INT32_MAX);
        // One blank ends the control word and belongs to it; a second blank is text.
        if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;
        ControlWord(word, hasParam, static_cast<int32_t>(param));
    }

    void ControlSymbol(char c) {
        switch (c) {
            case '\'': {
                // With fewer than two hex digits left, the rest of the input is consumed and
                // nothing is shown.
                if (pos_ + 2 > in_.size()) {
                    pos_ = in_.size();
                    return;
                }
                const int hi = HexValue(in_[pos_]), lo = HexValue(in_[pos_ + 1]);
                pos_ += 2;
                // Two bytes are consumed even when they are not hex digits, and in that case
                // nothing is shown.
                if (hi >= 0 && lo >= 0) Char(Cp1252ToUnicode(static_cast<uint8_t>(hi * 16 + lo)));
                break;
            }
            case '*':
                // \* marks only the current group's copy of State. Skipping ends at that group's
                // '}', and groups nested inside it inherit the flag.
                Top().skip = true;
                break;
            case '\\':
            case '{':
            case '}':
                Char(static_cast<char32_t>(c));
                break;
            case '~':
                Char(0x00A0);
                break;
            case '_':
                Char(0x2011);
                break;
            case '\r':
            case '\n':
                Paragraph();
                break;
            case '\t':
                Char(U'\t');
                break;
            default:  // \- (optional hyphen), \: and others show nothing
                break;
        }
    }

    void ControlWord(std::string_view w, bool hasParam, int32_t param) {
        // A word with no parameter, or with a nonzero one, turns a property on: \b starts bold and
        // \b0 ends it.
        const bool on = !hasParam || param != 0;
        if (w == "par" || w == "sect" || w == "page" || w == "row") {
            Paragraph();
        } else if (w == "line") {
            Char(0x2028);
        } else if (w == "tab" || w == "cell") {
            Char(U'\t');
        } else if (w == "b") {
            Top().format.bold = on;
        } else if (w == "i") {
            Top().format.italic = on;
        } else if (w == "ul" || w == "uld" || w == "uldb" || w == "ulw" || w == "uldash" || w == "ulth") {
            Top().format.underline = on;
        } else if (w == "ulnone") {
            Top().format.underline = false;
        } else if (w == "plain") {
            Top().format = {};
        } else if (w == "u") {
            if (hasParam && !Top().skip) Unicode(param);
        } else if (w == "uc") {
            if (hasParam) Top().uc = std::clamp(param, 0, 16);
        } else if (w == "bin") {
            // Binary data of param bytes: never text.
            const std::size_t n = static_cast<std::size_t>(std::max(param, 0));
            // The step is capped at what is left, so pos_ never passes the end; an oversized \bin
            // just ends the read.
            pos_ += std::min(n, in_.size() - pos_);
        } else if (w == "emdash") {
            Char(0x2014);
        } else if (w == "endash") {
            Char(0x2013);
        } else if (w == "bullet") {
            Char(0x2022);
        } else if (w == "lquote") {
            Char(0x2018);
        } else if (w == "rquote") {
            Char(0x2019);
        } else if (w == "ldblquote") {
            Char(0x201C);
        } else if (w == "rdblquote") {
            Char(0x201D);
        } else if (w == "emspace" || w == "enspace" || w == "qmspace") {
            Char(U' ');
        } else if (IsSkippedDestination(w)) {
            Top().skip = true;
        }
    }

    std::string_view in_;
    RichTextSink& sink_;
    std::size_t pos_ = 0;
    std::vector<State> stack_;
    std::size_t overflow_ = 0;
    int32_t pendingSkip_ = 0;
    char32_t highSurrogate_ = 0;
    std::string run_;
    RichTextFormat runFormat_;
};

}  // namespace

// The match is case-sensitive and must be at the very start, so a leading blank or "{\RTF" is read
// as plain text.
bool IsRichText(std::string_view data) { return data.starts_with("{\\rtf"); }

void ReadRichText(std::string_view data, RichTextSink& sink) { Reader(data, sink).Run(); }

void ReadNewsText(std::string_view data, RichTextSink& sink) {
    if (IsRichText(data)) {
        ReadRichText(data, sink);
        return;
    }
    std::size_t start = 0;
    const RichTextFormat plain;
    // Empty data makes one pass that sends nothing and stops.
    while (start <= data.size()) {
        const std::size_t end = std::min(data.find_first_of("\r\n", start), data.size());
        const std::string text = Cp1252ToUtf8(data.substr(start, end - start));
        if (!text.empty()) sink.Text(text, plain);
        // A last line without a line end sends its text and no paragraph. Data that ends in a line
        // end sends a final Paragraph, then makes one empty pass that stops here.
        if (end >= data.size()) break;
        sink.Paragraph();
        // CR LF is one break and steps 2, while a lone CR or LF steps 1. So "a\r\n\nb" gives Text
        // a, Paragraph, Paragraph, Text b.
        start = end + (data[end] == '\r' && end + 1 < data.size() && data[end + 1] == '\n' ? 2 : 1);
    }
}

}  // namespace zel
