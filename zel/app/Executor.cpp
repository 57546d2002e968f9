/*
 * Turns the launch fields into one address and hands it to the desktop through a replaceable
 * opener, returning 0, or 1 with a message. OpenHtml fills the fields for a web page and then runs
 * Execute.
 */
#include "Executor.h"

#include "WindowRules.h"

#include <QDesktopServices>
#include <QUrl>

namespace zel {

Executor::Executor(QObject* owner) : QObject(owner) {}

// The opener is one function-local static shared by every Executor, and the returned reference
// lets a test swap it for all of them.
std::function<bool(const QUrl&)>& Executor::UrlOpener() {
    static std::function<bool(const QUrl&)> opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return opener;
}

int Executor::Execute() {
    const QString verb = launchOperation.isEmpty() ? QStringLiteral("open") : launchOperation;
    // A page (the .html association) is what a browser is given; an address
    // without a scheme is a web address to it.
    const QString address = !fileName.isEmpty() ? fileName
                            : launchType.compare(QStringLiteral(".html"), Qt::CaseInsensitive) == 0
                                ? QString::fromStdString(WithWebScheme(commandLine.trimmed().toStdString()))
                                : commandLine.trimmed();
    // The checks run in order, and each stores its own message and returns 1: for example,
    // launchOperation "print" stops here with 'The operation "print" is not supported.'
    if (verb.compare(QStringLiteral("open"), Qt::CaseInsensitive) != 0) {
        errorMessage_ = QStringLiteral("The operation \"%1\" is not supported.").arg(verb);
        return 1;
    }
    if (!IsLaunchableAddress(address.toStdString())) {
        errorMessage_ = QStringLiteral("Only web and e-mail addresses can be opened: %1").arg(address);
        return 1;
    }
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid()) {
        errorMessage_ = QStringLiteral("Not a valid address: %1").arg(address);
        return 1;
    }
    if (!UrlOpener()(url)) {
        errorMessage_ = QStringLiteral("No program could open %1").arg(address);
        return 1;
    }
    // A success clears any message left by an earlier failure.
    errorMessage_.clear();
    return 0;
}

int Executor::OpenHtml(const QString& address) {
    visibility = WindowVisibility::MAXIMIZE;
    wait = false;
    hideOwner = false;
    launchType = QStringLiteral(".html");
    launchOperation = QStringLiteral("open");
    commandLine = address;
    return Execute();
}

}  // namespace zel
