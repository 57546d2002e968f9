/*
 * Turns the text of the Server Timeout and Dialling Attempts boxes into an accepted int16_t or a
 * refusal message: TypedNumber reads the number, then InRange checks the lower bound before the
 * 32767 ceiling.
 */
#include "SettingValues.h"

namespace sendora::data {

std::optional<int32_t> TypedNumber(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int64_t v = 0;
    size_t digits = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') break;
        // Growth stops once v passes INT32_MAX, so no run of digits overflows int64_t;
        // "99999999999" gives INT32_MAX.
        if (v <= INT32_MAX) v = v * 10 + (c - '0');
        ++digits;
    }
    if (digits == 0) return std::nullopt;
    return static_cast<int32_t>(v > INT32_MAX ? INT32_MAX : v);
}

namespace {

AcceptedValue InRange(std::string_view text, int32_t min, const char* tooSmall) {
    const std::optional<int32_t> n = TypedNumber(text);
    if (!n || *n < min) return {std::nullopt, tooSmall};
    if (*n > INT16_MAX) return {std::nullopt, kNumberTooLarge};
    return {static_cast<int16_t>(*n), nullptr};
}

}  // namespace

AcceptedValue AcceptedTimeout(std::string_view text) { return InRange(text, 30, kTimeoutRefused); }
AcceptedValue AcceptedDialAttempts(std::string_view text) { return InRange(text, 1, kDialAttemptsRefused); }

}  // namespace sendora::data
