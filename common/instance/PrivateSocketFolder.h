// Where a program's single-copy socket may live: a folder only this user
// can enter. Another local user who could make that folder first, or put a
// socket of their own in it, would receive what later starts hand over.
//
// Plain C++ and POSIX, no Qt.
#pragma once

#include <string>

namespace common {

struct SocketFolder {
    std::string path;     // the folder; empty when there is no safe one
    std::string problem;  // why there is none (for the user)
};

// The folder for the sockets of the program called name: $XDG_RUNTIME_DIR
// when it is set, else <temp>/<name>-<uid> ($TMPDIR or /tmp), made here
// when missing. Either way it must be a folder (not a link) owned by this
// user with mode 0700, checked after it was made; anything else gives no
// folder, and the start should then hand nothing over.
SocketFolder PrivateSocketFolder(const std::string& name);

// The check itself: empty when path is such a folder, else the reason.
std::string CheckPrivateFolder(const std::string& path);

// True when the process at the other end of the connected local socket fd
// runs as this user (its effective user id); false also when that cannot be
// told.
bool PeerIsThisUser(int fd);

}  // namespace common
