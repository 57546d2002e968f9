// Sendora: start-up. A copy that finds another one running hands it its
// command line and, for words, waits for their message's outcome;
// otherwise the splash window shows while the main window loads. A run with
// words needs no display: without one it runs without windows.
#include "ProgramIcon.h"
#include "ProgramWiring.h"
#include "RunningCopyHandOver.h"
#include "SendoraMainWindow.h"
#include "common/instance/PrivateSocketFolder.h"
#include "sendora/app/core/CommandLine.h"

#include <QApplication>
#include <QByteArray>
#include <QLabel>
#include <QScreen>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace sendora::ui;

namespace {

// The exit statuses (also in the help text below and the help's command-line page).
constexpr int kExitNotSent = 1;
constexpr int kExitNoDisplay = 2;
constexpr int kExitMayStillBeSent = 3;

const char* kHelp =
    "Usage: sendora [NAME WORDS...]\n"
    "       sendora --help\n"
    "\n"
    "Without words, Sendora opens its window. With words, it queues WORDS as one message to the\n"
    "telephone-directory entry NAME, sends it and ends once the message has its outcome in the Outbox.\n"
    "NAME is the first argument when that is exactly an entry's name (blanks and all), else its first word;\n"
    "the other words are the text, whole (a line break becomes a blank).\n"
    "Such a run needs no display: without one (no DISPLAY or WAYLAND_DISPLAY, as from cron or ssh) it\n"
    "runs without windows and sends the same way. When Sendora already runs, the words are handed to\n"
    "the running copy, which sends them; this start then waits for their outcome and ends as a run of\n"
    "its own would.\n"
    "\n"
    "SIGTERM, SIGINT and SIGHUP end Sendora as closing its window does: every message still queued is\n"
    "recorded in the Outbox as \"Aborted - Program Closed\".\n"
    "\n"
    "Exit status:\n"
    "  0  the message was sent and every outcome was written to the Outbox (without words: the\n"
    "     window was closed, or the words-less start was handed to the running copy)\n"
    "  1  the message was not sent (its outcome, named on the error output, tells why), could not be\n"
    "     queued (unknown name, no text, too long, no service centre), or an outcome could not be\n"
    "     written to the Outbox (it is then written whole to the error output)\n"
    "  2  started without words and without a display: there is no window to show\n"
    "  3  the message may have been delivered: the centre took its whole text but the call ended\n"
    "     before the centre confirmed it (it is not sent again), or the words were handed to the\n"
    "     running copy, which did not confirm their outcome in time or ended before it (that copy may\n"
    "     still send it); either way running the same command again could send it twice (see the Outbox)\n";

QWidget* ShowSplash() {
    auto* splash = new QLabel;
    splash->setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    splash->setObjectName("splash");
    splash->setAlignment(Qt::AlignCenter);
    splash->setText("<h1>Sendora</h1><p>Short messages to mobile telephones and pagers</p><p>Loading...</p>");
    splash->setFrameStyle(QFrame::Box | QFrame::Raised);
    splash->resize(360, 180);
    if (QScreen* s = QGuiApplication::primaryScreen()) splash->move(s->geometry().center() - splash->rect().center());
    splash->show();
    splash->repaint();
    QApplication::processEvents();
    return splash;
}

bool HasEnv(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// The signals that end the program are written into a pipe by their
// handler; the event loop reads them and closes the window.
int gSignalPipe[2] = {-1, -1};

void OnEndSignal(int signal) {
    const int saved = errno;
    const char byte = static_cast<char>(signal);
    [[maybe_unused]] const ssize_t n = ::write(gSignalPipe[1], &byte, 1);
    errno = saved;
}

// From here on the end signals wait in the pipe (from before the copy can
// be found, so that none is missed) ...
void CatchEndSignals() {
    if (::pipe2(gSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::perror("sendora: no pipe for the end signals");
        return;
    }
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(s, &action, nullptr);
}

// ... until the event loop reads them and closes the window.
void CloseOnEndSignals(SendoraMainWindow& window) {
    if (gSignalPipe[0] < 0) return;
    auto* notifier = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, &window);
    QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] {
        char bytes[16];
        while (::read(gSignalPipe[0], bytes, sizeof bytes) > 0) {
        }
        window.CloseWithoutAsking();
    });
}

// Without a display the window lives on a screen of its own that cannot
// hint sizes to a window manager; the platform says so each time a window
// is shown. That is no news to someone reading a scheduled run's error
// output, so it is dropped; everything else goes out as Qt would print it.
QtMessageHandler qtDefaultHandler = nullptr;

void WithoutSizeHintWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg && text.contains(QStringLiteral("does not support propagateSizeHints"))) return;
    qtDefaultHandler(type, context, text);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    const QString commandLine = QString::fromStdString(JoinArguments(args));
    const bool words = ParseCommandLine(commandLine.toStdString()).has_value();

    // Decided before the application starts, which would end the program
    // when it finds no display: without one (none named, or the one named
    // cannot be reached) the program runs without windows, and only a run
    // with words has something to do then.
    const bool platformChosen = HasEnv("QT_QPA_PLATFORM") || (argc > 1 && std::string(argv[1]) == "-platform");
    if (!platformChosen) {
        if (!HasEnv("DISPLAY") && !HasEnv("WAYLAND_DISPLAY"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        else if (!HasEnv("WAYLAND_DISPLAY"))
            qputenv("QT_QPA_PLATFORM", "xcb;offscreen");
    }

    // Without a session's runtime folder (cron, ssh) Qt would say so on the
    // error output at every start and make one of its own: it gets the
    // folder the hand-over uses, which the user's runtime folder is when
    // the system made one.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime == nullptr || *runtime != '/') {
        if (const auto folder = common::PrivateSocketFolder("sendora"))
            ::setenv("XDG_RUNTIME_DIR", (*folder).c_str(), 1);
    }

    QApplication app(argc, argv);
    const bool headless = !platformChosen && QGuiApplication::platformName() == QStringLiteral("offscreen");
    if (headless && !words) {
        std::fputs("sendora: no display to show the window on; \"sendora NAME WORDS...\" sends without one\n", stderr);
        return kExitNoDisplay;
    }
    if (headless) qtDefaultHandler = qInstallMessageHandler(WithoutSizeHintWarnings);
    QApplication::setApplicationName("Sendora");
    QApplication::setWindowIcon(ProgramIcon());
    QApplication::setQuitOnLastWindowClosed(false);

    SingleInstance instance;
    // Without a private folder for the socket this copy neither hands over
    // nor listens: it runs on its own.
    if (!instance.problem().isEmpty())
        std::fprintf(stderr, "sendora: runs as a copy of its own: %s\n", qPrintable(instance.problem()));
    switch (instance.HandToRunningCopy(commandLine)) {
        case SingleInstance::HandOverResult::HandedOver:
            return 0;
        case SingleInstance::HandOverResult::Finished:
            // As a run of its own: the same error output and status.
            std::fputs(qPrintable(instance.said()), stderr);
            return instance.exitStatus();
        case SingleInstance::HandOverResult::Failed:
            std::fprintf(stderr, "sendora: the running copy could not queue the message: %s\n",
                         qPrintable(instance.failure()));
            return kExitNotSent;
        case SingleInstance::HandOverResult::NoAnswer:
            // The running copy holds the words and may send them; starting a
            // second copy here, or a retry, could send them twice.
            std::fprintf(stderr,
                         "sendora: the running copy did not confirm the message's outcome in time; "
                         "it may still send the message (running this again could send it twice)\n");
            return kExitMayStillBeSent;
        case SingleInstance::HandOverResult::Ended:
            std::fprintf(stderr,
                         "sendora: the running copy ended before the message's outcome was known; "
                         "it may have been sent (see the Outbox before running this again)\n");
            return kExitMayStillBeSent;
        case SingleInstance::HandOverResult::TooLong:
            std::fprintf(stderr,
                         "sendora: the message could not be queued: its words are too long to hand to the "
                         "running copy (more than %d bytes)\n",
                         kMaxHandOverBytes);
            return kExitNotSent;
        case SingleInstance::HandOverResult::Refused:  // that copy is ending: this one sends
        case SingleInstance::HandOverResult::NoRunningCopy:
            break;
    }
    CatchEndSignals();
    // Later starts find this copy at once, but their words wait until the
    // data files are loaded.
    instance.HoldHandOvers(true);
    const bool listening = instance.Listen();

    QWidget* splash = headless ? nullptr : ShowSplash();
    DesktopEnvironment desktop(headless);
    Program program(desktop.env(), desktop.line());
    SendoraMainWindow& window = program.window();
    if (!listening) window.SetStatus("Another copy may not find this one: " + instance.errorText().toStdString());
    instance.onHandOver = [&window](const QString& line) { return window.HandOver(line); };
    instance.takesHandOvers = [&window] { return window.TakesHandOvers(); };
    window.onFinalOutcome = [&instance](int32_t message, int exitStatus, const std::string& said) {
        instance.Finish(message, exitStatus, QString::fromStdString(said));
    };
    window.Load(commandLine);
    instance.HoldHandOvers(false);
    CloseOnEndSignals(window);
    delete splash;
    window.show();
    const int code = QApplication::exec();
    // A command-line run tells whether every message went and every outcome was written.
    return code != 0 ? code : window.commandLineExit().ExitStatus();
}
