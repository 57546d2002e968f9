// Opens a document or address through the desktop. On this platform only
// web and e-mail addresses (http, https, mailto) are opened; starting
// programs is not offered.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QUrl;

namespace zel {

enum class WindowVisibility {
    HIDE,
    SHOWNORMAL,
    NORMAL,
    SHOWMINIMIZED,
    SHOWMAXIMIZED,
    MAXIMIZE,
    SHOWNOACTIVATE,
    SHOW,
    MINIMIZE,
    SHOWMINNOACTIVE,
    SHOWNA,
    RESTORE,
    SHOWDEFAULT,
    MAX
};

class Executor : public QObject {
public:
    explicit Executor(QObject* owner = nullptr);

    QString fileName;
    QString commandLine;
    QString launchType;
    QString launchOperation;
    bool wait = true;
    bool hideOwner = true;
    WindowVisibility visibility = WindowVisibility::NORMAL;
    const QString& ErrorMessage() const { return errorMessage_; }

    // 0 on success; otherwise ErrorMessage says why.
    int Execute();
    // Opens address in the browser (or the mail program for mailto).
    int OpenHtml(const QString& address);

    // How an address reaches the desktop (tests replace it).
    static std::function<bool(const QUrl&)>& UrlOpener();

private:
    QString errorMessage_;
};

}  // namespace zel
