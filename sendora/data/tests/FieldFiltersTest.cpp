#include "DataUiTestSupport.h"
#include "sendora/app/tests/UiTestSupport.h"
#include "sendora/data/CentreEditor.h"
#include "sendora/data/DirectoryWindow.h"
#include "sendora/data/LimitDialogs.h"
#include "sendora/widgets/core/KeyFilters.h"
#include "sendora/widgets/FieldFilters.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

using namespace sendora::ui;

namespace {

TEST(FieldFilters, NumberBoxesTakeDigitsPlusAndBackspace) {
    test::EnsureApplication();
    test::AnsweringDialogs dialogs;
    QLineEdit box;
    AcceptNumbersOnly(&box, dialogs);
    QTest::keyClicks(&box, "+44 (0)20-7946a");
    EXPECT_EQ(box.text(), "+440207946");
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.text(), "+44020794");
    QTest::keyClick(&box, Qt::Key_Home);  // a key that types nothing still works
    QTest::keyClicks(&box, "9");
    EXPECT_EQ(box.text(), "9+44020794");
}

// A paste goes in without its blanks and separators, or not at all: never
// run together into another number.
TEST(FieldFilters, NumberBoxesTakeAPastedNumberOrRefuseItWithAWord) {
    test::EnsureApplication();
    const struct {
        const char* pasted;
        NumberKind kind;
        const char* result;  // nullptr: refused, the box keeps "12"
    } cases[] = {
        {"900 123 ext 5", NumberKind::Telephone, nullptr},
        {"ab+12 c", NumberKind::Telephone, nullptr},
        {"\u0663\u0664", NumberKind::Telephone, nullptr},  // Arabic-Indic digits are no digits of a number
        {"9 8-7", NumberKind::Telephone, "12987"},
        {"+44 (0)20 7946.0000", NumberKind::Telephone,
         "12+440207946"
         "0000"},
        {"0161/496\u00a0000\n", NumberKind::Telephone, "120161496000"},
        {"+5", NumberKind::Telephone, "12+5"},
        {"1 000", NumberKind::Count, "121000"},
        {"1.5", NumberKind::Count, nullptr},
        {"-5", NumberKind::Count, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pasted);
        test::AnsweringDialogs dialogs;
        QLineEdit box;
        AcceptNumbersOnly(&box, dialogs, c.kind);
        box.setText("12");
        box.setFocus();
        QGuiApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
        box.paste();
        QApplication::processEvents();
        if (c.result) {
            EXPECT_EQ(box.text(), QString::fromUtf8(c.result));
            EXPECT_EQ(box.cursorPosition(), box.text().size()) << "the caret stays after what was pasted";
            EXPECT_TRUE(dialogs.shown.empty());
            continue;
        }
        EXPECT_EQ(box.text(), "12");
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].title, "Sendora");
        EXPECT_EQ(dialogs.shown[0].icon, BoxIcon::Information);
        EXPECT_TRUE(dialogs.shown[0].text.startsWith(QString("The pasted text \"") + QString::fromUtf8(c.pasted)))
            << dialogs.shown[0].text.toStdString();
        EXPECT_TRUE(dialogs.shown[0].text.contains("was not pasted")) << dialogs.shown[0].text.toStdString();
    }
}

// A paste is judged whole before the box's length would cut it: a cut
// number is another number.
TEST(FieldFilters, APasteLongerThanTheBoxIsRefusedNotCut) {
    test::EnsureApplication();
    test::AnsweringDialogs dialogs;
    QLineEdit box;
    AcceptNumbersOnly(&box, dialogs, NumberKind::Count);
    box.setMaxLength(6);  // set after the rule, as a window may
    box.show();
    box.setText("12");
    QGuiApplication::clipboard()->setText("1 2345");
    box.paste();
    QApplication::processEvents();
    EXPECT_EQ(box.text(), "12");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].text.contains("holds at most 6 characters")) << dialogs.shown[0].text.toStdString();
    QGuiApplication::clipboard()->setText("1 234");
    box.paste();
    EXPECT_EQ(box.text(), "121234");
    QTest::keyClicks(&box, "5");
    QApplication::processEvents();
    EXPECT_EQ(box.text(), "121234") << "a key typed into a full box goes nowhere";
    EXPECT_EQ(dialogs.shown.size(), 1u);
    box.setText("12345678");
    EXPECT_EQ(box.text(), "123456") << "text the program sets is cut to the length";
}

// The caret's place decides where a paste goes; typing still works after it.
TEST(FieldFilters, APasteGoesInAtTheCaret) {
    test::EnsureApplication();
    test::AnsweringDialogs dialogs;
    QLineEdit box;
    AcceptNumbersOnly(&box, dialogs);
    box.setText("7946");
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_Home);
    QGuiApplication::clipboard()->setText("(020) ");
    box.paste();
    EXPECT_EQ(box.text(), "0207946");
    EXPECT_EQ(box.cursorPosition(), 3);
    QTest::keyClicks(&box, "1");
    EXPECT_EQ(box.text(), "02017946");
    // A stored number that holds a blank (from an older file) still takes typing.
    box.setText("020 79");
    box.end(false);
    QTest::keyClicks(&box, "4");
    EXPECT_EQ(box.text(), "020 794");
    EXPECT_TRUE(dialogs.shown.empty());
    // A refused paste is quoted whole, also where it begins as the text it replaces does.
    box.selectAll();
    QGuiApplication::clipboard()->setText("020 x");
    box.paste();
    QApplication::processEvents();
    EXPECT_EQ(box.text(), "020 794");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].text.startsWith("The pasted text \"020 x\" was not pasted"))
        << dialogs.shown[0].text.toStdString();
}

TEST(InsertedText, MessageRules) {
    EXPECT_EQ(InsertedMessageText(U"a\r\nb\rc\nd\u2029e\tf\x01", 100), U"a b c d ef");
    EXPECT_EQ(InsertedMessageText(U"abcdef", 4), U"abcd");
    EXPECT_EQ(InsertedMessageText(U"abc", 0), U"");
    EXPECT_EQ(InsertedMessageText(U"abc", -3), U"");
}

// Wherever a number is typed, a paste that holds letters is refused with a
// word on why, and the box keeps its text.
using test::WindowTest;

TEST_F(WindowTest, EveryNumberBoxRefusesAPastedNumberWithLetters) {
    WriteCentres({test::Centre("Cellnet UK")});
    SendoraMainWindow& w = Load();
    DirectoryItemDialog item({"Ann", "44", "020", "7946", ""}, w.Document().Providers(), w.Document().PhoneDirectory(),
                             dialogs, &w);
    CentreEditor centre(w, &w);
    LimitDialog attempts(LimitDialog::Kind::DialAttempts, w, &w);
    LimitDialog timeout(LimitDialog::Kind::ResponseTimeout, w, &w);
    const std::vector<std::pair<QWidget*, std::vector<const char*>>> windows = {
        {&w, {"countryCodeEdit", "areaCodeEdit", "numberEdit"}},
        {&item, {"countryCodeEdit", "areaCodeEdit", "numberEdit"}},
        {&centre, {"countryCodeEdit", "areaCodeEdit", "numberEdit", "maxCharsEdit", "maxMessagesEdit"}},
        {&attempts, {"dialAttemptsEdit"}},
        {&timeout, {"responseSecondsEdit"}},
    };
    int boxes = 0;
    for (const auto& [window, names] : windows) {
        window->show();
        for (const char* name : names) {
            SCOPED_TRACE(window->objectName().toStdString() + " " + name);
            auto* box = test::Child<QLineEdit>(*window, name);
            box->setText("12");
            box->end(false);
            dialogs.shown.clear();
            QGuiApplication::clipboard()->setText("900 123 ext 5");
            box->paste();  // as Ctrl+V, the middle button and the context menu do
            QApplication::processEvents();
            EXPECT_EQ(box->text(), "12");
            ASSERT_EQ(dialogs.shown.size(), 1u);
            EXPECT_TRUE(dialogs.shown[0].text.startsWith("The pasted text \"900 123 ext 5\" was not pasted: "))
                << dialogs.shown[0].text.toStdString();
            ++boxes;
        }
    }
    // Every box the field filters make a number box is one of these.
    int numberBoxes = 0;
    for (const auto& [window, names] : windows)
        for (QLineEdit* box : window->findChildren<QLineEdit*>())
            numberBoxes += box->window() == window && box->validator() != nullptr;
    EXPECT_EQ(boxes, numberBoxes);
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
