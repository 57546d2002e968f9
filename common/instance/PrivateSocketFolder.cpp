/*
 * Chooses and checks the folder for a program's local sockets, and tells who is at the other end
 * of a connection. PrivateSocketFolder tries $XDG_RUNTIME_DIR, then the per-uid runtime folder,
 * then a folder made under the temp folder, and checks whichever it chose with CheckPrivateFolder
 * before returning it.
 */
#include "PrivateSocketFolder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

using common::Fail;
using common::Result;

namespace common {

Result<void> CheckPrivateFolder(const std::string& path) {
    struct stat st {};
    // lstat does not follow a link, so a link is reported as one.
    if (::lstat(path.c_str(), &st) != 0) return Fail(path + ": " + std::strerror(errno));
    if (S_ISLNK(st.st_mode)) return Fail(path + " is a link, not a folder of its own");
    if (!S_ISDIR(st.st_mode)) return Fail(path + " is not a folder");
    if (st.st_uid != ::geteuid())
        return Fail(path + " belongs to user " + std::to_string(st.st_uid) + ", not to this user");
    // Permission and special bits both count: 0755 fails, and so does 01700.
    if ((st.st_mode & 07777) != 0700) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        return Fail(path + " has mode " + mode + ", not 0700");
    }
    return {};
}

Result<std::string> PrivateSocketFolder(const std::string& name, const std::string& userRuntimeBase) {
    std::string path;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string own = userRuntimeBase + "/" + std::to_string(::geteuid());
    // Only an absolute path is taken; an empty or relative value falls through.
    if (runtime != nullptr && *runtime == '/') {
        path = runtime;
    } else if (!userRuntimeBase.empty() && CheckPrivateFolder(own)) {
        // The folder the system made for this user's sessions is never made here.
        path = own;
    } else {
        const char* tmp = std::getenv("TMPDIR");
        std::string base = tmp != nullptr && *tmp == '/' ? tmp : "/tmp";
        while (base.size() > 1 && base.back() == '/') base.pop_back();
        path = base + "/" + name + "-" + std::to_string(::geteuid());
        // A folder that is there already is judged below like a new one.
        if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return Fail(path + ": " + std::strerror(errno));
    }
    if (const Result<void> checked = CheckPrivateFolder(path); !checked) return checked.failure();
    return path;
}

bool PeerIsThisUser(int fd) {
    struct ucred peer {};
    socklen_t size = sizeof peer;
    // A failed query or a short credentials struct counts as another user.
    if (fd < 0 || ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || size != sizeof peer) return false;
    return peer.uid == ::geteuid();
}

}  // namespace common
