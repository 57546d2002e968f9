// Another local user for the tests that guard against one: a child process
// that switches to the unprivileged user "nobody" (uid 65534) before it
// acts. Only root can switch; elsewhere the test says so and skips.
#pragma once

#include <cerrno>
#include <cstring>
#include <string>

#include <csignal>
#include <grp.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

inline constexpr uid_t kOtherUser = 65534;

inline bool CanActAsOtherUser() { return ::geteuid() == 0; }

// Connects to the local socket at path as the other user in a child
// process, writes bytes and keeps what comes back until the far end hangs
// up (at most 63 bytes). The child does only plain system calls, so it is
// safe to start from a test program with threads; a test whose server runs
// in this process keeps its event loop going until Done().
class OtherUserClient {
public:
    OtherUserClient(const std::string& path, const std::string& bytes) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        child_ = ::fork();
        if (child_ == 0) {
            ::close(fds[0]);
            ::_exit(Talk(path, bytes, fds[1]));
        }
        ::close(fds[1]);
        if (child_ < 0) {
            ::close(fds[0]);
            result_ = "<no fork>";
            return;
        }
        pipe_ = fds[0];
    }
    ~OtherUserClient() {
        if (child_ > 0 && !done_) {
            ::kill(child_, SIGKILL);
            Wait(0);
        }
        if (pipe_ >= 0) ::close(pipe_);
    }
    OtherUserClient(const OtherUserClient&) = delete;
    OtherUserClient& operator=(const OtherUserClient&) = delete;

    // True once the child has ended.
    bool Done() {
        if (!done_ && child_ > 0) Wait(WNOHANG);
        return done_ || child_ <= 0;
    }
    // What came back, or "<no connection>" when the child could not connect.
    std::string Result() const { return result_; }

private:
    static int Talk(const std::string& path, const std::string& bytes, int out) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0) return 2;
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        if (fd < 0 || path.size() >= sizeof addr.sun_path) return 3;
        std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return 4;
        // A far end that hangs up at once may refuse the bytes: what counts
        // is what comes back.
        ::signal(SIGPIPE, SIG_IGN);
        [[maybe_unused]] const ssize_t sent = bytes.empty() ? 0 : ::write(fd, bytes.data(), bytes.size());
        char answer[63];
        size_t got = 0;
        for (ssize_t n; got < sizeof answer && (n = ::read(fd, answer + got, sizeof answer - got)) > 0;)
            got += static_cast<size_t>(n);
        if (got > 0 && ::write(out, answer, got) != static_cast<ssize_t>(got)) return 6;
        return 0;
    }
    void Wait(int flags) {
        int status = 0;
        pid_t r;
        while ((r = ::waitpid(child_, &status, flags)) < 0 && errno == EINTR) {
        }
        if (r != child_) return;
        done_ = true;
        char buf[64];
        for (ssize_t n; (n = ::read(pipe_, buf, sizeof buf)) > 0;) result_.append(buf, static_cast<size_t>(n));
        if (!WIFEXITED(status) || WEXITSTATUS(status) == 4)
            result_ = "<no connection>";
        else if (WEXITSTATUS(status) != 0)
            result_ = "<child failed " + std::to_string(WEXITSTATUS(status)) + ">";
    }

    pid_t child_ = -1;
    int pipe_ = -1;
    bool done_ = false;
    std::string result_;
};
