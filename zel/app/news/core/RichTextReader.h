// A small reader of the rich text format the news file carries: text,
// paragraphs, line breaks, tabs, bold, italic and underline, characters
// given as \'hh (Windows-1252) and \uN. Destinations such as the font and
// colour tables, pictures and fields' instructions are skipped. It reads
// data from outside: every step is checked against the end of the input,
// and groups nested deeper than kMaxRichTextDepth are skipped with a counter,
// so the work and memory stay proportional to the input.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zel {

struct RichTextFormat {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const RichTextFormat&) const = default;
};

// Where the reader puts what it reads.
class RichTextSink {
public:
    virtual ~RichTextSink() = default;
    // A run of text in one format, as UTF-8. It may hold tabs and line
    // breaks within a paragraph (U+2028), never a paragraph break.
    virtual void Text(std::string_view utf8, const RichTextFormat& format) = 0;
    // Ends the current paragraph.
    virtual void Paragraph() = 0;
};

inline constexpr std::size_t kMaxRichTextDepth = 64;

// Whether data starts as rich text ("{\rtf").
bool IsRichText(std::string_view data);

// Reads rich text into sink.
void ReadRichText(std::string_view data, RichTextSink& sink);

// Rich text when data starts as such, else plain Windows-1252 text whose
// line ends (CR, LF or CR LF) become paragraphs.
void ReadNewsText(std::string_view data, RichTextSink& sink);

}  // namespace zel
