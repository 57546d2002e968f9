// The Server Timeout and Dialling Attempts dialogs, through the main
// window's commands.
#include "DataUiTestSupport.h"
#include "sendora/app/tests/UiTestSupport.h"
#include "sendora/data/LimitDialogs.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace sendora::sending;

using namespace sendora::ui;
using namespace sendora::ui::test;

namespace {

// The dialog's one number box.
QLineEdit* Box(const QDialog& d) {
    // The box is picked by the dialog's object name: a dialog named responseTimeoutDialog gets
    // responseSecondsEdit, and any other dialog gets dialAttemptsEdit, so one helper serves both
    // kinds.
    return Child<QLineEdit>(d, d.objectName() == "responseTimeoutDialog" ? "responseSecondsEdit" : "dialAttemptsEdit");
}

// The fixture writes one centre, "A", after the window test's own setup, so every test loads a
// window that has a centre to work with.
class LimitTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        WriteCentres({Centre("A")});
    }
};

// Each typed value is tried in both dialogs, and the table says which dialog takes it and what
// message a refusal shows. For example, "29" is below the timeout's minimum of 30 but is a usable
// dial count, and "32768" is over 32767 for both. "+5" is refused as a timeout but stored as 5
// dial attempts.
TEST_F(LimitTest, CloseAcceptsOnlyUsableValues) {
    struct Case {
        const char* typed;
        bool timeoutTaken;
        const char* timeoutText;
        bool dialTaken;
        const char* dialText;
    } cases[] = {
        {"29", false, "You must enter a number of at least 30", true, nullptr},
        {"30", true, nullptr, true, nullptr},
        {"", false, "You must enter a number of at least 30", false, "You must enter a number even if it is only 1"},
        {"+5", false, "You must enter a number of at least 30", true, nullptr},
        {"0", false, "You must enter a number of at least 30", false, "You must enter a number even if it is only 1"},
        {"1", false, "You must enter a number of at least 30", true, nullptr},
        {"32767", true, nullptr, true, nullptr},
        {"32768", false, "The largest number you can enter is 32767", false,
         "The largest number you can enter is 32767"},
    };
    SendoraMainWindow& w = Load();
    for (const Case& c : cases) {
        for (const bool timeout : {true, false}) {
            // These are the document's values before the dialog opens, and a refusal must leave
            // them unchanged.
            const int16_t timeoutBefore = w.Document().ResponseTimeout(), dialBefore = w.Document().MaxDialAttempts();
            // The settings are reset on each pass, so the box always starts at 45 or 4 and a
            // refused value can be checked against them.
            settings.Set("Settings", "Timeout", "45");
            settings.Set("Settings", "MaxDial", "4");
            // Clearing the list means only messages from this pass are counted.
            dialogs.shown.clear();
            bool closed = false;
            ModalDriver driver([&](QDialog& d) {
                auto* l = qobject_cast<LimitDialog*>(&d);
                ASSERT_TRUE(l);
                EXPECT_EQ(l->windowTitle(), timeout ? "Server Timeout" : "Dialling Attempts");
                EXPECT_EQ(Box(*l)->text(), timeout ? "45" : "4") << "shows the stored value";
                // Showing the dialog first lets isVisible after the click tell whether Close hid
                // it.
                l->show();
                Box(*l)->setText(c.typed);
                Child<QPushButton>(*l, "closeButton")->click();
                // Close hides the dialog only when the value is taken; when it is refused, the
                // dialog stays open and focus goes back to the box.
                closed = !l->isVisible();
                if (!closed) {
                    EXPECT_EQ(l->focusWidget(), Box(*l));
                }
            });
            (timeout ? Controls(w).responseTimeoutAction : Controls(w).dialAttemptsAction)->trigger();
            const bool taken = timeout ? c.timeoutTaken : c.dialTaken;
            const char* text = timeout ? c.timeoutText : c.dialText;
            EXPECT_EQ(closed, taken) << c.typed;
            const std::string stored = ReadSetting(settings, timeout ? setting::Timeout : setting::MaxDial);
            if (taken) {
                // The stored number is the typed text without a leading plus, so "+5" is stored as
                // the setting "5" and the value 5.
                const int16_t n =
                    static_cast<int16_t>(std::stoi(std::string(c.typed[0] == '+' ? c.typed + 1 : c.typed)));
                EXPECT_EQ(stored, std::to_string(n));
                EXPECT_EQ(timeout ? w.Document().ResponseTimeout() : w.Document().MaxDialAttempts(), n)
                    << "used at once";
                // An accepted value shows no message at all.
                EXPECT_TRUE(dialogs.shown.empty());
            } else {
                EXPECT_EQ(stored, timeout ? "45" : "4") << c.typed;
                EXPECT_EQ(w.Document().ResponseTimeout(), timeoutBefore);
                EXPECT_EQ(w.Document().MaxDialAttempts(), dialBefore);
                // A refusal shows exactly one message, titled "Sendora" with an Information icon,
                // and leaves both the setting and the document as they were.
                ASSERT_EQ(dialogs.shown.size(), 1u) << c.typed;
                EXPECT_EQ(dialogs.shown[0].text.toStdString(), text);
                EXPECT_EQ(dialogs.shown[0].title, "Sendora");
                EXPECT_EQ(dialogs.shown[0].icon, BoxIcon::Information);
            }
        }
    }
    // A stored value is what the next start uses.
    settings.Set("Settings", "Timeout", "32767");
    // A freshly loaded window reads the stored Timeout of 32767 from the settings.
    EXPECT_EQ(Load().Document().ResponseTimeout(), 32767);
}

// Each command must be enabled and open its own modal window. The object names are recorded in
// trigger order: the new and edit centre commands share centreEditor, and the Outbox command opens
// folderBrowser.
TEST_F(LimitTest, EveryCommandOpensItsWindow) {
    SendoraMainWindow& w = Load();
    QStringList opened;
    ModalDriver driver([&](QDialog& d) { opened << d.objectName(); });
    for (QAction* a : {Controls(w).newCentreAction, Controls(w).editCentreAction, Controls(w).outboxAction,
                       Controls(w).dialAttemptsAction, Controls(w).responseTimeoutAction, Controls(w).aboutAction}) {
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
        a->trigger();
    }
    // The toolbar's Outbox command opens the same folder browser as the menu action, giving the
    // seventh entry.
    w.OnToolbarCommand(ToolbarCommand::Outbox);
    EXPECT_EQ(opened, (QStringList{"centreEditor", "centreEditor", "folderBrowser", "dialAttemptsDialog",
                                   "responseTimeoutDialog", "aboutBox", "folderBrowser"}));
}

// Typed keys that are not digits or a plus are dropped, so "a+5x" leaves "+5" in both kinds of
// box.
TEST_F(LimitTest, BoxesTakeDigitsAndPlusOnly) {
    SendoraMainWindow& w = Load();
    for (const auto kind : {LimitDialog::Kind::ResponseTimeout, LimitDialog::Kind::DialAttempts}) {
        // The dialog is built directly rather than through an action, once for each kind.
        LimitDialog d(kind, w, &w);
        Box(d)->clear();
        QTest::keyClicks(Box(d), "a+5x");
        EXPECT_EQ(Box(d)->text(), "+5");
    }
}

// Return in the box acts as Close does: a usable value closes the dialog as Accepted, a refused
// one keeps it open with one message, and the box's text is not changed.
TEST_F(LimitTest, EnterClosesAsTheCloseButtonDoes) {
    SendoraMainWindow& w = Load();
    struct Case {
        LimitDialog::Kind kind;
        const char* typed;
        bool closes;
    } cases[] = {
        {LimitDialog::Kind::ResponseTimeout, "45", true},
        {LimitDialog::Kind::ResponseTimeout, "29", false},
        {LimitDialog::Kind::DialAttempts, "2", true},
        {LimitDialog::Kind::DialAttempts, "0", false},
    };
    for (const Case& c : cases) {
        LimitDialog d(c.kind, w, &w);
        d.show();
        Box(d)->setFocus();
        Box(d)->setText(c.typed);
        dialogs.shown.clear();
        // The message list is cleared just before, so its size counts only what Return caused.
        QTest::keyClick(Box(d), Qt::Key_Return);
        EXPECT_EQ(!d.isVisible(), c.closes) << c.typed;
        EXPECT_EQ(d.result() == QDialog::Accepted, c.closes) << c.typed;
        EXPECT_EQ(dialogs.shown.size(), c.closes ? 0u : 1u) << "a refused value is said, as by Close";
        EXPECT_EQ(Box(d)->text(), c.typed) << "Enter types nothing";
    }
}

}  // namespace
