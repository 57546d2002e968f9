/*
 * Checks how PrivateSocketFolder picks the folder for a program's socket and when it refuses one,
 * with CheckPrivateFolder and PeerIsThisUser alongside. Each test uses EnvVar to set
 * XDG_RUNTIME_DIR and TMPDIR, passes a base folder for per-user runtime folders as the second
 * argument, and uses TempDir to hold what it makes. The cases show the order of choice:
 * XDG_RUNTIME_DIR when set, then the base's folder named by the user id, then a name-uid folder in
 * TMPDIR. They also pin the exact reason text given when a candidate is not a private folder of
 * this user. Tests needing a second user skip unless CanActAsOtherUser allows it.
 */
#include "common/instance/PrivateSocketFolder.h"

#include "OtherUser.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using common::Result;

namespace fs = std::filesystem;
using common::CheckPrivateFolder;
using common::PeerIsThisUser;
using common::PrivateSocketFolder;

namespace {

// Sets or clears an environment variable for one test and puts it back.
class EnvVar {
public:
    // Reads the old value before changing it so the destructor can put it back; a variable that
    // was unset is remembered as nullopt and unset again. Only the pointer to name is kept, so it
    // must outlive the object, as the string literals passed here do.
    EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~EnvVar() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    // Copying is refused because each copy would restore the variable again when destroyed.
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Uses lstat so a link reports its own mode, not its target's; the mask keeps the setuid, setgid
// and sticky bits with the permissions, and a path that cannot be read gives 0.
unsigned Mode(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 ? static_cast<unsigned>(st.st_mode & 07777) : 0;
}

// The effective user id in decimal, the suffix of every name-uid folder the tests expect.
const std::string kUid = std::to_string(::geteuid());
// The cases below judge the other folders: no user runtime folder is found.
const std::string kNoUserRuntime = "/nonexistent/run/user";

// Without XDG_RUNTIME_DIR (cron, ssh) the folder the system made for the
// user's sessions is taken when it is private, so such a start finds the
// copy the desktop started; an unsafe one is passed over for the
// temporary folder, and XDG_RUNTIME_DIR still comes first.
TEST(PrivateSocketFolderTest, UserRuntimeFolderComesBeforeTheTemporaryFolder) {
    TempDir tmp;
    const fs::path base = tmp.path() / "run-user";
    const fs::path own = base / kUid;
    fs::create_directories(own);
    EnvVar tmpdir("TMPDIR", tmp.path().string());
    {
        EnvVar xdg("XDG_RUNTIME_DIR", std::nullopt);
        ::chmod(own.c_str(), 0700);
        EXPECT_EQ(PrivateSocketFolder("sendora", base.string()).value(), own.string());
        // A private system folder is used as it stands, so nothing is made in TMPDIR.
        EXPECT_FALSE(fs::exists(tmp.path() / ("sendora-" + kUid)));

        ::chmod(own.c_str(), 0755);
        EXPECT_EQ(PrivateSocketFolder("sendora", base.string()).value(), (tmp.path() / ("sendora-" + kUid)).string());
        EXPECT_EQ(Mode(own), 0755u) << "the system's folder is left as it is";
    }
    ::chmod(own.c_str(), 0700);
    const fs::path session = tmp.path() / "session";
    fs::create_directory(session);
    ::chmod(session.c_str(), 0700);
    // Once set, XDG_RUNTIME_DIR is chosen even though the base's folder is private again.
    EnvVar xdg("XDG_RUNTIME_DIR", session.string());
    EXPECT_EQ(PrivateSocketFolder("zel", base.string()).value(), session.string());
}

TEST(PrivateSocketFolderTest, RuntimeFolderIsUsedOnlyWhenPrivate) {
    TempDir tmp;
    const fs::path runtime = tmp.path() / "run";
    fs::create_directory(runtime);
    EnvVar xdg("XDG_RUNTIME_DIR", runtime.string());
    EnvVar tmpdir("TMPDIR", tmp.path().string());

    ::chmod(runtime.c_str(), 0700);
    EXPECT_EQ(PrivateSocketFolder("zel", kNoUserRuntime).value(), runtime.string());

    ::chmod(runtime.c_str(), 0755);
    // An unsafe XDG_RUNTIME_DIR is an error, not a reason to fall back; the mode is given as four
    // octal digits.
    const Result<std::string> open = PrivateSocketFolder("zel", kNoUserRuntime);
    EXPECT_FALSE(open.ok());
    EXPECT_EQ(open.error(), runtime.string() + " has mode 0755, not 0700");
    EXPECT_FALSE(fs::exists(tmp.path() / ("zel-" + kUid))) << "no fallback past an unsafe runtime folder";
}

TEST(PrivateSocketFolderTest, TempFolderIsMadePrivateAndKeptSo) {
    TempDir tmp;
    EnvVar xdg("XDG_RUNTIME_DIR", std::nullopt);
    // The trailing slash must not be doubled in the result, since the expected path below is built
    // without it.
    EnvVar tmpdir("TMPDIR", tmp.path().string() + "/");
    // With the umask cleared, a folder made with a wider mode would show it, so a 0700 result
    // comes from the lookup itself.
    const mode_t umaskBefore = ::umask(0);  // the folder's mode does not follow the umask
    const Result<std::string> first = PrivateSocketFolder("sendora", kNoUserRuntime);
    ::umask(umaskBefore);
    const fs::path made = tmp.path() / ("sendora-" + kUid);
    ASSERT_TRUE(first.ok()) << first.error();
    EXPECT_EQ(first.value(), made.string());
    EXPECT_EQ(Mode(made), 0700u);
    // The next start finds the same folder and takes it.
    EXPECT_EQ(PrivateSocketFolder("sendora", kNoUserRuntime).value(), made.string());
}

// Whatever stood at the folder's place before the start, only a private
// folder of this user is taken; the reason names what was wrong.
TEST(PrivateSocketFolderTest, AFolderMadeBeforeIsTakenOnlyWhenPrivate) {
    // Each case builds something at the folder's place and gives the reason text expected after
    // that path.
    struct Case {
        const char* name;
        std::function<void(const fs::path& place, const fs::path& tmp)> make;
        std::string problem;  // after the path
    };
    const Case cases[] = {
        {"open to all",
         [](const fs::path& p, const fs::path&) {
             fs::create_directory(p);
             ::chmod(p.c_str(), 0777);
         },
         " has mode 0777, not 0700"},
        {"readable by the group",
         [](const fs::path& p, const fs::path&) {
             fs::create_directory(p);
             ::chmod(p.c_str(), 0750);
         },
         " has mode 0750, not 0700"},
        {"sticky",
         [](const fs::path& p, const fs::path&) {
             fs::create_directory(p);
             ::chmod(p.c_str(), 01700);
         },
         " has mode 1700, not 0700"},
        {"a link to a private folder",
         [](const fs::path& p, const fs::path& tmp) {
             fs::create_directory(tmp / "elsewhere");
             ::chmod((tmp / "elsewhere").c_str(), 0700);
             // The link's target is private, yet the link itself is refused.
             fs::create_directory_symlink(tmp / "elsewhere", p);
         },
         " is a link, not a folder of its own"},
        {"a file", [](const fs::path& p, const fs::path&) { std::ofstream(p) << "x"; }, " is not a folder"},
    };
    // Each case gets its own temporary folder and environment, so nothing one case leaves behind
    // is seen by the next.
    for (const Case& c : cases) {
        TempDir tmp;
        EnvVar xdg("XDG_RUNTIME_DIR", std::nullopt);
        EnvVar tmpdir("TMPDIR", tmp.path().string());
        const fs::path place = tmp.path() / ("zel-" + kUid);
        c.make(place, tmp.path());
        const Result<std::string> f = PrivateSocketFolder("zel", kNoUserRuntime);
        EXPECT_FALSE(f.ok()) << c.name;
        EXPECT_EQ(f.error(), place.string() + c.problem) << c.name;
    }
}

TEST(PrivateSocketFolderTest, AFolderOfAnotherUserIsNeverTaken) {
    if (!CanActAsOtherUser()) GTEST_SKIP() << "only root can give a folder to another user; not run as root";
    for (const unsigned mode : {0700u, 0777u}) {
        TempDir tmp;
        EnvVar xdg("XDG_RUNTIME_DIR", std::nullopt);
        EnvVar tmpdir("TMPDIR", tmp.path().string());
        const fs::path place = tmp.path() / ("sendora-" + kUid);
        fs::create_directory(place);
        // The folder is refused at 0700 as well as at 0777, so ownership is checked apart from the
        // mode.
        ASSERT_EQ(::chown(place.c_str(), kOtherUser, kOtherUser), 0);
        ::chmod(place.c_str(), mode);
        const Result<std::string> f = PrivateSocketFolder("sendora", kNoUserRuntime);
        EXPECT_FALSE(f.ok()) << mode;
        EXPECT_EQ(f.error(), place.string() + " belongs to user 65534, not to this user") << mode;
        // CheckPrivateFolder on the same path gives the same reason as the full lookup.
        EXPECT_EQ(CheckPrivateFolder(place.string()).error(), f.error());
    }
}

TEST(PrivateSocketFolderTest, NoFolderWhereNoneCanBeMade) {
    TempDir tmp;
    EnvVar xdg("XDG_RUNTIME_DIR", std::nullopt);
    // TMPDIR names a folder that does not exist, so nothing can be made; the reason is the path
    // followed by the system's error text.
    EnvVar tmpdir("TMPDIR", (tmp.path() / "missing").string());
    const Result<std::string> f = PrivateSocketFolder("zel", kNoUserRuntime);
    EXPECT_FALSE(f.ok());
    EXPECT_EQ(f.error(), (tmp.path() / "missing" / ("zel-" + kUid)).string() + ": No such file or directory");
}

TEST(PeerIsThisUserTest, TellsThisUserFromAnother) {
    int pair[2];
    // Both ends of a socket pair belong to this process, so the peer is this user; an invalid
    // descriptor gives false.
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    EXPECT_TRUE(PeerIsThisUser(pair[0]));
    ::close(pair[0]);
    ::close(pair[1]);
    EXPECT_FALSE(PeerIsThisUser(-1));

    if (!CanActAsOtherUser()) GTEST_SKIP() << "cannot connect as another user: not run as root";
    TempDir tmp;
    ::chmod(tmp.path().c_str(), 0777);
    const std::string path = (tmp.path() / "s.sock").string();
    const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::chmod(path.c_str(), 0777);
    ASSERT_EQ(::listen(server, 1), 0);
    OtherUserClient other(path, "x");
    const int conn = ::accept(server, nullptr, nullptr);
    ASSERT_GE(conn, 0);
    EXPECT_FALSE(PeerIsThisUser(conn));
    ::close(conn);
    ::close(server);
    while (!other.Done()) ::usleep(1000);
    EXPECT_EQ(other.Result(), "");
}

}  // namespace
