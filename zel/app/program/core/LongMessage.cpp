/*
 * Splits the text at newlines into lines and into paragraphs separated by empty lines. A short
 * text with no overlong line is returned whole. Otherwise each paragraph gets an equal share of
 * maxLines, overlong lines are cut, and the whole text goes into the details.
 */
#include "LongMessage.h"

#include <algorithm>
#include <vector>

namespace zel {

MessageParts SplitLongMessage(const std::string& text, std::size_t maxLines) {
    constexpr std::size_t MaxLineLength = 200;
    std::vector<std::vector<std::string>> paragraphs(1);
    std::size_t lineCount = 0;
    bool longLine = false;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        longLine = longLine || line.size() > MaxLineLength;
        ++lineCount;
        if (line.empty()) {
            // A run of empty lines opens only one new paragraph, so only the last paragraph can be
            // empty.
            if (!paragraphs.back().empty()) paragraphs.emplace_back();
        } else {
            paragraphs.back().push_back(std::move(line));
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    if (lineCount <= maxLines && !longLine) return {text, {}};
    if (paragraphs.back().empty()) paragraphs.pop_back();

    // Each paragraph gets an equal share of the lines, at least its first
    // line and one more; paragraphs past the limit are only counted.
    const std::size_t share = std::max<std::size_t>(2, maxLines / std::max<std::size_t>(1, paragraphs.size()));
    std::string shown;
    std::size_t used = 0;
    std::size_t leftOutParagraphs = 0;
    for (const std::vector<std::string>& p : paragraphs) {
        if (used >= maxLines) {
            ++leftOutParagraphs;
            continue;
        }
        if (!shown.empty()) shown += "\n\n";
        // A paragraph longer than its share keeps share - 1 lines and leaves one for the "... and
        // N more." line. With maxLines 25 and two paragraphs the share is 12, so a 1760-line
        // paragraph shows 11 lines and "... and 1749 more."
        const std::size_t keep = p.size() <= share ? p.size() : share - 1;
        for (std::size_t i = 0; i < keep; ++i) {
            if (i > 0) shown += '\n';
            if (p[i].size() <= MaxLineLength) {
                shown += p[i];
                continue;
            }
            // Cut between two characters of the UTF-8 text.
            std::size_t cut = MaxLineLength;
            while (cut > 0 && (static_cast<unsigned char>(p[i][cut]) & 0xC0) == 0x80) --cut;
            shown += p[i].substr(0, cut) + "...";
        }
        if (keep < p.size()) shown += "\n... and " + std::to_string(p.size() - keep) + " more.";
        // The extra 2 counts the "more" line or the blank separator, so output stops near maxLines
        // and later paragraphs are only counted.
        used += keep + 2;
    }
    if (leftOutParagraphs > 0) shown += "\n\n... and " + std::to_string(leftOutParagraphs) + " more paragraphs.";
    shown += "\n\nShow Details... lists the whole text.";
    return {shown, text};
}

}  // namespace zel
