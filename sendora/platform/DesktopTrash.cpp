/*
 * Moves a file or folder into a freedesktop-style trash without ever replacing an item already
 * there. MoveToTrash picks the trash. It uses the home trash when its device matches that of the
 * item's folder. Otherwise it uses a trash at the top of the item's file system: first
 * "$top/.Trash/$uid" under a sticky ".Trash" folder, then "$top/.Trash-$uid". MoveIntoTrash makes
 * the trash folders and claims a free name by creating the ".trashinfo" record exclusively. Only
 * then does it rename the item into "files"; if that rename fails, the record is removed again.
 */
#include "DesktopTrash.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace sendora::platform {

namespace {

// Text for an errno value, put after the path in each failure message.
std::string ErrorText(int e) { return std::strerror(e); }

// The unreserved characters of URI percent-encoding; TrashPathEncoded also keeps "/" as it is.
bool Unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// The item's name with " n" before its extension ("a.msg" -> "a 2.msg").
std::string Numbered(const std::string& name, int n) {
    const size_t dot = name.rfind('.');
    // rfind takes the last dot, so "archive.tar.gz" gives "archive.tar 2.gz". A name with no dot,
    // or whose last dot is its first character, gets the number at its end: "notes 2", ".profile
    // 2".
    const size_t cut = dot == std::string::npos || dot == 0 ? name.size() : dot;
    return name.substr(0, cut) + " " + std::to_string(n) + name.substr(cut);
}

// A folder of the trash, made (only for this user) when missing.
Result<void> MakeTrashFolder(const fs::path& dir) {
    // EEXIST is accepted so an existing folder is reused; its mode is then left alone and only
    // checked below.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return Fail(dir.string() + ": " + ErrorText(errno));
    struct stat st {};
    // Anything else at that name, such as a plain file, fails the whole move.
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return Fail(dir.string() + ": not a folder");
    // New entries must be addable and the folder enterable, for both the record and the rename.
    if (::access(dir.c_str(), W_OK | X_OK) != 0) return Fail(dir.string() + ": " + ErrorText(errno));
    return {};
}

// Renames without replacing anything at to: 0, or the errno.
int RenameNoReplace(const fs::path& from, const fs::path& to) {
    // With RENAME_NOREPLACE the call fails with EEXIST when to exists, which MoveIntoTrash answers
    // by trying the next number.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // EINVAL and ENOSYS mean the flag or the call is not supported; any other errno is returned as
    // the failure.
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // File systems without the flag.
    struct stat st {};
    // lstat, so even a dangling symbolic link at to counts as taken.
    if (::lstat(to.c_str(), &st) == 0) return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Restarts on EINTR; an error or a write that takes nothing gives false, and the caller reads
// errno right after.
bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// The item's absolute path, without a "/" at its end.
fs::path AbsoluteItem(const fs::path& path) {
    std::error_code ec;
    fs::path p = fs::absolute(path, ec).lexically_normal();
    // A trailing separator leaves an empty name: "notes/" in "/home/u" becomes "/home/u/notes/",
    // then "/home/u/notes". For "/" the parent is "/" again, so the name stays empty and
    // MoveIntoTrash refuses it.
    if (p.filename().empty() && p.has_parent_path()) p = p.parent_path();
    return p;
}

// The device of path, or of its nearest ancestor that exists.
bool DeviceOf(fs::path path, dev_t& device) {
    // The home trash may not exist yet, so the first existing ancestor gives the device; the walk
    // ends at the root, whose parent is itself.
    for (;;) {
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0) {
            device = st.st_dev;
            return true;
        }
        if (!path.has_parent_path() || path.parent_path() == path) return false;
        path = path.parent_path();
    }
}

}  // namespace

// Percent-encodes byte by byte: "/tmp/a b#1" gives "/tmp/a%20b%231". The reserve is only a lower
// bound, since an encoded byte takes three characters.
std::string TrashPathEncoded(std::string_view path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(path.size());
    for (const char ch : path) {
        const auto c = static_cast<unsigned char>(ch);
        if (Unreserved(c) || c == '/') {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

std::string TrashInfoText(std::string_view path, const std::tm& deletedAt) {
    char date[32];
    // The format gives 19 characters and no zone, so the 32-byte buffer holds it; n bounds the
    // copy below.
    const size_t n = std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &deletedAt);
    return "[Trash Info]\nPath=" + TrashPathEncoded(path) + "\nDeletionDate=" + std::string(date, n) + "\n";
}

fs::path HomeTrashDirectory() {
    const char* data = std::getenv("XDG_DATA_HOME");
    // Only an absolute XDG_DATA_HOME counts; otherwise HOME is tried, and with neither the empty
    // result tells MoveToTrash there is no home trash.
    if (data && data[0] == '/') return fs::path(data) / "Trash";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return fs::path(home) / ".local" / "share" / "Trash";
    return {};
}

Result<fs::path> MoveIntoTrash(const fs::path& path, const fs::path& trashDir, const std::tm& deletedAt) {
    const fs::path item = AbsoluteItem(path);
    const std::string failed = "Could not move " + item.string() + " to the trash: ";
    struct stat st {};
    if (item.filename().empty()) return Fail(failed + "it is the top folder");
    // lstat, so a symbolic link is itself trashed, not its target; a missing item fails here
    // before any trash folder is made.
    if (::lstat(item.c_str(), &st) != 0) return Fail(failed + ErrorText(errno));

    std::error_code ec;
    // Errors are ignored here; MakeTrashFolder below reports any folder still missing.
    if (trashDir.has_parent_path()) fs::create_directories(trashDir.parent_path(), ec);
    const fs::path files = trashDir / "files", info = trashDir / "info";
    // trashDir comes first because "files" and "info" are made inside it.
    for (const fs::path& folder : {trashDir, files, info}) {
        if (Result<void> made = MakeTrashFolder(folder); !made) return Fail(failed + made.error());
    }

    const std::string record = TrashInfoText(item.string(), deletedAt);
    const std::string name = item.filename().string();
    // Up to 1000 names are tried: "a.msg", then "a 2.msg" to "a 1000.msg".
    for (int n = 1; n <= 1000; ++n) {
        const std::string candidate = n == 1 ? name : Numbered(name, n);
        struct stat taken {};
        if (::lstat((files / candidate).c_str(), &taken) == 0) continue;
        // The record is made first and claims the name.
        const fs::path infoFile = info / (candidate + ".trashinfo");
        // O_EXCL fails with EEXIST when a record already holds the name, so two moves cannot pick
        // the same one; that case tries the next number.
        const int fd = ::open(infoFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return Fail(failed + infoFile.string() + ": " + ErrorText(errno));
        }
        const bool written = WriteAll(fd, record);
        // Saved before close, which may change errno.
        const int writeError = errno;
        // A record not fully written or closed is removed, so no record is left without its item.
        if (::close(fd) != 0 || !written) {
            ::unlink(infoFile.c_str());
            return Fail(failed + infoFile.string() + ": " + ErrorText(written ? errno : writeError));
        }
        // The item moves only after its record exists. On EEXIST the record is removed and the
        // next number tried; on other errors the record is removed and the move fails.
        const int e = RenameNoReplace(item, files / candidate);
        if (e == 0) return files / candidate;
        ::unlink(infoFile.c_str());
        if (e != EEXIST) return Fail(failed + ErrorText(e));
    }
    return Fail(failed + "the trash holds too many items of that name");
}

Result<fs::path> MoveToTrash(const fs::path& path) {
    const fs::path item = AbsoluteItem(path);
    // Local time, since the record's date carries no zone.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);

    const fs::path home = HomeTrashDirectory();
    struct stat parent {};
    // The item's folder decides the trash, as a rename works only within one file system; errno
    // here comes from this stat.
    if (!item.has_parent_path() || ::stat(item.parent_path().c_str(), &parent) != 0)
        return Fail("Could not move " + item.string() + " to the trash: " + ErrorText(errno));
    dev_t homeDevice = 0;
    // DeviceOf lets a home trash not yet made still match; an empty home skips to the file
    // system's own trash.
    if (!home.empty() && DeviceOf(home, homeDevice) && homeDevice == parent.st_dev)
        return MoveIntoTrash(item, home, local);

    // Another file system: its own trash at the top of it.
    fs::path top = item.parent_path();
    // Climbs while the parent is on the same device: for "/mnt/usb/docs/a.txt" with a separate
    // file system at "/mnt/usb", top ends as "/mnt/usb".
    while (top.has_parent_path() && top.parent_path() != top) {
        struct stat up {};
        if (::stat(top.parent_path().c_str(), &up) != 0 || up.st_dev != parent.st_dev) break;
        top = top.parent_path();
    }
    const std::string uid = std::to_string(::getuid());
    struct stat shared {};
    const fs::path sharedTrash = top / ".Trash";
    // A shared trash counts only when it is a real folder with the sticky bit.
    if (::lstat(sharedTrash.c_str(), &shared) == 0 && S_ISDIR(shared.st_mode) && (shared.st_mode & S_ISVTX)) {
        Result<fs::path> moved = MoveIntoTrash(item, sharedTrash / uid, local);
        if (moved.ok()) return moved;
    }
    // Also reached when the shared trash exists but cannot take the item.
    return MoveIntoTrash(item, top / (".Trash-" + uid), local);
}

}  // namespace sendora::platform
