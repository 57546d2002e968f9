/*
 * Keeps the in-memory telephone directory in step with phones.dat and with the name list its
 * window shows. Free functions reload the file, carry a centre rename or deletion into the entries
 * (both in memory and in the file), and run the entry editor's checks. DirectoryBook holds a
 * reference to the shared directory, a NameList for the list box, and inFile_, the records as last
 * read or written. Load fills both the names and inFile_, and Save compares against inFile_ so it
 * writes only after a change. Edit, Remove and Selected work from the name list's selection and
 * find the entry by its name.
 */
#include "DirectoryBook.h"

#include "sendora/sending/Cp1252.h"

#include <algorithm>

using namespace sendora::sending;

namespace sendora::data {

// Only spaces are trimmed from doing, at both ends. For example, " Loading Telephone Directory "
// with "cannot open" gives "Loading Telephone Directory: cannot open". A doing made only of blanks
// gives the error alone.
std::string FailureStatus(std::string_view doing, std::string_view error) {
    const size_t first = doing.find_first_not_of(' ');
    if (first == std::string_view::npos) return std::string(error);
    doing = doing.substr(first, doing.find_last_not_of(' ') - first + 1);
    return std::string(doing) + ": " + std::string(error);
}

std::string ReloadPhoneDirectory(const DataPaths& paths, std::vector<DirectoryEntry>& directory, std::string_view doing,
                                 std::vector<DirectoryEntry>* inFile) {
    LoadedRecords<DirectoryEntry> loaded = LoadPhoneDirectory(paths);
    // inFile always receives what was read, even when that is nothing. The directory itself is
    // replaced only when records came back.
    if (inFile) *inFile = loaded.records;
    if (!loaded.records.empty()) directory = std::move(loaded.records);
    if (!loaded.problem) return {};
    return FailureStatus(doing, *loaded.problem);
}

std::vector<std::string> FollowCentre(std::vector<DirectoryEntry>& directory, std::string_view from,
                                      const std::optional<std::string>& to) {
    std::vector<std::string> changed;
    if (from.empty()) return changed;  // an empty Service means no own centre
    for (DirectoryEntry& e : directory) {
        if (e.service != from) continue;
        // A deleted centre leaves the entry's service empty, which means the entry has no own
        // centre.
        e.service = to.value_or(std::string());
        changed.push_back(e.name);
    }
    return changed;
}

Result<std::vector<std::string>> FollowCentreInFile(const DataPaths& paths, std::string_view from,
                                                    const std::optional<std::string>& to) {
    LoadedRecords<DirectoryEntry> file = LoadPhoneDirectory(paths);
    // A file that could not be read whole is not written back. The error then names the centre its
    // entries still refer to.
    if (file.problem) return Fail(*file.problem + ". Its entries still name " + std::string(from));
    std::vector<std::string> changed = FollowCentre(file.records, from, to);
    // When no entry referred to the centre, the file is left untouched.
    if (changed.empty()) return changed;
    if (const Result<void> saved = SavePhoneDirectory(paths, file.records); !saved.ok()) return Fail(saved.error());
    return changed;
}

// Each name is looked up in the growing list, so a name repeated within more is also added only
// once.
void AddMissingNames(std::vector<std::string>& names, const std::vector<std::string>& more) {
    for (const std::string& name : more)
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

namespace {

// A name as phones.dat stores it.
std::string Stored(std::string_view name) { return Cp1252ToUtf8(Utf8ToCp1252(name)); }

}  // namespace

std::optional<EntryRefusal> CheckEntry(const DirectoryEntry& typed, std::string_view ownName,
                                       const std::vector<DirectoryEntry>& directory) {
    // A name of blanks would show as nothing in the lists.
    if (typed.name.empty() || IsBlanksOnly(typed.name)) return EntryRefusal{"Please enter a name", EntryField::Name};
    // This is the name as phones.dat would hold it. If it differs from the typed name, some
    // character could not be kept.
    const std::string stored = Stored(typed.name);
    if (stored != typed.name) return EntryRefusal{kNameCharacterSetRefusal, EntryField::Name};
    if (typed.countryCode.empty()) return EntryRefusal{"Please enter a country code", EntryField::CountryCode};
    if (typed.areaCode.empty()) return EntryRefusal{"Please enter an area code", EntryField::AreaCode};
    if (typed.number.empty()) return EntryRefusal{"Please enter a telephone number", EntryField::Number};
    // Names are compared in their stored form. When the typed name equals ownName, the duplicate
    // test is skipped, so editing "Ann" and saving it as "Ann" passes even though the directory
    // holds "Ann".
    if (Stored(ownName) != stored && std::any_of(directory.begin(), directory.end(),
                                                 [&](const DirectoryEntry& e) { return Stored(e.name) == stored; }))
        return EntryRefusal{"Duplicate Name", EntryField::Name};
    return std::nullopt;
}

std::string DirectoryBook::Load(const DataPaths& paths) {
    // FailureStatus trims the blanks around this text before joining it to the error.
    std::string status = ReloadPhoneDirectory(paths, directory_, " Loading Telephone Directory ", &inFile_);
    std::vector<std::string> names;
    names.reserve(directory_.size());
    for (const DirectoryEntry& e : directory_) names.push_back(e.name);
    names_.Assign(std::move(names));
    // The first row is selected so that Edit, Remove and Use have an entry to act on right away.
    if (!names_.empty()) names_.Select(0);
    return status;
}

DirectoryBook::Stored DirectoryBook::Apply(const DirectoryEntry& entry) {
    if (entry.name.empty()) return Stored::Nothing;
    // The entry is found by its new name. If that name exists, the entry is overwritten in place
    // and the list stays unchanged. Otherwise it is appended to the directory and inserted into
    // names_ at the row Insert returns, which is then selected.
    const int32_t at = FindDirectoryName(directory_, entry.name);
    if (at >= 0) {
        directory_[static_cast<size_t>(at)] = entry;
        return Stored::Updated;
    }
    directory_.push_back(entry);
    names_.Select(names_.Insert(entry.name));
    return Stored::Added;
}

DirectoryBook::EditStart DirectoryBook::StartEdit() const {
    EditStart out;
    if (!names_.Selected()) {
        out.refusal = EntryRefusal{"Select Name", EntryField::List};
        return out;
    }
    // The selected name may be missing from the directory; the caller then gets a status text
    // instead of an entry.
    const int32_t at = FindDirectoryName(directory_, names_.SelectedName());
    if (at < 0)
        out.status = "0 Finding Name ";
    else
        out.entry = directory_[static_cast<size_t>(at)];
    return out;
}

DirectoryBook::RemoveStart DirectoryBook::StartRemove() const {
    RemoveStart out;
    if (!names_.Selected())
        out.refusal = EntryRefusal{"Select Name To Delete", EntryField::List};
    else
        out.question = "Are you sure you wish to delete " + names_.SelectedName();
    return out;
}

std::optional<std::string> DirectoryBook::RemoveSelected() {
    if (!names_.Selected()) return std::string("Unable to complete deletetion");
    const int32_t at = FindDirectoryName(directory_, names_.SelectedName());
    if (at < 0) return std::string("Unable to complete deletetion");
    // The directory is never allowed to become empty by removal; Save would not write an empty
    // directory anyway.
    if (directory_.size() == 1)
        return std::string("It is not possible to delete the only entry in the Telephone Directory");
    // The directory index comes from the name lookup, and the name list index from the selection.
    // The two are kept apart because the list order need not match the directory order.
    directory_.erase(directory_.begin() + at);
    names_.RemoveAt(*names_.Selected());
    if (!names_.empty()) names_.Select(0);
    return std::nullopt;
}

std::optional<DirectoryEntry> DirectoryBook::Selected() const {
    if (!names_.Selected()) return std::nullopt;
    const int32_t at = FindDirectoryName(directory_, names_.SelectedName());
    if (at < 0) return std::nullopt;
    return directory_[static_cast<size_t>(at)];
}

Result<void> DirectoryBook::Save(const DataPaths& paths) {
    // An empty directory is never written, and neither is one equal to the last known file
    // contents.
    if (directory_.empty() || directory_ == inFile_) return {};
    Result<void> saved = SavePhoneDirectory(paths, directory_);
    // inFile_ moves forward only when the write succeeded, so a failed write is tried again at the
    // next Save.
    if (saved.ok()) inFile_ = directory_;
    return saved;
}

}  // namespace sendora::data
