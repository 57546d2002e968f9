/*
 * Builds the main window's menu bar in the order File, View, Settings, Stop and Help. Every item
 * gets an object name and calls one command of the window when triggered. The actions the window
 * later enables, ticks or triggers are collected in a MainMenuItems and returned. The window is
 * expected to keep that struct. Items that are only ever clicked are not kept.
 */
#include "SendoraMenus.h"

#include "SendoraMainWindow.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace sendora::ui {

MainMenuItems BuildMainMenus(SendoraMainWindow& window) {
    MainMenuItems items;
    // Adds one item to a menu, gives it the object name tests look it up by, and connects
    // triggered to slot. The window is the connection's context, so the connection goes away with
    // the window. The action is returned so callers can keep the ones the window needs later.
    auto act = [&window](QMenu* menu, const char* name, const QString& caption, auto slot) {
        auto* a = menu->addAction(caption);
        a->setObjectName(name);
        QObject::connect(a, &QAction::triggered, &window, slot);
        return a;
    };
    QMenu* file = window.menuBar()->addMenu("&File");
    items.queue = act(file, "queueAction", "Queue Current Message", [&window] { window.OnQueue(); });
    file->addSeparator();
    items.send = act(file, "sendAction", "Send All Messages", [&window] { window.OnSend(); });
    file->addSeparator();
    items.insertTextFile =
        act(file, "insertTextFileAction", "Insert Text File", [&window] { window.OnInsertTextFile(); });
    file->addSeparator();
    act(file, "exitAction", "E&xit", [&window] { window.OnExit(); });

    QMenu* view = window.menuBar()->addMenu("View");
    QMenu* dirs = view->addMenu("Directories");
    items.directory = act(dirs, "directoryAction", "Telephone Directory", [&window] { window.OnDirectory(); });
    act(dirs, "groupDirectoryAction", "Group Directory", [&window] { window.OnGroupDirectory(); });
    view->addSeparator();
    items.outbox = act(view, "outboxAction", "Outbox", [&window] { window.OnOutbox(); });
    view->addSeparator();
    items.viewQueue = act(view, "viewQueueAction", "Message Queue", [&window] { window.OnViewQueue(); });
    // Checkable so the item can show a tick, which the window sets while the queue panel is shown.
    items.viewQueue->setCheckable(true);

    QMenu* settings = window.menuBar()->addMenu("Settings");
    QMenu* centres = settings->addMenu("Service Centres");
    act(centres, "newCentreAction", "New", [&window] { window.OnNewCentre(); });
    act(centres, "editCentreAction", "Edit", [&window] { window.OnEditCentre(); });
    act(centres, "deleteCentreAction", "Delete", [&window] { window.OnDeleteCentre(); });
    settings->addSeparator();
    QMenu* props = settings->addMenu("Properties");
    // These two items go straight to the telephony line, with the window's native id as the dialog
    // owner. Telephony() dereferences the line given to AttachLine, so AttachLine must have been
    // called before either item can be triggered.
    act(props, "modemPropertiesAction", "Modems", [&window] {
        window.Telephony().ShowModemProperties(static_cast<sendora::platform::OwnerWindow>(window.winId()));
    });
    act(props, "diallingPropertiesAction", "Dialling", [&window] {
        window.Telephony().ShowDialingProperties(static_cast<sendora::platform::OwnerWindow>(window.winId()));
    });
    settings->addSeparator();
    act(settings, "dialAttemptsAction", "Dial Attempts", [&window] { window.OnDialAttempts(); });
    act(settings, "responseTimeoutAction", "Server Timeout", [&window] { window.OnResponseTimeout(); });

    // Stop is an action on the menu bar itself rather than in a menu, so one click on the bar
    // triggers it. It starts disabled, and SetCallControls enables it while a call is in progress.
    items.stop = window.menuBar()->addAction("Stop");
    items.stop->setObjectName("stopAction");
    items.stop->setEnabled(false);
    // Connected by hand because the act helper only adds items to a QMenu.
    QObject::connect(items.stop, &QAction::triggered, &window, [&window] { window.OnStop(); });

    QMenu* help = window.menuBar()->addMenu("Help");
    QAction* helpContentsAction = act(help, "helpContentsAction", "Contents", [&window] { window.OnHelpContents(); });
    // Ctrl+F1 opens the contents; the What's This item below uses Shift+F1.
    helpContentsAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F1));
    act(help, "helpSearchAction", "Search For Help On...", [&window] { window.OnHelpSearch(); });
    QAction* whatsThisAction = act(help, "whatsThisAction", "What's This", [&window] { window.OnWhatsThis(); });
    whatsThisAction->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F1));
    help->addSeparator();
    // Both support items open their link through the window's UserDialogs rather than directly.
    act(help, "supportPageAction", "Support On The Internet", [&window] { window.Dialogs().OpenLink(kSupportPage); });
    act(help, "supportMailAction", "Support By E-Mail", [&window] { window.Dialogs().OpenLink(kSupportMail); });
    help->addSeparator();
    act(help, "readmeAction", "Readme", [&window] { window.OnReadme(); });
    help->addSeparator();
    act(help, "aboutAction", "About", [&window] { window.OnAbout(); });
    return items;
}

}  // namespace sendora::ui
