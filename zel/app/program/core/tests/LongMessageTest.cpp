#include "zel/app/program/core/LongMessage.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zel {

namespace {
std::size_t LineCount(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
}
}  // namespace

// A report of one line per damaged glyph is summed up; its whole text goes
// to the details. Short messages are shown as they are.
TEST(LongMessage, LongMessagesAreSummedUp) {
    const std::string shortText = "Some parts were damaged:\nglyph 1\n\nNot kept:\nThe 'GPOS' table";
    EXPECT_EQ(SplitLongMessage(shortText, 25).shown, shortText);
    EXPECT_EQ(SplitLongMessage(shortText, 25).details, "");

    std::string report = "Some parts of a.ttf were damaged and have been repaired or left out:";
    for (int g = 1; g <= 1759; ++g) report += "\nGlyph " + std::to_string(g) + " is damaged and was emptied.";
    report += "\n\nThese parts of a.ttf are not kept when the font is saved:\nThe 'GPOS' table\nThe 'GSUB' table";
    const MessageParts parts = SplitLongMessage(report, 25);
    EXPECT_EQ(parts.details, report);
    EXPECT_LE(LineCount(parts.shown), 30u) << parts.shown;
    EXPECT_TRUE(
        parts.shown.starts_with("Some parts of a.ttf were damaged and have been repaired or left out:\nGlyph 1 "))
        << parts.shown;
    EXPECT_NE(parts.shown.find(" more."), std::string::npos) << parts.shown;
    // The short paragraph after the long one is shown whole.
    EXPECT_NE(parts.shown.find("not kept when the font is saved:\nThe 'GPOS' table\nThe 'GSUB' table"),
              std::string::npos)
        << parts.shown;
    EXPECT_NE(parts.shown.find("Show Details..."), std::string::npos);

    // Many paragraphs: only as many as fit are shown, the rest counted.
    std::string many;
    for (int i = 0; i < 100; ++i) many += (i ? "\n\n" : "") + std::string("paragraph ") + std::to_string(i);
    const MessageParts counted = SplitLongMessage(many, 25);
    EXPECT_LE(LineCount(counted.shown), 30u) << counted.shown;
    EXPECT_NE(counted.shown.find("more paragraphs."), std::string::npos) << counted.shown;

    // One endless line is cut, between two characters.
    std::string endless = "x";
    for (int i = 0; i < 3000; ++i) endless += "\xC3\xA9";
    const MessageParts cut = SplitLongMessage(endless, 25);
    EXPECT_EQ(cut.details, endless);
    EXPECT_LT(cut.shown.size(), 300u);
    EXPECT_NE(cut.shown.find("x\xC3\xA9"), std::string::npos);
    EXPECT_EQ(cut.shown.find("\xC3..."), std::string::npos);
}

}  // namespace zel
