// The message folder browser and the Move dialog, on a real main window
// with private folders; the trash is the test's own (XDG_DATA_HOME).
#include "DataUiTestSupport.h"
#include "sendora/app/tests/UiTestSupport.h"
#include "sendora/data/FolderBrowser.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <functional>

using namespace sendora::sending;

using namespace sendora::ui;
using namespace sendora::ui::test;
namespace fs = std::filesystem;

namespace {

class FolderBrowserTest : public WindowTest {
protected:
    // Resolves the mail folder from the fixture's paths each time it is called, so a test that
    // changes the maildir setting and then loads the window reads and writes where the browser
    // looks.
    fs::path Mail() const { return paths.MailFolder(); }
    // Only the files half of the trash under the test's own XDG_DATA_HOME; the records that say
    // where each item came from are in the sibling Trash/info folder, which the percent-encoding
    // test reads through parent_path().
    fs::path Trash() const { return fs::path(dir.filePath("XDG_DATA_HOME").toStdString()) / "Trash" / "files"; }
    // Makes the parent folders first, so a test can put a message into a folder that does not
    // exist yet; binary mode keeps the text byte for byte.
    static void Write(const fs::path& p, const std::string& text) {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    // Reads the whole file as bytes, so a comparison checks the exact content that was moved, not
    // a line of it.
    static std::string Read(const fs::path& p) {
        std::ifstream f(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    }
    // Returns the texts in display order, which are the capitalised names; the names on disk are
    // the items' data, which tests reach with findData instead.
    static QStringList Shown(const QComboBox* list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i) out << list->itemText(i);
        return out;
    }
    static QStringList Shown(const QListWidget* list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
        return out;
    }
    // Picks a folder by its shown text; a fatal ASSERT here only returns from this helper, so the
    // calling test goes on after the failure is recorded.
    static void ChooseFolder(FolderBrowser& b, const QString& shown) {
        const int i = Child<QComboBox>(b, "folderCombo")->findText(shown);
        ASSERT_GE(i, 0) << shown.toStdString();
        Child<QComboBox>(b, "folderCombo")->setCurrentIndex(i);
    }
    // Writes one centre before the main window loads, then returns the loaded window the browser
    // is built on.
    SendoraMainWindow& LoadWithCentre() {
        WriteCentres({Centre("A")});
        return Load();
    }
};

// Folders are sorted by their shown name and each is shown with one capital letter, so "ARCHIVE"
// becomes "Archive" and "reports" becomes "Reports"; the dot folder is never listed.
TEST_F(FolderBrowserTest, FoldersAreShownCapitalisedAndOpenedByTheirRealNames) {
    SendoraMainWindow& w = LoadWithCentre();
    Write(Mail() / "Outbox" / "260102 100000.msg", "outbox text");
    Write(Mail() / "reports" / "260103 090000.msg", "first report");
    Write(Mail() / "reports" / "260101 090000.msg", "older report");
    Write(Mail() / "reports" / "notes.txt", "not a message");
    // The dot folder must not be listed, and the all-capitals folder checks that the rest of a
    // name is lowered, not only its first letter raised.
    fs::create_directories(Mail() / ".hidden");
    fs::create_directories(Mail() / "ARCHIVE");

    FolderBrowser b(w, &w);
    EXPECT_EQ(b.windowTitle(), "Sent SMS Messages");
    EXPECT_EQ(Shown(Child<QComboBox>(b, "folderCombo")), (QStringList{"Archive", "Outbox", "Reports"}));
    // It opens on the Outbox, not on the first folder of the list.
    EXPECT_EQ(Child<QComboBox>(b, "folderCombo")->currentText(), "Outbox");
    EXPECT_EQ(b.CurrentFolder(), "Outbox");
    // Only files ending in .msg are listed, without that ending, so notes.txt in reports never
    // shows in the list below either.
    EXPECT_EQ(Shown(Child<QListWidget>(b, "messageList")), QStringList{"260102 100000"});
    EXPECT_EQ(Child<QPlainTextEdit>(b, "messageBox")->toPlainText(), "outbox text");

    // An empty folder: nothing to move or delete.
    ChooseFolder(b, "Archive");
    EXPECT_EQ(Child<QListWidget>(b, "messageList")->count(), 0);
    EXPECT_TRUE(Child<QPlainTextEdit>(b, "messageBox")->toPlainText().isEmpty());
    EXPECT_FALSE(Child<QAction>(b, "moveMessageAction")->isEnabled());
    EXPECT_FALSE(Child<QAction>(b, "deleteMessageAction")->isEnabled());

    ChooseFolder(b, "Reports");
    // The combo shows "Reports" but CurrentFolder gives the name as it is on disk.
    EXPECT_EQ(b.CurrentFolder(), "reports");
    // Messages are ordered by file name, not by the order they were written, and the first row is
    // selected at once, so its text is already in the message box.
    EXPECT_EQ(Shown(Child<QListWidget>(b, "messageList")), (QStringList{"260101 090000", "260103 090000"}));
    EXPECT_EQ(Child<QListWidget>(b, "messageList")->currentRow(), 0);
    EXPECT_EQ(Child<QPlainTextEdit>(b, "messageBox")->toPlainText(), "older report");
    EXPECT_TRUE(Child<QAction>(b, "moveMessageAction")->isEnabled());
    EXPECT_TRUE(Child<QAction>(b, "deleteMessageAction")->isEnabled());
    Child<QListWidget>(b, "messageList")->setCurrentRow(1);
    EXPECT_EQ(Child<QPlainTextEdit>(b, "messageBox")->toPlainText(), "first report");
}

// Each name goes through the input box and is refused by a second box titled with the program's
// name, so every case shows exactly two boxes.
TEST_F(FolderBrowserTest, TypedFolderNamesMustBeOnePlainName) {
    SendoraMainWindow& w = LoadWithCentre();
    FolderBrowser b(w, &w);
    const QString hostile[] = {"",          ".",       "..",        "../Escaped", "a/b",   "/tmp/x",
                               "..\\..\\x", ".secret", "tab\there", "   ",        " Lead", "Trail "};
    for (const QString& name : hostile) {
        dialogs.shown.clear();
        // The scripted input box returns this text once, for the next trigger.
        dialogs.texts = {name};
        Child<QAction>(b, "newFolderAction")->trigger();
        ASSERT_EQ(dialogs.shown.size(), 2u) << name.toStdString();
        EXPECT_EQ(dialogs.shown[0].title, "Create New Folder");
        EXPECT_EQ(dialogs.shown[0].text, "Folder Name:");
        EXPECT_EQ(dialogs.shown[1].title, "Sendora") << "refused with a message: " << name.toStdString();
    }
    // These two checks prove that neither the relative name nor the name with a slash made a
    // folder anywhere.
    EXPECT_FALSE(fs::exists(paths.root / "Escaped"));
    EXPECT_FALSE(fs::exists(Mail() / "a"));
    EXPECT_EQ(Shown(Child<QComboBox>(b, "folderCombo")), (QStringList{"Outbox"}));
    // shown[1] is left over from the last name of the list, "Trail ", so this checks the refusal
    // text for a trailing blank.
    EXPECT_EQ(dialogs.shown[1].text, "A folder name can not begin or end with a blank");

    dialogs.shown.clear();
    dialogs.texts = {QString("kept")};
    Child<QAction>(b, "newFolderAction")->trigger();
    // An accepted name shows the input box alone, with no second message.
    EXPECT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(fs::is_directory(Mail() / "kept"));
    EXPECT_EQ(Shown(Child<QComboBox>(b, "folderCombo")), (QStringList{"Kept", "Outbox"}));
    // The new folder is listed at once, but the combo keeps the folder the user had chosen.
    EXPECT_EQ(Child<QComboBox>(b, "folderCombo")->currentText(), "Outbox") << "the browser stays where the user was";

    // Cancel makes nothing.
    dialogs.texts = {std::nullopt};
    Child<QAction>(b, "newFolderAction")->trigger();
    EXPECT_EQ(Shown(Child<QComboBox>(b, "folderCombo")), (QStringList{"Kept", "Outbox"}));
}

// Every folder is shown with one capital letter: a second "Outbox" could not
// be told from the first.
TEST_F(FolderBrowserTest, FolderNameDifferingOnlyInCaseIsRefused) {
    // The names are compared without regard to case; the refusal quotes the existing folder as it
    // is on disk, "reports" in lower case and "Outbox" as written.
    SendoraMainWindow& w = LoadWithCentre();
    fs::create_directories(Mail() / "reports");
    FolderBrowser b(w, &w);
    for (const QString name : {"outbox", "OUTBOX", "Reports"}) {
        dialogs.shown.clear();
        dialogs.texts = {name};
        Child<QAction>(b, "newFolderAction")->trigger();
        ASSERT_EQ(dialogs.shown.size(), 2u) << name.toStdString();
        EXPECT_TRUE(dialogs.shown[1].text.startsWith(name == "Reports" ? "A folder named \"reports\" already exists"
                                                                       : "A folder named \"Outbox\" already exists"))
            << dialogs.shown[1].text.toStdString();
        EXPECT_EQ(dialogs.shown[1].icon, BoxIcon::Information);
        // Nothing is made under the typed spelling either.
        EXPECT_FALSE(fs::exists(Mail() / name.toStdString()));
    }
    EXPECT_EQ(Shown(Child<QComboBox>(b, "folderCombo")), (QStringList{"Outbox", "Reports"}));
}

// Folders that differ only in case (made by other means) are still listed
// alike; the delete question names the folder as it is on disk.
TEST_F(FolderBrowserTest, DeleteQuestionNamesTheFolderAsItIsOnDisk) {
    SendoraMainWindow& w = LoadWithCentre();
    Write(Mail() / "outbox" / "260101 100000.msg", "made elsewhere");
    FolderBrowser b(w, &w);
    QComboBox* folders = Child<QComboBox>(b, "folderCombo");
    // Both entries look alike; findData on the name on disk picks the lower-case one.
    EXPECT_EQ(Shown(folders), (QStringList{"Outbox", "Outbox"}));
    folders->setCurrentIndex(folders->findData(QString("outbox")));
    dialogs.answers = {false};
    Child<QAction>(b, "deleteFolderAction")->trigger();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    // No was answered, so the folder and its message must still be there.
    EXPECT_EQ(dialogs.shown[0].text, "Do you want to move the folder \"outbox\" and its messages to the trash?");
    EXPECT_TRUE(fs::exists(Mail() / "outbox" / "260101 100000.msg"));
}

// Every folder listed is tried in turn, so each spelling of the mail directory and the symlink to
// the Outbox must all be refused with a Critical box.
TEST_F(FolderBrowserTest, NoSpellingOfTheOutboxCanBeDeleted) {
    // The message is written once, before the loop, and each case checks that it survived.
    Write(Mail() / "Outbox" / "260102 100000.msg", "keep me");
    struct Case {
        const char* maildir;
        const char* link;  // another name for the Outbox in the mail directory
    } cases[] = {{"SMS", nullptr}, {"SMS\\.\\", nullptr}, {"SMS", "Sent"}};
    for (const Case& c : cases) {
        // The second case spells the same folder with backslashes and a trailing "." part.
        settings.Set("Settings", "maildir", c.maildir);
        // The link is made inside the mail folder, so the browser lists it as a folder of its own.
        if (c.link) fs::create_directory_symlink(Mail() / "Outbox", Mail() / c.link);
        SendoraMainWindow& w = LoadWithCentre();
        FolderBrowser b(w, &w);
        for (int i = 0; i < Child<QComboBox>(b, "folderCombo")->count(); ++i) {
            Child<QComboBox>(b, "folderCombo")->setCurrentIndex(i);
            dialogs.shown.clear();
            Child<QAction>(b, "deleteFolderAction")->trigger();
            ASSERT_EQ(dialogs.shown.size(), 1u) << c.maildir;
            EXPECT_EQ(dialogs.shown[0].text, "You can not delete the Outbox");
            EXPECT_EQ(dialogs.shown[0].icon, BoxIcon::Critical);
        }
        EXPECT_EQ(Read(Mail() / "Outbox" / "260102 100000.msg"), "keep me");
        // fs::remove on a symlink removes the link, not the Outbox it points to, so the next case
        // starts without it.
        if (c.link) fs::remove(Mail() / c.link);
    }
}

// No keeps the folder; Yes moves it whole into the trash, messages and all, and the browser falls
// back to the Outbox.
TEST_F(FolderBrowserTest, FoldersAndMessagesGoToTheTrashAfterTheQuestion) {
    SendoraMainWindow& w = LoadWithCentre();
    Write(Mail() / "Outbox" / "260102 100000.msg", "message");
    Write(Mail() / "Old" / "260101 100000.msg", "old message");
    FolderBrowser b(w, &w);
    ChooseFolder(b, "Old");

    dialogs.answers = {false};
    Child<QAction>(b, "deleteFolderAction")->trigger();
    EXPECT_TRUE(fs::exists(Mail() / "Old" / "260101 100000.msg")) << "answered No";

    dialogs.shown.clear();
    dialogs.answers = {true};
    Child<QAction>(b, "deleteFolderAction")->trigger();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].text.contains("\"Old\"")) << dialogs.shown[0].text.toStdString();
    EXPECT_FALSE(fs::exists(Mail() / "Old"));
    // A deleted folder lands as Trash/files/Old with its message still inside it.
    EXPECT_EQ(Read(Trash() / "Old" / "260101 100000.msg"), "old message");
    EXPECT_EQ(Shown(Child<QComboBox>(b, "folderCombo")), (QStringList{"Outbox"}));
    EXPECT_EQ(Child<QComboBox>(b, "folderCombo")->currentText(), "Outbox");

    // A deleted message leaves the browser on its folder, not on the first one.
    Write(Mail() / "Archive" / "x.msg", "archived");
    Write(Mail() / "Zed" / "260103 100000.msg", "zed one");
    Write(Mail() / "Zed" / "260104 100000.msg", "zed two");
    dialogs.texts = {QString("Newer")};
    // Making a folder re-reads the mail folder, which is how Archive and Zed, written after the
    // browser opened, get listed.
    Child<QAction>(b, "newFolderAction")->trigger();  // lists the folders again
    ChooseFolder(b, "Zed");
    dialogs.answers = {true};
    // The first row, "260103 100000", is the one selected and deleted; the other message is then
    // selected and its text shown.
    Child<QAction>(b, "deleteMessageAction")->trigger();
    EXPECT_EQ(Child<QComboBox>(b, "folderCombo")->currentText(), "Zed");
    EXPECT_EQ(Shown(Child<QListWidget>(b, "messageList")), QStringList{"260104 100000"});
    EXPECT_EQ(Child<QPlainTextEdit>(b, "messageBox")->toPlainText(), "zed two");

    ChooseFolder(b, "Outbox");
    dialogs.answers = {true};
    Child<QAction>(b, "deleteMessageAction")->trigger();
    EXPECT_FALSE(fs::exists(Mail() / "Outbox" / "260102 100000.msg"));
    // A single message goes straight into Trash/files, without the folder it was in.
    EXPECT_EQ(Read(Trash() / "260102 100000.msg"), "message");
    EXPECT_EQ(Child<QListWidget>(b, "messageList")->count(), 0);
    // With the folder empty, Delete turns off.
    EXPECT_FALSE(Child<QAction>(b, "deleteMessageAction")->isEnabled());
}

// The keyboard files a message as the mouse does: the Delete key deletes the
// selected message (to the trash, after the question), and the menu key and
// Shift+F10 open the pop-up with Move and Delete.
TEST_F(FolderBrowserTest, TheKeyboardDeletesAMessageAndOpensThePopUp) {
    SendoraMainWindow& w = LoadWithCentre();
    Write(Mail() / "Outbox" / "260102 100000.msg", "first");
    Write(Mail() / "Outbox" / "260103 100000.msg", "second");
    FolderBrowser b(w, &w);
    b.show();
    QListWidget* list = Child<QListWidget>(b, "messageList");
    QMenu* menu = Child<QMenu>(b, "messageMenu");
    list->setFocus();
    list->setCurrentRow(1);

    dialogs.answers = {false};
    // The Delete key asks with the message's shown name; No leaves the file where it is.
    QTest::keyClick(list, Qt::Key_Delete);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Do you want to move the message \"260103 100000\" to the trash?");
    EXPECT_TRUE(fs::exists(Mail() / "Outbox" / "260103 100000.msg")) << "answered No";
    dialogs.answers = {true};
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_FALSE(fs::exists(Mail() / "Outbox" / "260103 100000.msg"));
    EXPECT_EQ(Read(Trash() / "260103 100000.msg"), "second");
    EXPECT_EQ(Shown(list), QStringList{"260102 100000"});

    // Hides the menu before the press, so a menu left open earlier cannot pass, and hides it
    // afterwards, so the next press starts closed; returns whether the press opened it.
    const auto opensThePopUp = [&](const std::function<void()>& press) {
        menu->hide();
        press();
        const bool shown = menu->isVisible();
        menu->hide();
        return shown;
    };
    list->setCurrentRow(0);
    EXPECT_TRUE(opensThePopUp([&] { QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier); })) << "Shift+F10";
    EXPECT_TRUE(opensThePopUp([&] {
        // What the platform sends the focused list for the menu key.
        QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(4, 4), list->mapToGlobal(QPoint(4, 4)));
        QApplication::sendEvent(list, &key);
    })) << "the menu key";
    // Plain F10 must not open the pop-up.
    EXPECT_FALSE(opensThePopUp([&] { QTest::keyClick(list, Qt::Key_F10); })) << "F10 alone is not the pop-up's";
}

// The trash record keeps the message's path percent-encoded, so that other
// programs put it back where it was, whatever characters the path holds.
TEST_F(FolderBrowserTest, TrashRecordHoldsTheMessagesPathPercentEncoded) {
    SendoraMainWindow& w = LoadWithCentre();
    // The folder name holds blanks, a percent sign and non-ASCII bytes, each of which must be
    // escaped in the record.
    const std::string folder = "my Stuff 100% Cl\xC3\xA9";
    const fs::path message = Mail() / folder / "261216 004530.msg";
    Write(message, "text");
    FolderBrowser b(w, &w);
    QComboBox* folders = Child<QComboBox>(b, "folderCombo");
    // The folder is chosen by its name on disk, which the combo keeps as item data.
    folders->setCurrentIndex(folders->findData(QString::fromStdString(folder)));
    ASSERT_EQ(b.CurrentFolder(), folder);
    dialogs.answers = {true};
    Child<QAction>(b, "deleteMessageAction")->trigger();
    EXPECT_FALSE(fs::exists(message));
    EXPECT_EQ(Read(Trash() / "261216 004530.msg"), "text");

    const std::string record = Read(Trash().parent_path() / "info" / "261216 004530.msg.trashinfo");
    // The expected Path value: the full message path percent-encoded with "/" left as it is.
    const QByteArray encoded = QUrl::toPercentEncoding(QString::fromStdString(message.string()), "/");
    EXPECT_TRUE(record.starts_with("[Trash Info]\nPath=" + encoded.toStdString() + "\nDeletionDate=")) << record;
    // Decoding must give the path back unchanged, so the record leads back to where the message
    // was.
    EXPECT_EQ(QUrl::fromPercentEncoding(encoded).toStdString(), message.string());
    // The spelled-out form keeps the test from resting only on QUrl's own encoder.
    EXPECT_NE(record.find("/my%20Stuff%20100%25%20Cl%C3%A9/261216%20004530.msg\n"), std::string::npos) << record;
}

// A plain file named Trash stands where the trash folder would be made, so every move to the trash
// fails.
TEST_F(FolderBrowserTest, WhenTheTrashFailsNothingIsDeleted) {
    SendoraMainWindow& w = LoadWithCentre();
    Write(Mail() / "Outbox" / "260102 100000.msg", "message");
    Write(Mail() / "Old" / "260101 100000.msg", "old");
    // A trash that cannot be made.
    Write(fs::path(dir.filePath("XDG_DATA_HOME").toStdString()) / "Trash", "in the way");
    FolderBrowser b(w, &w);
    ChooseFolder(b, "Outbox");
    dialogs.answers = {true};
    Child<QAction>(b, "deleteMessageAction")->trigger();
    // The question, then the failure message.
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].text,
              "Could not move the message \"260102 100000\" to the trash. Nothing has been "
              "deleted.");
    EXPECT_EQ(Read(Mail() / "Outbox" / "260102 100000.msg"), "message");
    // Checks that the failed move did not fall back to a relative "files" folder in the working
    // directory.
    EXPECT_FALSE(fs::exists(fs::current_path() / "files")) << "nothing lands beside the program either";

    ChooseFolder(b, "Old");
    dialogs.answers = {true};
    Child<QAction>(b, "deleteFolderAction")->trigger();
    // A folder is refused the same way and keeps its message.
    EXPECT_TRUE(dialogs.shown.back().text.startsWith("Could not move the folder"));
    EXPECT_EQ(Read(Mail() / "Old" / "260101 100000.msg"), "old");
}

TEST_F(FolderBrowserTest, MoveKeepsAFileOfTheSameNameAndRefusesTheSameFolder) {
    SendoraMainWindow& w = LoadWithCentre();
    Write(Mail() / "Outbox" / "260102 100000.msg", "moved");
    Write(Mail() / "Kept" / "260102 100000.msg", "already there");
    FolderBrowser b(w, &w);
    ChooseFolder(b, "Outbox");

    std::vector<QString> folders;
    {
        // The callback acts on the dialog while it is open; driver.shown counts the dialogs it
        // saw.
        ModalDriver driver([&](QDialog& d) {
            auto* m = qobject_cast<MoveDialog*>(&d);
            ASSERT_TRUE(m);
            EXPECT_EQ(m->windowTitle(), "Move");
            // The folder names are collected here and sorted after, so their order in the dialog
            // is not tested.
            for (int i = 0; i < Child<QListWidget>(*m, "folderList")->count(); ++i)
                folders.push_back(Child<QListWidget>(*m, "folderList")->item(i)->text());
            // Into the folder that holds it: refused, the dialog stays.
            Child<QListWidget>(*m, "folderList")
                ->setCurrentItem(Child<QListWidget>(*m, "folderList")->findItems("Outbox", Qt::MatchExactly).value(0));
            // OK on the folder that already holds the message is refused, and the result is still
            // Rejected, so the dialog stays open for another choice.
            Child<QPushButton>(*m, "okButton")->click();
            ASSERT_EQ(dialogs.shown.size(), 1u);
            EXPECT_EQ(dialogs.shown[0].text, "Sorry, the source and destination folders can not be the same");
            EXPECT_EQ(dialogs.shown[0].icon, BoxIcon::Critical);
            EXPECT_EQ(m->result(), QDialog::Rejected);
            Child<QListWidget>(*m, "folderList")
                ->setCurrentItem(Child<QListWidget>(*m, "folderList")->findItems("Kept", Qt::MatchExactly).value(0));
            Child<QPushButton>(*m, "okButton")->click();
        });
        Child<QAction>(b, "moveMessageAction")->trigger();
        EXPECT_EQ(driver.shown, 1);
    }
    std::sort(folders.begin(), folders.end());
    EXPECT_EQ(folders, (std::vector<QString>{"Kept", "Outbox"}));
    EXPECT_EQ(Read(Mail() / "Kept" / "260102 100000.msg"), "already there");
    // The file already in Kept keeps its name; the moved one gets the "_002" ending instead of
    // overwriting it.
    EXPECT_EQ(Read(Mail() / "Kept" / "260102 100000_002.msg"), "moved");
    EXPECT_FALSE(fs::exists(Mail() / "Outbox" / "260102 100000.msg"));
    // Afterwards the browser stays on the folder the message left.
    EXPECT_EQ(Child<QComboBox>(b, "folderCombo")->currentText(), "Outbox");
    EXPECT_TRUE(Shown(Child<QListWidget>(b, "messageList")).isEmpty());
    EXPECT_TRUE(Child<QPlainTextEdit>(b, "messageBox")->toPlainText().isEmpty());
    // The folder the message left is now empty, so Move turns off.
    EXPECT_FALSE(Child<QAction>(b, "moveMessageAction")->isEnabled());
}

// The Outbox is empty, so OnMoveMessage, called directly, has no message to move; the driver fails
// the test if any dialog comes up.
TEST_F(FolderBrowserTest, MoveWithoutASelectedMessageAsksForOne) {
    SendoraMainWindow& w = LoadWithCentre();
    FolderBrowser b(w, &w);
    ModalDriver driver([&](QDialog&) { ADD_FAILURE() << "no move dialog"; });
    b.OnMoveMessage();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Please select a file to move");
    EXPECT_EQ(dialogs.shown[0].icon, BoxIcon::Information);
}

// An empty maildir setting is written back as "SMS", with "SMS\Outbox" for the Outbox, when the
// browser opens, and the message in the Outbox is then found and listed.
TEST_F(FolderBrowserTest, EmptySettingsAreRepairedOnOpening) {
    SendoraMainWindow& w = LoadWithCentre();
    settings.Set("Settings", "maildir", "");
    Write(Mail() / "Outbox" / "260102 100000.msg", "message");
    FolderBrowser b(w, &w);
    EXPECT_EQ(ReadSetting(settings, setting::MailDir), "SMS");
    EXPECT_EQ(ReadSetting(settings, setting::OutboxDir), "SMS\\Outbox");
    EXPECT_EQ(Shown(Child<QComboBox>(b, "folderCombo")), (QStringList{"Outbox"}));
    EXPECT_EQ(Child<QListWidget>(b, "messageList")->count(), 1);
}

}  // namespace
