// centre-sim on a pseudo-terminal, as the real-time tests run it: started
// with a link to its device, its event lines collected, stopped at the end.
#pragma once

#include "EventLoopWait.h"

#include <QProcess>
#include <QString>
#include <QStringList>

class CentreSimProcess {
public:
    CentreSimProcess() = default;
    CentreSimProcess(const CentreSimProcess&) = delete;
    CentreSimProcess& operator=(const CentreSimProcess&) = delete;
    ~CentreSimProcess() { Stop(); }

    // Starts the simulator built beside the tests with the extra arguments,
    // its device linked at link; true once it has reported the device (the
    // link is there by then).
    bool Start(const QString& link, const QStringList& args = {}) {
        process_.start(QStringLiteral(PROJECT_BINARY_DIR "/bin/centre-sim"),
                       QStringList{"--link", link, "--dial-delay", "50"} + args);
        return process_.waitForStarted(5000) && WaitEvent("PTY ", 8000);
    }

    void Stop() {
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            process_.waitForFinished(3000);
        }
    }

    // Adds the event lines written so far to events.
    void ReadEvents() {
        while (process_.canReadLine()) events << QString::fromUtf8(process_.readLine()).trimmed();
    }

    // True when an event starting with prefix was written within ms.
    bool WaitEvent(const QString& prefix, int ms = 4000) {
        return RunEventsUntil(
            [&] {
                ReadEvents();
                for (const QString& e : events) {
                    if (e.startsWith(prefix)) return true;
                }
                return false;
            },
            ms);
    }

    QStringList events;

private:
    QProcess process_;
};
