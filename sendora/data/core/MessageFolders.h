// The message folders: one folder per subdirectory of the mail directory,
// one ".msg" file per message. Listing, naming, creating and moving; the
// trash is the window's business.
#pragma once

#include "common/result/Result.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sendora::data {

// Sorts ascending by byte (case-sensitive) comparison, a Shell sort with
// the gaps 2^k - 1.
void ShellSortStrings(std::vector<std::string>& names);
// The gaps the sort uses for n names, largest first.
std::vector<size_t> ShellSortGaps(size_t n);

// The mail directory under the data root for the "maildir" setting
// (backslashes are folder separators; an empty setting means "SMS").
std::filesystem::path MailDirectory(const std::filesystem::path& root, std::string_view setting);

// A folder as it is listed: its name on disk and the name shown (first
// letter upper case, the others lower case).
struct MessageFolder {
    std::string name;
    std::string shown;
};
std::string ShownFolderName(std::string_view name);

// The subdirectories of mailDir whose names do not begin with ".", in the
// order the file system gives them. Nothing when mailDir cannot be read.
std::vector<MessageFolder> ListMessageFolders(const std::filesystem::path& mailDir);

// The file names ending in ".msg" in folder, sorted with ShellSortStrings.
std::vector<std::string> ListMessageFiles(const std::filesystem::path& folder);
// A message's name as listed: the file name without ".msg".
std::string ShownMessageName(std::string_view fileName);

// Whether a typed folder name can be used; refused with the reason for the
// user. It must be one plain name, no separators, no control characters, not "." or "..", not hidden,
// not blanks only and without blanks before or after it.
Result<void> CheckFolderName(std::string_view name);

// Makes the folder; refused (with the text for the user) when it cannot, also
// when a folder's name differs from it only in case (both would be shown alike).
Result<void> CreateMessageFolder(const std::filesystem::path& mailDir, std::string_view name);

// True when the two paths name the same folder, however they are spelt.
bool SameFolder(const std::filesystem::path& a, const std::filesystem::path& b);

// The name a moved file gets in its new folder: its own when free, else
// the outbox's rule: "stem_002.msg", "stem_003.msg", ... up to _999.
std::optional<std::string> FreeMessageName(std::string_view fileName,
                                           const std::function<bool(const std::string&)>& taken);

// Renames without replacing an existing file: 0, or the errno (EEXIST when
// the name is taken).
int RenameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to);
using RenameFunction = std::function<int(const std::filesystem::path& from, const std::filesystem::path& to)>;

// Moves a message file into destFolder without replacing anything there:
// a name is taken only when no file has it, and the rename itself refuses
// a name that a file took meanwhile. Gives where the file is now; on failure
// the file stays where it was and the text is for the user.
Result<std::filesystem::path> MoveMessageFile(const std::filesystem::path& source,
                                              const std::filesystem::path& destFolder,
                                              const RenameFunction& rename = RenameWithoutReplacing);

}  // namespace sendora::data
