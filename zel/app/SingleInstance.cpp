#include "SingleInstance.h"

#include "PrivateSocketFolder.h"
#include "WindowRules.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#include <unistd.h>

namespace zel {

Result<QString> SingleInstanceServerName() {
    // Only in a folder of this user's own can no one else take the socket
    // first and receive the paths meant for this copy.
    const Result<std::string> folder = common::PrivateSocketFolder("zel");
    if (!folder) return folder.failure();
    return QString::fromStdString(*folder) + QStringLiteral("/zel-%1.sock").arg(geteuid());
}

SingleInstanceServer::SingleInstanceServer(QObject* parent) : QObject(parent), server_(new QLocalServer(this)) {
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, [this] { Accept(); });
}

SingleInstanceServer::~SingleInstanceServer() = default;

bool SingleInstanceServer::Listen(const QString& name) {
    if (name.isEmpty()) return false;
    // Somebody answers there: another copy runs, and keeps its socket (with
    // the access option the server is made aside and renamed over the path,
    // which would take it away). Nobody: a socket left by a copy that died.
    {
        QLocalSocket probe;
        probe.connectToServer(name);
        if (probe.waitForConnected(100)) return false;
    }
    if (server_->listen(name)) return true;
    QLocalServer::removeServer(name);
    return server_->listen(name);
}

void SingleInstanceServer::Accept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        // Paths from another user are never taken.
        if (!common::PeerIsThisUser(static_cast<int>(socket->socketDescriptor()))) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A sender that never completes its frame is dropped.
        QTimer::singleShot(5000, socket, [socket] { socket->abort(); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            if (static_cast<std::size_t>(buffer->size()) < HandOverFrameSize) return;
            const HandOver h = DecodeHandOverFrame(reinterpret_cast<const uint8_t*>(buffer->constData()),
                                                   static_cast<std::size_t>(buffer->size()));
            buffer->clear();
            // Tell the sender the frame was read, then let it go.
            socket->write("1");
            socket->flush();
            socket->disconnectFromServer();
            if (h.result == HandOverResult::Path && onHandOver)
                onHandOver(QString::fromLocal8Bit(h.path.data(), static_cast<qsizetype>(h.path.size())));
        });
    }
}

HandOverSend SendPathToRunningInstance(const QString& path, const QString& name, int answerTimeoutMs) {
    if (name.isEmpty()) return HandOverSend::NoInstance;
    QLocalSocket socket;
    bool connected = false;
    for (int look = 0; look < 6 && !connected; ++look) {
        QThread::msleep(10);
        socket.connectToServer(name);
        connected = socket.waitForConnected(200);
        if (!connected) socket.abort();
    }
    if (!connected) return HandOverSend::NoInstance;
    const QString absolute = path.isEmpty() ? path : QFileInfo(path).absoluteFilePath();
    const QByteArray bytes = absolute.toLocal8Bit();
    const auto frame = EncodeHandOverFrame(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (!frame) {
        socket.abort();
        return HandOverSend::PathTooLong;
    }
    socket.write(reinterpret_cast<const char*>(frame->data()), static_cast<qint64>(frame->size()));
    // The running copy answers "1" once it has read the whole frame, then
    // hangs up. Without that answer the file may never open there.
    const QDeadlineTimer deadline(answerTimeoutMs);
    if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) return HandOverSend::NoAnswer;
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) return HandOverSend::NoAnswer;
    }
    return socket.read(1) == "1" ? HandOverSend::Sent : HandOverSend::NoAnswer;
}

}  // namespace zel
