// The telephone directory as its window edits it: reading phones.dat again
// when a window opens, the entry editor's checks, storing an edited entry,
// removing one, and writing the file back.
#pragma once

#include "NameList.h"
#include "sendora/sending/RecordFiles.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sendora::data {

// A failure for the status box: what was being done, then why it failed.
std::string FailureStatus(std::string_view doing, std::string_view error);

// Reads phones.dat again into directory. A file with records replaces the
// list; an empty file (or one whose first record is already damaged)
// leaves the list as it was. Gives a text for the status box when the file
// could not be read whole (doing, then the problem), else an empty text.
// inFile, when given, receives the whole records the file holds.
std::string ReloadPhoneDirectory(const sending::DataPaths& paths, std::vector<sending::DirectoryEntry>& directory,
                                 std::string_view doing, std::vector<sending::DirectoryEntry>* inFile = nullptr);

// A service centre was renamed (to: its new name) or deleted (to: nothing):
// every entry whose own centre it was follows the rename or has no own
// centre any more. Gives the names of the entries changed, in list order.
std::vector<std::string> FollowCentre(std::vector<sending::DirectoryEntry>& directory, std::string_view from,
                                      const std::optional<std::string>& to);

// FollowCentre on phones.dat, after the directory in memory has followed:
// gives the names of the file's entries that changed. The file is written
// only when one did; a file that cannot be read whole is left as it is, and
// the failure says so.
Result<std::vector<std::string>> FollowCentreInFile(const sending::DataPaths& paths, std::string_view from,
                                                    const std::optional<std::string>& to);

// Adds to names those of more it does not hold yet, in their order.
void AddMissingNames(std::vector<std::string>& names, const std::vector<std::string>& more);

// The longest text the entry editor takes in one field.
inline constexpr int kMaxEntryFieldChars = 255;

enum class EntryField { Name, CountryCode, AreaCode, Number, List };

// A refusal: the text of an information box and the field that gets the focus.
struct EntryRefusal {
    std::string message;
    EntryField focus;
    bool operator==(const EntryRefusal&) const = default;
};

// A name phones.dat cannot hold as it stands (the file keeps Western
// European characters only; others would turn into "?").
inline constexpr const char* kNameCharacterSetRefusal =
    "A directory entry's name can only hold letters, digits and signs of the Western European character set";

// The entry editor's Save checks, in order: name (empty, or one phones.dat
// cannot hold), country code, area code, number (a field of blanks is not
// empty), then a name another entry has, compared as the file stores them.
// ownName is the name the entry had when the editor opened (empty for a
// new one), so an entry keeps its own name.
std::optional<EntryRefusal> CheckEntry(const sending::DirectoryEntry& typed, std::string_view ownName,
                                       const std::vector<sending::DirectoryEntry>& directory);

// The directory and its name list, as the directory window shows them.
class DirectoryBook {
public:
    explicit DirectoryBook(std::vector<sending::DirectoryEntry>& directory) : directory_(directory) {}

    // Reads phones.dat again and lists every name, the first one selected.
    // Gives a text for the status box when the file was not read whole.
    std::string Load(const sending::DataPaths& paths);

    // Stores what the editor handed back: nothing for an empty name; an
    // entry of that name is overwritten in place; a name not yet there is
    // added at the end and selected (so renaming keeps the old entry).
    enum class Stored { Nothing, Updated, Added };
    Stored Apply(const sending::DirectoryEntry& entry);

    // Edit: the selected entry, or why not.
    struct EditStart {
        std::optional<sending::DirectoryEntry> entry;
        std::optional<EntryRefusal> refusal;  // no selection
        std::string status;                   // the selected name is not in the directory
    };
    EditStart StartEdit() const;

    // Remove, first step: the refusal when nothing is selected, else the question.
    struct RemoveStart {
        std::optional<EntryRefusal> refusal;
        std::string question;
    };
    RemoveStart StartRemove() const;
    // Remove, after Yes: removes the selected entry and selects the first
    // name; gives the critical message when it may not.
    std::optional<std::string> RemoveSelected();

    // Use: the selected entry, when there is one.
    std::optional<sending::DirectoryEntry> Selected() const;

    // Writes phones.dat whole when the directory differs from what the
    // file held when it was loaded (or last written); an empty directory
    // writes nothing.
    Result<void> Save(const sending::DataPaths& paths);

    NameList& Names() { return names_; }
    const NameList& Names() const { return names_; }
    const std::vector<sending::DirectoryEntry>& Entries() const { return directory_; }

private:
    std::vector<sending::DirectoryEntry>& directory_;
    NameList names_;
    // The whole records of phones.dat as last read or written.
    std::vector<sending::DirectoryEntry> inFile_;
};

}  // namespace sendora::data
