/*
 * Tests the input filters for entry fields: number boxes keep only ASCII digits and '+', whether
 * the text is typed, pasted or inserted. Key presses that type nothing still reach the box. The
 * pure rules InsertedNumberText and InsertedMessageText are checked on their own, including
 * message line breaks, control characters and length limits. A pick-only combo ignores typed
 * letters but still follows the arrow keys.
 */
#include "FieldFilters.h"
#include "UiTestSupport.h"
#include "core/KeyFilters.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

using namespace sendora::ui;

namespace {

TEST(FieldFilters, NumberBoxesTakeDigitsPlusAndBackspace) {
    test::EnsureApplication();
    QLineEdit box;
    AcceptNumbersOnly(&box);
    // Spaces, parentheses, the dash and the letter are dropped: "+440207946".
    QTest::keyClicks(&box, "+44 (0)20-7946a");
    EXPECT_EQ(box.text(), "+440207946");
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.text(), "+44020794");
    QTest::keyClick(&box, Qt::Key_Home);  // a key that types nothing still works
    QTest::keyClicks(&box, "9");
    EXPECT_EQ(box.text(), "9+44020794");
}

TEST(FieldFilters, NumberBoxesKeepDigitsAndPlusOfPastedText) {
    test::EnsureApplication();
    QLineEdit box;
    AcceptNumbersOnly(&box);
    box.setFocus();
    QGuiApplication::clipboard()->setText("ab+12 c");
    box.paste();
    EXPECT_EQ(box.text(), "+12");
    QTest::keyClick(&box, Qt::Key_Home);
    // After Home the paste goes in at position 0, ahead of the earlier "+12".
    box.paste();
    EXPECT_EQ(box.text(), "+12+12");
    EXPECT_EQ(box.cursorPosition(), 3) << "the caret stays after what was pasted";
    // The caret is at 3, so only "4" is inserted there, giving "+124+12".
    box.insert("\u0663x4");  // an Arabic-Indic digit is no digit of a number
    EXPECT_EQ(box.text(), "+124+12");
}

TEST(InsertedText, MessageAndNumberRules) {
    EXPECT_EQ(InsertedNumberText(U"ab+12 c\t9"), U"+129");
    EXPECT_EQ(InsertedNumberText(U"\uFF11\u0661"), U"") << "only ASCII digits";
    // Each line break, "\r\n" taken as one, becomes a single space, while the tab and \x01 are
    // dropped.
    EXPECT_EQ(InsertedMessageText(U"a\r\nb\rc\nd\u2029e\tf\x01", 100), U"a b c d ef");
    EXPECT_EQ(InsertedMessageText(U"abcdef", 4), U"abcd");
    // A limit of zero or below lets nothing in.
    EXPECT_EQ(InsertedMessageText(U"abc", 0), U"");
    EXPECT_EQ(InsertedMessageText(U"abc", -3), U"");
}

TEST(FieldFilters, PickOnlyListsIgnoreTyping) {
    test::EnsureApplication();
    QComboBox list;
    list.addItems({"Alpha", "Beta", "Gamma"});
    list.setCurrentIndex(0);
    DiscardTyping(&list);
    QTest::keyClicks(&list, "g");
    EXPECT_EQ(list.currentText(), "Alpha") << "typing does not search the list";
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(list.currentText(), "Beta") << "the arrow keys still move through it";
}

}  // namespace
