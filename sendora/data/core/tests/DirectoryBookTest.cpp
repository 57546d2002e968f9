/*
 * Tests the telephone directory: CheckEntry's ordered refusals, DirectoryBook's add, edit, remove,
 * load and save on a vector it changes in place, and the renaming or clearing of a centre in
 * memory and in phones.dat. Each fixture test works in a fresh temporary folder that TearDown
 * deletes. Many tests compare the file's bytes before and after a step to prove nothing was
 * written. Damaged or too long files are checked to be kept aside under their own names rather
 * than lost.
 */
#include "common/tests/FileSizeLimit.h"
#include "sendora/data/core/DirectoryBook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

using common::Result;
using namespace sendora::sending;

namespace fs = std::filesystem;
using namespace sendora::data;

namespace {

class DirectoryBookTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp fills in the six X's in place, so the template must be a writable buffer; it
        // returns null on failure.
        std::string tmpl = (fs::temp_directory_path() / "sendora-dir-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        paths.root = tmpl;
    }
    // remove_all also takes the .unread and .damaged copies some tests leave.
    void TearDown() override { fs::remove_all(paths.root); }

    // The file's exact bytes, compared before and after a save to show it wrote nothing.
    std::string FileBytes() const {
        std::ifstream in(paths.Directory(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    DataPaths paths;
    std::vector<DirectoryEntry> directory;
    // Declared after directory so that vector exists when the book is built on it; tests fill
    // directory directly and the book works on that same vector.
    DirectoryBook book{directory};
};

// Country and area code are fixed; tests vary only the name, number and centre.
DirectoryEntry Entry(std::string name, std::string number = "7946", std::string service = "") {
    return {std::move(name), "44", "020", std::move(number), std::move(service)};
}

TEST(DirectoryEntryCheck, RefusesInOrderWithTheFieldThatGetsTheFocus) {
    // "\u0141ukasz" as an older program kept it in memory, before it was stored as "?ukasz".
    const std::vector<DirectoryEntry> directory = {Entry("Ann"), Entry("Bob"), Entry("\u0141ukasz")};
    // ownName is the name of the entry being edited, empty for a new one; want is the refusal
    // expected, or none.
    const struct {
        DirectoryEntry typed;
        std::string ownName;
        std::optional<EntryRefusal> want;
    } cases[] = {
        {{"", "", "", "", ""}, "", EntryRefusal{"Please enter a name", EntryField::Name}},
        {{"Cy", "", "", "", ""}, "", EntryRefusal{"Please enter a country code", EntryField::CountryCode}},
        {{"Cy", "44", "", "", ""}, "", EntryRefusal{"Please enter an area code", EntryField::AreaCode}},
        {{"Cy", "44", "020", "", ""}, "", EntryRefusal{"Please enter a telephone number", EntryField::Number}},
        // Blanks in the numbers are not empty; a name of blanks only would
        // show as nothing in the lists.
        {{"Cy", " ", " ", " ", ""}, "", std::nullopt},
        {{" ", "44", "020", "1", ""}, "", EntryRefusal{"Please enter a name", EntryField::Name}},
        {{"   ", "44", "020", "1", ""}, "", EntryRefusal{"Please enter a name", EntryField::Name}},
        {{" \u00a0 ", "44", "020", "1", ""}, "", EntryRefusal{"Please enter a name", EntryField::Name}},
        {{" Cy ", "44", "020", "1", ""}, "", std::nullopt},
        // A name another entry has, for a new entry and for an edited one.
        {Entry("Ann"), "", EntryRefusal{"Duplicate Name", EntryField::Name}},
        {Entry("Ann"), "Bob", EntryRefusal{"Duplicate Name", EntryField::Name}},
        // The entry's own name, and names that differ only in case or a blank.
        {Entry("Ann"), "Ann", std::nullopt},
        {Entry("ann"), "", std::nullopt},
        {Entry("Ann "), "", std::nullopt},
        // A name phones.dat cannot hold as typed would be stored with "?" in
        // place of its other characters, and could then be another's.
        {Entry("Zo\u00eb \u0141ukasz \u65e5\u672c"), "", EntryRefusal{kNameCharacterSetRefusal, EntryField::Name}},
        {{"\u0143ukasz", "", "", "", ""}, "", EntryRefusal{kNameCharacterSetRefusal, EntryField::Name}},
        {Entry("Zo\u00eb \u20ac\u0160"), "", std::nullopt},  // Western European, the euro sign and all
        // Names are compared as they are stored.
        {Entry("?ukasz"), "", EntryRefusal{"Duplicate Name", EntryField::Name}},
        {Entry("?ukasz"), "\u0141ukasz", std::nullopt},
        // The earlier check wins: an empty number is reported before the duplicate.
        {{"Ann", "44", "020", "", ""}, "", EntryRefusal{"Please enter a telephone number", EntryField::Number}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckEntry(c.typed, c.ownName, directory), c.want) << "'" << c.typed.name << "'";
}

// Apply stores nothing for an empty name and updates the entry of the same name where it stands.
// Any other name is appended, added to the sorted name list and selected.
TEST_F(DirectoryBookTest, ApplyEditsInPlaceAddsNewNamesAndIgnoresAnEmptyName) {
    directory = {Entry("Cy"), Entry("Ann")};
    // The name list is filled separately from the vector here.
    book.Names().Insert("Cy");
    book.Names().Insert("Ann");

    EXPECT_EQ(book.Apply(Entry("", "1")), DirectoryBook::Stored::Nothing);
    EXPECT_EQ(book.Apply(Entry("Cy", "555", "Cellnet UK")), DirectoryBook::Stored::Updated);
    EXPECT_EQ(directory[0], Entry("Cy", "555", "Cellnet UK")) << "kept its place";
    // Renaming Cy to Bea in the editor adds Bea and keeps Cy.
    EXPECT_EQ(book.Apply(Entry("Bea", "555")), DirectoryBook::Stored::Added);
    ASSERT_EQ(directory.size(), 3u);
    EXPECT_EQ(directory[2].name, "Bea");
    EXPECT_EQ(book.Names().Names(), (std::vector<std::string>{"Ann", "Bea", "Cy"}));
    EXPECT_EQ(book.Names().SelectedName(), "Bea");
}

// With nothing selected, remove and edit both refuse and put the focus on the list.
TEST_F(DirectoryBookTest, RemoveAsksRefusesTheOnlyEntryAndSelectsTheFirstName) {
    EXPECT_EQ(book.StartRemove().refusal, (EntryRefusal{"Select Name To Delete", EntryField::List}));
    EXPECT_EQ(book.StartEdit().refusal, (EntryRefusal{"Select Name", EntryField::List}));

    directory = {Entry("Cy"), Entry("Ann"), Entry("Bea")};
    ASSERT_TRUE(fs::exists(paths.root));
    ASSERT_TRUE(SavePhoneDirectory(paths, directory).ok());
    // Load fills the name list sorted and selects its first name, Ann.
    EXPECT_EQ(book.Load(paths), "");
    EXPECT_EQ(book.Names().SelectedName(), "Ann");
    // Indexes count in the sorted name list, not in the vector's file order.
    book.Names().Select(2);  // Cy
    EXPECT_EQ(book.StartRemove().question, "Are you sure you wish to delete Cy");
    // RemoveSelected gives no message on success and the refusal text otherwise.
    EXPECT_EQ(book.RemoveSelected(), std::nullopt);
    EXPECT_EQ(directory, (std::vector<DirectoryEntry>{Entry("Ann"), Entry("Bea")}));
    EXPECT_EQ(book.Names().SelectedName(), "Ann") << "the first name, not a neighbour";

    // Ann, selected after the first removal, goes next; the last entry is then refused.
    ASSERT_EQ(book.RemoveSelected(), std::nullopt);
    EXPECT_EQ(book.RemoveSelected(), "It is not possible to delete the only entry in the Telephone Directory");
    EXPECT_EQ(directory, std::vector<DirectoryEntry>{Entry("Bea")});
}

// StartEdit looks the selected name up in the vector; once it is gone, edit gives no entry but a
// status, and remove fails with its own message.
TEST_F(DirectoryBookTest, EditFindsTheSelectedEntryOrReportsItMissing) {
    directory = {Entry("Ann", "1")};
    book.Names().Select(book.Names().Insert("Ann"));
    EXPECT_EQ(book.StartEdit().entry, Entry("Ann", "1"));
    directory[0].name = "Other";  // changed behind the list's back
    const auto missing = book.StartEdit();
    EXPECT_FALSE(missing.entry);
    EXPECT_EQ(missing.status, "0 Finding Name ");
    EXPECT_EQ(book.RemoveSelected(), "Unable to complete deletetion");
}

// Loading an empty file gives no status and leaves the vector and the name list as they were.
TEST_F(DirectoryBookTest, LoadReplacesTheListButAnEmptyFileKeepsIt) {
    directory = {Entry("Kept")};
    std::ofstream(paths.Directory()).close();
    EXPECT_EQ(book.Load(paths), "");
    EXPECT_EQ(directory, std::vector<DirectoryEntry>{Entry("Kept")});
    EXPECT_EQ(book.Names().Names(), std::vector<std::string>{"Kept"});

    ASSERT_TRUE(SavePhoneDirectory(paths, {Entry("b"), Entry("A")}).ok());
    // The vector keeps the file's order while the name list is sorted, A before b, and its first
    // name is selected.
    book.Load(paths);
    EXPECT_EQ(directory, (std::vector<DirectoryEntry>{Entry("b"), Entry("A")})) << "file order";
    EXPECT_EQ(book.Names().Names(), (std::vector<std::string>{"A", "b"})) << "sorted";
    EXPECT_EQ(book.Names().SelectedName(), "A");
}

// Cutting three bytes breaks the last record: Load keeps the whole record before it and returns a
// status naming the directory.
TEST_F(DirectoryBookTest, DamagedFileGivesItsWholeRecordsAndAStatus) {
    ASSERT_TRUE(SavePhoneDirectory(paths, {Entry("Ann"), Entry("Bob")}).ok());
    fs::resize_file(paths.Directory(), fs::file_size(paths.Directory()) - 3);
    const std::string status = book.Load(paths);
    EXPECT_EQ(directory, std::vector<DirectoryEntry>{Entry("Ann")});
    EXPECT_EQ(status.rfind("Loading Telephone Directory: The telephone directory", 0), 0u) << status;
}

TEST_F(DirectoryBookTest, ADirectoryTooLongToReadIsKeptWhenAnEntryIsAddedAndSaved) {
    // A directory read by no one: a limit just below its length stands in
    // for one far longer.
    ASSERT_TRUE(SavePhoneDirectory(paths, {Entry("Ann"), Entry("Bob"), Entry("Cy")}).ok());
    const std::string original = FileBytes();
    // One byte under the file's length makes the file too long to read; Load reads nothing, keeps
    // its bytes as phones.dat.unread and says so.
    paths.limits.maxBytes = original.size() - 1;
    const fs::path kept = paths.Directory().string() + ".unread";

    const std::string status = book.Load(paths);
    EXPECT_NE(status.find("it was not read"), std::string::npos) << status;
    EXPECT_NE(status.find("kept as " + kept.string()), std::string::npos) << status;
    EXPECT_TRUE(directory.empty());

    // The save writes only the new entry to phones.dat, while the .unread copy still holds every
    // byte of the old file.
    EXPECT_EQ(book.Apply(Entry("Dee")), DirectoryBook::Stored::Added);
    ASSERT_TRUE(book.Save(paths).ok());
    EXPECT_EQ(LoadPhoneDirectory(DataPaths{paths.root}).records, std::vector<DirectoryEntry>{Entry("Dee")});
    std::ifstream in(kept, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), original)
        << "every entry the file held is still there";
}

TEST_F(DirectoryBookTest, OpeningAndClosingWithoutAChangeWritesNothing) {
    ASSERT_TRUE(SavePhoneDirectory(paths, {Entry("Ann"), Entry("Bob")}).ok());
    book.Load(paths);
    // Whatever stands in the file now is left alone by a save without a change.
    std::ofstream(paths.Directory(), std::ios::binary | std::ios::app) << "x";
    const std::string marked = FileBytes();
    // Nothing has changed since Ann and Bob were read, so Save leaves the marked file alone.
    ASSERT_TRUE(book.Save(paths).ok());
    EXPECT_EQ(FileBytes(), marked);

    // A damaged file is kept once however often it is opened, and is not
    // rewritten until the directory changes.
    std::vector<std::string> status;
    // Each load sees the trailing x as damage. The third load's status still names the copy, and
    // the folder ends up holding only the file and one copy.
    for (int i = 0; i < 3; ++i) {
        status.push_back(book.Load(paths));
        ASSERT_TRUE(book.Save(paths).ok());
    }
    EXPECT_EQ(FileBytes(), marked);
    EXPECT_NE(status[2].find("phones.dat.damaged"), std::string::npos) << status[2];
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(paths.root)) files.push_back(e.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"phones.dat", "phones.dat.damaged"}));

    // The first real change writes the file whole again: the three entries, without the trailing
    // x.
    EXPECT_EQ(book.Apply(Entry("Cy")), DirectoryBook::Stored::Added);
    ASSERT_TRUE(book.Save(paths).ok());
    EXPECT_EQ(LoadPhoneDirectory(paths).records,
              (std::vector<DirectoryEntry>{Entry("Ann"), Entry("Bob"), Entry("Cy")}));
    // Written once: the same directory again writes nothing.
    std::ofstream(paths.Directory(), std::ios::binary | std::ios::app) << "y";
    const std::string marked2 = FileBytes();
    ASSERT_TRUE(book.Save(paths).ok());
    EXPECT_EQ(FileBytes(), marked2);
}

// FollowCentre changes the vector and returns the names whose centre matched, in list order.
// FollowCentreInFile rewrites only the entries phones.dat holds, so Ed, added in memory only, is
// missing from its list.
TEST_F(DirectoryBookTest, EntriesFollowTheirCentresRenameOrLoseADeletedOne) {
    directory = {Entry("Ann", "1", "Old"), Entry("Bob", "2", ""), Entry("Cy", "3", "Other"), Entry("Di", "4", "Old")};
    ASSERT_TRUE(SavePhoneDirectory(paths, directory).ok());
    directory.push_back(Entry("Ed", "5", "Old"));  // in memory only (the window closed by its title bar)

    EXPECT_EQ(FollowCentre(directory, "Old", std::string("New")), (std::vector<std::string>{"Ann", "Di", "Ed"}));
    const Result<std::vector<std::string>> renamed = FollowCentreInFile(paths, "Old", std::string("New"));
    ASSERT_TRUE(renamed.ok()) << renamed.error();
    EXPECT_EQ(*renamed, (std::vector<std::string>{"Ann", "Di"}));
    EXPECT_EQ(directory[0].service, "New");
    EXPECT_EQ(directory[4].service, "New");
    EXPECT_EQ(directory[2].service, "Other");
    const auto file = LoadPhoneDirectory(paths).records;
    ASSERT_EQ(file.size(), 4u) << "only the file's own entries are written";
    EXPECT_EQ(file[0].service, "New");
    EXPECT_EQ(file[3].service, "New");
    EXPECT_EQ(file[1].service, "");

    // Passing no new name clears the matching centres, in memory and in the file.
    EXPECT_EQ(FollowCentre(directory, "New", std::nullopt), (std::vector<std::string>{"Ann", "Di", "Ed"}));
    const Result<std::vector<std::string>> deleted = FollowCentreInFile(paths, "New", std::nullopt);
    ASSERT_TRUE(deleted.ok()) << deleted.error();
    EXPECT_EQ(*deleted, (std::vector<std::string>{"Ann", "Di"}));
    EXPECT_EQ(directory[0].service, "");
    EXPECT_EQ(LoadPhoneDirectory(paths).records[3].service, "");

    // Nobody's centre: nothing changes and the file is not written.
    std::ofstream(paths.Directory(), std::ios::binary | std::ios::app).flush();
    // The bytes as they stand, to show that the loop below writes nothing.
    const std::string before = FileBytes();
    for (const char* nobody : {"Nobody", ""}) {  // an empty Service is no centre
        EXPECT_TRUE(FollowCentre(directory, nobody, std::string("X")).empty()) << nobody;
        const Result<std::vector<std::string>> none = FollowCentreInFile(paths, nobody, std::string("X"));
        ASSERT_TRUE(none.ok()) << none.error();
        EXPECT_TRUE(none->empty()) << nobody;
    }
    EXPECT_EQ(FileBytes(), before);

    // A damaged file is left as it is, and said so.
    std::vector<DirectoryEntry> more = {Entry("Fay", "6", "Other"), Entry("Gus", "7", "Other")};
    ASSERT_TRUE(SavePhoneDirectory(paths, more).ok());
    // Cutting two bytes damages the file, so FollowCentreInFile refuses, leaves the bytes alone
    // and says the entries still name the old centre.
    fs::resize_file(paths.Directory(), fs::file_size(paths.Directory()) - 2);
    const std::string damaged = FileBytes();
    EXPECT_EQ(FollowCentre(directory, "Other", std::string("Third")), std::vector<std::string>{"Cy"});
    const Result<std::vector<std::string>> refused = FollowCentreInFile(paths, "Other", std::string("Third"));
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().find("damaged"), std::string::npos) << refused.error();
    EXPECT_NE(refused.error().find("Its entries still name Other"), std::string::npos) << refused.error();
    EXPECT_EQ(FileBytes(), damaged);
    EXPECT_EQ(directory[2].service, "Third") << "the directory in memory follows all the same";
}

// Names already present are skipped, and the new ones are appended in the order given.
TEST(AddMissingNamesTest, AddsOnlyNewNamesInTheirOrder) {
    std::vector<std::string> names = {"Ann", "Di"};
    AddMissingNames(names, {"Di", "Bob", "Ann", "Cy"});
    EXPECT_EQ(names, (std::vector<std::string>{"Ann", "Di", "Bob", "Cy"}));
}

TEST_F(DirectoryBookTest, SaveWritesWholeOrNothing) {
    EXPECT_TRUE(book.Save(paths).ok());
    EXPECT_FALSE(fs::exists(paths.Directory())) << "an empty directory writes nothing";

    directory = {Entry("Ann")};
    ASSERT_TRUE(book.Save(paths).ok());
    const std::string before = FileBytes();
    directory.assign(100, Entry("Somebody"));
    Result<void> failed;
    {
        // The limit holds only inside these braces, and the save of a hundred entries made under
        // it fails.
        FileSizeLimit limit(64);
        ASSERT_TRUE(limit.active());
        failed = book.Save(paths);
    }
    EXPECT_FALSE(failed.ok());
    EXPECT_EQ(FileBytes(), before) << "the old file stays";
}

}  // namespace
