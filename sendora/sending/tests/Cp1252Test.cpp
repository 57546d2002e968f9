/*
 * Checks the conversion between the Windows-1252 code page and UTF-8: every single byte must
 * survive the trip there and back, and each character the page lacks, or each stray byte, becomes
 * one question mark.
 */
#include "sendora/sending/Cp1252.h"

#include <gtest/gtest.h>

using namespace sendora::sending;

TEST(Cp1252, EveryByteSurvivesTheRoundTripThroughUtf8) {
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(byte)), byte) << "byte " << b;
    }
}

TEST(Cp1252, WesternCharactersMapToTheirCodePageBytes) {
    EXPECT_EQ(Utf8ToCp1252("\xC2\xA3"), "\xA3");      // pound sign
    EXPECT_EQ(Utf8ToCp1252("\xE2\x82\xAC"), "\x80");  // euro sign
    EXPECT_EQ(Utf8ToCp1252("\xC3\xA9"), "\xE9");      // e acute
    EXPECT_EQ(Cp1252ToUtf8("\x80"), "\xE2\x82\xAC");
}

TEST(Cp1252, CharactersOutsideTheCodePageBecomeOneQuestionMarkEach) {
    EXPECT_EQ(Utf8ToCp1252("a\xE4\xB8\xAD"
                           "b\xF0\x9F\x98\x80"),
              "a?b?");
    // A broken sequence counts as one character per stray byte.
    EXPECT_EQ(Utf8ToCp1252("x\xC3"), "x?");
    // Stray bytes count one each: x, the e acute and \xFF give 3.
    EXPECT_EQ(Utf8Length("x\xC3\xA9\xFF"), 3u);
}
