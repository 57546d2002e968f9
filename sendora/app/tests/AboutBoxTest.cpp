// The about box, through the main window's command.
#include "UiTestSupport.h"
#include "sendora/app/AboutBox.h"
#include "sendora/data/tests/DataUiTestSupport.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace sendora::ui;
using namespace sendora::ui::test;

namespace {

class AboutTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // Every test here starts with exactly one service centre, "A", written before the window
        // loads.
        WriteCentres({Centre("A")});
    }
};

TEST_F(AboutTest, AboutShowsTheVersionAndOpensItsLinks) {
    SendoraMainWindow& w = Load();
    int shown = 0;
    // The driver's callback gets each modal dialog the About command opens; counting them shows
    // the command opens the box exactly once.
    ModalDriver driver([&](QDialog& d) {
        auto* a = qobject_cast<AboutBox*>(&d);
        ASSERT_TRUE(a);
        ++shown;
        a->show();
        EXPECT_EQ(Child<QLabel>(*a, "versionLabel")->text(), "version " + ProgramVersion());
        // The version is digits, a dot and digits: "1.0" and "12.3" match, "1" does not.
        EXPECT_TRUE(ProgramVersion().contains(QRegularExpression("^[1-9]?[0-9]+\\.[0-9]+$")));
        Child<QPushButton>(*a, "supportMailLink")->click();
        Child<QPushButton>(*a, "webPageLink")->click();
        EXPECT_TRUE(a->isVisible()) << "the links leave the box open";
        QTest::mouseClick(Child<QLabel>(*a, "descriptionLabel"), Qt::LeftButton);
        EXPECT_FALSE(a->isVisible()) << "a click elsewhere closes it";
    });
    Controls(w).aboutAction->trigger();
    EXPECT_EQ(shown, 1);
    // The two link clicks land in dialogs.links in click order, mail first and web page second,
    // with no message box shown.
    ASSERT_EQ(dialogs.links.size(), 2);
    EXPECT_TRUE(dialogs.links[0].startsWith("mailto:"));
    EXPECT_TRUE(dialogs.links[1].startsWith("https://"));
    EXPECT_TRUE(dialogs.shown.empty()) << "no message box any more";

    // Built directly with stand-alone links, with no driver, to check that a key press closes the
    // box.
    AboutBox keyed(dialogs, "mailto:x@example.org", "https://example.org", {}, &w);
    keyed.show();
    QTest::keyClick(&keyed, Qt::Key_A);
    EXPECT_FALSE(keyed.isVisible()) << "a key closes it";
}

}  // namespace
