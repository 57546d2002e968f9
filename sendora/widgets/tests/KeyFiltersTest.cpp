/*
 * GoogleTest cases for the KeyFilters functions: table-driven checks of the message and number key
 * filters and of how pasted numbers are kept, refused and worded. They also check the Insert Text
 * File enable rule, and how AppendTextFile turns breaks into blanks, picks UTF-8 or Windows-1252
 * and stops at the total.
 */
#include "sendora/widgets/core/KeyFilters.h"

#include "sendora/sending/Cp1252.h"

#include <gtest/gtest.h>

using namespace sendora::sending;

using namespace sendora::ui;

struct MessageKeyCase {
    int key;
    long counter, max;
    int expected;
};

TEST(KeyFilters, MessageBox) {
    // The counter-161 rows show backspace still passes when the message is already over the limit;
    // a max of 0 refuses every key.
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
    // Every code from 1 to 255 is checked, so any key other than digits, "+" and backspace must
    // come back 0.
    for (int key = 1; key < 256; ++key) {
        const bool passes = key == kBackspace || key == '+' || (key >= '0' && key <= '9');
        EXPECT_EQ(NumberKeyPress(key), passes ? key : 0) << key;
    }
    EXPECT_EQ(InfoKeyPress('a'), 0);
    EXPECT_EQ(InfoKeyPress(kBackspace), 0);
}

TEST(KeyFilters, PastedNumbersLoseBlanksAndSeparatorsOrAreRefusedWhole) {
    const struct {
        std::u32string pasted;
        NumberKind kind;
        std::optional<std::u32string> kept;
    } cases[] = {
        {U"900 123 ext 5", NumberKind::Telephone, std::nullopt},
        {U"+44 (0)20 7946-0000", NumberKind::Telephone,
         U"+440207946"
         U"0000"},
        {U"0161.496/000\t\r\n", NumberKind::Telephone, U"0161496000"},
        {U"020\u00a07946\u202f01", NumberKind::Telephone, U"020794601"},
        {U"", NumberKind::Telephone, U""},
        {U"12,5", NumberKind::Telephone, std::nullopt},
        {U"\uFF11\u0661", NumberKind::Telephone, std::nullopt},
        {U"1 000", NumberKind::Count, U"1000"},
        {U"1.5", NumberKind::Count, std::nullopt},
        {U"(5)", NumberKind::Count, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(PastedNumberText(c.pasted, c.kind), c.kept) << EncodeUtf8(c.pasted);

    EXPECT_EQ(
        PastedNumberRefusal(U"900 123 ext 5", NumberKind::Telephone),
        "The pasted text \"900 123 ext 5\" was not pasted: a telephone number can only hold digits and \"+\". "
        "Blanks and the signs - ( ) . / are left out of a pasted number; letters and other characters cannot be.");
    // Shown on one line and cut short.
    const std::string long_ = PastedNumberRefusal(U"a\nb" + std::u32string(100, U'x'), NumberKind::Count);
    // rfind at position 0 only matches at the start, so this checks that the message begins with
    // that prefix.
    EXPECT_EQ(long_.rfind("The pasted text \"a b" + std::string(37, 'x') + "\u2026\" was not pasted", 0), 0u) << long_;
    EXPECT_EQ(PastedNumberTooLong(U"1234567", 6),
              "The pasted text \"1234567\" was not pasted: it does not fit in this box, which holds at most 6 "
              "characters.");
    EXPECT_EQ(PastedTooLongText(240, 160),
              "The pasted text did not fit: its last 240 characters were left out, as a message for the selected SMSC "
              "can have at most 160 characters.");
    EXPECT_NE(PastedTooLongText(1, 160).find("its last 1 character was left out"), std::string::npos);
}

struct InsertEnabledCase {
    long count;
    const char* label;
    bool enabled;
};

TEST(KeyFilters, InsertTextFollowsTheCounter) {
    // A label with no slash ("160") or no number after it ("/abc") leaves the command enabled;
    // "/0" disables it.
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
    // A lone CR is one blank and each of the two LFs another, so two blanks stand between b and c.
    EXPECT_EQ(text(AppendTextFile(U"", "a\rb\n\nc", 160)), "a b  c");
    // A tab is a control character and vanishes without a blank, so "a\tb" runs together.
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
    // Eight characters plus "ab" reach the total of 10, so "cdef" is left out.
    EXPECT_EQ(text(cut), "12345678ab");
    // Exactly at the total is already "too many": the box says so.
    EXPECT_TRUE(AppendTextFile(U"", "abc", 3).truncated);
    EXPECT_FALSE(AppendTextFile(U"", "abc", 4).truncated);
    EXPECT_EQ(TruncatedText(160), "Too many characters for the selected SMSC. File truncated to 160");
}
