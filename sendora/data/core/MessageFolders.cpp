/*
 * Lists, names, creates and moves the message folders under a mail directory and the ".msg" files
 * inside them. Folder listing gives both the shown names and the case-clash check in
 * CreateMessageFolder. File listing is sorted by the Shell sort built on ShellSortGaps.
 * MoveMessageFile gets a target name from FreeMessageName and hands it to a rename that refuses
 * taken names (RenameWithoutReplacing by default), trying the next name whenever the rename
 * answers EEXIST.
 */
#include "MessageFolders.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace sendora::data {

namespace {

constexpr std::string_view kMessageExtension = ".msg";

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsMessageFile(std::string_view name) {
    // The name must be longer than the extension, so a file named just ".msg" is neither listed
    // nor shortened.
    return name.size() > kMessageExtension.size() && name.ends_with(kMessageExtension);
}

}  // namespace

int RenameWithoutReplacing(const fs::path& from, const fs::path& to) {
    // With RENAME_NOREPLACE the call fails with EEXIST instead of replacing to; any error other
    // than an unsupported flag is returned as it is.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // File systems without the flag: a hard link never replaces either.
    if (::link(from.c_str(), to.c_str()) != 0) return errno;
    // The file now has both names; when the old one cannot be removed the new link is taken away
    // again, so the file stays only where it was and that error is returned.
    if (::unlink(from.c_str()) != 0) {
        const int e = errno;
        ::unlink(to.c_str());
        return e;
    }
    return 0;
}

std::vector<size_t> ShellSortGaps(size_t n) {
    // g becomes the smallest power of two above n, and the gaps run g/2 - 1, then (gap - 1) / 2,
    // down to 1, each below n: for n = 5, g = 8 and the gaps are 3 and 1; for n = 2 or 3 the only
    // gap is 1.
    size_t g = 1;
    while (g <= n) g *= 2;
    std::vector<size_t> gaps;
    if (g < 4) return gaps;  // one name or none: nothing to sort
    for (size_t gap = g / 2 - 1; gap >= 1; gap = (gap - 1) / 2) gaps.push_back(gap);
    return gaps;
}

void ShellSortStrings(std::vector<std::string>& names) {
    for (const size_t gap : ShellSortGaps(names.size())) {
        for (size_t i = gap; i < names.size(); ++i) {
            // An insertion sort over every gap-th name; a non-empty gap list ends with 1, so the
            // last pass leaves the whole list in byte order.
            for (size_t j = i; j >= gap && names[j] < names[j - gap]; j -= gap) std::swap(names[j], names[j - gap]);
        }
    }
}

fs::path MailDirectory(const fs::path& root, std::string_view setting) {
    // The setting "Mail\Box\" becomes "Mail/Box"; trimming stops at one character, so a lone "/"
    // is kept and then turned into "SMS".
    std::string s(setting);
    for (char& c : s)
        if (c == '\\') c = '/';
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    if (s.empty() || s == "/") s = "SMS";
    return root / s;
}

std::string ShownFolderName(std::string_view name) {
    std::string shown(name);
    // Only ASCII letters change case: "inBOX" is shown as "Inbox".
    for (size_t i = 0; i < shown.size(); ++i) shown[i] = i == 0 ? Upper(shown[i]) : Lower(shown[i]);
    return shown;
}

std::vector<MessageFolder> ListMessageFolders(const fs::path& mailDir) {
    std::vector<MessageFolder> folders;
    std::error_code ec;
    // An unreadable directory, or an error while stepping, ends the listing with what was found so
    // far; an entry whose type cannot be read counts as no directory.
    for (fs::directory_iterator it(mailDir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_directory(typeError)) continue;
        const std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        folders.push_back({name, ShownFolderName(name)});
    }
    return folders;
}

std::vector<std::string> ListMessageFiles(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        const std::string name = it->path().filename().string();
        if (IsMessageFile(name)) names.push_back(name);
    }
    ShellSortStrings(names);
    return names;
}

std::string ShownMessageName(std::string_view fileName) {
    if (!IsMessageFile(fileName)) return std::string(fileName);
    return std::string(fileName.substr(0, fileName.size() - kMessageExtension.size()));
}

Result<void> CheckFolderName(std::string_view name) {
    // An empty name also gives npos here, so front() and back() below always have a character to
    // read.
    if (name.find_first_not_of(' ') == std::string_view::npos) return Fail("Please enter a name for the folder");
    if (name.front() == ' ' || name.back() == ' ') return Fail("A folder name can not begin or end with a blank");
    if (name == "." || name == "..") return Fail("\".\" and \"..\" can not be used as folder names");
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\')
            return Fail("A folder name can not contain \"/\" or \"\\\": please enter one plain name");
        if (u < 0x20 || u == 0x7f) return Fail("A folder name can not contain control characters");
    }
    if (name[0] == '.') return Fail("A folder name can not begin with \".\": such a folder would not be listed");
    if (name.size() > 255) return Fail("The folder name is too long");
    return {};
}

Result<void> CreateMessageFolder(const fs::path& mailDir, std::string_view name) {
    if (Result<void> checked = CheckFolderName(name); !checked.ok()) return checked;
    const fs::path path = mailDir / std::string(name);
    std::error_code ec;
    // A taken name gets its own text here; mkdir below also fails with EEXIST if the name is taken
    // in between.
    if (fs::exists(path, ec)) return Fail("A folder or file named \"" + std::string(name) + "\" already exists");
    // Folders are shown with one capital letter: names that differ only in
    // case would be listed alike.
    for (const MessageFolder& f : ListMessageFolders(mailDir)) {
        if (f.shown == ShownFolderName(name))
            return Fail("A folder named \"" + f.name +
                        "\" already exists, and folder names that differ only in upper and lower case can not be told "
                        "apart");
    }
    if (::mkdir(path.c_str(), 0700) != 0)
        return Fail("Could not create the folder \"" + std::string(name) + "\": " + std::strerror(errno));
    return {};
}

bool SameFolder(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    // equivalent gives false with ec set when either path is missing, so such paths fall through
    // to comparing their spellings.
    if (fs::equivalent(a, b, ec)) return true;
    // Folders that are not there (or not readable) compare by their spelling.
    const fs::path ca = fs::weakly_canonical(a, ec);
    const fs::path cb = fs::weakly_canonical(b, ec);
    return ca.lexically_normal() == cb.lexically_normal();
}

std::optional<std::string> FreeMessageName(std::string_view fileName,
                                           const std::function<bool(const std::string&)>& taken) {
    const std::string name(fileName);
    if (!taken(name)) return name;
    const std::string stem = IsMessageFile(fileName) ? ShownMessageName(fileName) : name;
    const std::string ext = IsMessageFile(fileName) ? std::string(kMessageExtension) : std::string();
    // Tries 998 suffixes: "note.msg" becomes "note_002.msg", then "note_003.msg"; a name without
    // ".msg" gets the suffix at its end, "a.txt" giving "a.txt_002". Eight bytes hold "_999" and
    // its terminating zero.
    for (int i = 2; i <= 999; ++i) {
        char suffix[8];
        std::snprintf(suffix, sizeof suffix, "_%03d", i);
        const std::string candidate = stem + suffix + ext;
        if (!taken(candidate)) return candidate;
    }
    return std::nullopt;
}

Result<fs::path> MoveMessageFile(const fs::path& source, const fs::path& destFolder, const RenameFunction& rename) {
    const std::string fileName = source.filename().string();
    // Names are tried in turn; the rename itself refuses a taken name, so a
    // file that appears meanwhile is not replaced either.
    std::set<std::string> refused;
    for (;;) {
        const std::optional<std::string> name = FreeMessageName(fileName, [&](const std::string& n) {
            std::error_code ec;
            return refused.count(n) != 0 || fs::exists(destFolder / n, ec);
        });
        if (!name)
            return Fail("Could not move " + fileName + ": the folder already holds too many messages of that name");
        const fs::path target = destFolder / *name;
        const int e = rename(source, target);
        if (e == 0) return target;
        if (e != EEXIST) return Fail("Could not move " + fileName + ": " + std::strerror(e));
        refused.insert(*name);
    }
}

}  // namespace sendora::data
