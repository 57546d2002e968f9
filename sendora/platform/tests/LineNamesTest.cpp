/*
 * Checks the text helpers used when logging line activity. Error codes, message numbers, call
 * states and flag sets each become a name followed by the value in brackets, and values with no
 * name get an "Unknown ..." text. The buffer helpers read little-endian 32-bit values with bounds
 * checks, replace NULs with spaces in place, and take clamped substrings.
 */
#include <gtest/gtest.h>

#include "sendora/platform/LineNames.h"
#include "sendora/platform/LineTypes.h"

using namespace sendora::platform;

namespace {

TEST(LineNames, ErrorTexts) {
    const std::pair<std::uint32_t, const char*> cases[] = {
        {0x8000000F, "LINEERR_INUSE [8000000F]"},
        {0x80000001, "LINEERR_ALLOCATED [80000001]"},
        {0x80000004, "Unknown TAPI Error! [80000004]"},
        {0x80000005, "LINEERR_CALLUNAVAIL [80000005]"},
        {0x80000031, "Unknown TAPI Error! [80000031]"},
        {0x80000032, "LINEERR_INVALPARAM [80000032]"},
        {0x80000048, "LINEERR_OPERATIONFAILED [80000048]"},
        {0x8000005C, "LINEERR_DIALVOICEDETECT [8000005C]"},
        {0x8000005D, "Unknown TAPI Error! [8000005D]"},
        {0x90000001, "PHONEERR_ALLOCATED [90000001]"},
        {0x9000001D, "PHONEERR_OPERATIONUNAVAIL [9000001D]"},
        {0x9000001E, "Unknown TAPI Error! [9000001E]"},
        {0x9000001F, "PHONEERR_RESOURCEUNAVAIL [9000001F]"},
        {0x90000023, "PHONEERR_REINIT [90000023]"},
        {0x90000024, "Unknown TAPI Error! [90000024]"},
        {0, "Unknown TAPI Error! [0]"},
        {0x1F, "Unknown TAPI Error! [1F]"},
    };
    // Codes print in uppercase hex without leading zeros. Codes with no name, inside or past the
    // named runs, fall back to the unknown text.
    for (const auto& [code, text] : cases) EXPECT_EQ(LineErrorCodeText(AsResult(code)), text);
}

TEST(LineNames, MessageAndCallStateTexts) {
    EXPECT_EQ(LineMessageText(12), "LINE_REPLY [12]");
    EXPECT_EQ(LineMessageText(0), "LINE_ADDRESSSTATE [0]");
    EXPECT_EQ(LineMessageText(18), "PHONE_STATE [18]");
    EXPECT_EQ(LineMessageText(19), "Unknown Message [19]");
    EXPECT_EQ(LineMessageText(-1), "Unknown Message [-1]");
    // Call states print in decimal with a space before the number inside the brackets.
    EXPECT_EQ(CallStateText(CallState::Connected), "LINECALLSTATE_CONNECTED [ 256]");
    EXPECT_EQ(CallStateText(CallState::Idle), "LINECALLSTATE_IDLE [ 1]");
    EXPECT_EQ(CallStateText(CallState::Disconnected), "LINECALLSTATE_DISCONNECTED [ 16384]");
    EXPECT_EQ(CallStateText(static_cast<CallState>(0x8000)), "LINECALLSTATE_UNKNOWN [ 32768]");
    EXPECT_EQ(CallStateText(static_cast<CallState>(3)), "Unknown Call State [ 3]");
    EXPECT_EQ(CallStateText(static_cast<CallState>(0)), "Unknown Call State [ 0]");
}

TEST(LineNames, ModeFlagTexts) {
    // A header, then each named flag on its own tab-indented line ending in CRLF; 0x1 matches no
    // entry, so only the header appears.
    EXPECT_EQ(MediaModesText(0x10 | 0x2 | 0x2000), "LineMediaModes - \r\n\tUNKNOWN\r\n\tDATAMODEM\r\n\tADSI\r\n");
    EXPECT_EQ(MediaModesText(0x1), "LineMediaModes - \r\n");
    // A value of zero prints NONE instead of no flags.
    EXPECT_EQ(DigitModesText(0), "LineDigitMonitorModes - \r\n\tNONE\r\n");
    EXPECT_EQ(DigitModesText(0x6), "LineDigitMonitorModes - \r\n\tDTMF\r\n\tDTMFEND\r\n");
}

TEST(LineNames, BufferHelpers) {
    const std::vector<std::uint8_t> bytes = {0x01, 0x02, 0x03, 0x04, 0xFF, 0xFF, 0xFF, 0xFF};
    // Bytes 01 02 03 04 read little-endian give 0x04030201; four 0xFF bytes read as signed -1.
    EXPECT_EQ(*ReadDWord(bytes, 0), 0x04030201);
    EXPECT_EQ(*ReadDWord(bytes, 4), -1);
    // Past the end is refused, not read as 0.
    EXPECT_EQ(ReadDWord(bytes, 6).error(), "The data ends before the 32-bit value at 6 (size 8)");
    EXPECT_FALSE(ReadDWord(bytes, 8).ok());
    // An offset near SIZE_MAX must be refused, not wrap around when the width is added.
    EXPECT_FALSE(ReadDWord(bytes, SIZE_MAX - 1).ok());
    std::string text("a\0b\0", 4);
    // Changes its argument in place and returns it.
    EXPECT_EQ(NullsToSpaces(text), "a b ");
    EXPECT_EQ(text, "a b ");
    EXPECT_EQ(MidString("Modem line", 7, 4), "line");
    // Starts count from 1, so 7 in "Modem line" is the 'l'. A length past the end is clamped, and
    // a start past the end gives "".
    EXPECT_EQ(MidString("Modem", 4, 10), "em");
    EXPECT_EQ(MidString("Modem", 9, 1), "");
}

}  // namespace
