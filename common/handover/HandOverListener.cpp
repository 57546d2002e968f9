#include "HandOverListener.h"

#include "common/instance/PrivateSocketFolder.h"

#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#include <sys/stat.h>

#include <memory>

namespace common {

HandOverListener::HandOverListener(QObject* parent) : QObject(parent) {
    connect(&server_, &QLocalServer::newConnection, this, [this] { Accept(); });
}

HandOverListener::~HandOverListener() = default;

bool HandOverListener::Listen(const QString& path, int probeMs) {
    if (path.isEmpty()) return false;
    // No socket options: with them the server would be made elsewhere and
    // renamed over the path, taking a live copy's socket away.
    {
        QLocalSocket probe;
        probe.connectToServer(path);
        if (probe.waitForConnected(probeMs)) return false;  // a live copy: leave its socket alone
    }
    // The socket is this user's alone (mode 0700, as its folder): it is
    // made so, never changed afterwards.
    auto listen = [this, &path] {
        const mode_t before = ::umask(077);
        const bool ok = server_.listen(path);
        ::umask(before);
        return ok;
    };
    if (listen()) return true;
    // A socket left behind by a copy that ended without closing it.
    QLocalServer::removeServer(path);
    return listen();
}

void HandOverListener::Accept() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        // Frames from another user are never taken.
        if (!PeerIsThisUser(static_cast<int>(socket->socketDescriptor()))) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (connectionTimeoutMs > 0) QTimer::singleShot(connectionTimeoutMs, socket, [socket] { socket->abort(); });
        auto bytes = std::make_shared<QByteArray>();
        auto done = std::make_shared<bool>(false);
        connect(socket, &QLocalSocket::readyRead, socket, [this, socket, bytes, done] {
            if (*done) return;  // one frame per connection
            bytes->append(socket->readAll());
            const FrameProgress progress = measure ? measure(*bytes) : FrameProgress::Drop;
            if (progress == FrameProgress::More && bytes->size() <= maxFrameBytes) return;
            if (progress != FrameProgress::Whole) {
                socket->abort();
                return;
            }
            *done = true;
            const QByteArray frame = std::move(*bytes);
            bytes->clear();
            if (onFrame) onFrame(socket, frame);
        });
    }
}

bool ConnectToListener(QLocalSocket& socket, const QString& path, int attempts, int pauseMs, int waitMs) {
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (pauseMs > 0) QThread::msleep(static_cast<unsigned long>(pauseMs));
        socket.connectToServer(path);
        if (socket.waitForConnected(waitMs)) return true;
        socket.abort();
    }
    return false;
}

bool WriteFrame(QLocalSocket& socket, const QByteArray& frame, int timeoutMs) {
    socket.write(frame);
    return socket.waitForBytesWritten(timeoutMs);
}

}  // namespace common
