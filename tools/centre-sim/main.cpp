// centre-sim: a simulated Hayes modem with a message centre behind it, on a
// pseudo-terminal. Point a modem entry at the printed device (or at --link).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Centre.h"
#include "Modem.h"

using namespace centresim;

namespace {

volatile sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }

const char* kUsage =
    "usage: centre-sim [options]\n"
    "  --link PATH          make PATH a symbolic link to the simulated modem device\n"
    "  --dial LIST          results of successive dial commands, comma-separated, the last repeats:\n"
    "                       CONNECT, BUSY, NO CARRIER, NO ANSWER, NO DIALTONE, ERROR, SILENCE, HELD\n"
    "                       (HELD: the device is held by someone else for --hold-ms)\n"
    "  --dial-delay MS      pause before a dial result (default 100)\n"
    "  --hold-ms MS         how long a HELD entry keeps the device (default 1000)\n"
    "  --centre KIND        tap (default), orange, vodafone or none (never answers)\n"
    "  --password TEXT      TAP logon password, expected on the line in Windows-1252 (default: any is accepted)\n"
    "  --refuse-logon TEXT  a wrong TAP password is answered with TEXT and CR, then the centre disconnects\n"
    "                       (default: NAK, and the disconnect after three wrong passwords)\n"
    "  --max-per-call N     TAP messages accepted per call before the centre disconnects\n"
    "  --reject ID          TAP pages for this pager id are refused (may repeat)\n"
    "  --id-on-connect      the TAP centre says \"ID=\" as soon as the call connects\n"
    "  --banner TEXT        sent in the same write as the CONNECT result (escapes \\r \\n \\e \\xHH)\n"
    "  --connect-text TEXT  the connect result (default \"CONNECT 9600\")\n"
    "  --echo               echo commands (as after ATE1)\n"
    "  --split N            write at most N bytes at a time\n"
    "  --split-gap MS       pause between split writes (default 30)\n"
    "  --drop-after MS      lose the carrier this long after connecting\n"
    "  --drop-with-ack N    lose the carrier in the same write as the ACK of the Nth accepted page of a call\n"
    "  --prompt-delay MS    pause before a dialogue's next prompt (default 500)\n"
    "  --transcript FILE    hex transcript of both directions (\"-\" for standard error)\n"
    "Events (DIAL, CONNECT, MESSAGE, NO CARRIER, HANGUP, HELD, RELEASED) go to standard output.\n";

std::int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::string Unescape(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 >= s.size()) {
            out += s[i];
            continue;
        }
        const char c = s[++i];
        if (c == 'r')
            out += '\r';
        else if (c == 'n')
            out += '\n';
        else if (c == 't')
            out += '\t';
        else if (c == 'e')
            out += '\x1b';
        else if (c == 'x' && i + 2 < s.size()) {
            out += static_cast<char>(std::strtol(s.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else
            out += c;
    }
    return out;
}

void Transcript(FILE* f, const char* dir, const char* data, std::size_t n) {
    if (!f || n == 0) return;
    std::string hex, text;
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(data[i]);
        char b[4];
        std::snprintf(b, sizeof b, "%02x ", c);
        hex += b;
        text += (c >= 32 && c < 127) ? static_cast<char>(c) : '.';
    }
    std::fprintf(f, "%s %s |%s|\n", dir, hex.c_str(), text.c_str());
    std::fflush(f);
}

bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, 50);
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    ModemOptions modem;
    TapOptions tap;
    std::string centreKind = "tap", link, transcriptPath;
    std::int64_t holdMs = 1000, splitGap = 30;
    std::size_t split = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "centre-sim: %s needs a value\n%s", a.c_str(), kUsage);
                std::exit(2);
            }
            return argv[++i];
        };
        auto number = [&]() -> long {
            const std::string v = value();
            char* end = nullptr;
            const long n = std::strtol(v.c_str(), &end, 10);
            if (v.empty() || *end != '\0' || n < 0) {
                std::fprintf(stderr, "centre-sim: %s needs a number, not \"%s\"\n", a.c_str(), v.c_str());
                std::exit(2);
            }
            return n;
        };
        if (a == "--link")
            link = value();
        else if (a == "--dial") {
            modem.script.clear();
            std::string list = value() + ",";
            for (std::size_t p = 0, q; (q = list.find(',', p)) != std::string::npos; p = q + 1) {
                DialResult r;
                if (!ParseDialResult(list.substr(p, q - p), r)) {
                    std::fprintf(stderr, "centre-sim: unknown dial result \"%s\"\n", list.substr(p, q - p).c_str());
                    return 2;
                }
                modem.script.push_back(r);
            }
        } else if (a == "--dial-delay")
            modem.dialDelayMs = number();
        else if (a == "--hold-ms")
            holdMs = number();
        else if (a == "--centre")
            centreKind = value();
        else if (a == "--password") {
            bool ok = false;
            tap.password = ToWindows1252(value(), ok);
            if (!ok) {
                std::fprintf(stderr, "centre-sim: the password cannot be written in Windows-1252\n");
                return 2;
            }
        } else if (a == "--refuse-logon")
            tap.refusal = value();
        else if (a == "--max-per-call")
            tap.maxPerCall = static_cast<std::size_t>(number());
        else if (a == "--reject")
            tap.rejectIds.insert(value());
        else if (a == "--id-on-connect")
            tap.idOnConnect = true;
        else if (a == "--banner")
            modem.banner = Unescape(value());
        else if (a == "--connect-text")
            modem.connectText = value();
        else if (a == "--echo")
            modem.echo = true;
        else if (a == "--split")
            split = static_cast<std::size_t>(number());
        else if (a == "--split-gap")
            splitGap = number();
        else if (a == "--drop-after")
            modem.dropAfterMs = number();
        else if (a == "--drop-with-ack")
            modem.dropWithAck = static_cast<std::size_t>(number());
        else if (a == "--prompt-delay")
            modem.promptDelayMs = number();
        else if (a == "--transcript")
            transcriptPath = value();
        else if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else {
            std::fprintf(stderr, "centre-sim: unknown option %s\n%s", a.c_str(), kUsage);
            return 2;
        }
    }
    if (centreKind != "tap" && centreKind != "orange" && centreKind != "vodafone" && centreKind != "none") {
        std::fprintf(stderr, "centre-sim: unknown centre \"%s\"\n", centreKind.c_str());
        return 2;
    }

    FILE* transcript = nullptr;
    if (transcriptPath == "-")
        transcript = stderr;
    else if (!transcriptPath.empty() && !(transcript = std::fopen(transcriptPath.c_str(), "w"))) {
        std::fprintf(stderr, "centre-sim: cannot write %s: %s\n", transcriptPath.c_str(), std::strerror(errno));
        return 1;
    }

    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        std::fprintf(stderr, "centre-sim: no pseudo-terminal: %s\n", std::strerror(errno));
        return 1;
    }
    const std::string slave = ::ptsname(master);
    {
        const int s = ::open(slave.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        termios tio{};
        if (s >= 0 && ::tcgetattr(s, &tio) == 0) {
            ::cfmakeraw(&tio);
            ::tcsetattr(s, TCSANOW, &tio);
        }
        if (s >= 0) ::close(s);
    }
    if (!link.empty()) {
        ::unlink(link.c_str());
        if (::symlink(slave.c_str(), link.c_str()) != 0) {
            std::fprintf(stderr, "centre-sim: cannot link %s: %s\n", link.c_str(), std::strerror(errno));
            return 1;
        }
    }
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    ::sigaction(SIGINT, &sa, nullptr);
    ::sigaction(SIGTERM, &sa, nullptr);
    ::signal(SIGPIPE, SIG_IGN);

    auto event = [](const std::string& e) {
        std::printf("%s\n", e.c_str());
        std::fflush(stdout);
    };
    Modem sim(
        modem,
        [&]() -> std::unique_ptr<Centre> {
            if (centreKind == "orange") return std::make_unique<OperatorCentre>(Operator::Orange);
            if (centreKind == "vodafone") return std::make_unique<OperatorCentre>(Operator::Vodafone);
            if (centreKind == "none") return std::make_unique<SilentCentre>();
            return std::make_unique<TapCentre>(tap);
        },
        event);
    event("PTY " + slave);

    std::string pending;
    std::int64_t nextWrite = 0;
    int heldFd = -1;
    std::int64_t heldUntil = 0;
    while (!gStop) {
        std::int64_t now = NowMs();
        // A HELD script entry: someone else has the device locked for a while.
        if (heldFd < 0 && !sim.offHook() && sim.nextResult() == DialResult::Held) {
            heldFd = ::open(slave.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
            if (heldFd >= 0 && ::flock(heldFd, LOCK_EX | LOCK_NB) != 0) {
                ::close(heldFd);
                heldFd = -1;
            }
            if (heldFd >= 0) {
                heldUntil = now + static_cast<std::int64_t>(holdMs);
                event("HELD");
            }
        } else if (heldFd >= 0 && now >= heldUntil) {
            ::flock(heldFd, LOCK_UN);
            ::close(heldFd);
            heldFd = -1;
            sim.skipResult();
            event("RELEASED");
        }

        pollfd p{master, POLLIN, 0};
        ::poll(&p, 1, 10);
        now = NowMs();
        bool hungUp = false;
        if (p.revents & POLLIN) {
            char buf[4096];
            const ssize_t n = ::read(master, buf, sizeof buf);
            if (n > 0) {
                Transcript(transcript, ">", buf, static_cast<std::size_t>(n));
                pending += sim.feed(std::string_view(buf, static_cast<std::size_t>(n)), now);
            } else if (n < 0 && errno == EIO) {
                hungUp = true;
            }
        } else if (p.revents & (POLLHUP | POLLERR)) {
            hungUp = true;
        }
        if (hungUp) {
            // No one has the device open: the caller closed it, which drops DTR.
            if (sim.offHook()) sim.hangUp();
            pending.clear();
            ::usleep(10000);
            continue;
        }
        pending += sim.tick(now);
        if (!pending.empty() && now >= nextWrite) {
            const std::string chunk = split > 0 ? pending.substr(0, split) : pending;
            pending.erase(0, chunk.size());
            Transcript(transcript, "<", chunk.data(), chunk.size());
            WriteAll(master, chunk);
            nextWrite = split > 0 ? now + splitGap : now;
        }
    }
    if (!link.empty()) ::unlink(link.c_str());
    if (heldFd >= 0) ::close(heldFd);
    ::close(master);
    if (transcript && transcript != stderr) std::fclose(transcript);
    return 0;
}
