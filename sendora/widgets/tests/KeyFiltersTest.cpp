#include "core/KeyFilters.h"

#include "Cp1252.h"

#include <gtest/gtest.h>

using namespace sendora::sending;

using namespace sendora::ui;

struct MessageKeyCase {
    int key;
    long counter, max;
    int expected;
};

TEST(KeyFilters, MessageBox) {
    const MessageKeyCase cases[] = {
        {'a', 0, 160, 'a'},
        {13, 0, 160, 0},
        {10, 5, 160, 0},
        {kBackspace, 5, 160, kBackspace},
        {'a', 159, 160, 'a'},
        {'a', 160, 160, 0},
        {' ', 161, 160, 0},
        {kBackspace, 160, 160, kBackspace},
        {kBackspace, 161, 160, kBackspace},
        {13, 160, 160, 0},
        {'x', 0, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MessageKeyPress(c.key, c.counter, c.max), c.expected)
            << "key " << c.key << " counter " << c.counter << " max " << c.max;
}

TEST(KeyFilters, NumberBoxesTakeDigitsPlusAndBackspace) {
    for (int key = 1; key < 256; ++key) {
        const bool passes = key == kBackspace || key == '+' || (key >= '0' && key <= '9');
        EXPECT_EQ(NumberKeyPress(key), passes ? key : 0) << key;
    }
    EXPECT_EQ(InfoKeyPress('a'), 0);
    EXPECT_EQ(InfoKeyPress(kBackspace), 0);
}

struct InsertEnabledCase {
    long count;
    const char* label;
    bool enabled;
};

TEST(KeyFilters, InsertTextFollowsTheCounter) {
    const InsertEnabledCase cases[] = {
        {0, "/160", true}, {159, "/160", true}, {160, "/160", false}, {161, "/160", false},
        {5, "/0", false},  {5, "160", true},    {5, "/abc", true},
    };
    for (const auto& c : cases) EXPECT_EQ(InsertTextEnabled(c.count, c.label), c.enabled) << c.count << c.label;
}

TEST(InsertTextFile, LineBreaksBecomeBlanksAndTheTextStopsAtTheTotal) {
    auto text = [](const InsertResult& r) { return EncodeUtf8(r.text); };
    // Each line break between words is one blank; those at the end add nothing.
    EXPECT_EQ(text(AppendTextFile(U"", "ab\r\ncd\r\n", 160)), "ab cd");
    EXPECT_EQ(text(AppendTextFile(U"", "rate\nLine two\n", 160)), "rate Line two");
    EXPECT_EQ(text(AppendTextFile(U"", "a\rb\n\nc", 160)), "a b  c");
    EXPECT_EQ(text(AppendTextFile(U"x", "a\tb", 160)), "xab");
    // A blank counts towards the total like any character.
    const InsertResult atBlank = AppendTextFile(U"", "abc\ndef", 4);
    EXPECT_TRUE(atBlank.truncated);
    EXPECT_EQ(text(atBlank), "abc ");
    // Windows-1252 bytes that are not UTF-8: the pound sign.
    EXPECT_EQ(text(AppendTextFile(U"",
                                  "\xa3"
                                  "5",
                                  160)),
              "\xc2\xa3"
              "5");
    EXPECT_EQ(text(AppendTextFile(U"",
                                  "\xc2\xa3"
                                  "5",
                                  160)),
              "\xc2\xa3"
              "5");

    const InsertResult cut = AppendTextFile(U"12345678", "abcdef", 10);
    EXPECT_TRUE(cut.truncated);
    EXPECT_EQ(text(cut), "12345678ab");
    // Exactly at the total is already "too many": the box says so.
    EXPECT_TRUE(AppendTextFile(U"", "abc", 3).truncated);
    EXPECT_FALSE(AppendTextFile(U"", "abc", 4).truncated);
    EXPECT_EQ(TruncatedText(160), "Too many characters for the selected SMSC. File truncated to 160");
}
