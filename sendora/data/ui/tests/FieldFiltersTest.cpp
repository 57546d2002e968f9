#include "FieldFilters.h"
#include "UiTestSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using namespace sendora::ui;

namespace {

TEST(FieldFilters, NumberBoxesTakeDigitsPlusAndBackspace) {
    test::EnsureApplication();
    QLineEdit box;
    AcceptNumbersOnly(&box);
    QTest::keyClicks(&box, "+44 (0)20-7946a");
    EXPECT_EQ(box.text(), "+440207946");
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.text(), "+44020794");
    QTest::keyClick(&box, Qt::Key_Home);  // a key that types nothing still works
    QTest::keyClicks(&box, "9");
    EXPECT_EQ(box.text(), "9+44020794");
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
