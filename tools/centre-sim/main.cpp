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
    "  --logon-attempts N   wrong TAP passwords answered before the centre disconnects with ESC EOT\n"
    "                       (default 3; 1: the first wrong logon is answered with the disconnect)\n"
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

// Everything the options set.
struct SimSettings {
    ModemOptions modem;
    TapOptions tap;
    std::string centreKind = "tap", link, transcriptPath;
    std::int64_t holdMs = 1000, splitGap = 30;
    std::size_t split = 0;
};

enum class ValueKind { None, Text, Number };

// One option: its name, what value it takes and what it sets. apply gets the
// value as text and, for a number, as its (non-negative) value; it returns
// false after saying on standard error why the value is refused.
struct SimOption {
    const char* name;
    ValueKind kind;
    bool (*apply)(SimSettings& s, const std::string& text, long number);
};

bool ApplyDialList(SimSettings& s, const std::string& text, long) {
    s.modem.script.clear();
    const std::string list = text + ",";
    for (std::size_t p = 0, q; (q = list.find(',', p)) != std::string::npos; p = q + 1) {
        DialResult r;
        if (!ParseDialResult(list.substr(p, q - p), r)) {
            std::fprintf(stderr, "centre-sim: unknown dial result \"%s\"\n", list.substr(p, q - p).c_str());
            return false;
        }
        s.modem.script.push_back(r);
    }
    return true;
}

bool ApplyPassword(SimSettings& s, const std::string& text, long) {
    bool ok = false;
    s.tap.password = ToWindows1252(text, ok);
    if (!ok) std::fprintf(stderr, "centre-sim: the password cannot be written in Windows-1252\n");
    return ok;
}

constexpr SimOption kOptions[] = {
    {"--link", ValueKind::Text,
     [](SimSettings& s, const std::string& t, long) {
         s.link = t;
         return true;
     }},
    {"--dial", ValueKind::Text, ApplyDialList},
    {"--dial-delay", ValueKind::Number,
     [](SimSettings& s, const std::string&, long n) {
         s.modem.dialDelayMs = n;
         return true;
     }},
    {"--hold-ms", ValueKind::Number,
     [](SimSettings& s, const std::string&, long n) {
         s.holdMs = n;
         return true;
     }},
    {"--centre", ValueKind::Text,
     [](SimSettings& s, const std::string& t, long) {
         s.centreKind = t;
         return true;
     }},
    {"--password", ValueKind::Text, ApplyPassword},
    {"--refuse-logon", ValueKind::Text,
     [](SimSettings& s, const std::string& t, long) {
         s.tap.refusal = t;
         return true;
     }},
    {"--logon-attempts", ValueKind::Number,
     [](SimSettings& s, const std::string&, long n) {
         if (n < 1) {
             std::fprintf(stderr, "centre-sim: --logon-attempts needs at least 1\n");
             return false;
         }
         s.tap.logonAttempts = static_cast<int>(n);
         return true;
     }},
    {"--max-per-call", ValueKind::Number,
     [](SimSettings& s, const std::string&, long n) {
         s.tap.maxPerCall = static_cast<std::size_t>(n);
         return true;
     }},
    {"--reject", ValueKind::Text,
     [](SimSettings& s, const std::string& t, long) {
         s.tap.rejectIds.insert(t);
         return true;
     }},
    {"--id-on-connect", ValueKind::None,
     [](SimSettings& s, const std::string&, long) {
         s.tap.idOnConnect = true;
         return true;
     }},
    {"--banner", ValueKind::Text,
     [](SimSettings& s, const std::string& t, long) {
         s.modem.banner = Unescape(t);
         return true;
     }},
    {"--connect-text", ValueKind::Text,
     [](SimSettings& s, const std::string& t, long) {
         s.modem.connectText = t;
         return true;
     }},
    {"--echo", ValueKind::None,
     [](SimSettings& s, const std::string&, long) {
         s.modem.echo = true;
         return true;
     }},
    {"--split", ValueKind::Number,
     [](SimSettings& s, const std::string&, long n) {
         s.split = static_cast<std::size_t>(n);
         return true;
     }},
    {"--split-gap", ValueKind::Number,
     [](SimSettings& s, const std::string&, long n) {
         s.splitGap = n;
         return true;
     }},
    {"--drop-after", ValueKind::Number,
     [](SimSettings& s, const std::string&, long n) {
         s.modem.dropAfterMs = n;
         return true;
     }},
    {"--drop-with-ack", ValueKind::Number,
     [](SimSettings& s, const std::string&, long n) {
         s.modem.dropWithAck = static_cast<std::size_t>(n);
         return true;
     }},
    {"--prompt-delay", ValueKind::Number,
     [](SimSettings& s, const std::string&, long n) {
         s.modem.promptDelayMs = n;
         return true;
     }},
    {"--transcript", ValueKind::Text,
     [](SimSettings& s, const std::string& t, long) {
         s.transcriptPath = t;
         return true;
     }},
};

// Reads the options into s: -1 to go on, else the exit code (0 after --help).
int ParseOptions(int argc, char** argv, SimSettings& s) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        const SimOption* option = nullptr;
        for (const SimOption& o : kOptions) {
            if (a == o.name) option = &o;
        }
        if (!option) {
            std::fprintf(stderr, "centre-sim: unknown option %s\n%s", a.c_str(), kUsage);
            return 2;
        }
        std::string text;
        long number = 0;
        if (option->kind != ValueKind::None) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "centre-sim: %s needs a value\n%s", a.c_str(), kUsage);
                return 2;
            }
            text = argv[++i];
        }
        if (option->kind == ValueKind::Number) {
            char* end = nullptr;
            number = std::strtol(text.c_str(), &end, 10);
            if (text.empty() || *end != '\0' || number < 0) {
                std::fprintf(stderr, "centre-sim: %s needs a number, not \"%s\"\n", a.c_str(), text.c_str());
                return 2;
            }
        }
        if (!option->apply(s, text, number)) return 2;
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    SimSettings settings;
    if (const int code = ParseOptions(argc, argv, settings); code >= 0) return code;
    ModemOptions& modem = settings.modem;
    TapOptions& tap = settings.tap;
    const std::string& centreKind = settings.centreKind;
    const std::string& link = settings.link;
    const std::string& transcriptPath = settings.transcriptPath;
    const std::int64_t holdMs = settings.holdMs, splitGap = settings.splitGap;
    const std::size_t split = settings.split;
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
