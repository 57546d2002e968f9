// The telephone directory as its window edits it: reading phones.dat again
// when a window opens, the entry editor's checks, storing an edited entry,
// removing one, and writing the file back.
#pragma once

#include "NameList.h"
#include "RecordFiles.h"

#include <optional>
#include <string>
#include <vector>

namespace sendora::data {

// Reads phones.dat again into directory. A file with records replaces the
// list; an empty file (or one whose first record is already damaged)
// leaves the list as it was. Gives a text for the status box when the file
// could not be read whole, else an empty text.
std::string ReloadPhoneDirectory(const DataPaths& paths, std::vector<DirectoryEntry>& directory,
                                 const std::string& context);

}  // namespace sendora::data
