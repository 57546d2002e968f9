/*
 * Tests the sending settings helpers against an in-memory store and temporary folders. They cover
 * each key's default and section, the fallback of unusable numbers, the round trip of the window
 * position, the queue-view flag, and the repair of empty mail folder settings. They also check
 * that message folders are created under the data root with owner-only permissions, that folder
 * problems are reported, and that XDG_DATA_HOME decides the data root. Each case builds its own
 * store or folder, so no case sees another's writes.
 */
#include "TestSupport.h"
#include "sendora/sending/Settings.h"
#include "sendora/testsupport/MemorySettingsStore.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using common::Result;
using namespace sendora::sending;

namespace fs = std::filesystem;

// An empty store has nothing stored, so every read must return the key's built-in default.
TEST(Settings, DefaultsOfEveryKey) {
    const MemorySettingsStore empty;
    const struct {
        SettingKey key;
        const char* value;
    } table[] = {
        {setting::MaxDial, "3"},
        {setting::Timeout, "30"},
        {setting::MainLeft, "1000"},
        {setting::MainTop, "1000"},
        {setting::MailDir, "SMS"},
        {setting::OutboxDir, "Outbox"},
        {setting::DefaultCentre, "Cellnet UK"},
        {setting::QueueView, "0"},
    };
    // Streaming row.key.key into the message makes a failing row name its key.
    for (const auto& row : table) EXPECT_EQ(ReadSetting(empty, row.key), row.value) << row.key.key;
    EXPECT_STREQ(setting::MaxDial.section, "Settings");
    EXPECT_STREQ(setting::DefaultCentre.section, "SMSC");
    EXPECT_STREQ(setting::QueueView.section, "Queue");
}

// The same text is stored under both MaxDial and Timeout. Dial attempts accept 1..32767, while the
// timeout gives 30 for any value under 30: "29" gives 29 attempts but a 30 timeout, and "45" gives
// 45 for both. Surrounding spaces and a leading plus are accepted. Zero, negatives, fractions,
// trailing letters and anything past 32767 fall back to the defaults.
TEST(Settings, NumbersThatAreNotUsableFallBackToTheirDefaults) {
    const struct {
        const char* stored;  // nullptr: never stored
        int16_t maxDial;
        int16_t timeout;
    } cases[] = {
        {nullptr, 3, 30}, {"", 3, 30},     {"abc", 3, 30},          {"5x", 3, 30},
        {"0", 3, 30},     {"-2", 3, 30},   {"32768", 3, 30},        {"99999999999", 3, 30},
        {"1", 1, 30},     {"29", 29, 30},  {"30", 30, 30},          {"45", 45, 45},
        {" 7 ", 7, 30},   {"+40", 40, 40}, {"32767", 32767, 32767}, {"4.5", 3, 30},
    };
    for (const auto& c : cases) {
        MemorySettingsStore store;
        // A null entry leaves both keys unwritten, which tests the missing-key path separately
        // from a stored empty string.
        if (c.stored) {
            WriteSetting(store, setting::MaxDial, c.stored);
            WriteSetting(store, setting::Timeout, c.stored);
        }
        const std::string label = c.stored ? c.stored : "(absent)";
        EXPECT_EQ(ReadMaxDialAttempts(store), c.maxDial) << label;
        EXPECT_EQ(ReadResponseTimeout(store), c.timeout) << label;
    }
}

// The floats are compared exactly, so the stored text must keep full float precision. For example,
// 0.1f and 3e7f must read back as the very same floats.
TEST(Settings, WindowPositionReadsBackAsWritten) {
    MemorySettingsStore store;
    WriteMainPosition(store, 1234.5f, -60.25f);
    EXPECT_EQ(ReadMainLeft(store), 1234.5f);
    EXPECT_EQ(ReadMainTop(store), -60.25f);
    WriteMainPosition(store, 0.1f, 3e7f);
    EXPECT_EQ(ReadMainLeft(store), 0.1f);
    EXPECT_EQ(ReadMainTop(store), 3e7f);

    // Empty text, words, "nan", "inf" and a number with a unit suffix all read as the default
    // 1000.
    for (const char* bad : {"", "left", "nan", "inf", "12px"}) {
        WriteSetting(store, setting::MainLeft, bad);
        EXPECT_EQ(ReadMainLeft(store), 1000.0f) << bad;
    }
}

// Only "1" counts as shown, and leading spaces are tolerated (" 1"). Any other number, word, empty
// text or absent key reads as hidden.
TEST(Settings, QueueViewIsShownOnlyForOne) {
    const struct {
        const char* stored;
        bool shown;
    } cases[] = {{nullptr, false}, {"1", true}, {" 1", true}, {"0", false}, {"2", false}, {"yes", false}, {"", false}};
    for (const auto& c : cases) {
        MemorySettingsStore store;
        if (c.stored) WriteSetting(store, setting::QueueView, c.stored);
        EXPECT_EQ(ReadQueueView(store), c.shown) << (c.stored ? c.stored : "(absent)");
    }
    MemorySettingsStore store;
    // The flag is written as the text "1" or "0" under section "Queue", key "View".
    WriteQueueView(store, true);
    EXPECT_EQ(store.Get("Queue", "View"), "1");
    WriteQueueView(store, false);
    EXPECT_EQ(store.Get("Queue", "View"), "0");
}

// An absent folder key reads as its default ("Outbox" on its own). An empty but present key makes
// the read write both repaired values back: "SMS" and "SMS\\Outbox".
TEST(Settings, EmptyMailFolderSettingIsRepaired) {
    const struct {
        const char* mailDir;  // nullptr: never stored
        const char* outbox;
        const char* wantMail;
        const char* wantOutbox;
        bool written;
    } cases[] = {
        {nullptr, nullptr, "SMS", "Outbox", false}, {"Mail", "Out", "Mail", "Out", false},
        {"", nullptr, "SMS", "SMS\\Outbox", true},  {nullptr, "", "SMS", "SMS\\Outbox", true},
        {"", "", "SMS", "SMS\\Outbox", true},
    };
    for (const auto& c : cases) {
        MemorySettingsStore store;
        if (c.mailDir) WriteSetting(store, setting::MailDir, c.mailDir);
        if (c.outbox) WriteSetting(store, setting::OutboxDir, c.outbox);
        // The entry count is taken before the read, so the cases that need no repair can prove
        // that nothing was written.
        const size_t before = store.values.size();
        const MailFolders f = ReadMailFolders(store);
        EXPECT_EQ(f.mailDir, c.wantMail);
        EXPECT_EQ(f.outboxDir, c.wantOutbox);
        if (c.written) {
            EXPECT_EQ(store.Get("Settings", "maildir"), "SMS");
            EXPECT_EQ(store.Get("Settings", "outbox"), "SMS\\Outbox");
        } else {
            EXPECT_EQ(store.values.size(), before);
        }
    }
}

// The working directory is moved to a second temp folder, so any folder wrongly created on a
// relative path would land there. The last check requires that folder to stay empty.
TEST(Settings, MessageFoldersAreMadeUnderTheDataRootOnly) {
    TempDir dir;
    TempDir elsewhere;
    const fs::path cwd = fs::current_path();
    fs::current_path(elsewhere.path());
    const DataPaths paths{dir.path() / "Sendora"};
    const Result<void> made = CreateMessageFolders(paths);
    // A second call over folders that already exist must still succeed.
    const Result<void> again = CreateMessageFolders(paths);  // existing folders are fine
    // The directory is restored before any check, so later tests run in the original directory.
    fs::current_path(cwd);

    EXPECT_TRUE(made.ok()) << made.error();
    EXPECT_TRUE(again.ok()) << again.error();
    EXPECT_TRUE(fs::is_directory(dir.path() / "Sendora" / "SMS" / "Outbox"));
    EXPECT_TRUE(fs::is_directory(dir.path() / "Sendora" / "Data"));
    EXPECT_EQ(FileNames(elsewhere.path()), std::vector<std::string>{});
}

// Other users cannot list the message files, whose names tell when each
// message went: every folder the program makes is the user's alone.
TEST(Settings, MessageFoldersAreMadeForTheUserOnly) {
    TempDir dir;
    // A 022 mask would normally leave new folders at 0755. The test expects 0700 on every folder,
    // including the intermediate "share" parent, so the modes cannot come from the mask alone. The
    // mask is restored before the ASSERT so that a failure cannot leave it changed.
    const mode_t oldMask = ::umask(022);
    const DataPaths paths{dir.path() / "share" / "Sendora"};
    const Result<void> made = CreateMessageFolders(paths);
    ::umask(oldMask);
    ASSERT_TRUE(made.ok()) << made.error();
    for (const fs::path& p :
         {dir.path() / "share", paths.root, paths.MailFolder(), paths.Outbox(), paths.DataFolder()}) {
        struct stat st {};
        ASSERT_EQ(::stat(p.c_str(), &st), 0) << p;
        // Masking with 0777 keeps only the permission bits and drops the file-type bits.
        EXPECT_EQ(st.st_mode & 0777, 0700u) << p;
    }
}

// A relative root and a default-constructed root are both rejected. A regular file named SMS
// blocks its folder, and the error text must name "SMS".
TEST(Settings, MessageFolderProblemsAreReported) {
    EXPECT_FALSE(CreateMessageFolders(DataPaths{"relative/Sendora"}).ok());
    EXPECT_FALSE(CreateMessageFolders(DataPaths{}).ok());

    TempDir dir;
    WriteBytes(dir.path() / "SMS", {1});  // a file where the folder belongs
    const Result<void> r = CreateMessageFolders(DataPaths{dir.path()});
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error().find("SMS"), std::string::npos) << r.error();
}

// An absolute XDG_DATA_HOME gets "Sendora" appended. A relative one is ignored in favour of
// HOME/.local/share/Sendora. Both variables are saved first and put back at the end.
TEST(Settings, DataRootFollowsXdgDataHome) {
    const char* old = std::getenv("XDG_DATA_HOME");
    const std::string saved = old ? old : "";
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("XDG_DATA_HOME", "/srv/data", 1);
    EXPECT_EQ(DataPaths::Default().root, fs::path("/srv/data/Sendora"));
    ::setenv("XDG_DATA_HOME", "relative", 1);  // not absolute: ignored
    ::setenv("HOME", "/home/u", 1);
    EXPECT_EQ(DataPaths::Default().root, fs::path("/home/u/.local/share/Sendora"));
    // XDG_DATA_HOME is unset again if it was absent before the test, rather than left set to an
    // empty string.
    if (old)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", home.c_str(), 1);
}
