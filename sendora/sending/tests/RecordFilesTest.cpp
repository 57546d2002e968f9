/*
 * Exercises loading and saving the phone directory, the service-centre file and name files under a
 * temporary data root, with passwords sealed by a key file. A load returns records and an optional
 * problem text, and for damage also the path of a copy of the bad bytes. A load creates a missing
 * file empty and leaves the file it reads as it was. In these tests a save either replaces the
 * whole file or leaves the old one byte for byte. A file refused at load for its length is copied
 * aside by the next save. Limits on bytes and records live in paths.limits, which tests lower to
 * reach the refusal paths.
 */
#include "TestSupport.h"
#include "common/tests/FileSizeLimit.h"
#include "sendora/sending/RecordFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <sys/stat.h>

using common::Result;
using namespace sendora::sending;

namespace fs = std::filesystem;

namespace {

class RecordFilesTest : public ::testing::Test {
protected:
    TempDir dir;
    DataPaths paths{dir.path()};
    // The key file is only named here. The first save that seals a password creates it, in its
    // keys folder.
    PasswordProtector protector{dir.path() / "keys" / "password.key"};

    // Every field is set, so round trips compare values that differ from the defaults. Only the
    // name and password vary.
    static ProviderRecord Centre(std::string name, std::string password) {
        ProviderRecord p;
        p.name = std::move(name);
        p.password = std::move(password);
        p.lineDevice = "1";
        p.countryCode = "44";
        p.areaCode = "0385";
        p.number = "100100";
        p.maxChars = "160";
        p.multiMessage = 1;
        p.devConfig = {9, 8, 7};
        p.maxMessages = "3";
        return p;
    }

    // Files in the data root other than the ones named.
    std::vector<std::string> Leftovers(std::initializer_list<std::string> expected) {
        std::vector<std::string> extra;
        // Collects any entry of the root that is not expected, such as a leftover temporary file
        // or an aside copy.
        for (const std::string& n : FileNames(dir.path()))
            if (std::find(expected.begin(), expected.end(), n) == expected.end()) extra.push_back(n);
        return extra;
    }
};

}  // namespace

TEST_F(RecordFilesTest, MissingFilesAreCreatedEmpty) {
    // A new setup gets one empty centre, even though the file it creates is empty.
    const auto centres = LoadProviders(paths, protector);
    EXPECT_FALSE(centres.problem) << *centres.problem;
    ASSERT_EQ(centres.records.size(), 1u);  // one empty centre
    EXPECT_EQ(centres.records[0], ProviderRecord{});
    EXPECT_EQ(fs::file_size(paths.Providers()), 0u);

    const auto directory = LoadPhoneDirectory(paths);
    EXPECT_FALSE(directory.problem) << *directory.problem;
    EXPECT_TRUE(directory.records.empty());
    EXPECT_EQ(fs::file_size(paths.Directory()), 0u);
    EXPECT_EQ(FindDirectoryName(directory.records, ""), -1);
    EXPECT_EQ(FindDirectoryName(directory.records, "Office"), -1);
}

TEST_F(RecordFilesTest, CentresRoundTripWithPasswordsNeverInTheClear) {
    // The second password is UTF-8 with two non-ASCII characters, and the third is empty.
    std::vector<ProviderRecord> centres = {Centre("Cellnet UK", "HunterTwo-77"),
                                           Centre("Vodafone UK", "P\xC3\xA4ssw\xC3\xB6rd"), Centre("Empty", "")};
    ASSERT_TRUE(SaveProviders(paths, centres, protector).ok());
    const std::string file = AsString(ReadBytes(paths.Providers()));
    // Neither the UTF-8 form nor the Windows-1252 form of a password appears in the file, and
    // neither does a fragment common to both.
    EXPECT_EQ(file.find("HunterTwo-77"), std::string::npos);
    EXPECT_EQ(file.find("P\xE4ssw\xF6rd"), std::string::npos);
    EXPECT_EQ(file.find("ssw"), std::string::npos);

    // A second copy of the program (same user, same key file) reads them back.
    PasswordProtector again(dir.path() / "keys" / "password.key");
    const auto loaded = LoadProviders(paths, again);
    EXPECT_FALSE(loaded.problem) << *loaded.problem;
    // A protector opened on the same key file unseals every password, the empty one included.
    EXPECT_EQ(loaded.records, centres);
    // Only the centre file and the keys folder remain, so the save left no temporary file.
    EXPECT_EQ(Leftovers({"smsc.dat", "keys"}), std::vector<std::string>{});
}

TEST_F(RecordFilesTest, KeyFileIsMadeOnFirstUseForItsOwnerOnly) {
    const fs::path key = dir.path() / "keys" / "password.key";
    // The key is absent until a password has to be sealed.
    EXPECT_FALSE(fs::exists(key));
    ASSERT_TRUE(SaveProviders(paths, {Centre("A", "pw")}, protector).ok());
    struct stat st {};
    ASSERT_EQ(::stat(key.c_str(), &st), 0);
    // Readable and writable by the owner only, and 32 bytes long.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 32);
    // No temporary file is left beside the key.
    EXPECT_EQ(FileNames(key.parent_path()), std::vector<std::string>{"password.key"});

    // Another user's key cannot open the value: it gives no password.
    PasswordProtector other = TestProtector(1);
    const auto loaded = LoadProviders(paths, other);
    // A key that cannot open the value gives an empty password, and the sealed bytes are kept in
    // unopenedPassword.
    EXPECT_EQ(loaded.records.at(0).password, "");
    EXPECT_FALSE(loaded.records.at(0).unopenedPassword.empty());
}

// A lost key file: the sealed values are never taken as clear passwords; the
// centres are named for the user, and their sealed bytes stay in the file
// (a key brought back opens them again).
TEST_F(RecordFilesTest, LostKeyLeavesPasswordsUnreadNamesTheCentresAndKeepsTheSealedBytes) {
    const fs::path key = dir.path() / "keys" / "password.key";
    const std::vector<ProviderRecord> centres = {Centre("Cellnet UK", "pw"), Centre("Vodafone UK",
                                                                                    "Cl\xC3\xA9"
                                                                                    "1")};
    ASSERT_TRUE(SaveProviders(paths, centres, protector).ok());
    // The old key is kept aside so it can be put back later.
    const std::vector<uint8_t> oldKey = ReadBytes(key);
    fs::remove(key);

    // A protector whose key file is missing makes a new key, and none of the saved values open
    // under it.
    PasswordProtector fresh(key);
    auto loaded = LoadProviders(paths, fresh);
    ASSERT_EQ(loaded.records.size(), 2u);
    for (const ProviderRecord& p : loaded.records) {
        EXPECT_EQ(p.password, "") << p.name;
        EXPECT_FALSE(p.unopenedPassword.empty()) << p.name;
    }
    // The problem names each centre in quotes and asks for its password again.
    EXPECT_NE(loaded.problem.value_or("").find("\"Cellnet UK\" cannot be read"), std::string::npos)
        << loaded.problem.value_or("");
    EXPECT_NE(loaded.problem.value_or("").find("\"Vodafone UK\" cannot be read"), std::string::npos)
        << loaded.problem.value_or("");
    EXPECT_NE(loaded.problem.value_or("").find("enter its password again"), std::string::npos)
        << loaded.problem.value_or("");

    // Saved under the new key, then the old key is found again.
    ASSERT_TRUE(SaveProviders(paths, loaded.records, fresh).ok());
    // The original key is put back. The save under the new key wrote each unopened value back
    // unchanged, so this key opens them all.
    WriteBytes(key, oldKey);
    PasswordProtector restored(key);
    const auto again = LoadProviders(paths, restored);
    EXPECT_FALSE(again.problem) << *again.problem;
    EXPECT_EQ(again.records, centres);
}

TEST_F(RecordFilesTest, PlainTextPasswordIsReadAndSealedAtTheNextSave) {
    RecordWriter w;
    // A provider record built field by field, whose password slot holds plain text rather than a
    // sealed value.
    w.Text("Old Centre", "name");
    w.Text("legacy-pw\xC2\xA3", "password");  // written the old way, in Windows-1252
    // Five texts, two numbers, two empty arrays and a last text complete the provider layout.
    for (int i = 0; i < 5; ++i) w.Text("", "text");
    w.Number(0);
    w.Number(0);
    w.EmptyArray();
    w.EmptyArray();
    w.Text("", "text");
    WriteBytes(paths.Providers(), w.Bytes());

    auto loaded = LoadProviders(paths, protector);
    ASSERT_EQ(loaded.records.size(), 1u);
    // The plain password is taken as it is and converted back to UTF-8.
    EXPECT_EQ(loaded.records[0].password, "legacy-pw\xC2\xA3");

    ASSERT_TRUE(SaveProviders(paths, loaded.records, protector).ok());
    // After one save the clear text is gone from the file, and a reload still gives the same
    // password.
    EXPECT_EQ(AsString(ReadBytes(paths.Providers())).find("legacy-pw"), std::string::npos);
    EXPECT_EQ(LoadProviders(paths, protector).records, loaded.records);
}

TEST_F(RecordFilesTest, DamagedTailLoadsCompleteRecordsAndKeepsACopy) {
    const std::vector<DirectoryEntry> people = {{"Ann", "44", "0161", "1", ""}, {"Bob", "49", "030", "2", ""}};
    ASSERT_TRUE(SavePhoneDirectory(paths, people).ok());
    std::vector<uint8_t> bytes = ReadBytes(paths.Directory());
    bytes.resize(bytes.size() - 3);  // Bob's entry is cut short
    // A trailing 0xFF byte makes the tail unreadable as well as short.
    bytes.push_back(0xFF);
    WriteBytes(paths.Directory(), bytes);

    const auto loaded = LoadPhoneDirectory(paths);
    EXPECT_EQ(loaded.records, std::vector<DirectoryEntry>{people[0]});
    EXPECT_NE(loaded.problem.value_or("").find("damaged"), std::string::npos) << loaded.problem.value_or("");
    EXPECT_NE(loaded.problem.value_or("").find("phones.dat.damaged"), std::string::npos) << loaded.problem.value_or("");
    // The copy is made beside the file, named with the suffix .damaged.
    EXPECT_EQ(loaded.damagedCopy, dir.path() / "phones.dat.damaged");
    EXPECT_EQ(ReadBytes(loaded.damagedCopy), bytes);
    EXPECT_EQ(ReadBytes(paths.Directory()), bytes);  // loading changes nothing

    // The same damage read again is kept once; another damage gets its
    // own copy beside the first.
    const auto again = LoadPhoneDirectory(paths);
    EXPECT_EQ(again.damagedCopy, dir.path() / "phones.dat.damaged");
    EXPECT_NE(again.problem.value_or("").find("phones.dat.damaged"), std::string::npos) << again.problem.value_or("");
    // Reading the same bytes again reuses the existing copy rather than making a second one.
    EXPECT_FALSE(fs::exists(dir.path() / "phones.dat.damaged-2"));
    bytes.back() = 0xFE;
    WriteBytes(paths.Directory(), bytes);
    // A different last byte is different damage, so it gets the -2 copy. Loading it twice still
    // makes only that one.
    EXPECT_EQ(LoadPhoneDirectory(paths).damagedCopy, dir.path() / "phones.dat.damaged-2");
    EXPECT_EQ(LoadPhoneDirectory(paths).damagedCopy, dir.path() / "phones.dat.damaged-2");
    EXPECT_EQ(ReadBytes(dir.path() / "phones.dat.damaged-2"), bytes);
    EXPECT_FALSE(fs::exists(dir.path() / "phones.dat.damaged-3"));
}

TEST_F(RecordFilesTest, NamelessDirectoryEntryIsDamage) {
    // Zeros read as entries of five empty texts; no entry the directory
    // window writes is nameless.
    const std::vector<DirectoryEntry> ann = {{"Ann", "44", "0161", "1", ""}};
    ASSERT_TRUE(SavePhoneDirectory(paths, ann).ok());
    const std::vector<uint8_t> good = ReadBytes(paths.Directory());
    // The last case is one entry with an empty name, country 44, an empty area, number 1 and an
    // empty centre. kept is what each load must still return.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        std::vector<DirectoryEntry> kept;
    } cases[] = {
        {"zeros only", std::vector<uint8_t>(4096, 0), {}},
        {"an entry, then zeros",
         [&] {
             std::vector<uint8_t> b = good;
             b.resize(b.size() + 100, 0);
             return b;
         }(),
         ann},
        {"a nameless entry with a number", {0, 0, 2, 0, '4', '4', 0, 0, 1, 0, '1', 0, 0}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case removes the previous copy first, so each gets the plain .damaged name.
        fs::remove(dir.path() / "phones.dat.damaged");
        WriteBytes(paths.Directory(), c.bytes);
        const auto loaded = LoadPhoneDirectory(paths);
        EXPECT_EQ(loaded.records, c.kept);
        // The problem says an entry has no name, and the copy holds all of the file's bytes, zeros
        // included.
        EXPECT_NE(loaded.problem.value_or("").find("without a name"), std::string::npos) << loaded.problem.value_or("");
        EXPECT_EQ(loaded.damagedCopy, dir.path() / "phones.dat.damaged");
        EXPECT_EQ(ReadBytes(loaded.damagedCopy), c.bytes);
        EXPECT_FALSE(fs::exists(dir.path() / "phones.dat.damaged-2"));
    }
}

TEST_F(RecordFilesTest, FileFarLargerThanAnyRealOneIsRefusedUnread) {
    // Sparse: no disk is spent on it, yet reading it would take its whole length.
    for (const fs::path& file : {paths.Directory(), paths.Providers()}) {
        SCOPED_TRACE(file.string());
        // 13 bytes make one whole entry: a three-letter name and four empty texts. The resize pads
        // with zeros.
        WriteBytes(file, {3, 0, 'A', 'n', 'n', 0, 0, 0, 0, 0, 0, 0, 0});
        // One byte past kMaxRecordFileBytes: the size alone is enough to refuse the file.
        fs::resize_file(file, kMaxRecordFileBytes + 1);
        const std::string limit = std::to_string(kMaxRecordFileBytes) + " bytes";
        const auto dirLoaded = LoadPhoneDirectory(paths);
        const auto centres = LoadProviders(paths, protector);
        // Both files are loaded on each pass, but only the problem for the file under test is
        // checked.
        const std::string problem = (file == paths.Directory() ? dirLoaded.problem : centres.problem).value_or("");
        EXPECT_NE(problem.find(limit), std::string::npos) << problem;
        EXPECT_NE(problem.find(file.string()), std::string::npos) << problem;
        if (file == paths.Directory()) {
            EXPECT_TRUE(dirLoaded.records.empty());
        } else {
            // Still the one empty centre a new setup has.
            EXPECT_EQ(centres.records, std::vector<ProviderRecord>{ProviderRecord{}});
        }
        // The oversized file is neither truncated nor copied aside.
        EXPECT_EQ(fs::file_size(file), kMaxRecordFileBytes + 1);  // left as it is
        EXPECT_EQ(Leftovers({"phones.dat", "smsc.dat", "keys"}), std::vector<std::string>{});
        // At exactly the limit the file is read. On the directory pass the entry comes first, then
        // the zero padding is damage, and its copy is removed below.
        fs::resize_file(file, kMaxRecordFileBytes);
        // At the limit the file is read (and its zeros are damage).
        const auto atLimit = LoadPhoneDirectory(paths);
        if (file == paths.Directory()) {
            ASSERT_EQ(atLimit.records.size(), 1u);
            EXPECT_EQ(atLimit.records[0].name, "Ann");
        }
        fs::remove(file);
        fs::remove(dir.path() / "phones.dat.damaged");
    }
}

TEST_F(RecordFilesTest, FileTooLongToReadIsKeptBeforeItIsSavedOver) {
    // Each kind of record file, refused for its length by a limit just below it.
    const std::vector<DirectoryEntry> people = {
        {"Ann", "44", "0161", "1", ""}, {"Bob", "49", "030", "2", ""}, {"Cy", "33", "01", "3", ""}};
    std::vector<std::string> names = {"Ann", "Bob", "Cy",  "Dee", "Eve", "Fay", "Gus",  "Hal", "Ivy", "Jo",
                                      "Kim", "Lou", "Max", "Ned", "Oz",  "Pam", "Quin", "Rob", "Sal", "Tom"};
    // Each case writes its file through a fresh DataPaths, so the maxBytes lowered by an earlier
    // pass does not reach that write. The load and save go through paths, whose maxBytes each pass
    // sets one below that file's size.
    const struct {
        const char* what;
        fs::path file;
        std::function<void()> write;
        std::function<std::string()> load;
        std::function<Result<void>()> save;
    } cases[] = {
        {"directory", paths.Directory(), [&] { ASSERT_TRUE(SavePhoneDirectory(DataPaths{paths.root}, people).ok()); },
         [&] { return LoadPhoneDirectory(paths).problem.value_or(""); },
         [&] { return SavePhoneDirectory(paths, {people[0]}); }},
        {"centres", paths.Providers(),
         [&] {
             ASSERT_TRUE(
                 SaveProviders(DataPaths{paths.root}, {Centre("Cellnet UK", "pw"), Centre("Orange", "pw")}, protector)
                     .ok());
         },
         [&] { return LoadProviders(paths, protector).problem.value_or(""); },
         [&] { return SaveProviders(paths, {ProviderRecord{}}, protector); }},
        {"group file", dir.path() / "group.dat",
         [&] {
             // Doubling the 20 names to 40 makes the group file long enough to refuse.
             names.insert(names.end(), names.begin(), names.end());
             ASSERT_TRUE(SaveNameFile(dir.path() / "group.dat", names).ok());
         },
         [&] { return LoadNameFile(dir.path() / "group.dat", "group file", paths.limits).problem.value_or(""); },
         [&] { return SaveNameFile(dir.path() / "group.dat", {"New"}, paths.limits); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.write();
        const std::vector<uint8_t> original = ReadBytes(c.file);
        // One byte under the file's length makes the load refuse it.
        paths.limits.maxBytes = original.size() - 1;
        // The copy that is set aside is named with the file's path plus .unread.
        const fs::path kept = c.file.string() + ".unread";

        const std::string problem = c.load();
        EXPECT_NE(problem.find("it was not read"), std::string::npos) << problem;
        EXPECT_NE(problem.find("kept as " + kept.string()), std::string::npos) << problem;
        EXPECT_FALSE(fs::exists(kept)) << "reading alone changes nothing";

        // The first save keeps what was never read, where the load said.
        ASSERT_TRUE(c.save().ok());
        EXPECT_EQ(ReadBytes(kept), original);
        // The new file is shorter than the original, which now lives only in the .unread copy.
        EXPECT_LT(fs::file_size(c.file), original.size());
        // Saved again, the new file is short enough to be read and is replaced as usual.
        ASSERT_TRUE(c.save().ok());
        EXPECT_EQ(ReadBytes(kept), original);
        EXPECT_FALSE(fs::exists(c.file.string() + ".unread-2"));

        // Another file too long to read gets a copy of its own beside the first.
        WriteBytes(c.file, std::vector<uint8_t>(original.size(), 7));
        EXPECT_NE(c.load().find(c.file.string() + ".unread-2"), std::string::npos);
        ASSERT_TRUE(c.save().ok());
        EXPECT_EQ(ReadBytes(c.file.string() + ".unread-2"), std::vector<uint8_t>(original.size(), 7));
        EXPECT_EQ(ReadBytes(kept), original);
    }
}

TEST_F(RecordFilesTest, RecordsPastTheLimitAreLeftUnreadAndTheWholeFileKept) {
    // At most two records are read, and the file saved below holds three.
    paths.limits.maxRecords = 2;
    const std::vector<DirectoryEntry> people = {
        {"Ann", "44", "0161", "1", ""}, {"Bob", "49", "030", "2", ""}, {"Cy", "33", "01", "3", ""}};
    ASSERT_TRUE(SavePhoneDirectory(paths, people).ok());
    const std::vector<uint8_t> bytes = ReadBytes(paths.Directory());
    const auto loaded = LoadPhoneDirectory(paths);
    EXPECT_EQ(loaded.records, std::vector<DirectoryEntry>(people.begin(), people.begin() + 2));
    // The whole file is copied as damaged, not just the third record that was left unread.
    EXPECT_NE(loaded.problem.value_or("").find("more than the 2 records"), std::string::npos)
        << loaded.problem.value_or("");
    EXPECT_EQ(loaded.damagedCopy, dir.path() / "phones.dat.damaged");
    EXPECT_EQ(ReadBytes(loaded.damagedCopy), bytes);

    // At the limit the file is read whole.
    paths.limits.maxRecords = 3;
    const auto whole = LoadPhoneDirectory(paths);
    EXPECT_EQ(whole.records, people);
    EXPECT_FALSE(whole.problem) << *whole.problem;
}

TEST_F(RecordFilesTest, ADirectoryOfThreeHundredThousandEntriesIsReadWhole) {
    // The size of a real directory that was once refused: 300,001 entries, 12 MB.
    const DirectoryEntry entry{"Customer 123456 of the north-west", "44", "0161", "4960000", "Cellnet UK"};
    RecordWriter one;
    WriteDirectoryEntry(one, entry);
    std::vector<uint8_t> bytes;
    bytes.reserve(one.Bytes().size() * 300001);
    for (int i = 0; i < 300001; ++i) bytes.insert(bytes.end(), one.Bytes().begin(), one.Bytes().end());
    ASSERT_GT(bytes.size(), 12'000'000u);
    WriteBytes(paths.Directory(), bytes);
    const auto loaded = LoadPhoneDirectory(paths);
    EXPECT_FALSE(loaded.problem) << *loaded.problem;
    ASSERT_EQ(loaded.records.size(), 300001u);
    EXPECT_EQ(loaded.records.back(), entry);
}

TEST_F(RecordFilesTest, CentreFileDamagedInItsFirstRecordStillGivesOneCentre) {
    // The name length claims 5 bytes where only 2 follow, so not even the first record is whole.
    // The load still gives the one empty centre of a new setup and copies the file aside.
    WriteBytes(paths.Providers(), {5, 0, 'A', 'B'});
    const auto loaded = LoadProviders(paths, protector);
    ASSERT_EQ(loaded.records.size(), 1u);
    EXPECT_EQ(loaded.records[0], ProviderRecord{});
    EXPECT_TRUE(loaded.problem);
    EXPECT_TRUE(fs::exists(dir.path() / "smsc.dat.damaged"));
}

TEST_F(RecordFilesTest, UnreadableFileIsReportedAndGivesNoRecords) {
    // A folder cannot be read as the file, and the problem names the path.
    fs::create_directory(paths.Directory());  // a folder where the file should be
    const auto loaded = LoadPhoneDirectory(paths);
    EXPECT_TRUE(loaded.records.empty());
    EXPECT_NE(loaded.problem.value_or("").find("phones.dat"), std::string::npos) << loaded.problem.value_or("");
}

TEST_F(RecordFilesTest, FailedWriteIsReportedAndLeavesTheOldFile) {
    const struct {
        fs::path file;
        // saveOld writes a small valid file. saveMany writes far more than 64 bytes, so it fails
        // under the limit.
        std::function<Result<void>()> saveOld, saveMany;
    } cases[] = {
        {paths.Directory(),
         [&] {
             return SavePhoneDirectory(paths, {{"Ann", "44", "0161", "1", ""}});
         },
         [&] {
             return SavePhoneDirectory(
                 paths, std::vector<DirectoryEntry>(200, {"Somebody", "44", "0161", "123456", "Cellnet UK"}));
         }},
        {paths.Providers(), [&] { return SaveProviders(paths, {Centre("A", "pw")}, protector); },
         [&] { return SaveProviders(paths, std::vector<ProviderRecord>(50, Centre("Somebody", "pw")), protector); }},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.saveOld().ok()) << c.file;
        const auto before = ReadBytes(c.file);
        Result<void> result;
        {
            FileSizeLimit limit(64);  // the disk is full after 64 bytes
            ASSERT_TRUE(limit.active());
            result = c.saveMany();
        }
        // The error gives the path and the system message for EFBIG.
        EXPECT_EQ(result.error(), "Cannot save " + c.file.string() + ": " + std::strerror(EFBIG));
        // The old bytes are still there, byte for byte.
        EXPECT_EQ(ReadBytes(c.file), before) << c.file;
    }
    // The failed saves left no temporary file in the root.
    EXPECT_EQ(Leftovers({"phones.dat", "smsc.dat", "keys"}), std::vector<std::string>{});
}

TEST_F(RecordFilesTest, TooLongTextIsRefusedAndLeavesTheOldFile) {
    const std::vector<ProviderRecord> old = {Centre("A", "pw")};
    ASSERT_TRUE(SaveProviders(paths, old, protector).ok());
    const auto before = ReadBytes(paths.Providers());

    // 70000 bytes exceed the 65535-byte limit on a text.
    const Result<void> longName = SaveProviders(paths, {Centre(std::string(70000, 'x'), "pw")}, protector);
    EXPECT_FALSE(longName.ok());
    EXPECT_NE(longName.error().find("too long"), std::string::npos) << longName.error();
    // The sealed form is longer than the password: that must fit too.
    const Result<void> longPassword = SaveProviders(paths, {Centre("B", std::string(65530, 'p'))}, protector);
    EXPECT_FALSE(longPassword.ok());
    EXPECT_EQ(longPassword.error().find(std::string(20, 'p')), std::string::npos);  // never shown

    // Neither refused save changed the file.
    EXPECT_EQ(ReadBytes(paths.Providers()), before);
}

TEST_F(RecordFilesTest, SaveIntoAMissingFolderFails) {
    DataPaths nowhere{dir.path() / "missing"};
    // With no data folder, the save reports failure.
    EXPECT_FALSE(SavePhoneDirectory(nowhere, {}).ok());
}

TEST_F(RecordFilesTest, SavingFewerRecordsLeavesNothingOfTheLongerFile) {
    ASSERT_TRUE(SaveProviders(paths, {Centre("A", "1"), Centre("B", "2"), Centre("C", "3")}, protector).ok());
    // The second save is shorter, and the reload finds only its one centre, so nothing of the
    // three-centre file remains after it.
    ASSERT_TRUE(SaveProviders(paths, {Centre("B", "2")}, protector).ok());
    EXPECT_EQ(LoadProviders(paths, protector).records, std::vector<ProviderRecord>{Centre("B", "2")});
}

TEST(FindDirectoryName, IsExactAndGivesTheFirstMatch) {
    // One exact name appears at index 0 and again at index 2, and another entry differs from it
    // only in case.
    const std::vector<DirectoryEntry> d = {{"Office", "", "", "1", ""},
                                           {"office", "", "", "2", ""},
                                           {"Office", "", "", "3", ""},
                                           {"Sales", "", "", "", ""}};
    const struct {
        const char* name;
        int32_t index;
    } cases[] = {{"Office", 0}, {"office", 1}, {"OFFICE", -1}, {"Office ", -1}, {"Offic", -1}, {"Sales", 3}, {"", -1}};
    // Matching is exact and case-sensitive and gives the lowest index. An empty name finds
    // nothing.
    for (const auto& c : cases) EXPECT_EQ(FindDirectoryName(d, c.name), c.index) << c.name;
    EXPECT_EQ(FindDirectoryName({}, "Office"), -1);
}

TEST(FindServiceCentre, IsExactAndNeverMatchesAnEmptyName) {
    // Three default centres, the first of which keeps its empty name.
    std::vector<ProviderRecord> centres(3);
    centres[1].name = "Cellnet";
    centres[2].name = "Cellnet UK";
    // The first centre has an empty name, as on a fresh installation.
    const struct {
        const char* name;
        int32_t index;
    } cases[] = {{"Cellnet UK", 2},  {"Cellnet", 1}, {"Cellnet UK2", -1},
                 {"cellnet uk", -1}, {"", -1},       {"Orange UK", -1}};
    // An empty name gives -1 even though centre 0 has an empty name. A prefix, a longer name or a
    // different case does not match.
    for (const auto& c : cases) EXPECT_EQ(FindServiceCentre(centres, c.name), c.index) << c.name;
}
