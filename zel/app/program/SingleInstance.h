// One running copy per user: the first copy listens on a local socket in the
// user's runtime directory; a later copy sends it the hand-over frame (the
// file to open) and ends. The socket is common::HandOverListener's; the
// frame and its answer are ZEL's own.
#pragma once

#include "common/result/Result.h"

#include <QObject>
#include <QString>

#include <functional>

namespace common {
class HandOverListener;
}

namespace zel {

// The socket's path for this user, in a folder only this user can enter
// (the runtime directory, else a private folder in the temporary
// directory). Fails, saying why, when there is no such folder; this copy
// then neither hands over nor listens.
Result<QString> SingleInstanceServerName();

// The receiving side, owned by the main window. Frames are read as they
// arrive (never blocking the window); a complete, valid frame calls
// onHandOver with the path (empty: only come to the front); anything else
// is dropped.
class SingleInstanceServer : public QObject {
public:
    explicit SingleInstanceServer(QObject* parent = nullptr);
    ~SingleInstanceServer() override;
    // Starts listening; a socket left behind by a copy that died is replaced.
    // False when another copy listens there (its socket is left alone), or
    // when name is empty. Connections from other users are dropped unread.
    bool Listen(const QString& name);
    std::function<void(const QString& path)> onHandOver;

private:
    common::HandOverListener* listener_;
};

enum class HandOverSend {
    NoInstance,   // nobody listens: this copy is the first
    Sent,         // the running copy read the frame and said so
    NoAnswer,     // a copy holds the socket but did not confirm in time
    PathTooLong,  // the path does not fit the frame
};
// Looks for a running copy up to six times, 10 ms apart; when one answers,
// sends it path (made absolute, when not empty) and waits up to
// answerTimeoutMs for its confirmation that it has read the frame.
HandOverSend SendPathToRunningInstance(const QString& path, const QString& name, int answerTimeoutMs = 5000);

}  // namespace zel
