/*
 * Checks the move of files and folders into a desktop trash folder. MoveIntoTrash moves the item
 * under trash/files and writes trash/info/<name>.trashinfo. That record holds a [Trash Info]
 * header, the percent-encoded original Path and a DeletionDate. MoveToTrash does the same into
 * HomeTrashDirectory. Local helpers read and write whole files and decode the Path back as a
 * reader would, so each test can confirm the stored path matches the original. Results carry
 * either the new location or an error text.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "common/tests/TempDir.h"
#include "sendora/platform/DesktopTrash.h"
#include "sendora/testsupport/FixedClock.h"

using namespace sendora::platform;
namespace fs = std::filesystem;

namespace {

// Whole file as bytes; empty if the file cannot be opened.
std::string Read(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

void Write(const fs::path& p, const std::string& text) {
    // Parent folders are created first, so tests can write into folders that do not exist yet.
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// How a file manager reads the record's Path back.
std::string PercentDecoded(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // An escape needs two characters after the '%'; a trailing "%" or "%A" is copied as it is.
        if (s[i] == '%' && i + 2 < s.size()) {
            // Two hex digits give one byte, e.g. "%C3" gives 0xC3, so multi-byte UTF-8 is rebuilt
            // byte by byte.
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            // Skips the two digits; the loop's ++i then moves past the escape.
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Returns the value of the Path line, which must follow a newline, so it cannot be the first line.
// If no newline follows, npos minus from makes substr take the rest. If there is no Path line, the
// result is empty.
std::string PathOfRecord(const std::string& record) {
    const size_t at = record.find("\nPath=");
    if (at == std::string::npos) return {};
    // 6 is the length of "\nPath=".
    const size_t from = at + 6;
    return record.substr(from, record.find('\n', from) - from);
}

// Blanks become %20 and '%' becomes %25. Each byte of a UTF-8 character is escaped in uppercase
// hex. Letters, digits, -_.~ and '/' are kept, and the listed punctuation and control characters
// are escaped. Every result must also decode back to its input.
TEST(DesktopTrashTest, PathIsPercentEncodedWithItsSlashesKept) {
    struct Case {
        const char* path;
        const char* encoded;
    };
    const Case cases[] = {
        {"/home/u/myStuff/261216 004530.msg", "/home/u/myStuff/261216%20004530.msg"},
        {"/home/u/100%/a.msg", "/home/u/100%25/a.msg"},
        {"/home/u/Cl\xC3\xA9/a.msg", "/home/u/Cl%C3%A9/a.msg"},
        {"/a-b_c.d~e/F9", "/a-b_c.d~e/F9"},
        {"/x+y&z#q?r;s=t:u@v'w", "/x%2By%26z%23q%3Fr%3Bs%3Dt%3Au%40v%27w"},
        {"/tab\there\nline\\", "/tab%09here%0Aline%5C"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TrashPathEncoded(c.path), c.encoded) << c.path;
        EXPECT_EQ(PercentDecoded(TrashPathEncoded(c.path)), c.path);
    }
}

// A path with a blank, "%" and a non-ASCII character is recorded so that it
// reads back as it was; the item keeps its name in the trash.
TEST(DesktopTrashTest, ItemGoesIntoTheTrashWithARecordOfWhereItWas) {
    TempDir dir;
    const fs::path folder = dir.path() / "my Stuff 100% Cl\xC3\xA9";
    const fs::path file = folder / "261216 004530.msg";
    Write(file, "first");
    const fs::path trash = dir.path() / "data" / "Trash";

    // The item keeps its own name under files.
    const auto moved = MoveIntoTrash(file, trash, MakeTime(2026, 12, 16, 0, 45, 30));
    ASSERT_TRUE(moved.ok()) << moved.error();
    EXPECT_EQ(*moved, trash / "files" / "261216 004530.msg");
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(Read(*moved), "first");
    const std::string record = Read(trash / "info" / "261216 004530.msg.trashinfo");
    // The record's exact form: header, Path, then DeletionDate as date and time to the second,
    // with each line ending in a newline.
    EXPECT_EQ(record, "[Trash Info]\nPath=" + TrashPathEncoded(file.string()) + "\nDeletionDate=2026-12-16T00:45:30\n");
    EXPECT_EQ(PercentDecoded(PathOfRecord(record)), file.string());
    // Checks the encoded text itself, not only the round trip.
    EXPECT_NE(PathOfRecord(record).find("/my%20Stuff%20100%25%20Cl%C3%A9/261216%20004530.msg"), std::string::npos)
        << record;
    // A newly made trash folder gets read, write and search for its owner and nothing for anyone
    // else.
    EXPECT_EQ(fs::status(trash).permissions() & fs::perms::all, fs::perms::owner_all);

    // A second item of the same name gets a name of its own; a folder goes
    // with everything in it.
    Write(file, "second");
    // Same name again: " 2" goes before the extension, and the first item stays as it was.
    const auto again = MoveIntoTrash(file, trash, MakeTime(2026, 12, 16, 0, 46, 0));
    ASSERT_TRUE(again.ok()) << again.error();
    EXPECT_EQ(*again, trash / "files" / "261216 004530 2.msg");
    EXPECT_EQ(Read(*again), "second");
    EXPECT_EQ(Read(*moved), "first");
    EXPECT_EQ(PercentDecoded(PathOfRecord(Read(trash / "info" / "261216 004530 2.msg.trashinfo"))), file.string());

    Write(folder / "x.msg", "in the folder");
    // A trailing slash still gives the folder's own name, and the folder moves with its contents.
    const auto folderMoved = MoveIntoTrash(folder.string() + "/", trash, MakeTime(2026, 12, 16, 0, 47, 0));
    ASSERT_TRUE(folderMoved.ok()) << folderMoved.error();
    EXPECT_EQ(*folderMoved, trash / "files" / folder.filename());
    EXPECT_EQ(Read(*folderMoved / "x.msg"), "in the folder");
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(PercentDecoded(PathOfRecord(Read(trash / "info" / (folder.filename().string() + ".trashinfo")))),
              folder.string());
}

// A name whose record is left over from before (its item is gone) is not reused.
TEST(DesktopTrashTest, NameWithARecordIsTaken) {
    // A record with no matching item still takes the name. The new item becomes "Old 2", with the
    // suffix at the end since there is no extension, and the old record is left unchanged.
    TempDir dir;
    const fs::path trash = dir.path() / "Trash";
    Write(trash / "info" / "Old.trashinfo", "[Trash Info]\nPath=/elsewhere/Old\n");
    Write(dir.path() / "Old" / "a.msg", "a");
    const auto moved = MoveIntoTrash(dir.path() / "Old", trash, MakeTime(2026, 1, 1, 0, 0, 0));
    ASSERT_TRUE(moved.ok()) << moved.error();
    EXPECT_EQ(*moved, trash / "files" / "Old 2");
    EXPECT_EQ(Read(trash / "info" / "Old.trashinfo"), "[Trash Info]\nPath=/elsewhere/Old\n");
}

// A regular file where the trash folder should be gives an error naming both paths, and the source
// stays in place.
TEST(DesktopTrashTest, WhenTheTrashCannotBeUsedNothingMoves) {
    TempDir dir;
    const fs::path file = dir.path() / "a.msg";
    Write(file, "kept");
    Write(dir.path() / "Trash", "a file in the way");
    const auto moved = MoveIntoTrash(file, dir.path() / "Trash", MakeTime(2026, 1, 1, 0, 0, 0));
    EXPECT_FALSE(moved.ok());
    EXPECT_EQ(moved.error(), "Could not move " + file.string() + " to the trash: " + (dir.path() / "Trash").string() +
                                 ": not a folder");
    EXPECT_EQ(Read(file), "kept");

    // A source that does not exist fails and leaves no record behind.
    const auto missing = MoveIntoTrash(dir.path() / "gone.msg", dir.path() / "Trash2", MakeTime(2026, 1, 1, 0, 0, 0));
    EXPECT_FALSE(missing.ok());
    EXPECT_FALSE(fs::exists(dir.path() / "Trash2" / "info" / "gone.msg.trashinfo"));
}

TEST(DesktopTrashTest, TheUsersTrashIsUnderXdgDataHome) {
    TempDir dir;
    // Saved, so the environment can be restored for the tests that follow.
    const char* before = std::getenv("XDG_DATA_HOME");
    const std::string saved = before ? before : "";
    ::setenv("XDG_DATA_HOME", (dir.path() / "share").c_str(), 1);
    // An absolute XDG_DATA_HOME puts the trash at its Trash subfolder.
    EXPECT_EQ(HomeTrashDirectory(), dir.path() / "share" / "Trash");
    Write(dir.path() / "a b.msg", "text");
    const auto moved = MoveToTrash(dir.path() / "a b.msg");
    ASSERT_TRUE(moved.ok()) << moved.error();
    EXPECT_EQ(*moved, dir.path() / "share" / "Trash" / "files" / "a b.msg");
    EXPECT_EQ(PathOfRecord(Read(dir.path() / "share" / "Trash" / "info" / "a b.msg.trashinfo")),
              TrashPathEncoded((dir.path() / "a b.msg").string()));
    // A relative setting is not used.
    ::setenv("XDG_DATA_HOME", "share", 1);
    // Only checks that a relative value is not used, not what is used instead.
    EXPECT_NE(HomeTrashDirectory(), fs::path("share") / "Trash");
    // Restores the setting, or removes it if it was not set before.
    if (before)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
