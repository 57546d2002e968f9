// The desktop's trash, laid out as freedesktop.org describes it for file
// managers: a deleted file or folder goes into the trash's "files" folder and a
// ".trashinfo" record of the same name in its "info" folder tells where it
// was and when it went, so that a file manager can put it back.
#pragma once

#include "common/result/Result.h"

#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>

namespace sendora::platform {

// A path as a trash record writes it: every byte other than a letter, a
// digit, "-", ".", "_", "~" or "/" becomes "%" and two upper-case hex digits
// (so a blank is "%20", "%" is "%25" and the two bytes of "é" are "%C3%A9").
std::string TrashPathEncoded(std::string_view path);

// The whole ".trashinfo" record of an item that was at path (absolute) and
// was deleted at the local time deletedAt.
std::string TrashInfoText(std::string_view path, const std::tm& deletedAt);

// The user's own trash: $XDG_DATA_HOME/Trash, or ~/.local/share/Trash when
// XDG_DATA_HOME is not set or not absolute. Empty when there is no home.
std::filesystem::path HomeTrashDirectory();

// Moves the file or folder at path into the trash folder trashDir (made when
// missing) with its record, at the local time deletedAt. The item keeps its
// name there unless that is taken ("name 2.ext", "name 3.ext", ... then).
// Gives where the item is now; on failure nothing has moved and the text is
// for the user.
Result<std::filesystem::path> MoveIntoTrash(const std::filesystem::path& path, const std::filesystem::path& trashDir,
                                            const std::tm& deletedAt);

// Moves the item into the user's trash: the home trash, or, for an item on
// another file system, that file system's own trash ($topdir/.Trash/$uid or
// $topdir/.Trash-$uid).
Result<std::filesystem::path> MoveToTrash(const std::filesystem::path& path);

}  // namespace sendora::platform
