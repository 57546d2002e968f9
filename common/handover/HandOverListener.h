// The transport of the single-copy hand-over: the running copy listens on a
// local socket in its private folder (PrivateSocketFolder), open to this
// user alone; a later start connects, writes one frame and reads the
// answer. What a frame holds and what is answered stays each program's own.
#pragma once

#include <QByteArray>
#include <QLocalServer>
#include <QObject>
#include <QString>

#include <functional>

class QLocalSocket;

namespace common {

// How far the bytes read from a connection make a frame.
enum class FrameProgress {
    More,   // wait for more bytes
    Whole,  // the frame is complete: hand it over
    Drop,   // never a frame: hang up unanswered
};

// The running copy's side. Connections from other users are dropped
// unread; each connection of this user gives at most one frame, read as it
// arrives (never blocking the event loop).
class HandOverListener : public QObject {
public:
    explicit HandOverListener(QObject* parent = nullptr);
    ~HandOverListener() override;

    // Starts listening at path, on a socket made with mode 0700. False when
    // path is empty, when a copy answers there within probeMs (its socket is
    // left alone) or when listening fails; a socket left behind by a copy
    // that died is replaced.
    bool Listen(const QString& path, int probeMs);
    QString errorString() const { return server_.errorString(); }

    // The most bytes a connection may send while its frame is not whole;
    // more drops it.
    qsizetype maxFrameBytes = 4096;
    // A connection still open this long after it came is dropped; 0: never.
    int connectionTimeoutMs = 0;
    // Measures the bytes a connection has sent so far.
    std::function<FrameProgress(const QByteArray& bytes)> measure;
    // A whole frame: the program answers on socket (and hangs up, now or
    // later); the socket deletes itself once disconnected.
    std::function<void(QLocalSocket* socket, const QByteArray& frame)> onFrame;

private:
    void Accept();
    QLocalServer server_;
};

// The later start's side: connects socket to the listener at path, trying
// up to attempts times, each after a pause of pauseMs and waiting up to
// waitMs.
bool ConnectToListener(QLocalSocket& socket, const QString& path, int attempts, int pauseMs, int waitMs);
// Writes frame and waits up to timeoutMs until it has gone out.
bool WriteFrame(QLocalSocket& socket, const QByteArray& frame, int timeoutMs);

}  // namespace common
