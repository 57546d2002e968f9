#include "zel/app/glyphs/core/InsertCount.h"

#include <gtest/gtest.h>

namespace zel {

TEST(InsertCount, CountsAndTotals) {
    const struct {
        const char* text;
        int32_t count;
    } good[] = {{"1", 1}, {"10000", 10000}, {" 25 ", 25}};
    for (const auto& c : good) {
        const Result<int32_t> parsed = ParseInsertCount(c.text);
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(*parsed, c.count) << c.text;
    }
    for (const char* bad : {"0", "10001", "-3", "abc", "", "99999999999", "1.5"}) {
        const Result<int32_t> parsed = ParseInsertCount(bad);
        EXPECT_FALSE(parsed) << bad;
        EXPECT_EQ(parsed.error(), "Please enter a number of glyphs from 1 to 10000.") << bad;
    }
    // Leaving the edit box: a number is brought into 1..10000, anything else
    // (also a number beyond the up-down's 16-bit range) gives back the count
    // remembered on entering.
    const struct {
        const char* text;
        int32_t shown;
    } leaving[] = {{"0", 1},      {"-5", 1},  {"20000", 10000}, {"32767", 10000}, {"32768", 7},
                   {"-32769", 7}, {"abc", 7}, {"", 7},          {" 25 ", 25},     {"10000", 10000}};
    for (const auto& c : leaving) EXPECT_EQ(LeaveInsertCountField(c.text, 7), c.shown) << c.text;
    EXPECT_TRUE(CheckInsertTotal(65000, 535, 1));
    EXPECT_EQ(CheckInsertTotal(65000, 536, 1).error(),
              "Inserting 536 glyphs would give the font more than 65535 glyphs.");
    // At each of seven places.
    EXPECT_EQ(CheckInsertTotal(100, 10000, 7).error(),
              "Inserting 70000 glyphs would give the font more than 65535 glyphs.");
}

}  // namespace zel
