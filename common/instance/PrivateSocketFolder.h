// Where a program's single-copy socket may live: a folder only this user
// can enter. Another local user who could make that folder first, or put a
// socket of their own in it, would receive what later starts hand over.
//
// Plain C++ and POSIX, no Qt.
#pragma once

#include "common/result/Result.h"

#include <string>

namespace common {

// Where the system keeps each user's runtime folder (<base>/<uid>).
inline constexpr const char* kUserRuntimeBase = "/run/user";

// The folder for the sockets of the program called name: $XDG_RUNTIME_DIR
// when it is set; else the user's own runtime folder <userRuntimeBase>/<uid>
// when that is private (as below), so that a start without a session's
// environment (cron, ssh) finds the copy the desktop started; else
// <temp>/<name>-<uid> ($TMPDIR or /tmp), made here when missing. Either way
// it must be a folder (not a link) owned by this user with mode 0700,
// checked after it was made; anything else gives no folder: the failure
// says why (for the user), and the start should then hand nothing over.
common::Result<std::string> PrivateSocketFolder(const std::string& name,
                                                const std::string& userRuntimeBase = kUserRuntimeBase);

// The check itself: fails, saying why, unless path is such a folder.
common::Result<void> CheckPrivateFolder(const std::string& path);

// True when the process at the other end of the connected local socket fd
// runs as this user (its effective user id); false also when that cannot be
// told.
bool PeerIsThisUser(int fd);

}  // namespace common
