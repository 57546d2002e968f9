// Reading the numbers in the tools' arguments: each reader gives the value,
// or none when the text is not one (an empty text too, except for the lists,
// where an empty text gives an empty list).
#pragma once

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

namespace zel {

// The whole text as a number of type T, written as from_chars reads it (no
// blanks, no '+').
template <typename T>
std::optional<T> ParseWhole(std::string_view text) {
    T value{};
    if (text.empty()) return std::nullopt;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

inline std::optional<long> ParseNumber(std::string_view text) { return ParseWhole<long>(text); }

// Numbers of type T with separator between them, in the order given.
template <typename T>
std::optional<std::vector<T>> ParseList(std::string_view text, char separator) {
    std::vector<T> numbers;
    while (!text.empty()) {
        const size_t end = text.find(separator);
        const std::optional<T> number = ParseWhole<T>(text.substr(0, end));
        if (!number) return std::nullopt;
        numbers.push_back(*number);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return numbers;
}

// "N,M,..." as whole numbers of any size, in the order given, for the
// caller to say which of them is out of its range.
inline std::optional<std::vector<long>> ParseWholeList(std::string_view text) { return ParseList<long>(text, ','); }

// "N,M,..." as whole numbers, ascending, without repeats; none for anything
// else (an empty text too).
inline std::optional<std::vector<long>> ParseNumberSet(std::string_view text) {
    std::optional<std::vector<long>> list = ParseWholeList(text);
    if (!list || list->empty()) return std::nullopt;
    std::sort(list->begin(), list->end());
    list->erase(std::unique(list->begin(), list->end()), list->end());
    return list;
}

}  // namespace zel
