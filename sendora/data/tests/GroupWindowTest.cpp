// The group window over a real main window.
#include "DataUiTestSupport.h"
#include "sendora/app/tests/UiTestSupport.h"
#include "sendora/data/GroupWindow.h"
#include "sendora/testsupport/EventLoopWait.h"

#include <QDropEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

using namespace sendora::sending;

using namespace sendora::ui;
using namespace sendora::ui::test;
using sendora::data::GroupMemberFile;
namespace fs = std::filesystem;

namespace {

// Keeps one group window over the main window the base fixture loads; most tests call Open, then
// act on the window and check the scripted dialogs.
class GroupWindowTest : public WindowTest {
protected:
    void TearDown() override {
        // Qt deletes a widget with its parent, so the unique_ptr must let go of the group window
        // before the main window that parents it goes away.
        window.reset();  // before the main window it belongs to
        WindowTest::TearDown();
    }

    // The directory is written out of name order, so the sorted lists the tests expect show that
    // the window sorts; maxChars becomes the centre's limit that the window shows as "/N".
    SendoraMainWindow& Open(const std::string& maxChars = "160") {
        WriteCentres({Centre("Cellnet UK", maxChars)});
        WriteDirectory(
            {{"Carol", "44", "020", "3333", ""}, {"Ann", "44", "020", "1111", ""}, {"Bob", "44", "020", "2222", ""}});
        SendoraMainWindow& w = Load();
        Reopen();
        return w;
    }
    // The old window is destroyed first, so each reopening reads the saved groups afresh; Load
    // fills the new window before it is shown.
    void Reopen() {
        window.reset();
        window = std::make_unique<GroupWindow>(program->window(), &program->window());
        window->Load();
        window->show();
    }
    // The scripted input box returns the name once; the input box itself is recorded in
    // dialogs.shown.
    void AddGroup(const QString& name) {
        dialogs.texts.push_back(name);
        Child<QPushButton>(*window, "addGroupButton")->click();
    }
    // Sends the events of a drag from the directory list ending on the member list.
    bool Drop(const QString& name, const char* mimeType = GroupWindow::kNameMimeType) {
        QMimeData data;
        data.setData(mimeType, name.toUtf8());
        // Item views take drag and drop events on their viewport, so the events go there and not
        // to the list itself.
        QWidget* target = Child<QListWidget>(*window, "memberList")->viewport();
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        if (!enter.isAccepted()) return false;
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        return drop.isAccepted();
    }
    static QStringList Items(const QListWidget& list) {
        QStringList out;
        for (int i = 0; i < list.count(); ++i) out << list.item(i)->text();
        return out;
    }
    // Drains the recorded boxes: returns their texts and clears them, so each call sees only what
    // came up since the last.
    QStringList Shown() {
        QStringList out;
        for (const ShownBox& b : dialogs.shown) out << b.text;
        dialogs.shown.clear();
        return out;
    }

    std::unique_ptr<GroupWindow> window;
};

TEST_F(GroupWindowTest, AGroupFilledByDraggingIsThereWhenTheWindowOpensAgain) {
    Open();
    EXPECT_EQ(window->windowTitle(), "SMS Group Lists");
    EXPECT_EQ(Items(*Child<QListWidget>(*window, "directoryList")), (QStringList{"Ann", "Bob", "Carol"}));
    EXPECT_EQ(Child<QComboBox>(*window, "groupCombo")->count(), 0);
    EXPECT_FALSE(Child<QPushButton>(*window, "removeGroupButton")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(*window, "useGroupButton")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(*window, "updateGroupButton")->isEnabled());
    // The limit label comes from the centre's limit, 160 by default in Open.
    EXPECT_EQ(Child<QLabel>(*window, "charLimitLabel")->text(), "/160");

    // With no group chosen, the member list refuses the drag.
    EXPECT_FALSE(Drop("Bob")) << "no group yet";
    AddGroup("Sales Team");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].title, "Add A New Group Name");
    EXPECT_EQ(dialogs.shown[0].text, "Enter the new Group Name");
    dialogs.shown.clear();
    EXPECT_EQ(Child<QComboBox>(*window, "groupCombo")->currentText(), "Sales Team");

    // Only data of the window's own MIME type is taken; plain text is refused.
    EXPECT_FALSE(Drop("Bob", "text/plain")) << "only our own drags are taken";
    EXPECT_TRUE(Drop("Bob"));
    EXPECT_TRUE(Drop("Ann"));
    // Members are kept in name order: Bob was dropped first but Ann comes first.
    EXPECT_EQ(Items(*Child<QListWidget>(*window, "memberList")), (QStringList{"Ann", "Bob"}));
    EXPECT_TRUE(Child<QPushButton>(*window, "updateGroupButton")->isEnabled());
    // A second drop of the same name is taken as an event but refused with a message, and the list
    // stays as it was.
    EXPECT_TRUE(Drop("Ann"));
    EXPECT_EQ(Shown(), QStringList{"This name is already in the Group list and can not be added again"});

    Child<QPushButton>(*window, "updateGroupButton")->click();
    // Update saves the members and turns itself off until the next change.
    EXPECT_FALSE(Child<QPushButton>(*window, "updateGroupButton")->isEnabled());
    Child<QPushButton>(*window, "exitButton")->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(Shown().isEmpty()) << "saved: nothing to ask";

    Reopen();
    EXPECT_EQ(Items(*Child<QListWidget>(*window, "memberList")), QStringList{});
    // Reopening chooses no group, so the member list stays empty until a group is chosen.
    EXPECT_EQ(Child<QComboBox>(*window, "groupCombo")->currentIndex(), -1) << "no group is chosen on opening";
    window->OnGroupChosen(0);
    EXPECT_EQ(Items(*Child<QListWidget>(*window, "memberList")), (QStringList{"Ann", "Bob"}));
}

TEST_F(GroupWindowTest, UseQueuesOneMessagePerMemberInListOrderThenCloses) {
    SendoraMainWindow& w = Open();
    AddGroup("Team");
    // A double-click adds the name; Carol then Ann still gives Ann, Carol.
    for (const char* name : {"Carol", "Ann"})
        window->OnDirectoryNameDoubleClicked(
            Child<QListWidget>(*window, "directoryList")->findItems(name, Qt::MatchExactly).value(0));
    EXPECT_EQ(Items(*Child<QListWidget>(*window, "memberList")), (QStringList{"Ann", "Carol"}));
    EXPECT_FALSE(Child<QPushButton>(*window, "useGroupButton")->isEnabled()) << "no text yet";
    QTest::keyClicks(Child<QPlainTextEdit>(*window, "messageBox"), "Meet");
    QTest::keyClick(Child<QPlainTextEdit>(*window, "messageBox"), Qt::Key_Return);
    QTest::keyClicks(Child<QPlainTextEdit>(*window, "messageBox"), "at 10");
    // Return in the message box inserts nothing, so "Meet" and "at 10" run together into 9
    // characters, the count shown next.
    EXPECT_EQ(Child<QPlainTextEdit>(*window, "messageBox")->toPlainText(), "Meetat 10") << "no line breaks";
    EXPECT_EQ(Child<QLabel>(*window, "charCountLabel")->text(), "9");
    ASSERT_TRUE(Child<QPushButton>(*window, "useGroupButton")->isEnabled());

    // Counts from the queue's size before, so the checks do not depend on what the queue already
    // held.
    const size_t before = w.Document().Queue().Pending().size();
    dialogs.shown.clear();
    dialogs.answers = {false};  // the members were not saved: close all the same
    Child<QPushButton>(*window, "useGroupButton")->click();
    ASSERT_EQ(w.Document().Queue().Pending().size(), before + 2);
    // One entry per member, in the member list's order: Ann's number, then Carol's.
    EXPECT_EQ(w.Document().Queue().Pending()[before].number, "1111");
    EXPECT_EQ(w.Document().Queue().Pending()[before + 1].number, "3333");
    for (size_t i = before; i < before + 2; ++i) EXPECT_EQ(w.Document().Queue().Pending()[i].text, "Meetat 10");
    const QStringList shown = Shown();
    ASSERT_EQ(shown.size(), 2);
    // The queued notice comes first, then the question about the unsaved members, which No
    // answers, so the window closes.
    EXPECT_EQ(shown[0], "Group messages have been queued ready to send");
    EXPECT_TRUE(shown[1].startsWith("You have not updated the changes you made to the Team Group List"));
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(Child<QTimer>(*window, "closeTimer")->isActive()) << "closing stops the close timer";
}

// Yes keeps the window open and starts the close timer; each OnCloseTimer call is one tick, and
// the 21st tick takes the close path with its question.
TEST_F(GroupWindowTest, TheCloseTimerClosesAWindowKeptOpenAfterUse) {
    Open();
    AddGroup("Team");
    EXPECT_TRUE(Drop("Bob"));
    QTest::keyClicks(Child<QPlainTextEdit>(*window, "messageBox"), "Hi");
    dialogs.answers = {true};  // keep the window open to save the members
    Child<QPushButton>(*window, "useGroupButton")->click();
    ASSERT_TRUE(window->isVisible());
    ASSERT_TRUE(Child<QTimer>(*window, "closeTimer")->isActive());
    dialogs.shown.clear();
    // Twenty ticks leave the window open and ask nothing.
    for (int i = 0; i < 20; ++i) window->OnCloseTimer();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(dialogs.shown.empty());
    dialogs.answers = {false};
    window->OnCloseTimer();
    EXPECT_FALSE(window->isVisible()) << "the 21st tick closes";
    EXPECT_EQ(dialogs.shown.size(), 1u) << "after the question about the unsaved members";
}

TEST_F(GroupWindowTest, RemovingEveryMemberSavesAnEmptyGroup) {
    Open();
    AddGroup("Team");
    EXPECT_TRUE(Drop("Bob"));
    Child<QPushButton>(*window, "updateGroupButton")->click();
    Child<QListWidget>(*window, "memberList")->setCurrentRow(0);
    // The menu is opened directly at a point, checked for its action, then hidden before the
    // removal, so no pop-up stays open.
    window->OnMemberContextMenu(QPoint(2, 2));
    EXPECT_TRUE(Child<QAction>(*window, "removeMemberAction")->isEnabled());
    Child<QMenu>(*window, "memberMenu")->hide();
    window->OnRemoveMember();
    EXPECT_EQ(Child<QListWidget>(*window, "memberList")->count(), 0);
    ASSERT_TRUE(Child<QPushButton>(*window, "updateGroupButton")->isEnabled());
    // Saving with no members left saves an empty group, which the reopened window shows instead of
    // the old members.
    Child<QPushButton>(*window, "updateGroupButton")->click();
    window->OnMemberContextMenu(QPoint(2, 2));
    // With no member left, Remove is off in the menu.
    EXPECT_FALSE(Child<QAction>(*window, "removeMemberAction")->isEnabled()) << "nothing to remove";
    Child<QMenu>(*window, "memberMenu")->hide();
    window->close();
    Reopen();
    window->OnGroupChosen(0);
    EXPECT_EQ(Child<QListWidget>(*window, "memberList")->count(), 0);
}

TEST_F(GroupWindowTest, HostileAndDuplicateNamesAreRefusedWithAMessage) {
    Open();
    // The phone directory is read before and compared after, so a name aimed at another data file
    // changed nothing there.
    const auto phones = LoadPhoneDirectory(paths).records;
    AddGroup("Team");
    dialogs.shown.clear();
    // A name with a parent-folder part, the existing group, 65 characters, and a line break: each
    // is refused with its own message.
    for (const QString& name : {QString("../phones"), QString("Team"), QString(65, 'x'), QString("a\nb")}) {
        AddGroup(name);
        const QStringList shown = Shown();
        ASSERT_EQ(shown.size(), 2) << name.toStdString();  // the input box, then the refusal
        EXPECT_TRUE(shown[1].endsWith("Please choose another name.")) << shown[1].toStdString();
    }
    // Only the first group, Team, is listed.
    EXPECT_EQ(Child<QComboBox>(*window, "groupCombo")->count(), 1);
    EXPECT_EQ(LoadPhoneDirectory(paths).records, phones);
}

// Every way out of unsaved members asks, also after the drop-down's warning.
TEST_F(GroupWindowTest, LeavingUnsavedMembersAlwaysAsks) {
    // The two questions differ only in their last sentence: leaving the window asks to keep it
    // open, while changing the group asks to stay with the group.
    const QString closeQuestion =
        "You have not updated the changes you made to the Two Group List\r\n\r\n"
        "Do you want to keep this window open so that you can make the changes permanent?";
    const QString groupQuestion =
        "You have not updated the changes you made to the Two Group List\r\n\r\n"
        "Do you want to stay with this group so that you can make the changes permanent?";
    // One way out, paired with the question that way must ask.
    struct Way {
        const char* name;
        std::function<void(GroupWindow&)> leave;
        QString question;
    } ways[] = {
        {"Exit", [](GroupWindow& g) { Child<QPushButton>(g, "exitButton")->click(); }, closeQuestion},
        {"title bar", [](GroupWindow& g) { g.close(); }, closeQuestion},
        {"Escape", [](GroupWindow& g) { QTest::keyClick(&g, Qt::Key_Escape); }, closeQuestion},
        {"another group", [](GroupWindow& g) { g.OnGroupChosen(0); }, groupQuestion},
        {"arrow key", [](GroupWindow& g) { QTest::keyClick(Child<QComboBox>(g, "groupCombo"), Qt::Key_Up); },
         groupQuestion},
    };
    Open();
    AddGroup("One");
    AddGroup("Two");
    // Two is the chosen group after being added; this saves it, so each reopening starts from a
    // saved, empty Two.
    Child<QPushButton>(*window, "updateGroupButton")->click();
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        Reopen();
        window->OnGroupChosen(1);
        ASSERT_EQ(Child<QComboBox>(*window, "groupCombo")->currentText(), "Two");
        EXPECT_TRUE(Drop("Bob"));
        dialogs.shown.clear();
        // Opening and closing the drop-down with unsaved members warns, but keeps the changes and
        // the Update button on.
        Child<QComboBox>(*window, "groupCombo")->showPopup();
        Child<QComboBox>(*window, "groupCombo")->hidePopup();
        EXPECT_EQ(Shown(),
                  QStringList{"You have made changes to the Two Group list but have not saved the changes yet"});
        EXPECT_TRUE(Child<QPushButton>(*window, "updateGroupButton")->isEnabled()) << "the warning keeps the changes";

        // Yes means stay: the window, the group and Bob must all remain.
        dialogs.answers = {true};  // stay
        way.leave(*window);
        EXPECT_EQ(Shown(), QStringList{way.question});
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(Child<QComboBox>(*window, "groupCombo")->currentText(), "Two");
        EXPECT_EQ(Items(*Child<QListWidget>(*window, "memberList")), QStringList{"Bob"});

        // After saving, closing asks nothing; the member file holds Bob, and is emptied again so
        // the next way starts the same.
        Child<QPushButton>(*window, "updateGroupButton")->click();
        window->close();
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(LoadNameFile(GroupMemberFile(paths, "Two"), "test").records, std::vector<std::string>{"Bob"});
        ASSERT_TRUE(SaveNameFile(GroupMemberFile(paths, "Two"), {}).ok());
    }

    // No lets the changes go.
    Reopen();
    window->OnGroupChosen(1);
    EXPECT_TRUE(Drop("Bob"));
    dialogs.answers = {false};
    QTest::keyClick(Child<QComboBox>(*window, "groupCombo"), Qt::Key_Up);
    EXPECT_EQ(Child<QComboBox>(*window, "groupCombo")->currentText(), "One");
    EXPECT_TRUE(Items(*Child<QListWidget>(*window, "memberList")).isEmpty());
    EXPECT_FALSE(Child<QPushButton>(*window, "updateGroupButton")->isEnabled());
}

// With the program's own message boxes: a question dismissed (Escape, its
// close button) takes its safe answer, which keeps the window and the edits.
TEST_F(GroupWindowTest, DismissingTheQuestionKeepsTheEdits) {
    // Builds the program with DesktopDialogs, so the window shows its own message boxes rather
    // than scripted answers; the saved names make index 1 "Three".
    WriteCentres({Centre("Cellnet UK")});
    WriteDirectory({{"Ann", "44", "020", "1111", ""}, {"Bob", "44", "020", "2222", ""}});
    ASSERT_TRUE(std::filesystem::create_directories(paths.DataFolder()));
    ASSERT_TRUE(SaveNameFile(paths.GroupNames(), {"One", "Three", "Two"}).ok());
    DesktopDialogs desktop;
    program = std::make_unique<Program>(ProgramEnv{paths, settings, desktop, protector, clock, format},
                                        LineEnv{*lineSettings, devices});
    program->window().Load({});

    // Dismisses each question box as it comes up, the way the case says.
    QStringList asked;
    bool byEscape = true;
    // Polls every 10 ms from inside the box's own event loop, records the question and dismisses
    // it by Escape or by closing it, as byEscape says.
    QTimer dismisser;
    dismisser.setInterval(10);
    QObject::connect(&dismisser, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Does nothing while no message box is up or before it is shown.
        if (!box || !box->isVisible()) return;
        asked << box->text();
        if (byEscape)
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->close();  // the close button of its title bar
    });
    dismisser.start();

    struct Way {
        const char* name;
        std::function<void(GroupWindow&)> leave;
    } ways[] = {
        {"close", [](GroupWindow& g) { g.close(); }},
        {"Escape", [](GroupWindow& g) { QTest::keyClick(&g, Qt::Key_Escape); }},
        {"arrow key", [](GroupWindow& g) { QTest::keyClick(Child<QComboBox>(g, "groupCombo"), Qt::Key_Down); }},
        {"wheel",
         [](GroupWindow& g) {
             const QPointF at(Child<QComboBox>(g, "groupCombo")->rect().center());
             // An angle delta of -120 is one wheel step down, sent straight to the combo as a
             // scroll over its centre.
             QWheelEvent wheel(at, Child<QComboBox>(g, "groupCombo")->mapToGlobal(at), QPoint(), QPoint(0, -120),
                               Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
             QApplication::sendEvent(Child<QComboBox>(g, "groupCombo"), &wheel);
         }},
    };
    // Every way out is tried with both ways of dismissing the question.
    for (const bool escape : {true, false}) {
        byEscape = escape;
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(way.name) + (escape ? ", question dismissed by Escape" : ", question closed"));
            Reopen();
            window->OnGroupChosen(1);
            ASSERT_EQ(Child<QComboBox>(*window, "groupCombo")->currentText(), "Three");
            ASSERT_TRUE(Drop("Bob"));
            asked.clear();
            way.leave(*window);
            // Escape after the switch: the edits must still be there to ask about.
            QTest::keyClick(window.get(), Qt::Key_Escape);
            // Two questions, one from the way out and one from the Escape that follows, both about
            // Three, show that the first dismissal kept the group and its edits.
            EXPECT_EQ(asked.size(), 2) << asked.join(" | ").toStdString();
            for (const QString& q : asked)
                EXPECT_TRUE(q.startsWith("You have not updated the changes you made to the Three Group List"))
                    << q.toStdString();
            EXPECT_TRUE(window->isVisible());
            EXPECT_EQ(Child<QComboBox>(*window, "groupCombo")->currentText(), "Three");
            EXPECT_EQ(Items(*Child<QListWidget>(*window, "memberList")), QStringList{"Bob"});
            EXPECT_TRUE(Child<QPushButton>(*window, "updateGroupButton")->isEnabled());
        }
    }
    // The timer is stopped and the window dropped here, while the program built in this test still
    // holds the main window that parents it.
    dismisser.stop();
    window.reset();
}

TEST_F(GroupWindowTest, RemoveIsOffWhileNoGroupIsChosen) {
    Open();
    AddGroup("One");
    AddGroup("Two");
    Reopen();
    // Reopening chooses no group, so Remove is off, and calling OnRemoveGroup directly asks
    // nothing.
    EXPECT_EQ(Child<QComboBox>(*window, "groupCombo")->currentIndex(), -1);
    EXPECT_FALSE(Child<QPushButton>(*window, "removeGroupButton")->isEnabled());
    dialogs.shown.clear();
    window->OnRemoveGroup();
    EXPECT_TRUE(Shown().isEmpty()) << "nothing to ask about";
    window->OnGroupChosen(0);
    EXPECT_TRUE(Child<QPushButton>(*window, "removeGroupButton")->isEnabled());
}

// A removed group's member file goes to the desktop's trash, as messages
// and folders do.
TEST_F(GroupWindowTest, ARemovedGroupsMemberFileGoesToTheTrash) {
    Open();
    AddGroup("One");
    AddGroup("Two");
    ASSERT_TRUE(Drop("Bob"));
    Child<QPushButton>(*window, "updateGroupButton")->click();
    const fs::path members = GroupMemberFile(paths, "Two");
    ASSERT_TRUE(fs::exists(members));
    dialogs.shown.clear();
    dialogs.answers = {true};
    Child<QPushButton>(*window, "removeGroupButton")->click();
    EXPECT_EQ(Shown(), QStringList{"Are you sure you want to remove Two group?"});
    EXPECT_FALSE(fs::exists(members));
    const fs::path trash = fs::path(dir.filePath("XDG_DATA_HOME").toStdString()) / "Trash";
    EXPECT_EQ(LoadNameFile(trash / "files" / "Two.dat", "member file").records, std::vector<std::string>{"Bob"});
    EXPECT_TRUE(fs::exists(trash / "info" / "Two.dat.trashinfo"));
    EXPECT_EQ(Child<QComboBox>(*window, "groupCombo")->count(), 1);
    EXPECT_EQ(Child<QComboBox>(*window, "groupCombo")->itemText(0), "One");
}

// The keyboard builds a group as the mouse does: Return on a directory name
// adds it, and Shift+F10 (as the menu key) opens the member list's pop-up.
TEST_F(GroupWindowTest, TheKeyboardAddsAndRemovesMembers) {
    Open();
    QListWidget* names = Child<QListWidget>(*window, "directoryList");
    QListWidget* members = Child<QListWidget>(*window, "memberList");
    names->setCurrentRow(1);
    // Return with no group chosen adds nothing.
    QTest::keyClick(names, Qt::Key_Return);
    EXPECT_EQ(members->count(), 0) << "no group chosen yet";
    AddGroup("Team");
    names->setCurrentRow(1);
    // Row 1 is Bob and row 2 is Carol in the sorted directory; Return and keypad Enter both add
    // the name.
    QTest::keyClick(names, Qt::Key_Return);
    names->setCurrentRow(2);
    QTest::keyClick(names, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(Items(*members), (QStringList{"Bob", "Carol"}));
    EXPECT_TRUE(Child<QPushButton>(*window, "updateGroupButton")->isEnabled());
    dialogs.shown.clear();
    // Carol is still the current row, so this Return tries to add her again and is refused.
    QTest::keyClick(names, Qt::Key_Return);
    EXPECT_EQ(Shown(), QStringList{"This name is already in the Group list and can not be added again"});

    QMenu* menu = Child<QMenu>(*window, "memberMenu");
    members->setFocus();
    members->setCurrentRow(0);
    // Shift+F10 on the focused member list opens its pop-up with Remove enabled for the current
    // row.
    QTest::keyClick(members, Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_TRUE(menu->isVisible());
    EXPECT_TRUE(Child<QAction>(*window, "removeMemberAction")->isEnabled());
    menu->hide();
    Child<QAction>(*window, "removeMemberAction")->trigger();
    EXPECT_EQ(Items(*members), QStringList{"Carol"});
}

// Members that cannot be queued (a number that is no number, none, no area
// code) each get their outcome in the Outbox; the user hears of them once,
// by name, and the main window's fields stay as they were.
TEST_F(GroupWindowTest, MembersLeftOutAreNamedOnceAndRecorded) {
    WriteCentres({Centre("Cellnet UK")});
    std::vector<DirectoryEntry> entries;
    // Seventeen members, Member 101 to Member 117, all share one number, and each of them is still
    // queued.
    for (int i = 1; i <= 17; ++i) entries.push_back({"Member " + std::to_string(100 + i), "44", "020", "7946", ""});
    entries.push_back({"Letters", "44", "020", "12AB", ""});
    entries.push_back({"No Number", "44", "020", "", ""});
    entries.push_back({"No Area", "44", "", "7946", ""});
    WriteDirectory(entries);
    SendoraMainWindow& w = Load();
    // The main window's fields are set first, so the checks at the end show that queuing the group
    // left them as they were.
    Controls(w).areaCodeEdit->setText("0161");
    Controls(w).numberEdit->setText("496000");
    Reopen();
    AddGroup("Everybody");
    for (const DirectoryEntry& e : entries) ASSERT_TRUE(Drop(QString::fromStdString(e.name)));
    Child<QPushButton>(*window, "updateGroupButton")->click();
    Child<QPlainTextEdit>(*window, "messageBox")->setPlainText("Fire drill at 3");
    dialogs.shown.clear();
    Child<QPushButton>(*window, "useGroupButton")->click();

    EXPECT_EQ(w.Document().Queue().Pending().size(), 17u);
    // The left-out members are listed once, in name order, each with the same reason its Outbox
    // record holds.
    EXPECT_EQ(Shown().join("|").toStdString(),
              "Group messages have been queued ready to send, but 3 members were left out and get no "
              "message (the Outbox holds the same reasons):\r\n"
              "\r\nLetters: Aborted - Please Enter A Telephone Number"
              "\r\nNo Area: Aborted - Please Enter An Area Code"
              "\r\nNo Number: Aborted - Please Enter A Telephone Number");
    // Only the three left-out members get an Outbox record; the queued members have none yet.
    const std::vector<std::string> files = OutboxFiles();
    EXPECT_EQ(files.size(), 3u);
    int telephone = 0, area = 0;
    for (const std::string& f : files) {
        EXPECT_NE(f.find("\r\nFire drill at 3\r\n"), std::string::npos) << f;
        telephone += f.find("Status: \tAborted - Please Enter A Telephone Number\r\n") != std::string::npos;
        area += f.find("Status: \tAborted - Please Enter An Area Code\r\n") != std::string::npos;
    }
    EXPECT_EQ(telephone, 2);
    EXPECT_EQ(area, 1);
    // The Letters member's record keeps the number as entered: country 44, area 020 without its
    // leading 0, then 12AB, giving +442012AB.
    EXPECT_EQ(
        std::count_if(files.begin(), files.end(),
                      [](const std::string& f) { return f.find("Sent To: \t+442012AB\r\n") != std::string::npos; }),
        1)
        << "the number as it was";
    // Nothing of the group's is left in the fields to be queued again by mistake.
    EXPECT_EQ(Controls(w).messageBox->toPlainText().toStdString(), "");
    EXPECT_EQ(Controls(w).areaCodeEdit->text().toStdString(), "0161");
    EXPECT_EQ(Controls(w).numberEdit->text().toStdString(), "496000");
    EXPECT_EQ(Controls(w).centreCombo->currentText().toStdString(), "Cellnet UK");
    // The main window's status counts the 17 queued messages.
    EXPECT_EQ(Controls(w).statusEdit->text().toStdString(), "17 Messages in Queue");
}

TEST_F(GroupWindowTest, PanelsMessageLimitAndInsertTextFile) {
    // The centre's limit is 12 characters.
    Open("12");
    EXPECT_EQ(Child<QLabel>(*window, "charLimitLabel")->text(), "/12");
    EXPECT_TRUE(Child<QGroupBox>(*window, "messageFrame")->isVisible());
    EXPECT_FALSE(Child<QGroupBox>(*window, "directoryFrame")->isVisible());
    // The directory button swaps the two frames, renames itself, and turns the file menu off while
    // the directory is shown.
    Child<QPushButton>(*window, "showDirectoryButton")->click();
    EXPECT_TRUE(Child<QGroupBox>(*window, "directoryFrame")->isVisible());
    EXPECT_FALSE(Child<QGroupBox>(*window, "messageFrame")->isVisible());
    EXPECT_EQ(Child<QPushButton>(*window, "showDirectoryButton")->text(), "Hide Directory");
    EXPECT_FALSE(Child<QMenu>(*window, "fileMenu")->isEnabled());
    Child<QPushButton>(*window, "showDirectoryButton")->click();
    EXPECT_EQ(Child<QPushButton>(*window, "showDirectoryButton")->text(), "Show Directory");
    EXPECT_TRUE(Child<QMenu>(*window, "fileMenu")->isEnabled());

    const QString file = dir.filePath("note.txt");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Seven characters once inserted: the line break becomes a blank and the tab is dropped.
        f.write("ab\r\ncd\tef");
    }
    dialogs.fileToOpen = file;
    window->OnInsertTextFile();
    // The line break is a blank, the tab is dropped.
    EXPECT_EQ(Child<QPlainTextEdit>(*window, "messageBox")->toPlainText(), "ab cdef");
    // Only 5 of the 7 characters fit under 12, so the insert is cut with a message, and the insert
    // action turns off at the limit.
    window->OnInsertTextFile();
    EXPECT_EQ(Child<QPlainTextEdit>(*window, "messageBox")->toPlainText(), "ab cdefab cd");
    EXPECT_EQ(Shown(), QStringList{"Too many characters for the selected SMSC. File truncated to 12"});
    EXPECT_FALSE(Child<QAction>(*window, "insertTextFileAction")->isEnabled());
    QTest::keyClicks(Child<QPlainTextEdit>(*window, "messageBox"), "z");
    EXPECT_EQ(Child<QPlainTextEdit>(*window, "messageBox")->toPlainText(), "ab cdefab cd") << "no key past the limit";
    // Text set by the program is cut to 12 characters, "pasted text " with its trailing blank.
    Child<QPlainTextEdit>(*window, "messageBox")->setPlainText("pasted text longer than twelve");
    EXPECT_EQ(Child<QPlainTextEdit>(*window, "messageBox")->toPlainText(), "pasted text ")
        << "pasted text is cut at the limit";
    EXPECT_EQ(Child<QLabel>(*window, "charCountLabel")->text(), "12");
}

TEST_F(GroupWindowTest, TheMainWindowsGroupCommandOpensTheWindow) {
    SendoraMainWindow& w = Open();
    window.reset();
    ASSERT_TRUE(Controls(w).groupDirectoryAction->isEnabled());
    QString title;
    // The single shot runs inside the modal window's event loop, records its title and closes it;
    // with no modal window up, the title stays empty and the check fails.
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        title = modal->windowTitle();
        modal->close();
    });
    Controls(w).groupDirectoryAction->trigger();
    EXPECT_EQ(title, "SMS Group Lists");
}

// Against centre-sim on a pseudo-terminal (real time: the calls).
TEST_F(GroupWindowTest, AQueuedGroupIsSentToEveryMember) {
    CentreSimProcess sim;
    const QString link = StartCentreSim(sim);
    ASSERT_FALSE(link.isEmpty());
    // The one modem is the simulator's pseudo-terminal, with its init string.
    lineSettings->setModems({{"Simulated modem", link.toStdString(), "ATE0V1", {}}});
    WriteCentres({Centre("Cellnet UK")});
    WriteDirectory({{"Office", "44", "020", "7946", ""}, {"Home", "44", "020", "7947", ""}});
    SendoraMainWindow& w = Load();
    w.show();
    Reopen();
    AddGroup("Family");
    EXPECT_TRUE(Drop("Office"));
    EXPECT_TRUE(Drop("Home"));
    Child<QPushButton>(*window, "updateGroupButton")->click();
    QTest::keyClicks(Child<QPlainTextEdit>(*window, "messageBox"), "Dinner at 8");
    Child<QPushButton>(*window, "useGroupButton")->click();
    ASSERT_FALSE(window->isVisible());
    ASSERT_EQ(w.Document().Queue().Pending().size(), 2u);

    w.OnSend();
    auto sent = [&] {
        int n = 0;
        for (const std::string& f : OutboxFiles())
            n += f.find("Status: \tMessage Sent Successfully") != std::string::npos;
        return n;
    };
    // Waits up to 60000 ms of real events for two Outbox records that report a successful send.
    EXPECT_TRUE(RunEventsUntil([&] { return sent() == 2; }, 60000)) << Controls(w).statusEdit->text().toStdString();
    const auto files = OutboxFiles();
    EXPECT_EQ(files.size(), 2u);
    for (const std::string& f : files) EXPECT_NE(f.find("Dinner at 8"), std::string::npos) << f;

    // The window and the program go before the simulator stops, so nothing is still talking to the
    // line.
    window.reset();
    program.reset();
    sim.Stop();
}

// A message taken back from the queue for editing stays in the main window
// while a group is queued through its message box.
TEST_F(GroupWindowTest, QueueingAGroupKeepsTheMessageTheUserIsEditing) {
    SendoraMainWindow& w = Open();
    window.reset();
    Controls(w).messageBox->setPlainText("my own message");
    Controls(w).areaCodeEdit->setText("0161");
    Controls(w).numberEdit->setText("496000");
    // Queue the message, then Edit on its queue entry puts it back in the message box and empties
    // the queue.
    Controls(w).queueAction->trigger();
    Controls(w).queueList->setCurrentRow(0);
    // Emitting the signal directly runs what a right-click on the queue list would, which opens
    // the queue menu closed below.
    emit Controls(w).queueList->customContextMenuRequested(QPoint(4, 4));
    Controls(w).editQueuedAction->trigger();
    Controls(w).queueMenu->close();
    ASSERT_EQ(Controls(w).messageBox->toPlainText(), "my own message");
    ASSERT_TRUE(w.Document().Queue().Pending().empty());

    Reopen();
    AddGroup("Family");
    ASSERT_TRUE(Drop("Ann"));
    ASSERT_TRUE(Drop("Bob"));
    Child<QPushButton>(*window, "updateGroupButton")->click();
    Child<QPlainTextEdit>(*window, "messageBox")->setPlainText("Dinner at 8");
    Child<QPushButton>(*window, "useGroupButton")->click();
    // The group is queued through the group window's own message box, leaving the main window's
    // message and number untouched.
    ASSERT_EQ(w.Document().Queue().Pending().size(), 2u);
    EXPECT_EQ(Controls(w).messageBox->toPlainText(), "my own message");
    EXPECT_EQ(Controls(w).areaCodeEdit->text(), "0161");
    EXPECT_EQ(Controls(w).numberEdit->text(), "496000");
}

}  // namespace
