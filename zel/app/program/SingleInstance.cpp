#include "SingleInstance.h"

#include "common/instance/PrivateSocketFolder.h"
#include "common/handover/HandOverListener.h"
#include "zel/app/program/core/HandOverFrame.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLocalSocket>

#include <unistd.h>

namespace zel {

Result<QString> SingleInstanceServerName() {
    // Only in a folder of this user's own can no one else take the socket
    // first and receive the paths meant for this copy.
    const Result<std::string> folder = common::PrivateSocketFolder("zel");
    if (!folder) return folder.failure();
    return QString::fromStdString(*folder) + QStringLiteral("/zel-%1.sock").arg(geteuid());
}

SingleInstanceServer::SingleInstanceServer(QObject* parent)
    : QObject(parent), listener_(new common::HandOverListener(this)) {
    listener_->maxFrameBytes = static_cast<qsizetype>(HandOverFrameSize);
    // A sender that never completes its frame is dropped.
    listener_->connectionTimeoutMs = 5000;
    listener_->measure = [](const QByteArray& bytes) {
        return static_cast<std::size_t>(bytes.size()) < HandOverFrameSize ? common::FrameProgress::More
                                                                          : common::FrameProgress::Whole;
    };
    listener_->onFrame = [this](QLocalSocket* socket, const QByteArray& frame) {
        const HandOver h = DecodeHandOverFrame(reinterpret_cast<const uint8_t*>(frame.constData()),
                                               static_cast<std::size_t>(frame.size()));
        // Tell the sender the frame was read, then let it go.
        socket->write("1");
        socket->flush();
        socket->disconnectFromServer();
        if (h.result == HandOverResult::Path && onHandOver)
            onHandOver(QString::fromLocal8Bit(h.path.data(), static_cast<qsizetype>(h.path.size())));
    };
}

SingleInstanceServer::~SingleInstanceServer() = default;

bool SingleInstanceServer::Listen(const QString& name) {
    // Somebody answers there: another copy runs, and keeps its socket.
    // Nobody: a socket left by a copy that died.
    return listener_->Listen(name, 100);
}

HandOverSend SendPathToRunningInstance(const QString& path, const QString& name, int answerTimeoutMs) {
    if (name.isEmpty()) return HandOverSend::NoInstance;
    QLocalSocket socket;
    if (!common::ConnectToListener(socket, name, 6, 10, 200)) return HandOverSend::NoInstance;
    const QString absolute = path.isEmpty() ? path : QFileInfo(path).absoluteFilePath();
    const QByteArray bytes = absolute.toLocal8Bit();
    const auto frame = EncodeHandOverFrame(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (!frame) {
        socket.abort();
        return HandOverSend::PathTooLong;
    }
    // The running copy answers "1" once it has read the whole frame, then
    // hangs up. Without that answer the file may never open there.
    const QDeadlineTimer deadline(answerTimeoutMs);
    const QByteArray bytesOut(reinterpret_cast<const char*>(frame->data()), static_cast<qsizetype>(frame->size()));
    if (!common::WriteFrame(socket, bytesOut, static_cast<int>(deadline.remainingTime())))
        return HandOverSend::NoAnswer;
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) return HandOverSend::NoAnswer;
    }
    return socket.read(1) == "1" ? HandOverSend::Sent : HandOverSend::NoAnswer;
}

}  // namespace zel
