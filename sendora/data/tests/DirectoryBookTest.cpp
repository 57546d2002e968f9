/*
 * Tests CheckEntry and DirectoryBook against a directory held in a vector and a phones file in a
 * fresh temporary folder. The fixture makes that folder with mkdtemp before each test, points
 * DataPaths at it and deletes it afterwards, so Save and Load never touch a shared file. The book
 * is built over the fixture's vector, and tests change that vector directly. The name list behind
 * book.Names() is kept apart from the vector, so tests that skip Load insert names into it
 * themselves to keep both in step.
 */
#include "DirectoryBook.h"
#include "FileSizeLimit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;
using namespace sendora::data;

namespace {

class DirectoryBookTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the trailing XXXXXX in place, so it needs the writable buffer of a
        // non-const string; a failed ASSERT in SetUp stops the test before it runs.
        std::string tmpl = (fs::temp_directory_path() / "sendora-dir-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        paths.root = tmpl;
    }
    void TearDown() override { fs::remove_all(paths.root); }

    // Reads the whole directory file as raw bytes; if the file is missing the stream fails and the
    // result is empty.
    std::string FileBytes() const {
        std::ifstream in(paths.Directory(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    DataPaths paths;
    // Declared before book, so the vector exists when book is constructed from it.
    std::vector<DirectoryEntry> directory;
    DirectoryBook book{directory};
};

// Every test entry has country 44 and area 020, so only name, number and service tell entries
// apart.
DirectoryEntry Entry(std::string name, std::string number = "7946", std::string service = "") {
    return {std::move(name), "44", "020", std::move(number), std::move(service)};
}

TEST(DirectoryEntryCheck, RefusesInOrderWithTheFieldThatGetsTheFocus) {
    const std::vector<DirectoryEntry> directory = {Entry("Ann"), Entry("Bob")};
    const struct {
        DirectoryEntry typed;
        std::string ownName;
        std::optional<EntryRefusal> want;
    } cases[] = {
        {{"", "", "", "", ""}, "", EntryRefusal{"Please enter a name", EntryField::Name}},
        {{"Cy", "", "", "", ""}, "", EntryRefusal{"Please enter a country code", EntryField::CountryCode}},
        {{"Cy", "44", "", "", ""}, "", EntryRefusal{"Please enter an area code", EntryField::AreaCode}},
        {{"Cy", "44", "020", "", ""}, "", EntryRefusal{"Please enter a telephone number", EntryField::Number}},
        // Blanks are not empty.
        {{" ", " ", " ", " ", ""}, "", std::nullopt},
        // A name another entry has, for a new entry and for an edited one.
        {Entry("Ann"), "", EntryRefusal{"Duplicate Name", EntryField::Name}},
        {Entry("Ann"), "Bob", EntryRefusal{"Duplicate Name", EntryField::Name}},
        // The entry's own name, and names that differ only in case or a blank.
        {Entry("Ann"), "Ann", std::nullopt},
        {Entry("ann"), "", std::nullopt},
        {Entry("Ann "), "", std::nullopt},
        // The earlier check wins: an empty number is reported before the duplicate.
        {{"Ann", "44", "020", "", ""}, "", EntryRefusal{"Please enter a telephone number", EntryField::Number}},
    };
    // The typed name is printed so a failing row can be found in the table.
    for (const auto& c : cases)
        EXPECT_EQ(CheckEntry(c.typed, c.ownName, directory), c.want) << "'" << c.typed.Name << "'";
}

// Apply matches by name: an empty name stores nothing, an existing name is overwritten in its
// slot, and a new name is appended to the vector while the sorted name list gains it and selects
// it.
TEST_F(DirectoryBookTest, ApplyEditsInPlaceAddsNewNamesAndIgnoresAnEmptyName) {
    directory = {Entry("Cy"), Entry("Ann")};
    book.Names().Insert("Cy");
    book.Names().Insert("Ann");

    EXPECT_EQ(book.Apply(Entry("", "1")), DirectoryBook::Stored::Nothing);
    EXPECT_EQ(book.Apply(Entry("Cy", "555", "Cellnet UK")), DirectoryBook::Stored::Updated);
    EXPECT_EQ(directory[0], Entry("Cy", "555", "Cellnet UK")) << "kept its place";
    // Renaming Cy to Bea in the editor adds Bea and keeps Cy.
    EXPECT_EQ(book.Apply(Entry("Bea", "555")), DirectoryBook::Stored::Added);
    ASSERT_EQ(directory.size(), 3u);
    EXPECT_EQ(directory[2].Name, "Bea");
    EXPECT_EQ(book.Names().Names(), (std::vector<std::string>{"Ann", "Bea", "Cy"}));
    EXPECT_EQ(book.Names().SelectedName(), "Bea");
}

// With nothing selected, both StartRemove and StartEdit refuse and send the focus to the list.
TEST_F(DirectoryBookTest, RemoveAsksRefusesTheOnlyEntryAndSelectsTheFirstName) {
    EXPECT_EQ(book.StartRemove().refusal, (EntryRefusal{"Select Name To Delete", EntryField::List}));
    EXPECT_EQ(book.StartEdit().refusal, (EntryRefusal{"Select Name", EntryField::List}));

    directory = {Entry("Cy"), Entry("Ann"), Entry("Bea")};
    ASSERT_TRUE(fs::exists(paths.root));
    ASSERT_TRUE(SavePhoneDirectory(paths, directory).ok());
    EXPECT_EQ(book.Load(paths), "");
    EXPECT_EQ(book.Names().SelectedName(), "Ann");
    // Load sorts the names Ann, Bea, Cy, so index 2 is Cy even though Cy is first in the vector.
    book.Names().Select(2);  // Cy
    EXPECT_EQ(book.StartRemove().question, "Are you sure you wish to delete Cy");
    EXPECT_EQ(book.RemoveSelected(), std::nullopt);
    EXPECT_EQ(directory, (std::vector<DirectoryEntry>{Entry("Ann"), Entry("Bea")}));
    EXPECT_EQ(book.Names().SelectedName(), "Ann") << "the first name, not a neighbour";

    // The previous removal selected Ann, so this call removes Ann and leaves only Bea, which the
    // next call refuses to delete.
    ASSERT_EQ(book.RemoveSelected(), std::nullopt);
    EXPECT_EQ(book.RemoveSelected(), "It is not possible to delete the only entry in the Telephone Directory");
    EXPECT_EQ(directory, std::vector<DirectoryEntry>{Entry("Bea")});
}

// StartEdit looks up the selected name in the vector, so renaming the vector entry leaves the list
// pointing at a name that no longer exists.
TEST_F(DirectoryBookTest, EditFindsTheSelectedEntryOrReportsItMissing) {
    directory = {Entry("Ann", "1")};
    book.Names().Select(book.Names().Insert("Ann"));
    EXPECT_EQ(book.StartEdit().entry, Entry("Ann", "1"));
    directory[0].Name = "Other";  // changed behind the list's back
    const auto missing = book.StartEdit();
    EXPECT_FALSE(missing.entry);
    EXPECT_EQ(missing.status, "0 Finding Name ");
    EXPECT_EQ(book.RemoveSelected(), "Unable to complete deletetion");
}

// Loading an empty file returns no status and keeps both the vector and the list it is rebuilt
// from.
TEST_F(DirectoryBookTest, LoadReplacesTheListButAnEmptyFileKeepsIt) {
    directory = {Entry("Kept")};
    std::ofstream(paths.Directory()).close();
    EXPECT_EQ(book.Load(paths), "");
    EXPECT_EQ(directory, std::vector<DirectoryEntry>{Entry("Kept")});
    EXPECT_EQ(book.Names().Names(), std::vector<std::string>{"Kept"});

    ASSERT_TRUE(SavePhoneDirectory(paths, {Entry("b"), Entry("A")}).ok());
    book.Load(paths);
    EXPECT_EQ(directory, (std::vector<DirectoryEntry>{Entry("b"), Entry("A")})) << "file order";
    // The vector keeps file order while the name list is sorted, and the first sorted name gets
    // selected.
    EXPECT_EQ(book.Names().Names(), (std::vector<std::string>{"A", "b"})) << "sorted";
    EXPECT_EQ(book.Names().SelectedName(), "A");
}

TEST_F(DirectoryBookTest, DamagedFileGivesItsWholeRecordsAndAStatus) {
    ASSERT_TRUE(SavePhoneDirectory(paths, {Entry("Ann"), Entry("Bob")}).ok());
    // Cutting three bytes off the end breaks Bob's record, so only Ann's complete record should
    // load.
    fs::resize_file(paths.Directory(), fs::file_size(paths.Directory()) - 3);
    const std::string status = book.Load(paths);
    EXPECT_EQ(directory, std::vector<DirectoryEntry>{Entry("Ann")});
    // rfind with position 0 is a starts-with test on the status.
    EXPECT_EQ(status.rfind("Loading Telephone Directory: The telephone directory", 0), 0u) << status;
}

TEST_F(DirectoryBookTest, SaveWritesWholeOrNothing) {
    EXPECT_TRUE(book.Save(paths).ok());
    // With an empty vector, Save succeeds but creates no file.
    EXPECT_FALSE(fs::exists(paths.Directory())) << "an empty directory writes nothing";

    directory = {Entry("Ann")};
    ASSERT_TRUE(book.Save(paths).ok());
    const std::string before = FileBytes();
    directory.assign(100, Entry("Somebody"));
    FileResult failed;
    {
        // While limit is in scope, the test expects writing 100 records to fail; FileBytes then
        // shows that the earlier one-entry file is unchanged.
        FileSizeLimit limit(64);
        ASSERT_TRUE(limit.active());
        failed = book.Save(paths);
    }
    EXPECT_FALSE(failed.ok());
    EXPECT_EQ(FileBytes(), before) << "the old file stays";
}

}  // namespace
