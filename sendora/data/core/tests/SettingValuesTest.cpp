/*
 * Checks how typed text is accepted for the timeout and for the dial-attempt count. A leading plus
 * and anything after the leading digits are ignored, values above 32767 give kNumberTooLarge, the
 * timeout must be at least 30 and dial attempts at least 1. Each result holds either a value or a
 * problem message.
 */
#include "sendora/data/core/SettingValues.h"

#include <gtest/gtest.h>

using namespace sendora::data;

namespace {

TEST(SettingValues, TimeoutAndDialAttempts) {
    struct Case {
        const char* text;
        std::optional<int16_t> timeout;
        const char* timeoutProblem;
        std::optional<int16_t> attempts;
        const char* attemptsProblem;
    } cases[] = {
        {"29", std::nullopt, kTimeoutRefused, 29, nullptr},
        {"30", 30, nullptr, 30, nullptr},
        {"", std::nullopt, kTimeoutRefused, std::nullopt, kDialAttemptsRefused},
        {"+5", std::nullopt, kTimeoutRefused, 5, nullptr},
        {"+45", 45, nullptr, 45, nullptr},
        {"0", std::nullopt, kTimeoutRefused, std::nullopt, kDialAttemptsRefused},
        {"1", std::nullopt, kTimeoutRefused, 1, nullptr},
        {"32767", 32767, nullptr, 32767, nullptr},
        {"32768", std::nullopt, kNumberTooLarge, std::nullopt, kNumberTooLarge},
        {"99999999999999", std::nullopt, kNumberTooLarge, std::nullopt, kNumberTooLarge},
        {"+", std::nullopt, kTimeoutRefused, std::nullopt, kDialAttemptsRefused},
        {"40+2", 40, nullptr, 40, nullptr},  // the leading digits count
    };
    // EXPECT_STREQ treats two null pointers as equal, so a case with no problem passes only if the
    // result's problem pointer is null.
    for (const Case& c : cases) {
        const AcceptedValue t = AcceptedTimeout(c.text);
        EXPECT_EQ(t.value, c.timeout) << c.text;
        EXPECT_STREQ(t.problem, c.timeoutProblem) << c.text;
        const AcceptedValue d = AcceptedDialAttempts(c.text);
        EXPECT_EQ(d.value, c.attempts) << c.text;
        EXPECT_STREQ(d.problem, c.attemptsProblem) << c.text;
    }
}

}  // namespace
