// Start of the font editor: hand the file over to a running copy, or (when
// none confirms it) show the splash window, open the main window and the
// file named on the command line, and run until the main window closes.
#include "ApplicationIcon.h"
#include "GlyphEditWindow.h"
#include "ApplicationInfo.h"
#include "ProgramSettings.h"
#include "SingleInstance.h"
#include "SplashWindow.h"
#include "UserPrompts.h"
#include "MainWindow.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Glyphora"));
    QApplication::setOrganizationName(QStringLiteral("Quenby"));
    QApplication::setWindowIcon(ApplicationIcon());
    InstallModelMessageBoxes();
    LoadProxySettings();

    const QStringList args = QApplication::arguments().mid(1);
    const bool noSingle = args.size() == 2 && args[1] == QStringLiteral("NoSingle");
    if (!noSingle) {
        const QString path = args.isEmpty() ? QString() : args[0];
        const HandOverSend sent = SendPathToRunningInstance(path);
        if (sent == HandOverSend::PathTooLong) {
            Prompts().Error(nullptr, QStringLiteral("The path is too long to hand over to the running "
                                                    "Glyphora (at most 255 bytes):\n%1")
                                         .arg(path));
            SaveProxySettings();
            return 1;
        }
        if (sent == HandOverSend::Sent) {
            SaveProxySettings();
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

    GlyphEditWindow::Install();
    MainWindow mainForm;
    mainForm.ListenForHandOver();
    // Shown before the font opens, so that its window is drawn before any
    // message about the font comes up over it.
    mainForm.show();
    if (!args.isEmpty()) mainForm.OpenFontFile(args[0]);
    mainForm.SetReady();
    const int result = QApplication::exec();
    SaveProxySettings();
    return result;
}
