#include "zel/app/news/core/RichTextReader.h"

#include <gtest/gtest.h>

#include <string>

namespace zel {

namespace {

// Writes what the reader emits as text: "|" ends a paragraph, a run in
// another format than plain is wrapped in <bius>...</>.
class TextSink : public RichTextSink {
public:
    std::string out;
    std::size_t runs = 0;
    void Text(std::string_view utf8, const RichTextFormat& f) override {
        ++runs;
        std::string marks;
        if (f.bold) marks += 'b';
        if (f.italic) marks += 'i';
        if (f.underline) marks += 'u';
        if (marks.empty())
            out += utf8;
        else
            out += "<" + marks + ">" + std::string(utf8) + "</>";
    }
    void Paragraph() override { out += "|"; }
};

std::string Read(std::string_view rtf) {
    TextSink sink;
    ReadNewsText(rtf, sink);
    return sink.out;
}

TEST(RichTextReader, ReadsTextAndFormats) {
    const struct {
        const char* rtf;
        const char* text;
    } cases[] = {
        {"{\\rtf1 Hello}", "Hello"},
        {"{\\rtf1 one\\par two\\par}", "one|two|"},
        {"{\\rtf1 one\\\ntwo}", "one|two"},
        {"{\\rtf1 a\\line b\\tab c}",
         "a\xe2\x80\xa8"
         "b\tc"},
        {"{\\rtf1\r\nraw\r\nline ends}", "rawline ends"},
        {"{\\rtf1 caf\\'e9}", "caf\xc3\xa9"},
        {"{\\rtf1 \\'80\\'9f\\'ff}", "\xe2\x82\xac\xc5\xb8\xc3\xbf"},
        {"{\\rtf1 \\'zz\\'4}", ""},
        {"{\\rtf1 \\u8364?}", "\xe2\x82\xac"},
        {"{\\rtf1 \\u8364 ?x}", "\xe2\x82\xacx"},
        {"{\\rtf1 \\u-10179?\\u-8694?}", "\xf0\x9f\x98\x8a"},  // a pair of surrogates
        {"{\\rtf1 \\u-10179?x}", "\xef\xbf\xbdx"},             // half a pair
        {"{\\rtf1 \\uc2\\u233 ab c}", "\xc3\xa9 c"},
        {"{\\rtf1 \\uc0\\u233 ab}",
         "\xc3\xa9"
         "ab"},
        {"{\\rtf1 \\u233\\'e9x}", "\xc3\xa9x"},  // the stand-in may be a \'hh
        {"{\\rtf1 {\\uc2 x}\\u233 ab}",
         "x\xc3\xa9"
         "b"},  // \uc ends with its group
        {"{\\rtf1 \\b bold\\b0  plain}", "<b>bold</> plain"},
        {"{\\rtf1 {\\i it}{\\ul u\\ulnone n}}", "<i>it</><u>u</>n"},
        {"{\\rtf1 \\b\\i x\\plain y}", "<bi>x</>y"},
        {"{\\rtf1 {\\b a}b}", "<b>a</>b"},
        {"{\\rtf1 \\{\\}\\\\}", "{}\\"},
        {"{\\rtf1 a\\~b\\-c\\_d}",
         "a\xc2\xa0"
         "bc\xe2\x80\x91"
         "d"},
        {"{\\rtf1 \\ldblquote q\\rdblquote  \\emdash}", "\xe2\x80\x9cq\xe2\x80\x9d \xe2\x80\x94"},
        {"{\\rtf1 \\unknownword1 text}", "text"},
        {"{\\rtf1 a\\bin3 {}\\b}", "ab"},  // binary bytes are no braces or words
        {"{\\rtf1 a\\bin99999", "a"},
        {"{\\rtf1 \\par\\par}", "||"},
        {"{\\rtf1 unclosed", "unclosed"},
        {"{\\rtf1 x}}}}{y", "xy"},
        {"{\\rtf1 trailing\\", "trailing"},
        {"{\\rtf1 \\u99999999999999999999?x}", "\xef\xbf\xbdx"},
    };
    for (const auto& c : cases) EXPECT_EQ(Read(c.rtf), c.text) << c.rtf;
}

TEST(RichTextReader, SkipsDestinations) {
    const struct {
        const char* rtf;
        const char* text;
    } cases[] = {
        {"{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red255\\green0\\blue0;}Text}", "Text"},
        {"{\\rtf1 a{\\*\\generator Writer 1.0;}b}", "ab"},
        {"{\\rtf1 a{\\*\\unknowndest {nested} text}b}", "ab"},
        {"{\\rtf1 a{\\pict\\pngblip 89504e470d0a}b}", "ab"},
        {"{\\rtf1 {\\info{\\title T}{\\author A}}body}", "body"},
        {"{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}}", "link"},
        {"{\\rtf1 a{\\stylesheet{\\s1 Heading;}}\\par b}", "a|b"},
        {"{\\rtf1 a{\\*\\x \\par}b}", "ab"},  // no paragraph from a skipped group
    };
    for (const auto& c : cases) EXPECT_EQ(Read(c.rtf), c.text) << c.rtf;
}

TEST(RichTextReader, PlainTextIsShownAsItIs) {
    EXPECT_EQ(Read("Plain news\r\nline two\nthree\rfour"), "Plain news|line two|three|four");
    EXPECT_EQ(Read("caf\xe9 {\\b not rich}"), "caf\xc3\xa9 {\\b not rich}");
    EXPECT_EQ(Read(" {\\rtf1 x}"), " {\\rtf1 x}");
    EXPECT_EQ(Read(""), "");
    EXPECT_EQ(Read("end\r\n"), "end|");
}

TEST(RichTextReader, DeepNestingStaysBounded) {
    const std::size_t depth = 100000;
    std::string rtf = "{\\rtf1 top";
    for (std::size_t i = 0; i < depth; ++i) rtf += i == 10 ? "{\\b " : "{";
    rtf += "deep";
    for (std::size_t i = 0; i < depth; ++i) rtf += "}";
    rtf += " after}";
    TextSink sink;
    ReadNewsText(rtf, sink);
    // Text beyond the depth limit is dropped; the braces still match, so
    // what follows the deep groups is read in the outer format.
    EXPECT_EQ(sink.out, "top after");

    // Up to the limit the text is kept.
    std::string ok = "{\\rtf1 ";
    for (std::size_t i = 1; i < kMaxRichTextDepth - 1; ++i) ok += "{";
    ok += "\\b in";
    for (std::size_t i = 1; i < kMaxRichTextDepth - 1; ++i) ok += "}";
    ok += " out}";
    EXPECT_EQ(Read(ok), "<b>in</> out");

    // Unclosed groups and a flood of words end with the input.
    EXPECT_EQ(Read("{\\rtf1 " + std::string(depth, '{') + "x"), "");
    std::string words = "{\\rtf1 ";
    for (int i = 0; i < 20000; ++i) words += "\\b\\b0 ";
    words += "end}";
    TextSink many;
    ReadNewsText(words, many);
    EXPECT_EQ(many.out, "end");
    EXPECT_EQ(many.runs, 1u);  // no empty runs
}

}  // namespace

}  // namespace zel
