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
#include <optional>
#include <string>

#include "Centre.h"
#include "Modem.h"

using namespace centresim;

namespace {

// This flag is set from the signal handler and polled by Serve's loop, hence volatile
// sig_atomic_t.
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
    "  --nak-first N        the first N well-formed TAP blocks of each call are answered with NAK\n"
    "  --silent-after-text  the centre takes a message's text (a MESSAGE event) and then says nothing more\n"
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
    // steady_clock is used so that changes to the wall clock do not move the modem's deadlines.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::string Unescape(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // A backslash at the very end is kept as it is.
        if (s[i] != '\\' || i + 1 >= s.size()) {
            out += s[i];
            continue;
        }
        // An unknown escape yields the character after the backslash, so "\\" gives one backslash.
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
            // \xHH needs two characters after the x, and strtol reads them as hex, so "\x1b" gives
            // ESC; i then skips past both.
            out += static_cast<char>(std::strtol(s.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else
            out += c;
    }
    return out;
}

// Each call writes one line: the direction, each byte as two hex digits, and then the printable
// ASCII between bars, with other bytes shown as '.'. "AT\r" from the caller appears as "> 41 54 0d
// |AT.|". The file is flushed at once so the transcript can be followed live.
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

// The master is non-blocking, so a full buffer (EAGAIN) or an interrupted write waits up to 50 ms
// for room and retries. A zero-byte write or any other error gives false.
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
    // ParseOptions checks centreKind after all options are read. An empty link or transcriptPath
    // means none.
    std::string centreKind = "tap", link, transcriptPath;
    std::int64_t holdMs = 1000, splitGap = 30;
    // A split of 0 writes all pending output at once.
    std::size_t split = 0;
};

enum class ValueKind { None, Text, Number };

// One option: its name, what value it takes and what it sets. apply gets the
// value as text and, for a number, as its (non-negative) value; it returns
// false after saying on standard error why the value is refused.
struct SimOption {
    const char* name;
    ValueKind kind;
    // apply is a plain function pointer, so kOptions can be constexpr and hold captureless
    // lambdas.
    bool (*apply)(SimSettings& s, const std::string& text, long number);
};

bool ApplyDialList(SimSettings& s, const std::string& text, long) {
    // The script is replaced rather than extended, so a repeated --dial keeps only the last list.
    s.modem.script.clear();
    // The trailing comma lets the loop read the last item like the others. Items are not trimmed,
    // so "BUSY, CONNECT" fails on " CONNECT", and an empty list or empty item is refused.
    const std::string list = text + ",";
    for (std::size_t p = 0, q; (q = list.find(',', p)) != std::string::npos; p = q + 1) {
        const std::optional<DialResult> r = ParseDialResult(list.substr(p, q - p));
        if (!r) {
            std::fprintf(stderr, "centre-sim: unknown dial result \"%s\"\n", list.substr(p, q - p).c_str());
            return false;
        }
        s.modem.script.push_back(*r);
    }
    return true;
}

bool ApplyPassword(SimSettings& s, const std::string& text, long) {
    bool ok = false;
    // The password is stored as the Windows-1252 bytes that the logon is compared against.
    s.tap.password = ToWindows1252(text, ok);
    if (!ok) std::fprintf(stderr, "centre-sim: the password cannot be written in Windows-1252\n");
    return ok;
}

// Each apply runs as its option is read, so a repeated setting overrides the earlier one, except
// --reject, which adds an id each time.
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
         s.tap.wrongPasswordText = t;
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
         // A value of 0 means no limit.
         s.tap.maxPerCall = static_cast<std::size_t>(n);
         return true;
     }},
    {"--reject", ValueKind::Text,
     [](SimSettings& s, const std::string& t, long) {
         s.tap.rejectIds.insert(t);
         return true;
     }},
    {"--nak-first", ValueKind::Number,
     [](SimSettings& s, const std::string&, long n) {
         s.tap.nakFirst = static_cast<int>(n);
         return true;
     }},
    {"--silent-after-text", ValueKind::None,
     [](SimSettings& s, const std::string&, long) {
         s.tap.silentAfterText = true;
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
        // Help ends parsing at once, whatever follows it.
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
            // The value is the next argument, even when it starts with "--".
            text = argv[++i];
        }
        if (option->kind == ValueKind::Number) {
            char* end = nullptr;
            // The number is read in base 10, the whole text must parse, and negatives are refused,
            // so "-5", "10ms" and "" are all errors. For other kinds of option, number stays 0.
            number = std::strtol(text.c_str(), &end, 10);
            if (text.empty() || *end != '\0' || number < 0) {
                std::fprintf(stderr, "centre-sim: %s needs a number, not \"%s\"\n", a.c_str(), text.c_str());
                return 2;
            }
        }
        if (!option->apply(s, text, number)) return 2;
    }
    // The centre kind is checked after all options, so its position on the command line does not
    // matter.
    if (s.centreKind != "tap" && s.centreKind != "orange" && s.centreKind != "vodafone" && s.centreKind != "none") {
        std::fprintf(stderr, "centre-sim: unknown centre \"%s\"\n", s.centreKind.c_str());
        return 2;
    }
    return -1;
}

// Where the hex transcript goes: standard error for "-", nowhere (a null
// file) for an empty path. Nothing after saying why the file cannot be
// written.
std::optional<FILE*> OpenTranscript(const std::string& path) {
    if (path == "-") return stderr;
    if (path.empty()) return nullptr;
    // An existing file is truncated.
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file) {
        std::fprintf(stderr, "centre-sim: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
        return std::nullopt;
    }
    return file;
}

// The pseudo-terminal the simulated modem answers on: master is ours, slave
// the device the caller opens.
struct Terminal {
    int master = -1;
    std::string slave;
};

// Opens a pseudo-terminal with its device in raw mode; master is -1 after
// saying why there is none.
Terminal OpenTerminal() {
    Terminal t;
    // The master is non-blocking so the serve loop never waits on a read or write, and O_NOCTTY
    // keeps it from becoming the controlling terminal.
    t.master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (t.master < 0 || ::grantpt(t.master) != 0 || ::unlockpt(t.master) != 0) {
        std::fprintf(stderr, "centre-sim: no pseudo-terminal: %s\n", std::strerror(errno));
        t.master = -1;
        return t;
    }
    t.slave = ::ptsname(t.master);
    // The device is opened only to put it in raw mode (no echo, line editing or CR/LF
    // translation), so the caller's bytes reach the modem unchanged. A failure here is ignored.
    const int s = ::open(t.slave.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios tio{};
    if (s >= 0 && ::tcgetattr(s, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(s, TCSANOW, &tio);
    }
    if (s >= 0) ::close(s);
    return t;
}

// Makes link (when given) a symbolic link to the device; false after saying
// why it cannot.
bool LinkDevice(const std::string& link, const std::string& device) {
    // Anything already at the path, such as a link left by an earlier run, is removed first; a
    // failure to remove it is ignored.
    if (link.empty()) return true;
    ::unlink(link.c_str());
    if (::symlink(device.c_str(), link.c_str()) != 0) {
        std::fprintf(stderr, "centre-sim: cannot link %s: %s\n", link.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

// SIGINT and SIGTERM end the serve loop; a caller gone away is no signal.
void CatchSignals() {
    struct sigaction sa {};
    // With SIGPIPE ignored, a write to a vanished reader returns an error instead of ending the
    // process.
    sa.sa_handler = OnSignal;
    ::sigaction(SIGINT, &sa, nullptr);
    ::sigaction(SIGTERM, &sa, nullptr);
    ::signal(SIGPIPE, SIG_IGN);
}

// An event for the operator, one line on standard output.
void Event(const std::string& e) {
    std::printf("%s\n", e.c_str());
    std::fflush(stdout);
}

// The centre behind each call, of the kind the options name.
Modem::CentreFactory CentreMaker(const SimSettings& settings) {
    // The lambda holds settings by reference, so settings must outlive the Modem, and main keeps
    // both until Serve returns. Each call gets a fresh centre, so per-call counts start at zero.
    return [&settings]() -> std::unique_ptr<Centre> {
        // --silent-after-text also drives the operator dialogues.
        const bool silent = settings.tap.silentAfterText;
        if (settings.centreKind == "orange") return std::make_unique<OperatorCentre>(Operator::Orange, silent);
        if (settings.centreKind == "vodafone") return std::make_unique<OperatorCentre>(Operator::Vodafone, silent);
        if (settings.centreKind == "none") return std::make_unique<SilentCentre>();
        return std::make_unique<TapCentre>(settings.tap);
    };
}

// The device held locked by someone else for a HELD dial result.
struct HeldDevice {
    int fd = -1;
    std::int64_t until = 0;
};

// When the next dial result is HELD, takes the device's lock for holdMs;
// when that time is up, gives it back and moves past the entry.
void HoldOrRelease(HeldDevice& held, Modem& sim, const std::string& device, std::int64_t holdMs, std::int64_t now) {
    // The device is held only between calls, and only while the next entry is HELD. If the lock is
    // already taken, by the caller for example, nothing is held and the attempt repeats on the
    // next pass.
    if (held.fd < 0 && !sim.offHook() && sim.nextResult() == DialResult::Held) {
        held.fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (held.fd >= 0 && ::flock(held.fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(held.fd);
            held.fd = -1;
        }
        if (held.fd >= 0) {
            held.until = now + holdMs;
            Event("HELD");
        }
    } else if (held.fd >= 0 && now >= held.until) {
        ::flock(held.fd, LOCK_UN);
        ::close(held.fd);
        held.fd = -1;
        // Moving past the entry makes the next dial get the one after HELD. With --dial
        // HELD,CONNECT, the device is locked at start for holdMs, then released, and dialling then
        // connects.
        sim.skipResult();
        Event("RELEASED");
    }
}

// Waits up to 10 ms for the caller to write; gives what poll saw.
short WaitForCaller(int master) {
    pollfd p{master, POLLIN, 0};
    ::poll(&p, 1, 10);
    return p.revents;
}

// Reads what the caller wrote (when revents says there is some) and feeds
// it to the modem, adding its answer to pending. False when no one has the
// device open.
bool ReadFromCaller(int master, short revents, Modem& sim, FILE* transcript, std::string& pending, std::int64_t now) {
    if (revents & POLLIN) {
        char buf[4096];
        // At most 4096 bytes are read per pass; the rest waits for the next pass.
        const ssize_t n = ::read(master, buf, sizeof buf);
        if (n > 0) {
            Transcript(transcript, ">", buf, static_cast<std::size_t>(n));
            pending += sim.feed(std::string_view(buf, static_cast<std::size_t>(n)), now);
        } else if (n < 0 && errno == EIO) {
            return false;
        }
    } else if (revents & (POLLHUP | POLLERR)) {
        return false;
    }
    return true;
}

// Runs the modem on the terminal until a signal ends it.
void Serve(const SimSettings& settings, const Terminal& terminal, Modem& sim, FILE* transcript) {
    std::string pending;
    std::int64_t nextWrite = 0;
    HeldDevice held;
    while (!gStop) {
        // This runs before the poll so that a hold can start or end even when there is no traffic.
        HoldOrRelease(held, sim, terminal.slave, settings.holdMs, NowMs());
        const short revents = WaitForCaller(terminal.master);
        const std::int64_t now = NowMs();
        if (!ReadFromCaller(terminal.master, revents, sim, transcript, pending, now)) {
            // No one has the device open: the caller closed it, which drops DTR.
            if (sim.offHook()) sim.hangUp();
            // Output still queued for the departed caller is dropped.
            pending.clear();
            ::usleep(10000);
            continue;
        }
        // Ticking after the read lets any output due now join what feed just returned.
        pending += sim.tick(now);
        // With --split, what is due goes out a piece at a time.
        if (!pending.empty() && now >= nextWrite) {
            // With split 4 and gap 30, "\r\nOK\r\n" goes out as "\r\nOK" now and "\r\n" 30 ms
            // later.
            const std::string chunk = settings.split > 0 ? pending.substr(0, settings.split) : pending;
            pending.erase(0, chunk.size());
            Transcript(transcript, "<", chunk.data(), chunk.size());
            WriteAll(terminal.master, chunk);
            // Without split, nextWrite is now, so everything due goes out on every pass.
            nextWrite = settings.split > 0 ? now + settings.splitGap : now;
        }
    }
    if (held.fd >= 0) ::close(held.fd);
}

}  // namespace

int main(int argc, char** argv) {
    SimSettings settings;
    if (const int code = ParseOptions(argc, argv, settings); code >= 0) return code;
    const std::optional<FILE*> opened = OpenTranscript(settings.transcriptPath);
    if (!opened) return 1;
    FILE* const transcript = *opened;
    const Terminal terminal = OpenTerminal();
    if (terminal.master < 0) return 1;
    if (!LinkDevice(settings.link, terminal.slave)) return 1;
    CatchSignals();

    // sim copies the modem options, but its centre factory keeps a reference to settings.
    Modem sim(settings.modem, CentreMaker(settings), Event);
    // The PTY event tells the operator which device to open.
    Event("PTY " + terminal.slave);
    Serve(settings, terminal, sim, transcript);

    // Removes the link made at start.
    if (!settings.link.empty()) ::unlink(settings.link.c_str());
    ::close(terminal.master);
    // Neither stderr nor the null no-transcript case is closed.
    if (transcript && transcript != stderr) std::fclose(transcript);
    return 0;
}
