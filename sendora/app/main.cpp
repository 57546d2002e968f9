// Sendora: start-up. A copy that finds another one running hands it its
// command line and ends; otherwise the splash window shows while the main
// window loads.
#include "SendoraMainWindow.h"
#include "ProgramIcon.h"
#include "ProgramWiring.h"
#include "RunningCopyHandOver.h"
#include "core/CommandLine.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>

#include <cstdio>
#include <string>
#include <vector>

using namespace sendora::ui;

namespace {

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

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Sendora");
    QApplication::setWindowIcon(ProgramIcon());
    QApplication::setQuitOnLastWindowClosed(false);

    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    const QString commandLine = QString::fromStdString(JoinArguments(args));

    SingleInstance instance;
    // Without a private folder for the socket this copy neither hands over
    // nor listens: it runs on its own.
    if (!instance.problem().isEmpty())
        std::fprintf(stderr, "sendora: runs as a copy of its own: %s\n", qPrintable(instance.problem()));
    switch (instance.HandToRunningCopy(commandLine)) {
        case SingleInstance::HandOverResult::HandedOver:
            return 0;
        case SingleInstance::HandOverResult::Failed:
            std::fprintf(stderr, "sendora: the running copy could not queue the message: %s\n",
                         qPrintable(instance.failure()));
            return 1;
        case SingleInstance::HandOverResult::NoAnswer:
            // The running copy holds the words and queues them once it answers;
            // starting a second copy here would send them twice.
            std::fprintf(stderr, "sendora: the running copy did not confirm the hand-over in time\n");
            return 1;
        case SingleInstance::HandOverResult::Refused:  // that copy is ending: this one sends
        case SingleInstance::HandOverResult::NoRunningCopy:
            break;
    }
    // Later starts find this copy at once, but their words wait until the
    // data files are loaded.
    instance.HoldHandOvers(true);
    const bool listening = instance.Listen();

    QWidget* splash = ShowSplash();
    DesktopEnvironment desktop;
    Program program(desktop.env(), desktop.line());
    SendoraMainWindow& window = program.window();
    if (!listening) window.SetStatus("Another copy may not find this one: " + instance.errorText().toStdString());
    instance.onHandOver = [&window](const QString& line) { return window.HandOver(line); };
    instance.takesHandOvers = [&window] { return window.TakesHandOvers(); };
    window.Load(commandLine);
    instance.HoldHandOvers(false);
    delete splash;
    window.show();
    const int code = QApplication::exec();
    // A command-line run tells whether every message went and every outcome was written.
    return code != 0 ? code : window.commandLineExit().ExitStatus();
}
