/*
 * Checks that NextCommaInteger takes each number once and leaves text untouched when a field
 * cannot be read. Also checks that a maximized window is written without geometry only when that
 * is honoured, and that parsing clamps tiny sizes and stops at the first bad field.
 */
#include "zel/app/program/core/WindowPosition.h"

#include <gtest/gtest.h>

namespace zel {

TEST(WindowPosition, NextCommaIntegerTakesEachNumberOnce) {
    std::string text = "1,-20,x,4";
    EXPECT_EQ(NextCommaInteger(text), 1);
    EXPECT_EQ(NextCommaInteger(text), -20);
    // The "x" field fails, so text keeps "x,4" and the 4 after it is never reached.
    EXPECT_EQ(NextCommaInteger(text), std::nullopt);
    EXPECT_EQ(text, "x,4");
    text = std::string("7");  // not the literal itself: g++ 12 -O3 warns wrongly of an overlapping copy
    EXPECT_EQ(NextCommaInteger(text), 7);
    // Taking "7" empties text, so the next call finds nothing.
    EXPECT_EQ(NextCommaInteger(text), std::nullopt);  // not the last number again
    text = ",5";
    EXPECT_EQ(NextCommaInteger(text), std::nullopt);
    EXPECT_EQ(text, ",5");
}

TEST(WindowPosition, FormatsAndParses) {
    EXPECT_EQ(FormatWindowPosition(true, true, 1, 2, 3, 4, true), "1,1");
    EXPECT_EQ(FormatWindowPosition(false, true, 10, 20, 300, 200, false), "0,0,10,20,300,200");
    EXPECT_EQ(FormatWindowPosition(true, false, -5, 20, 300, 200, true), "1,0,-5,20,300,200");

    auto p = ParseWindowPosition("0,0,10,20,300,200", true);
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->visible);
    EXPECT_FALSE(p->maximized);
    EXPECT_EQ(p->left, 10);
    EXPECT_EQ(p->top, 20);
    EXPECT_EQ(p->width, 300);
    EXPECT_EQ(p->height, 200);

    p = ParseWindowPosition("1,1", true);
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->maximized);

    // Not honoured: nothing after the flag, so no size is invented.
    p = ParseWindowPosition("1,1", false);
    ASSERT_TRUE(p);
    // When the flag is not honoured the parser looks for geometry after "1,1", finds none, and
    // leaves left unset.
    EXPECT_FALSE(p->maximized);
    EXPECT_FALSE(p->left);

    p = ParseWindowPosition("1,0,5,6,1,1", true);  // clamped to a usable size
    ASSERT_TRUE(p);
    EXPECT_EQ(p->width, MinRestoredWidth);
    EXPECT_EQ(p->height, MinRestoredHeight);

    p = ParseWindowPosition("1,0,5,oops,300,200", true);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->left, 5);
    EXPECT_FALSE(p->top);
    EXPECT_FALSE(p->width);

    EXPECT_FALSE(ParseWindowPosition("", true));
    EXPECT_FALSE(ParseWindowPosition("garbage", true));
}

}  // namespace zel
