// Start of the font editor: hand the file over to a running copy, or (when
// none confirms it) show the splash window, open the main window and the
// file named on the command line, and run until the main window closes.
#include "zel/app/program/ApplicationIcon.h"
#include "zel/app/program/ApplicationInfo.h"
#include "zel/app/program/ProgramSettings.h"
#include "zel/app/program/SingleInstance.h"
#include "zel/app/program/SplashWindow.h"
#include "zel/app/program/UserPrompts.h"
#include "zel/app/windows/MainWindow.h"

#include <QApplication>

#include <cstdio>

using common::Result;

using namespace zel;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Glyphora"));
    QApplication::setOrganizationName(QStringLiteral("Quenby"));
    QApplication::setWindowIcon(ApplicationIcon());
    ProxyOptions proxy;
    proxy.Load();
    // The message boxes and file dialogs of the whole program.
    QtPrompts prompts;
    // The proxy settings go back to their file when the program ends.
    const auto saveProxy = [&proxy, &prompts] {
        if (!proxy.Save())
            prompts.Error(nullptr,
                          QStringLiteral("The proxy settings could not be written to %1.").arg(proxy.iniFileName));
    };

    const QStringList args = QApplication::arguments().mid(1);
    const bool noSingle = args.size() == 2 && args[1] == QStringLiteral("NoSingle");
    const Result<QString> socketName = SingleInstanceServerName();
    if (!socketName)  // nothing handed over, nothing taken: a copy of its own
        std::fprintf(stderr, "zel: runs as a copy of its own: no private folder for the hand-over socket: %s\n",
                     socketName.error().c_str());
    const QString socket = socketName ? *socketName : QString();
    if (!noSingle) {
        const QString path = args.isEmpty() ? QString() : args[0];
        const HandOverSend sent = SendPathToRunningInstance(path, socket);
        if (sent == HandOverSend::PathTooLong) {
            prompts.Error(nullptr, QStringLiteral("The path is too long to hand over to the running "
                                                  "Glyphora (at most 255 bytes):\n%1")
                                       .arg(path));
            saveProxy();
            return 1;
        }
        if (sent == HandOverSend::Sent) {
            saveProxy();
            return 0;
        }
        // NoInstance: this is the first copy. NoAnswer: a copy holds the
        // socket but did not confirm (it hangs or is ending); this copy runs
        // on its own and opens the file itself. It listens for hand-overs
        // only if the socket is free by then: a live copy's is never taken.
    }

    auto* splash = new SplashWindow;
    splash->show();
    QApplication::processEvents();

    MainWindow mainForm(proxy, prompts);
    mainForm.ListenForHandOver(socket);
    // The font opens in the frame as it is shown (maximised too), not in
    // the hidden frame's empty area.
    mainForm.Start(args.isEmpty() ? QString() : args[0]);
    const int result = QApplication::exec();
    saveProxy();
    return result;
}
