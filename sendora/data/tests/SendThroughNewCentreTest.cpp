// A centre made in the editor carries a message to centre-sim (a modem and
// message centre on a pseudo-terminal, real time); its outcome is then
// found in the folder browser, moved to a new folder and deleted to the
// test's own trash.
#include "DataUiTestSupport.h"
#include "sendora/app/tests/UiTestSupport.h"
#include "sendora/data/CentreEditor.h"
#include "sendora/data/FolderBrowser.h"
#include "sendora/testsupport/EventLoopWait.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace sendora::sending;

using namespace sendora::ui;
using namespace sendora::ui::test;
namespace fs = std::filesystem;

namespace {

// The message travels from the main window through a real modem session. The test then checks and
// moves the outcome in the folder browser and finally deletes it.
TEST_F(WindowTest, MessageSentThroughANewCentreIsMovedAndDeletedInTheFolderBrowser) {
    CentreSimProcess sim;
    // The sim asks for this password; an empty link path means it did not start.
    const QString link = StartCentreSim(sim, {"--password", "s3cret-pass"});
    ASSERT_FALSE(link.isEmpty());
    // The simulated link is the second modem, index 1, which the editor selects below; the first
    // modem points at /dev/null.
    lineSettings->setModems(
        {{"Unused modem", "/dev/null", "ATE0V1", {}}, {"Simulated modem", link.toStdString(), "ATE0V1", {}}});
    // An existing centre is written first, so the new one is added beside it.
    WriteCentres({Centre("Old centre")});

    CallTimings timings;
    timings.sendTimer = 200;
    SendoraMainWindow& w = Load({}, timings);
    w.show();
    {
        // The driver fills the centre editor as a user would, using the same password the sim was
        // started with, and saves.
        ModalDriver driver([&](QDialog& d) {
            auto* e = qobject_cast<CentreEditor*>(&d);
            ASSERT_TRUE(e);
            Child<QLineEdit>(*e, "nameEdit")->setText("Sim Centre");
            Child<QLineEdit>(*e, "passwordEdit")->setText("s3cret-pass");
            Child<QComboBox>(*e, "modemCombo")->setCurrentIndex(1);
            Child<QLineEdit>(*e, "countryCodeEdit")->setText("44");
            Child<QLineEdit>(*e, "areaCodeEdit")->setText("020");
            Child<QLineEdit>(*e, "numberEdit")->setText("7946");
            Child<QLineEdit>(*e, "maxCharsEdit")->setText("160");
            Child<QPushButton>(*e, "saveButton")->click();
        });
        Controls(w).newCentreAction->trigger();
    }
    // Saving must show no message; if one appears, its text is printed with the failure.
    ASSERT_TRUE(dialogs.shown.empty()) << dialogs.shown[0].text.toStdString();
    // After saving, the new centre is the one selected.
    ASSERT_EQ(Controls(w).centreCombo->currentText(), "Sim Centre");

    std::string outcome;
    // The engine's onOutcome hook records the status string that the wait below depends on.
    program->engine().onOutcome = [&](int32_t, const std::string& status, bool) { outcome = status; };
    Controls(w).messageBox->setPlainText("Hello from the new centre");
    Controls(w).areaCodeEdit->setText("07700");
    Controls(w).numberEdit->setText("900123");
    Controls(w).sendAction->trigger();
    // The wait lasts until an outcome is known and the engine is neither on line nor sending, so
    // the call has ended before the outbox is checked.
    ASSERT_TRUE(RunEventsUntil(
        [&] { return !outcome.empty() && !program->engine().OnLine() && !program->engine().Sending(); }, 60000))
        << Controls(w).statusEdit->text().toStdString();
    EXPECT_EQ(outcome, "Message Sent Successfully");
    ASSERT_EQ(OutboxFiles().size(), 1u);

    // The trash is kept under the test's own XDG_DATA_HOME, following the freedesktop trash layout
    // of Trash/files.
    const fs::path trash = fs::path(dir.filePath("XDG_DATA_HOME").toStdString()) / "Trash" / "files";
    std::string movedName;
    {
        // One callback handles both modals: the cast picks out the move dialog, and any other
        // dialog must be the folder browser.
        ModalDriver driver([&](QDialog& d) {
            if (auto* m = qobject_cast<MoveDialog*>(&d)) {
                Child<QListWidget>(*m, "folderList")
                    ->setCurrentItem(
                        Child<QListWidget>(*m, "folderList")->findItems("Archive", Qt::MatchExactly).value(0));
                Child<QPushButton>(*m, "okButton")->click();
                return;
            }
            auto* b = qobject_cast<FolderBrowser*>(&d);
            ASSERT_TRUE(b);
            ASSERT_EQ(Child<QComboBox>(*b, "folderCombo")->currentText(), "Outbox");
            ASSERT_EQ(Child<QListWidget>(*b, "messageList")->count(), 1);
            EXPECT_TRUE(Child<QPlainTextEdit>(*b, "messageBox")->toPlainText().contains("Message Sent Successfully"));
            EXPECT_TRUE(Child<QPlainTextEdit>(*b, "messageBox")->toPlainText().contains("Hello from the new centre"));
            // The message's file is named from the list item's text plus ".msg".
            movedName = Child<QListWidget>(*b, "messageList")->item(0)->text().toStdString() + ".msg";

            // The queued text answers the new-folder prompt. The folder is then listed as
            // "Archive" at index 0, while on disk it is the lowercase "archive".
            dialogs.texts = {QString("archive")};
            Child<QAction>(*b, "newFolderAction")->trigger();
            ASSERT_EQ(Child<QComboBox>(*b, "folderCombo")->findText("Archive"), 0);
            Child<QComboBox>(*b, "folderCombo")
                ->setCurrentIndex(Child<QComboBox>(*b, "folderCombo")->findText("Outbox"));
            // Moving opens the MoveDialog, which is handled at the top of this callback.
            Child<QAction>(*b, "moveMessageAction")->trigger();
            // The browser stays on the Outbox, now empty; the new folder holds the message.
            ASSERT_EQ(Child<QComboBox>(*b, "folderCombo")->currentText(), "Outbox");
            EXPECT_EQ(Child<QListWidget>(*b, "messageList")->count(), 0);
            EXPECT_TRUE(fs::exists(paths.MailFolder() / "archive" / movedName));
            Child<QComboBox>(*b, "folderCombo")
                ->setCurrentIndex(Child<QComboBox>(*b, "folderCombo")->findText("Archive"));
            ASSERT_EQ(Child<QListWidget>(*b, "messageList")->count(), 1);

            // The queued true answer confirms the delete prompt.
            dialogs.answers = {true};
            Child<QAction>(*b, "deleteMessageAction")->trigger();
            EXPECT_EQ(Child<QListWidget>(*b, "messageList")->count(), 0);
            Child<QAction>(*b, "exitAction")->trigger();
        });
        Controls(w).outboxAction->trigger();
        // Two modals were shown, the folder browser and the move dialog.
        EXPECT_EQ(driver.shown, 2);
    }
    EXPECT_TRUE(OutboxFiles().empty());
    EXPECT_FALSE(fs::exists(paths.MailFolder() / "archive" / movedName));
    // The message deleted from the archive folder ends up in the trash.
    ASSERT_TRUE(fs::exists(trash / movedName)) << "deleted to the test's own trash";

    // The program is destroyed before the sim is stopped.
    program.reset();
    sim.Stop();
}

}  // namespace
