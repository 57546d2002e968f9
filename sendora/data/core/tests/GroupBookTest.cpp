/*
 * Exercises GroupBook, the window logic for group names, their member files and group messages,
 * through ScriptedUser. ScriptedUser records every box, question, focus change and queued message,
 * and gives its answers from preset queues. Before each test the fixture saves a three-entry phone
 * directory. Open then builds a fresh GroupBook on the files as they stand, with a trash function
 * that either fails on demand or moves files into a trash folder in the temporary directory. Tests
 * drive the book's commands and check what the user saw, the status lines drained from the book,
 * and the bytes left on disk. Each scripted answer must be queued before the command that asks for
 * it, because an unscripted question fails the test.
 */
#include "common/tests/FileSizeLimit.h"
#include "sendora/data/core/GroupBook.h"
#include "sendora/platform/DesktopTrash.h"
#include "sendora/sending/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>

using namespace sendora::sending;

namespace fs = std::filesystem;
using sendora::data::CheckGroupName;
using sendora::data::CheckNewGroupName;
using sendora::data::GroupBook;
using sendora::data::GroupBookUser;
using sendora::data::GroupMemberFile;
using Icon = GroupBookUser::Icon;
using Field = GroupBookUser::Field;

namespace {

// Plays the user's part: messages and questions go into one ordered record, and answers, typed
// texts and queueing outcomes come from fields the test fills in beforehand.
class ScriptedUser final : public GroupBookUser {
public:
    // Only records the box, so a test learns what was said by draining Shown() afterwards.
    void Message(const std::string& text, Icon icon) override { shown.push_back({text, icon}); }
    // A question is recorded in shown just like a message, so Shown() lists questions and messages
    // together in the order they came. Answers are used front first.
    bool AskYesNo(const std::string& text, Icon icon) override {
        shown.push_back({text, icon});
        // An unscripted question fails the test but still answers No, so the command under test
        // carries on.
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected question: " << text;
            return false;
        }
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    // The input box goes into asked as "title|prompt" rather than into shown, so it never counts
    // as a shown box. A nullopt queued in texts acts as Cancel.
    std::optional<std::string> AskText(const std::string& title, const std::string& prompt) override {
        asked.push_back(title + "|" + prompt);
        if (texts.empty()) {
            ADD_FAILURE() << "unexpected input box";
            return std::nullopt;
        }
        std::optional<std::string> t = texts.front();
        texts.pop_front();
        return t;
    }
    // Every focus change is kept, and tests read the last one.
    void Focus(Field field) override { focused.push_back(field); }
    // A member listed in refusals is not queued and gets its recorded reason back. Any other
    // member is recorded as "member:text", and nullopt tells the book it was queued.
    std::optional<std::string> QueueGroupMessage(const std::string& text, const std::string& member) override {
        if (const auto refused = refusals.find(member); refused != refusals.end()) return refused->second;
        queued.push_back(member + ":" + text);
        return std::nullopt;
    }

    // The texts of the boxes shown, and forgets them.
    std::vector<std::string> Shown() {
        std::vector<std::string> out;
        for (const auto& [text, icon] : shown) out.push_back(text);
        // Clearing lets the next call see only the boxes from commands run after it, which is why
        // tests call Shown() just to discard earlier boxes.
        shown.clear();
        return out;
    }

    // Each text is kept with its icon, because one test checks the icon directly.
    std::vector<std::pair<std::string, Icon>> shown;
    std::deque<bool> answers;
    // A nullopt entry answers an input box with Cancel.
    std::deque<std::optional<std::string>> texts;
    std::vector<std::string> asked;
    std::vector<Field> focused;
    std::vector<std::string> queued;
    // The members that cannot be queued, with the outcome recorded for each.
    std::map<std::string, std::string> refusals;
};

// The string_view carries its own length, so embedded "\0" bytes are copied too.
std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

// Each test gets a temporary data root, a saved phone directory and a scripted user. The book
// itself is only built by Open.
class GroupBookTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The names are in mixed case. Later tests expect "alice" to be listed before "Bob".
        directory = {{"Bob", "44", "020", "1", ""}, {"alice", "44", "020", "2", ""}, {"Carol", "44", "020", "3", ""}};
        // An ASSERT in SetUp stops the test before its body runs if the directory cannot be saved.
        ASSERT_TRUE(SavePhoneDirectory(paths, directory).ok());
    }

    // A window opened on the files as they are now.
    GroupBook& Open() {
        // Draining the old book before it is replaced keeps any status it reported, because
        // unique_ptr destroys it on the next line.
        if (book) Statuses();
        // The lambda reads trashFails each time it is called, so a test can make the trash fail
        // between two commands without reopening. It captures this, so it must not outlive the
        // fixture.
        book = std::make_unique<GroupBook>(paths, user, [this](const fs::path& p) -> sendora::Result<fs::path> {
            if (trashFails) return sendora::Fail("Could not move " + p.string() + " to the trash: no room");
            return sendora::platform::MoveIntoTrash(p, trashDir, std::tm{});
        });
        // The second argument caps the message length. TheMessageIsCappedAtTheCentresLimit passes
        // 5 and sees "/5" and a five-character cap.
        book->Load(directory, 160);
        return *book;
    }
    // AddGroup asks for the name through AskText, so the name must be queued before the call.
    void AddGroup(const std::string& name) {
        user.texts.push_back(name);
        book->AddGroup();
    }
    // Names are matched exactly. A failed ASSERT in a void helper returns only from the helper,
    // not from the test.
    void Choose(const std::string& group) {
        const auto row = book->Groups().Find(group);
        ASSERT_TRUE(row.has_value()) << group;
        book->ChooseGroup(*row);
    }
    // The status lines shown so far, as the window puts them into the status box.
    std::vector<std::string>& Statuses() {
        // TakeStatuses hands over the book's pending lines. Moving them into status lets tests
        // index every line reported so far, across reopenings.
        if (book)
            for (std::string& s : book->TakeStatuses()) status.push_back(std::move(s));
        return status;
    }
    // Reads a stored name file back in the same record format the book writes. Only the records
    // are kept, so any load problem is ignored here.
    std::vector<std::string> Names(const fs::path& file) { return LoadNameFile(file, "test file").records; }

    // dir is declared first because paths and trashDir are built from dir.path(), and members are
    // initialised in declaration order.
    TempDir dir;
    DataPaths paths{dir.path()};
    // The trash the windows' files go to, and whether it takes them.
    fs::path trashDir = dir.path() / "Trash";
    bool trashFails = false;
    std::vector<DirectoryEntry> directory;
    ScriptedUser user;
    std::unique_ptr<GroupBook> book;
    std::vector<std::string> status;
};

// Table-driven check of which names may name a group. The bound lies between 64 and 65 characters,
// and the names "group" and "GROUP" are refused whatever their case.
TEST(GroupName, OnlyOnePlainFileNameComponentIsAGroupName) {
    struct Case {
        std::string name;
        bool good;
    } cases[] = {
        {"Sales Team", true},
        {"Caf\xC3\xA9", true},
        {std::string(64, 'x'), true},
        {"Group 2", true},
        {"groups", true},
        {".hidden", true},
        {"../phones", false},
        {"a/b", false},
        {"a\\b", false},
        {".", false},
        {"..", false},
        {"", false},
        {std::string(300, 'x'), false},
        {std::string(65, 'x'), false},
        {std::string("a\0b", 3), false},
        {"a\nb", false},
        {"tab\there", false},
        {"del\x7F", false},
        {"group", false},  // its member file would be group.dat
        {"GROUP", false},
        {"\xE6\x97\xA5\xE6\x9C\xAC", false},  // outside the group file's character set
        {"\xFF\xFE", false},                  // not even UTF-8
    };
    // Only ok() is compared. The error text is streamed out so a failing case shows why the check
    // judged as it did.
    for (const Case& c : cases)
        EXPECT_EQ(CheckGroupName(c.name).ok(), c.good) << "[" << c.name << "] " << CheckGroupName(c.name).error();
    // A new group's name has no blanks around it and is not blanks only;
    // one already stored keeps its name.
    struct NewCase {
        // An empty problem means the name is accepted, because the test expects error() to be
        // empty for an accepted name.
        std::string name;
        std::string problem;
    } newCases[] = {
        {"Sales Team", ""},
        {"   ", "A group name cannot be empty"},
        {" ", "A group name cannot be empty"},
        {"\xC2\xA0", "A group name cannot be empty"},
        {" Team", "A group name cannot begin or end with a blank"},
        {"Team ", "A group name cannot begin or end with a blank"},
        {"../phones", CheckGroupName("../phones").error()},
    };
    // The "../phones" case expects exactly CheckGroupName's message, so once the blank rules pass,
    // the new-name check reports the general check's error unchanged.
    for (const NewCase& c : newCases) EXPECT_EQ(CheckNewGroupName(c.name).error(), c.problem) << "[" << c.name << "]";
    // A trailing blank is refused only for new names, so a stored "Team " still passes the general
    // check.
    EXPECT_TRUE(CheckGroupName("Team ").ok());
    // GroupMemberFile refuses to build a path from a refused name and throws rather than returning
    // a path outside the Data folder.
    EXPECT_THROW(GroupMemberFile(DataPaths{"/x"}, "../phones"), std::invalid_argument);
    EXPECT_EQ(GroupMemberFile(DataPaths{"/x"}, "Sales Team"), fs::path("/x/Data/Sales Team.dat"));
}

TEST_F(GroupBookTest, HostileNamesAreRefusedAndTouchNoFile) {
    Open();
    AddGroup("Keep");
    // Snapshots taken after one good add show that none of the refused names below writes to
    // either file.
    const std::vector<uint8_t> phones = ReadBytes(paths.Directory());
    const std::vector<uint8_t> groups = ReadBytes(paths.GroupNames());
    user.Shown();
    // The last three names pass CheckGroupName but fail the new-name blank rules, so they are
    // refused too.
    for (const std::string& name : std::vector<std::string>{"../phones", "a/b", "a\\b", ".", "..", "group",
                                                            std::string(65, 'y'), "   ", " Keep2", "Keep2 "}) {
        AddGroup(name);
        const std::vector<std::string> shown = user.Shown();
        // Each refusal is exactly one box, and it asks the user for another name.
        ASSERT_EQ(shown.size(), 1u) << name;
        EXPECT_NE(shown[0].find("Please choose another name"), std::string::npos) << shown[0];
    }
    EXPECT_EQ(book->Groups().Names(), std::vector<std::string>{"Keep"});
    EXPECT_EQ(ReadBytes(paths.Directory()), phones);
    EXPECT_EQ(ReadBytes(paths.GroupNames()), groups);
    // Only the good group's member file and the group names file exist, so no refused name created
    // a file.
    EXPECT_EQ(FileNames(paths.DataFolder()), (std::vector<std::string>{"Keep.dat", "group.dat"}));

    // Cancel and an empty answer end the command without a word.
    user.texts.push_back(std::nullopt);
    // Cancel goes in as nullopt. The empty answer on the next line is a separate case.
    book->AddGroup();
    AddGroup("");
    EXPECT_TRUE(user.Shown().empty());
    // The input box was still asked for, with this title and prompt, even though nothing was shown
    // afterwards.
    EXPECT_EQ(user.asked.back(), "Add A New Group Name|Enter the new Group Name");
}

TEST_F(GroupBookTest, AddingSelectsTheNewGroupAndRefusesADuplicate) {
    Open();
    AddGroup("Zed");
    AddGroup("alpha");
    // Zed was added first, but the current group is the one just added, not the last in the list.
    EXPECT_EQ(book->CurrentGroup(), "alpha") << "the new group, not the last of the list";
    AddGroup("Mid");
    EXPECT_EQ(book->CurrentGroup(), "Mid");
    // The list is sorted without regard to case: "alpha", then "Mid", then "Zed".
    EXPECT_EQ(book->Groups().Names(), (std::vector<std::string>{"alpha", "Mid", "Zed"}));

    Choose("Zed");
    // Zed gets a saved member so the test can later show that removing "zed" leaves Zed's member
    // file alone.
    book->AddMember("Bob");
    book->SaveMembers();
    user.Shown();
    AddGroup("Zed");
    EXPECT_EQ(user.Shown(),
              std::vector<std::string>{"There is already a Group named Zed. Please choose another name."});
    AddGroup("zed");  // names compare exactly
    // The two names differ only in case and both are kept, with "Zed" listed first.
    EXPECT_EQ(book->Groups().Names(), (std::vector<std::string>{"alpha", "Mid", "Zed", "zed"}));
    // The stored group file holds the same names in the same order as the list.
    EXPECT_EQ(Names(paths.GroupNames()), book->Groups().Names());

    // Removing the other groups leaves Zed's members alone.
    for (const char* g : {"zed", "alpha"}) {
        // Each removal asks once, so each needs one Yes queued before RemoveGroup.
        Choose(g);
        user.answers.push_back(true);
        book->RemoveGroup();
    }
    EXPECT_EQ(Names(GroupMemberFile(paths, "Zed")), std::vector<std::string>{"Bob"});
    EXPECT_FALSE(fs::exists(GroupMemberFile(paths, "zed")));
}

TEST_F(GroupBookTest, RemovingAGroupAsksThenMovesItsMemberFileToTheTrash) {
    Open();
    AddGroup("Only");
    // With one group left Remove is disabled. Calling it anyway gives a refusal box and no
    // question.
    EXPECT_FALSE(book->RemoveGroupEnabled());
    user.Shown();
    book->RemoveGroup();
    EXPECT_EQ(user.Shown(), std::vector<std::string>{"You must leave at least one Group Name in the directory"});

    AddGroup("Second");
    EXPECT_TRUE(book->RemoveGroupEnabled());
    book->AddMember("Bob");
    user.Shown();
    // No keeps both groups, and Second's unsaved member stays with it.
    user.answers = {false};
    book->RemoveGroup();
    EXPECT_EQ(user.Shown(), std::vector<std::string>{"Are you sure you want to remove Second group?"});
    EXPECT_EQ(book->Groups().size(), 2u);

    user.answers = {true};
    book->RemoveGroup();
    EXPECT_EQ(book->Groups().Names(), std::vector<std::string>{"Only"});
    // After a removal the first group in the list becomes current.
    EXPECT_EQ(book->CurrentGroup(), "Only") << "the first group is chosen";
    // Second's unsaved member was discarded with the group, so nothing is left pending.
    EXPECT_FALSE(book->Changed()) << "the removed group's changes went with it";
    EXPECT_EQ(Names(paths.GroupNames()), std::vector<std::string>{"Only"});
    EXPECT_EQ(FileNames(paths.DataFolder()), (std::vector<std::string>{"Only.dat", "group.dat"}));
    // The trash uses the freedesktop layout: the file goes under files and a .trashinfo record
    // goes under info.
    EXPECT_EQ(FileNames(trashDir / "files"), std::vector<std::string>{"Second.dat"}) << "in the trash, not gone";
    EXPECT_EQ(FileNames(trashDir / "info"), std::vector<std::string>{"Second.dat.trashinfo"});
    // A removal that trashes its file reports nothing.
    EXPECT_TRUE(Statuses().empty());

    // A member file the trash does not take stays where it is, and the status box says why.
    AddGroup("Fourth");
    book->AddMember("Bob");
    book->SaveMembers();
    // From here on the trash function fails. The lambda reads this flag when it is called.
    trashFails = true;
    user.answers = {true};
    book->RemoveGroup();
    // The group is still dropped from the list and from the group file, but its member file stays
    // on disk with its saved member.
    EXPECT_EQ(book->Groups().Names(), std::vector<std::string>{"Only"});
    EXPECT_EQ(Names(GroupMemberFile(paths, "Fourth")), std::vector<std::string>{"Bob"});
    ASSERT_EQ(Statuses().size(), 1u);
    // The status line starts with the command's name and ends with the trash function's own
    // message.
    EXPECT_TRUE(status[0].starts_with("Deleting Group Name")) << status[0];
    EXPECT_NE(status[0].find("Fourth.dat to the trash: no room"), std::string::npos) << status[0];
    status.clear();
    // Restored so that later steps trash normally.
    trashFails = false;

    // With no group chosen (as on opening) Remove is off and asks nothing.
    AddGroup("Third");
    // Reopening leaves no group chosen. The list holds Only and Third, because Fourth was removed
    // above.
    Open();
    user.Shown();
    EXPECT_FALSE(book->RemoveGroupEnabled());
    book->RemoveGroup();
    EXPECT_TRUE(user.Shown().empty());
    EXPECT_EQ(book->Groups().size(), 2u);
}

TEST_F(GroupBookTest, AMemberIsAddedOnceAndOnlyFromTheDirectory) {
    Open();
    // With no group chosen the member is ignored silently.
    book->AddMember("Bob");
    EXPECT_TRUE(book->Members().empty()) << "no group chosen";
    AddGroup("Team");
    user.Shown();
    book->AddMember("Bob");
    EXPECT_TRUE(book->Changed());
    EXPECT_TRUE(book->UpdateEnabled());
    book->AddMember("Bob");
    EXPECT_EQ(user.Shown(),
              std::vector<std::string>{"This name is already in the Group list and can not be added again"});
    book->AddMember("bob");      // another name: names compare exactly, but it is not in the directory
    book->AddMember("Mallory");  // a dropped name from elsewhere
    book->AddMember("alice");
    // Only names from the directory get in, listed without regard to case.
    EXPECT_EQ(book->Members().Names(), (std::vector<std::string>{"alice", "Bob"}));
}

TEST_F(GroupBookTest, RemovingTheLastMemberCanBeSavedAsAnEmptyList) {
    Open();
    AddGroup("Team");
    book->AddMember("Bob");
    book->SaveMembers();
    // Saving clears the change, so Update turns off.
    EXPECT_FALSE(book->UpdateEnabled());
    EXPECT_EQ(Names(GroupMemberFile(paths, "Team")), std::vector<std::string>{"Bob"});

    book->SelectMember(0);
    // A selected row makes the opening member menu report its Remove item as enabled.
    EXPECT_TRUE(book->MemberMenuOpening());
    book->RemoveSelectedMember();
    EXPECT_TRUE(book->Members().empty());
    EXPECT_TRUE(book->Changed()) << "an emptied list is a change like any other";
    EXPECT_TRUE(book->UpdateEnabled());
    book->SaveMembers();
    EXPECT_FALSE(book->Changed());
    EXPECT_FALSE(book->UpdateEnabled());
    // An emptied list is saved as an empty file, not deleted.
    EXPECT_EQ(ReadBytes(GroupMemberFile(paths, "Team")), std::vector<uint8_t>{});

    // A fresh window reads the empty file back as a group with no members.
    Open();
    Choose("Team");
    EXPECT_TRUE(book->Members().empty()) << "the removed member gets no more group messages";
}

// MemberMenuOpening reports whether Remove is enabled. With no selection it repeats its previous
// answer: false before any selection, and still true after the selection is cleared.
TEST_F(GroupBookTest, MemberMenuRemoveFollowsTheListAndKeepsItsStateWithoutASelection) {
    Open();
    AddGroup("Team");
    EXPECT_FALSE(book->MemberMenuOpening());
    book->AddMember("Bob");
    book->AddMember("Carol");
    EXPECT_FALSE(book->MemberMenuOpening()) << "names but none selected: as it was";
    book->SelectMember(1);
    EXPECT_TRUE(book->MemberMenuOpening());
    book->SelectMember(std::nullopt);
    EXPECT_TRUE(book->MemberMenuOpening()) << "names but none selected: as it was";
}

TEST_F(GroupBookTest, UnsavedChangesAreAskedAboutOnClosingAndWarnedOfOnOpeningTheList) {
    Open();
    AddGroup("Team");
    AddGroup("Other");
    Choose("Team");
    // Without changes MayClose asks nothing. The answers queue is empty, so a question here would
    // fail the test.
    EXPECT_TRUE(book->MayClose()) << "nothing to ask";
    book->AddMember("Bob");
    user.Shown();

    user.answers = {true};
    // Yes means "keep the window open", so MayClose returns false and the changes stay.
    EXPECT_FALSE(book->MayClose()) << "Yes keeps the window open";
    // The lines of the question are split with "\r\n" pairs.
    EXPECT_EQ(user.shown.at(0).first,
              "You have not updated the changes you made to the Team Group List\r\n\r\n"
              "Do you want to keep this window open so that you can make the changes permanent?");
    EXPECT_EQ(user.shown.at(0).second, Icon::Information);
    EXPECT_TRUE(book->Changed());
    user.Shown();

    // The drop-down warns once and the changes stay: leaving still asks.
    book->GroupListOpening();
    // Opening the group drop-down with unsaved changes gives this warning once and discards
    // nothing.
    EXPECT_EQ(user.Shown(), std::vector<std::string>{
                                "You have made changes to the Team Group list but have not saved the changes yet"});
    EXPECT_TRUE(book->Changed());
    EXPECT_TRUE(book->UpdateEnabled());
    // A second opening stays silent, because the warning is given once.
    book->GroupListOpening();
    EXPECT_TRUE(user.Shown().empty()) << "warned once";
    user.answers = {false};
    // No lets the window close and drops the unsaved members.
    EXPECT_TRUE(book->MayClose()) << "No closes without saving";
    EXPECT_EQ(user.Shown().size(), 1u) << "the question, also after the warning";
    EXPECT_FALSE(book->Changed());
    // Team's file was created empty when the group was added, and Bob was never saved into it.
    EXPECT_EQ(Names(GroupMemberFile(paths, "Team")), std::vector<std::string>{});
}

TEST_F(GroupBookTest, ChoosingAnotherGroupAsksBeforeUnsavedMembersAreDropped) {
    const std::string question =
        "You have not updated the changes you made to the Team Group List\r\n\r\n"
        "Do you want to stay with this group so that you can make the changes permanent?";
    Open();
    AddGroup("Other");
    AddGroup("Team");
    book->AddMember("Bob");
    user.Shown();

    // Yes: the group and its unsaved members stay.
    user.answers = {true};
    // ChooseGroup returns false when the user keeps the current group. The row found for Other is
    // not taken.
    EXPECT_FALSE(book->ChooseGroup(*book->Groups().Find("Other")));
    EXPECT_EQ(user.Shown(), std::vector<std::string>{question});
    EXPECT_EQ(book->CurrentGroup(), "Team");
    EXPECT_EQ(book->Members().Names(), std::vector<std::string>{"Bob"});
    EXPECT_TRUE(book->Changed());
    EXPECT_TRUE(book->UpdateEnabled());

    // The same group again keeps them without a question.
    EXPECT_TRUE(book->ChooseGroup(*book->Groups().Find("Team")));
    // Choosing the current group is not a switch, so nothing is asked.
    EXPECT_TRUE(user.Shown().empty());
    EXPECT_EQ(book->Members().Names(), std::vector<std::string>{"Bob"});

    // After the drop-down's warning the question still comes.
    book->GroupListOpening();
    user.Shown();
    user.answers = {true};
    // The drop-down warning does not stand in for this question.
    EXPECT_FALSE(book->ChooseGroup(*book->Groups().Find("Other")));
    EXPECT_EQ(user.Shown(), std::vector<std::string>{question});

    // Adding a group moves to it only when the user lets the changes go.
    user.answers = {true};
    // The new group is stored and listed, but Yes keeps Team current with its unsaved member.
    AddGroup("Zed");
    EXPECT_EQ(book->CurrentGroup(), "Team");
    EXPECT_TRUE(book->Groups().Contains("Zed"));
    EXPECT_EQ(book->Members().Names(), std::vector<std::string>{"Bob"});
    user.Shown();

    // No: the other group is chosen and the changes are gone.
    user.answers = {false};
    // No lets the switch happen and the unsaved member is lost without being saved.
    EXPECT_TRUE(book->ChooseGroup(*book->Groups().Find("Other")));
    EXPECT_EQ(book->CurrentGroup(), "Other");
    EXPECT_FALSE(book->Changed());
    EXPECT_FALSE(book->UpdateEnabled());
    // Team's file still holds no member, because Bob was never saved.
    EXPECT_EQ(Names(GroupMemberFile(paths, "Team")), std::vector<std::string>{});
}

TEST_F(GroupBookTest, UseChecksInOrderThenQueuesEveryMemberInListOrder) {
    Open();
    // Each step adds one more precondition, and Use must then fail on the next check in order,
    // with that check's box and focus.
    struct Step {
        std::function<void()> before;
        std::string message;
        std::optional<Field> focus;
    } steps[] = {
        {[] {}, "Please select a Group to send your message to", Field::GroupList},
        {[&] { AddGroup("Team"); }, "Please enter some text for your group message", Field::Message},
        {[&] { book->SetMessage("Meet at 10"); }, "There are no names in this Group List", std::nullopt},
    };
    // The steps build on each other: first no group, then a group but no text, then text but no
    // members.
    for (Step& s : steps) {
        s.before();
        user.Shown();
        user.focused.clear();
        EXPECT_FALSE(book->UseEnabled()) << s.message;
        EXPECT_FALSE(book->Use());
        EXPECT_EQ(user.Shown(), std::vector<std::string>{s.message});
        // Compares the last focus change, or none. The empty-list check moves the focus nowhere.
        EXPECT_EQ(user.focused.empty() ? std::nullopt : std::optional<Field>(user.focused.back()), s.focus);
        EXPECT_TRUE(user.queued.empty());
    }
    // Members are added in reverse order. The queued order checked below follows the sorted list,
    // not the order they were added.
    for (const char* name : {"Carol", "Bob", "alice"}) book->AddMember(name);
    book->SaveMembers();
    EXPECT_TRUE(book->UseEnabled());
    EXPECT_TRUE(book->Use());
    EXPECT_EQ(user.queued, (std::vector<std::string>{"alice:Meet at 10", "Bob:Meet at 10", "Carol:Meet at 10"}));
    EXPECT_EQ(user.Shown(), std::vector<std::string>{"Group messages have been queued ready to send"});
    // A successful Use starts the close timer.
    EXPECT_TRUE(book->CloseTimerRunning());
}

// Every member left out is named once, with why, in the one box Use shows.
TEST_F(GroupBookTest, UseNamesEveryMemberLeftOutInOneBox) {
    // The directory is replaced by 25 names, M101 to M125. All are the same length, so they sort
    // in number order.
    directory.clear();
    for (int i = 1; i <= 25; ++i) directory.push_back({"M" + std::to_string(100 + i), "44", "020", "1", ""});
    ASSERT_TRUE(SavePhoneDirectory(paths, directory).ok());
    Open();
    AddGroup("Team");
    for (const auto& e : directory) book->AddMember(e.name);
    book->SetMessage("Meet at 10");
    // Each case lists the members whose queueing is refused and the one box Use must show. The
    // count and plural form depend on how many were refused.
    const struct {
        const char* what;
        std::vector<std::string> refused;
        std::string shown;
    } cases[] = {
        {"none", {}, "Group messages have been queued ready to send"},
        {"one",
         {"M107"},
         "Group messages have been queued ready to send, but 1 member was left out and gets no message (the Outbox "
         "holds the same reason):\r\n\r\nM107: Aborted - Please Enter A Telephone Number"},
        {"three",
         {"M103", "M112", "M120"},
         "Group messages have been queued ready to send, but 3 members were left out and get no message (the Outbox "
         "holds the same reasons):\r\n\r\nM103: Aborted - Please Enter A Telephone Number\r\nM112: Aborted - "
         "Please Enter A Telephone Number\r\nM120: Aborted - Please Enter A Telephone Number"},
    };
    // All cases share the book, so the refusals and the queue are reset each time. The members and
    // the message stay.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        user.refusals.clear();
        user.queued.clear();
        for (const std::string& m : c.refused) user.refusals[m] = "Aborted - Please Enter A Telephone Number";
        user.Shown();
        EXPECT_TRUE(book->Use());
        // Every member that was not refused is still queued.
        EXPECT_EQ(user.queued.size(), directory.size() - c.refused.size());
        EXPECT_EQ(user.Shown(), std::vector<std::string>{c.shown});
    }

    // All of them: nothing was queued, and past twenty the rest are counted.
    user.refusals.clear();
    // Every member is now refused, each with the same reason.
    for (const auto& e : directory) user.refusals[e.name] = "Aborted - Please Enter An Area Code";
    user.queued.clear();
    EXPECT_TRUE(book->Use());
    EXPECT_TRUE(user.queued.empty());
    const std::vector<std::string> shown = user.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(
        shown[0].starts_with("No group message could be queued: every member was left out (the Outbox holds "
                             "the same reasons):\r\n\r\nM101: Aborted - Please Enter An Area Code\r\n"))
        << shown[0];
    // With 25 refused, 20 are named (M101 to M120) and the other 5 are counted.
    EXPECT_TRUE(shown[0].ends_with("\r\nM120: Aborted - Please Enter An Area Code\r\nand 5 more")) << shown[0];
}

TEST_F(GroupBookTest, TheMessageIsCappedAtTheCentresLimit) {
    // Built without a trash function, because this test removes nothing.
    book = std::make_unique<GroupBook>(paths, user);
    book->Load(directory, 5);
    EXPECT_EQ(book->TotalText(), "/5");
    // SetMessage returns nullopt when the text fits, and returns the trimmed text when it does
    // not. The cap counts characters, not bytes, so the two-byte é counts once.
    EXPECT_EQ(book->SetMessage("Caf\xC3\xA9"), std::nullopt);
    EXPECT_EQ(book->SetMessage("Caf\xC3\xA9s!"), std::optional<std::string>("Caf\xC3\xA9s")) << "five characters";
}

TEST_F(GroupBookTest, TheCloseTimerCountsAfreshEachTimeItStarts) {
    Open();
    // A tick on a stopped timer returns false and does nothing.
    EXPECT_FALSE(book->CloseTimerTick()) << "not running";
    book->StartCloseTimer();
    for (int i = 0; i < 15; ++i) EXPECT_FALSE(book->CloseTimerTick());
    // Closed stops the timer partway through.
    book->Closed();
    EXPECT_FALSE(book->CloseTimerRunning());
    book->StartCloseTimer();
    // Restarting resets the count to zero instead of going on from 15.
    EXPECT_EQ(book->CloseTicks(), 0);
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(book->CloseTimerTick()) << "tick " << i + 1;
    // The timer stops once it has fired.
    EXPECT_TRUE(book->CloseTimerTick()) << "the 21st tick closes";
    EXPECT_FALSE(book->CloseTimerRunning());
}

TEST_F(GroupBookTest, GroupFilesHaveTheirExactBytes) {
    Open();
    AddGroup("Sales Team");
    AddGroup("Caf\xC3\xA9");
    // The explicit lengths are needed because the literals hold "\0" bytes that would end a
    // char-pointer string. The literals are split so that letters after a hex escape, such as C, a
    // and f, are not read as more hex digits.
    EXPECT_EQ(ReadBytes(paths.GroupNames()), Bytes(std::string("\x04\x00"
                                                               "Caf\xE9"
                                                               "\x0A\x00"
                                                               "Sales Team",
                                                               18)));
    // Members are added out of order, and the file stores them in list order.
    for (const char* name : {"Carol", "alice", "Bob"}) book->AddMember(name);
    book->SaveMembers();
    // The member file's path is built from the UTF-8 group name.
    EXPECT_EQ(ReadBytes(paths.DataFolder() / "Caf\xC3\xA9.dat"), Bytes(std::string("\x05\x00"
                                                                                   "alice"
                                                                                   "\x03\x00"
                                                                                   "Bob"
                                                                                   "\x05\x00"
                                                                                   "Carol",
                                                                                   19)));
    // A reopened window reads both names back exactly as they were added.
    Open();
    EXPECT_EQ(book->Groups().Names(), (std::vector<std::string>{"Caf\xC3\xA9", "Sales Team"}));
}

TEST_F(GroupBookTest, ADamagedGroupFileLoadsItsWholeRecordsAndIsReported) {
    // The Data folder must exist before the damaged file is written straight into it.
    fs::create_directories(paths.DataFolder());
    // Two whole records, then a third cut inside its text.
    WriteBytes(paths.GroupNames(), Bytes(std::string("\x01\x00"
                                                     "A"
                                                     "\x01\x00"
                                                     "B"
                                                     "\x05\x00"
                                                     "Cut",
                                                     11)));
    Open();
    // Only the two whole records load. The cut third record is dropped.
    EXPECT_EQ(book->Groups().Names(), (std::vector<std::string>{"A", "B"}));
    ASSERT_EQ(Statuses().size(), 1u);
    // rfind with position 0 equal to 0 means the line starts with this text.
    EXPECT_EQ(Statuses()[0].rfind("Loading Group Names: The group file ", 0), 0u) << Statuses()[0];
    EXPECT_NE(Statuses()[0].find("2 complete record(s)"), std::string::npos) << Statuses()[0];
    // The damaged file is kept beside the original under a ".damaged" suffix.
    EXPECT_TRUE(fs::exists(paths.GroupNames().string() + ".damaged"));

    // A damaged member file likewise.
    WriteBytes(GroupMemberFile(paths, "A"), Bytes(std::string("\x03\x00"
                                                              "Bob"
                                                              "\x09",
                                                              6)));
    // Choosing the group loads its member file: one whole record followed by a stray byte.
    Choose("A");
    EXPECT_EQ(book->Members().Names(), std::vector<std::string>{"Bob"});
    EXPECT_EQ(Statuses().back().rfind("Loading A Group Member Names: The member file ", 0), 0u) << Statuses().back();
}

TEST_F(GroupBookTest, StoredNamesThatCannotBeFileNamesAreSkippedAndReported) {
    fs::create_directories(paths.DataFolder());
    // RecordWriter writes names in the stored format without the name checks, so refused names can
    // be planted on disk.
    RecordWriter w;
    for (const char* name : {"../phones", "Good", "a/b", "..", "Good", "group"}) WriteNameRecord(w, name);
    WriteBytes(paths.GroupNames(), w.Take());
    const std::vector<uint8_t> phones = ReadBytes(paths.Directory());
    Open();
    // Of the six stored names only one survives: the first "Good". The second "Good" is a
    // duplicate and the rest cannot be file names.
    EXPECT_EQ(book->Groups().Names(), std::vector<std::string>{"Good"});
    // Every skipped or duplicate name is reported in one status line.
    ASSERT_EQ(Statuses().size(), 1u);
    for (const char* said : {"\"../phones\" was skipped", "\"a/b\" was skipped", "\"..\" was skipped",
                             "\"Good\" was there twice", "\"group\" was skipped"})
        EXPECT_NE(Statuses()[0].find(said), std::string::npos) << said << " in " << Statuses()[0];

    // Removing the good group touches no file that a skipped name names.
    AddGroup("Other");
    Choose("Good");
    user.answers = {true};
    book->RemoveGroup();
    // Removing Good leaves the directory's bytes unchanged, so no skipped name was turned into a
    // path.
    EXPECT_EQ(ReadBytes(paths.Directory()), phones);
    // The group file is rewritten from the list, so the skipped names are gone from it.
    EXPECT_EQ(Names(paths.GroupNames()), std::vector<std::string>{"Other"});
}

TEST_F(GroupBookTest, ADamagedDirectoryIsReportedAndTheGroupsStillLoad) {
    Open();
    AddGroup("Team");
    std::vector<uint8_t> phones = ReadBytes(paths.Directory());
    // Dropping the last byte cuts the directory's last record, which holds Carol.
    phones.resize(phones.size() - 1);
    WriteBytes(paths.Directory(), phones);
    Open();
    EXPECT_EQ(book->Groups().Names(), std::vector<std::string>{"Team"});
    // The whole records still load, listed in sorted order, and Carol is missing.
    EXPECT_EQ(book->DirectoryNames().Names(), (std::vector<std::string>{"alice", "Bob"}));
    ASSERT_FALSE(Statuses().empty());
    EXPECT_EQ(Statuses().back().rfind("Loading Telephone Directory Names: ", 0), 0u) << Statuses().back();
}

TEST_F(GroupBookTest, AFailedWriteIsReportedAndTheOldFileStays) {
    Open();
    AddGroup("Team");
    book->AddMember("Bob");
    book->SaveMembers();
    const std::vector<uint8_t> groups = ReadBytes(paths.GroupNames());
    const std::vector<uint8_t> members = ReadBytes(GroupMemberFile(paths, "Team"));
    {
        // While limit is alive, file writes larger than its size fail. The ASSERT stops the test
        // if the limit could not be set.
        FileSizeLimit limit(4);
        ASSERT_TRUE(limit.active());
        AddGroup("Another long name");
        book->AddMember("Carol");
        book->SaveMembers();
    }
    // Both failures are reported, the add first and then the save.
    ASSERT_EQ(Statuses().size(), 2u);
    EXPECT_EQ(Statuses()[0].rfind("Adding Group Name: Cannot save ", 0), 0u) << Statuses()[0];
    EXPECT_EQ(Statuses()[1].rfind("Saving Team Group List: Cannot save ", 0), 0u) << Statuses()[1];
    EXPECT_EQ(ReadBytes(paths.GroupNames()), groups);
    EXPECT_EQ(ReadBytes(GroupMemberFile(paths, "Team")), members);
    EXPECT_EQ(book->Groups().Names(), std::vector<std::string>{"Team"}) << "a group that was not stored is not listed";
    EXPECT_TRUE(book->Changed()) << "the unsaved members are still unsaved";
    EXPECT_TRUE(book->UpdateEnabled());
    // The failed writes leave the old files untouched and no extra file behind.
    EXPECT_EQ(FileNames(paths.DataFolder()), (std::vector<std::string>{"Team.dat", "group.dat"}))
        << "no temporary file is left";
}

TEST_F(GroupBookTest, AnUnreadableGroupFileIsNotOverwritten) {
    // A folder at the group file's path means the file cannot be read.
    fs::create_directories(paths.GroupNames());  // a folder where the file should be
    Open();
    ASSERT_FALSE(Statuses().empty());
    AddGroup("Team");
    // A group file that could not be read is not written, so the add is refused and the list stays
    // empty.
    EXPECT_TRUE(book->Groups().empty());
    EXPECT_NE(Statuses().back().find("could not be read when the window opened"), std::string::npos)
        << Statuses().back();
    // The folder is still in place, so nothing was written over it.
    EXPECT_TRUE(fs::is_directory(paths.GroupNames()));
}

TEST_F(GroupBookTest, ControlsAreEnabledAsTheStateAllows) {
    Open();
    EXPECT_FALSE(book->RemoveGroupEnabled());
    EXPECT_FALSE(book->UseEnabled());
    EXPECT_FALSE(book->UpdateEnabled());
    EXPECT_FALSE(book->DragAllowed());
    EXPECT_FALSE(book->ShowsDirectory());
    EXPECT_TRUE(book->FileMenuEnabled());
    // While the directory panel is showing, the File menu is off.
    book->SwitchPanel();
    EXPECT_TRUE(book->ShowsDirectory());
    EXPECT_FALSE(book->FileMenuEnabled());
    AddGroup("Team");
    // Dragging names in needs a chosen group.
    EXPECT_TRUE(book->DragAllowed());
    book->AddMember("Bob");
    EXPECT_FALSE(book->UseEnabled()) << "no text";
    book->SetMessage("Hi");
    EXPECT_TRUE(book->UseEnabled());
    // Clearing the text turns Use off again, even with a member in the list.
    book->SetMessage("");
    EXPECT_FALSE(book->UseEnabled());
}

}  // namespace
