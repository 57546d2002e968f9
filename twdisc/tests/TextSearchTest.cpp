#include <gtest/gtest.h>

#include <string>

#include "FakeWindowSystem.h"
#include "twdisc/include/twdisc/PlayerButtons.h"

namespace twdisc {
namespace {

struct ContainsCase {
    const char* text;
    const char* part;
    int expected;
};

TEST(ContainsTextNoCaseTest, Cases) {
    const ContainsCase cases[] = {
        {"My dvd Player", "DVD", 1},  // lower case in the middle
        {"DVD", "dvd", 1},            // whole text
        {"Player DvD", "DVD", 1},     // at the very end
        {"dv", "DVD", 0},             // text shorter than the part
        {"xDV", "DVD", 0},            // only a prefix of the part at the end
        {"D V D", "DVD", 0},
        {"the CHAPTERBOX", "ChapterBox", 1},
        {"abc", "", 1},  // an empty part matches any text...
        {"", "", 0},     // ...but not an empty one
        {"", "DVD", 0},
        {nullptr, "DVD", 0},
        {"DVD", nullptr, 0},
        {"\xC4\xE4 dvd", "DVD", 1},  // bytes above 127 are left alone
    };
    for (const ContainsCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "text \"" << (c.text ? c.text : "(null)") << "\" part \""
                                          << (c.part ? c.part : "(null)") << "\"");
        EXPECT_EQ(ContainsTextNoCase(c.text, c.part), c.expected);
    }
}

TEST(ContainsTextNoCaseTest, LongTextIsSearchedWithinTheWorkBuffer) {
    // Texts longer than the work buffer are cut, never copied past its end.
    for (const auto& [position, expected] :
         {std::pair{0, 1}, {kContainsTextLimit - 3, 1}, {kContainsTextLimit - 2, 0}, {1500, 0}}) {
        std::string text(2000, 'x');
        text.replace(static_cast<std::size_t>(position), 3, "dvd");
        EXPECT_EQ(ContainsTextNoCase(text.c_str(), "DVD"), expected) << "at " << position;
    }
}

TEST(FindWindowWithTextTest, WalksTheClassUnderTheParent) {
    testing::FakeWindowSystem ws;
    ws.Add(0x10, 0, "#32770", "Dialog");
    ws.Add(0x11, 0x10, "Static", "ChapterBox");
    ws.Add(0x12, 0x10, "Button", "Play");
    ws.Add(0x13, 0x10, "button", "Go to chapterbox");
    ws.Add(0x20, 0, "Button", "ChapterBox");

    EXPECT_EQ(FindWindowWithText(ws, 0x10, "Button", "ChapterBox"), 1);
    EXPECT_EQ(FindWindowWithText(ws, 0x10, "Button", "Stop"), 0);
    EXPECT_EQ(FindWindowWithText(ws, 0x10, "Edit", "ChapterBox"), 0);
    EXPECT_EQ(FindWindowWithText(ws, 0, "Button", "chapter"), 1);  // top level
    ws.Close(0x20);
    EXPECT_EQ(FindWindowWithText(ws, 0, "Button", "chapter"), 0);  // children are not top level
}

TEST(FindWindowWithTextTest, ReadsTextThroughA256ByteBuffer) {
    // A part beyond the 255th character of a window's text is not seen.
    testing::FakeWindowSystem ws;
    ws.Add(0x10, 0, "Frame", std::string(253, 'x') + "DVD");
    ws.Add(0x11, 0, "Frame", std::string(252, 'x') + "DVD");
    EXPECT_EQ(FindWindowWithText(ws, 0, "Frame", "DVD"), 1);
    ws.Close(0x11);
    EXPECT_EQ(FindWindowWithText(ws, 0, "Frame", "DVD"), 0);
}

}  // namespace
}  // namespace twdisc
