/*
 * Parses number arguments: a whole number or a double that must fill the entire text, and
 * comma-separated lists of whole numbers. Both list parsers clear the output first and stop at the
 * first bad item, so after a false return the vector holds only the items read before it.
 */
#include "Arguments.h"

#include <charconv>
#include <system_error>

namespace zel {

namespace {

template <typename T>
bool ParseWhole(std::string_view text, T& value) {
    // An empty text is refused here, before from_chars is asked.
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Both checks are needed: from_chars stops without error at the first character it cannot use,
    // so "12a" ends at 'a' and is refused only by the end test; a value out of the type's range
    // sets ec.
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

bool ParseNumber(std::string_view text, long& value) { return ParseWhole(text, value); }

bool ParseDouble(std::string_view text, double& value) { return ParseWhole(text, value); }

bool ParseNumberList(std::string_view text, std::vector<uint16_t>& numbers) {
    numbers.clear();
    while (!text.empty()) {
        const size_t comma = text.find(',');
        long number = 0;
        // With no comma left, substr(0, npos) takes the rest. "3,,4" fails on the empty middle
        // item, while "3," yields {3}, because the text is empty after the comma and the loop
        // ends.
        if (!ParseNumber(text.substr(0, comma), number) || number < 1 || number > 65535) return false;
        numbers.push_back(static_cast<uint16_t>(number));
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    }
    return true;
}

bool ParseWholeList(std::string_view text, std::vector<long>& numbers) {
    numbers.clear();
    while (!text.empty()) {
        const size_t comma = text.find(',');
        long number = 0;
        if (!ParseNumber(text.substr(0, comma), number)) return false;
        numbers.push_back(number);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    }
    return true;
}

}  // namespace zel
