/*
 * Tests the message-folder helpers against a real temporary directory. It covers the folder-name
 * rule, creating folders inside the mail directory and refusing case clashes, listing folders and
 * .msg files in byte order, picking a free file name, moving a file without replacing another,
 * comparing folder paths, and building the mail directory from a setting. FolderTest gives each
 * test a fresh root that already holds SMS/Outbox, so every listing of SMS includes Outbox. The
 * move tests pass in their own rename function to show that the free-name check and the
 * non-replacing rename each catch a case the other cannot.
 */
#include "common/tests/TempDir.h"
#include "sendora/data/core/MessageFolders.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>

#include <fstream>
#include <set>

using common::Result;

namespace fs = std::filesystem;
using namespace sendora::data;

namespace {

// Members are initialised in declaration order, so dir must stay declared before root, which takes
// its path from dir.
class FolderTest : public ::testing::Test {
protected:
    // Runs before each test, so every listing under SMS starts with exactly one folder, Outbox.
    void SetUp() override { fs::create_directories(root / "SMS" / "Outbox"); }
    // Binary mode writes the bytes as given, so Read returns exactly what Write stored.
    static void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
    // Reads the whole file into a string; a missing file gives an empty string because the stream
    // yields no characters.
    static std::string Read(const fs::path& p) {
        std::ifstream f(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    }
    TempDir dir;
    fs::path root = dir.path();
};

// The gaps shrink to a final 1, and that last pass alone leaves the list sorted; lengths 0 and 1
// need no pass, so they get no gaps.
TEST(ShellSortStrings, SortsByBytesWithItsGaps) {
    EXPECT_EQ(ShellSortGaps(5), (std::vector<size_t>{3, 1}));
    EXPECT_EQ(ShellSortGaps(1), (std::vector<size_t>{}));
    EXPECT_EQ(ShellSortGaps(0), (std::vector<size_t>{}));
    EXPECT_EQ(ShellSortGaps(8), (std::vector<size_t>{7, 3, 1}));
    struct Case {
        std::vector<std::string> in, out;
    } cases[] = {
        {{"e", "d", "c", "b", "a"}, {"a", "b", "c", "d", "e"}},
        {{"only"}, {"only"}},
        {{}, {}},
        // Binary order: upper case before lower case, "_" between them.
        {{"b", "B", "_", "a", "A"}, {"A", "B", "_", "a", "b"}},
        {{"260102 100001_002", "260102 100001", "260101 235959"},
         {"260101 235959", "260102 100001", "260102 100001_002"}},
    };
    // The sort works in place, so each case's input vector is compared with its expected output
    // after the call.
    for (Case& c : cases) {
        ShellSortStrings(c.in);
        EXPECT_EQ(c.in, c.out);
    }
    // Many names, against the standard sort.
    std::vector<std::string> many;
    // 211 is prime and 7919 is not a multiple of it, so i * 7919 % 211 is different for each of
    // the 200 values of i. The resulting one- to three-digit strings test byte order, where "10"
    // sorts before "9".
    for (int i = 0; i < 200; ++i) many.push_back(std::to_string((i * 7919) % 211));
    std::vector<std::string> want = many;
    // std::sort on std::string compares character by character, the order ShellSortStrings must
    // reproduce.
    std::sort(want.begin(), want.end());
    ShellSortStrings(many);
    EXPECT_EQ(many, want);
}

// Only one non-empty path component passes. Slashes of either kind, a leading dot, control
// characters including NUL and DEL, and leading or trailing spaces are refused, as is a name of
// 256 bytes. Inner runs of spaces and non-ASCII letters are allowed.
TEST(MessageFolders, FolderNameRuleRefusesAnythingButOnePlainName) {
    struct Case {
        std::string name;
        bool ok;
    } cases[] = {
        {"Reports", true},
        {"old reports 2026", true},
        {"Über", true},
        {"", false},
        {".", false},
        {"..", false},
        {"../escape", false},
        {"a/b", false},
        {"/etc", false},
        {"a\\b", false},
        {"..\\..\\x", false},
        {".hidden", false},
        {std::string("tab\there"), false},
        {std::string("line\nbreak"), false},
        {std::string("nul\0x", 5), false},
        {std::string("del\x7f"), false},
        {std::string(256, 'x'), false},
        {"   ", false},
        {" ", false},
        {" Reports", false},
        {"Reports ", false},
        {"old  reports", true},
    };
    // The name is streamed after the check so that a failing case identifies itself.
    for (const Case& c : cases) EXPECT_EQ(CheckFolderName(c.name).ok(), c.ok) << c.name;
    // A name of spaces only is refused with the prompt for a missing name, and this exact text is
    // what the user sees.
    EXPECT_EQ(CheckFolderName("   ").error(), "Please enter a name for the folder");
}

TEST_F(FolderTest, CreatingAFolderStaysInsideTheMailDirectory) {
    const fs::path mail = root / "SMS";
    // With umask 022, a directory created with mode 0777 would end up 0755. Expecting 0700
    // therefore shows the folder is made owner-only by CreateMessageFolder itself; the old mask is
    // restored straight after.
    const mode_t oldMask = ::umask(022);
    EXPECT_TRUE(CreateMessageFolder(mail, "Reports").ok());
    ::umask(oldMask);
    EXPECT_TRUE(fs::is_directory(mail / "Reports"));
    struct stat st {};
    ASSERT_EQ(::stat((mail / "Reports").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "the user's alone";
    // Creating the same name a second time fails with a message containing "already exists" rather
    // than quietly succeeding.
    const auto again = CreateMessageFolder(mail, "Reports");
    ASSERT_FALSE(again.ok());
    EXPECT_NE(again.error().find("already exists"), std::string::npos);
    // The name rule refuses "../", and the next check confirms nothing was created beside SMS.
    EXPECT_FALSE(CreateMessageFolder(mail, "../Outside").ok());
    EXPECT_FALSE(fs::exists(root / "Outside"));
}

// Folders are shown with one capital letter, so a name that differs from an
// existing folder's only in case would be listed as a second folder of the
// same name.
TEST_F(FolderTest, NameDifferingOnlyInCaseFromAFolderIsRefused) {
    const fs::path mail = root / "SMS";
    // The lower-case reports folder clashes with Reports. The hidden .cache folder and the plain
    // file notes are not folders that can clash, so Notes and .Cache are not refused for a clash.
    fs::create_directory(mail / "reports");
    fs::create_directory(mail / ".cache");
    Write(mail / "notes", "a file, not a folder");
    struct Case {
        const char* name;
        const char* existing;  // the folder it clashes with, or nullptr
    } cases[] = {
        {"outbox", "Outbox"},   {"OUTBOX", "Outbox"},  {"OutBox", "Outbox"}, {"Reports", "reports"},
        {"REPORTS", "reports"}, {"Outboxes", nullptr}, {"report", nullptr},  {"Notes", nullptr},
        {".Cache", nullptr},  // refused for its dot, not for the hidden folder
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<void> made = CreateMessageFolder(mail, c.name);
        if (c.existing) {
            ASSERT_FALSE(made.ok());
            EXPECT_EQ(made.error(), "A folder named \"" + std::string(c.existing) +
                                        "\" already exists, and folder names that differ only in upper and lower case "
                                        "can not be told apart");
            EXPECT_FALSE(fs::exists(mail / c.name));
        } else if (c.name[0] == '.') {
            // A leading dot is refused by the name rule before any clash is looked for, so the
            // error is the name rule's own.
            EXPECT_EQ(made.error(), CheckFolderName(c.name).error());
        } else {
            EXPECT_TRUE(made.ok()) << made.error();
            EXPECT_TRUE(fs::is_directory(mail / c.name));
        }
    }
    // After the loop, every listed folder's shown name must be unique, which is what refusing case
    // clashes guarantees.
    std::set<std::string> shown;
    for (const MessageFolder& f : ListMessageFolders(mail)) EXPECT_TRUE(shown.insert(f.shown).second) << f.shown;
}

// Each subdirectory is listed with its real name and a shown form that has its first letter upper
// case and the rest lower case, so ARCHIVE shows as Archive. Hidden folders and plain files are
// left out.
TEST_F(FolderTest, FoldersAreListedWithTheirRealNames) {
    const fs::path mail = root / "SMS";
    fs::create_directory(mail / "reports");
    fs::create_directory(mail / "ARCHIVE");
    fs::create_directory(mail / ".cache");
    Write(mail / "note.txt", "not a folder");
    std::set<std::pair<std::string, std::string>> got;
    for (const MessageFolder& f : ListMessageFolders(mail)) got.insert({f.name, f.shown});
    EXPECT_EQ(got, (std::set<std::pair<std::string, std::string>>{
                       {"ARCHIVE", "Archive"}, {"Outbox", "Outbox"}, {"reports", "Reports"}}));
    // A mail directory that does not exist gives an empty list rather than an error.
    EXPECT_TRUE(ListMessageFolders(root / "missing").empty());
}

// Only regular files ending in .msg are listed; the bare ".msg" file and a directory named
// folder.msg are skipped. They are sorted by bytes, so "260102 100001.msg" comes before "260102
// 100001_002.msg" because '.' sorts before '_'.
TEST_F(FolderTest, MessagesAreTheMsgFilesSorted) {
    const fs::path box = root / "SMS" / "Outbox";
    for (const char* n : {"260102 100001_002.msg", "260102 100001.msg", "260101 090000.msg", "notes.txt", ".msg"})
        Write(box / n, "x");
    fs::create_directory(box / "folder.msg");
    EXPECT_EQ(ListMessageFiles(box),
              (std::vector<std::string>{"260101 090000.msg", "260102 100001.msg", "260102 100001_002.msg"}));
    // The shown name is the file name with the .msg suffix dropped.
    EXPECT_EQ(ShownMessageName("260101 090000.msg"), "260101 090000");
}

// The name is kept if it is free; otherwise _002, _003 and so on are put before .msg, and the
// lowest one not taken wins, so a gap at _002 is reused. When every candidate is taken, the result
// is nullopt rather than an endless search.
TEST(MessageFolders, MovedNameFollowsTheOutboxRule) {
    struct Case {
        std::set<std::string> taken;
        std::optional<std::string> name;
    } cases[] = {
        {{}, "260102 100001.msg"},
        {{"260102 100001.msg"}, "260102 100001_002.msg"},
        {{"260102 100001.msg", "260102 100001_002.msg"}, "260102 100001_003.msg"},
        {{"260102 100001.msg", "260102 100001_003.msg"}, "260102 100001_002.msg"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FreeMessageName("260102 100001.msg", [&](const std::string& n) { return c.taken.count(n) != 0; }),
                  c.name);
    EXPECT_EQ(FreeMessageName("a.msg", [](const std::string&) { return true; }), std::nullopt);
}

// The file is renamed into dest under a free name, and the new path is returned. A file of the
// same name in dest is left untouched, so the moved file becomes _002.
TEST_F(FolderTest, MovingNeverReplacesAFile) {
    const fs::path box = root / "SMS" / "Outbox";
    const fs::path dest = root / "SMS" / "Kept";
    fs::create_directory(dest);
    Write(box / "260102 100001.msg", "moved");
    Write(dest / "260102 100001.msg", "already there");
    const Result<fs::path> r = MoveMessageFile(box / "260102 100001.msg", dest);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(*r, dest / "260102 100001_002.msg");
    EXPECT_EQ(Read(dest / "260102 100001.msg"), "already there");
    EXPECT_EQ(Read(dest / "260102 100001_002.msg"), "moved");
    EXPECT_FALSE(fs::exists(box / "260102 100001.msg"));

    // A source that does not exist fails the move.
    const Result<fs::path> missing = MoveMessageFile(box / "gone.msg", dest);
    EXPECT_FALSE(missing.ok());
    // A destination directory that does not exist also fails, and the source file stays where it
    // was.
    const Result<fs::path> nowhere = MoveMessageFile(dest / "260102 100001.msg", root / "SMS" / "Missing");
    EXPECT_FALSE(nowhere.ok());
    EXPECT_EQ(Read(dest / "260102 100001.msg"), "already there") << "a failed move keeps the file";
}

// Each of the two guards has a case that only it catches.
TEST_F(FolderTest, AFileAppearingBeforeTheRenameIsNotReplaced) {
    // The injected rename writes the chosen name after it was judged free. The default
    // RenameWithoutReplacing then refuses, and MoveMessageFile tries again with the next name.
    const fs::path box = root / "SMS" / "Outbox";
    const fs::path dest = root / "SMS" / "Kept";
    fs::create_directory(dest);
    Write(box / "260102 100001.msg", "moved");
    // Another program writes the chosen name after it was found free.
    int renames = 0;
    const Result<fs::path> r =
        MoveMessageFile(box / "260102 100001.msg", dest, [&](const fs::path& from, const fs::path& to) {
            // Only the first attempt is interfered with, so the second name, _002, stays free.
            if (renames++ == 0) Write(to, "arrived meanwhile");
            return RenameWithoutReplacing(from, to);
        });
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(Read(dest / "260102 100001.msg"), "arrived meanwhile");
    EXPECT_EQ(*r, dest / "260102 100001_002.msg");
    EXPECT_EQ(Read(*r), "moved");
    // Exactly two attempts: the refused one and the successful one with _002.
    EXPECT_EQ(renames, 2);
}

// This rename replaces any file of that name, as std::rename does on POSIX, so only skipping taken
// names beforehand keeps the two existing files.
TEST_F(FolderTest, ATakenNameIsNotTriedWhereTheRenameCannotRefuseIt) {
    const fs::path box = root / "SMS" / "Outbox";
    const fs::path dest = root / "SMS" / "Kept";
    fs::create_directory(dest);
    Write(box / "260102 100001.msg", "moved");
    Write(dest / "260102 100001.msg", "already there");
    Write(dest / "260102 100001_002.msg", "there too");
    // A rename that replaces whatever has the name: only the check before it keeps the files.
    const auto replacing = [](const fs::path& from, const fs::path& to) {
        return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
    };
    const Result<fs::path> r = MoveMessageFile(box / "260102 100001.msg", dest, replacing);
    ASSERT_TRUE(r.ok()) << r.error();
    // Both taken names are skipped before renaming, so _003 is the first name tried and the one
    // that is used.
    EXPECT_EQ(*r, dest / "260102 100001_003.msg");
    EXPECT_EQ(Read(dest / "260102 100001.msg"), "already there");
    EXPECT_EQ(Read(dest / "260102 100001_002.msg"), "there too");
    EXPECT_EQ(Read(*r), "moved");
}

// Different spellings of one directory, through ".", a trailing separator, "x/.." and a symlink,
// all count as the same folder. SMS/x does not exist, so the ".." case must resolve without it.
TEST_F(FolderTest, OutboxIsRecognisedHoweverItIsSpelt) {
    const fs::path outbox = root / "SMS" / "Outbox";
    fs::create_directory_symlink(outbox, root / "link");
    EXPECT_TRUE(SameFolder(root / "SMS" / "." / "Outbox", outbox));
    EXPECT_TRUE(SameFolder(root / "SMS" / "Outbox" / "", outbox));
    EXPECT_TRUE(SameFolder(root / "SMS" / "x" / ".." / "Outbox", outbox));
    EXPECT_TRUE(SameFolder(root / "link", outbox));
    // The lower-case spelling is not taken to be Outbox, and the parent SMS is not the same folder
    // as its child.
    EXPECT_FALSE(SameFolder(root / "SMS" / "outbox", outbox));
    EXPECT_FALSE(SameFolder(root / "SMS", outbox));
}

// The setting is joined to the base directory, with backslashes turned into path separators and a
// trailing one dropped.
TEST(MessageFolders, MailDirectoryFromTheSetting) {
    EXPECT_EQ(MailDirectory("/d", "SMS"), fs::path("/d/SMS"));
    EXPECT_EQ(MailDirectory("/d", "SMS\\"), fs::path("/d/SMS"));
    // An empty setting falls back to SMS.
    EXPECT_EQ(MailDirectory("/d", ""), fs::path("/d/SMS"));
    EXPECT_EQ(MailDirectory("/d", "Mail\\Sent"), fs::path("/d/Mail/Sent"));
}

}  // namespace
