// The values the Server Timeout and Dialling Attempts dialogs accept.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace sendora::data {

// The number a box's text stands for: its leading digits, after an optional
// "+"; nothing when there are none. Values past 32767 stay past it.
std::optional<int32_t> TypedNumber(std::string_view text);

// A box's value when it is accepted, else the message that refuses it.
struct AcceptedValue {
    std::optional<int16_t> value;
    const char* problem = nullptr;
};
// 30 to 32767 seconds.
AcceptedValue AcceptedTimeout(std::string_view text);
// 1 to 32767 attempts.
AcceptedValue AcceptedDialAttempts(std::string_view text);

inline constexpr const char* kTimeoutRefused = "You must enter a number of at least 30";
inline constexpr const char* kDialAttemptsRefused = "You must enter a number even if it is only 1";
// When the value is past the largest one the program can use.
inline constexpr const char* kNumberTooLarge = "The largest number you can enter is 32767";

}  // namespace sendora::data
