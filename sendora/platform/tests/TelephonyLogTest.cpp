/*
 * Checks the log's line numbering, its counter beyond 16 and 32 bits, and trimming of a full box.
 */
#include <gtest/gtest.h>

#include "sendora/platform/TelephonyLog.h"
#include "sendora/testsupport/StringLogTextBox.h"

using namespace sendora::platform;

namespace {

TEST(TelephonyLog, NumbersLinesWithAtLeastThreeDigits) {
    StringLogTextBox box;
    TelephonyLog log;
    log.AddToLog(box, "first");
    log.AddToLog(box, "second");
    EXPECT_EQ(box.str(), "001: first\r\n002: second\r\n");
    // The constructor takes the number of entries already written: 999 makes the next one 1000,
    // with no padding.
    TelephonyLog later(999);
    later.AddToLog(box, "x");
    EXPECT_EQ(box.str().substr(box.str().size() - 9), "1000: x\r\n");
}

TEST(TelephonyLog, CounterKeepsCountingPastSixteenAndThirtyTwoBits) {
    StringLogTextBox box;
    // At each start value the next number is start + 1, with no wrap.
    for (std::uint64_t start : {32767ull, 65535ull, 4294967295ull}) {
        box.setText("");
        TelephonyLog log(start);
        log.AddToLog(box, "x");
        EXPECT_EQ(box.str(), std::to_string(start + 1) + ": x\r\n");
    }
}

TEST(TelephonyLog, TrimsTheMiddleOnceTheBoxHoldsMoreThan5000Characters) {
    StringLogTextBox box;
    TelephonyLog log;
    std::string text;
    // 5001 characters, one past the limit, cycling a to z.
    for (int i = 0; i < 5001; ++i) text += static_cast<char>('a' + i % 26);
    box.setText(text);
    log.AddToLog(box, "new");
    // Characters 2500 to 4999 (1-based) are gone.
    EXPECT_EQ(box.str(), text.substr(0, 2499) + text.substr(4999) + "001: new\r\n");

    // Exactly 5000 characters is not over the limit, so nothing is trimmed.
    box.setText(std::string(5000, 'z'));
    log.AddToLog(box, "kept");
    EXPECT_EQ(box.str(), std::string(5000, 'z') + "002: kept\r\n");
}

}  // namespace
