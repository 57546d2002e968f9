/*
 * Trims blanks and one leading '+', then requires std::from_chars to consume all the rest: " +42 "
 * gives 42, while "4 2", "" and "3000000000" give nothing.
 */
#include "WholeNumber.h"

#include <cctype>
#include <charconv>

namespace zel {

std::optional<int32_t> ParseWholeNumber(std::string_view text) {
    // Blanks around the number are allowed, nothing else.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    // from_chars takes a '-' sign but not '+', so the '+' is removed first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int32_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

}  // namespace zel
