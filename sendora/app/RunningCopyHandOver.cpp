#include "RunningCopyHandOver.h"

#include "ByteIO.h"
#include "PrivateSocketFolder.h"

#include <QLocalSocket>
#include <QVariant>

using common::ByteView;
using common::ByteWriter;

namespace sendora::ui {

namespace {

// The length a frame's header gives; the frame holds at least its 8 bytes.
quint32 FrameLength(const QByteArray& frame) {
    return ByteView(reinterpret_cast<const uint8_t*>(frame.constData()), static_cast<size_t>(frame.size())).U32LE(4);
}

}  // namespace

QByteArray EncodeHandOver(const QString& commandLine) {
    QByteArray text = commandLine.toUtf8();
    if (text.size() > kMaxHandOverBytes) text.truncate(kMaxHandOverBytes);
    QByteArray frame("SNDR");
    std::vector<uint8_t> len;
    ByteWriter(len).U32LE(static_cast<uint32_t>(text.size()));
    frame.append(reinterpret_cast<const char*>(len.data()), 4);
    frame.append(text);
    return frame;
}

std::optional<QString> DecodeHandOver(const QByteArray& frame) {
    if (frame.size() < 8 || !frame.startsWith("SNDR")) return std::nullopt;
    const quint32 n = FrameLength(frame);
    if (n > static_cast<quint32>(kMaxHandOverBytes) || frame.size() != 8 + static_cast<qsizetype>(n))
        return std::nullopt;
    return QString::fromUtf8(frame.constData() + 8, static_cast<qsizetype>(n));
}

Result<QString> SingleInstanceSocketPath() {
    // Only in a folder of this user's own can no one else take the socket
    // first and receive the words meant for this copy.
    const Result<std::string> folder = common::PrivateSocketFolder("sendora");
    if (!folder) return folder.failure();
    return QString::fromStdString(*folder) + "/sendora.sock";
}

SingleInstance::SingleInstance() {
    if (const Result<QString> path = SingleInstanceSocketPath())
        path_ = *path;
    else
        problem_ = "no private folder for the hand-over socket: " + QString::fromStdString(path.error());
    connect(&server_, &QLocalServer::newConnection, this, [this] { Accept(); });
}

SingleInstance::SingleInstance(QString socketPath) : path_(std::move(socketPath)) {
    connect(&server_, &QLocalServer::newConnection, this, [this] { Accept(); });
}

void SingleInstance::Accept() {
    while (QLocalSocket* s = server_.nextPendingConnection()) {
        // Words from another user are never taken.
        if (!common::PeerIsThisUser(static_cast<int>(s->socketDescriptor()))) {
            s->abort();
            s->deleteLater();
            continue;
        }
        connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        connect(s, &QLocalSocket::readyRead, s, [this, s] {
            if (s->property("done").toBool()) return;  // one frame per connection
            QByteArray buf = s->property("buf").toByteArray() + s->readAll();
            if (buf.size() > 8 + kMaxHandOverBytes) {
                s->abort();
                return;
            }
            s->setProperty("buf", buf);
            if (buf.size() < 8) return;
            const quint32 n = FrameLength(buf);
            if (n <= static_cast<quint32>(kMaxHandOverBytes) && buf.size() < 8 + static_cast<qsizetype>(n))
                return;  // more to come
            const std::optional<QString> line = DecodeHandOver(buf);
            s->setProperty("done", true);
            if (hold_) {
                held_.emplace_back(s, line);
                return;
            }
            Answer(s, line);
        });
    }
}

void SingleInstance::Answer(QLocalSocket* s, const std::optional<QString>& line) {
    // Only a whole, valid frame is taken, and only while this copy goes on;
    // the sender keeps anything else.
    const bool taken = line && (!takesHandOvers || takesHandOvers());
    if (!taken) {
        s->write("NO");
    } else {
        const std::optional<QString> failed = onHandOver ? onHandOver(*line) : std::nullopt;
        s->write(failed ? "FL" + failed->toUtf8().left(kMaxHandOverBytes) : QByteArray("OK"));
    }
    s->flush();
    s->disconnectFromServer();
}

void SingleInstance::HoldHandOvers(bool hold) {
    hold_ = hold;
    if (hold) return;
    auto waiting = std::move(held_);
    held_.clear();
    for (auto& [socket, line] : waiting)
        if (socket) Answer(socket, line);
}

SingleInstance::HandOverResult SingleInstance::HandToRunningCopy(const QString& commandLine, int answerTimeoutMs) {
    if (path_.isEmpty()) return HandOverResult::NoRunningCopy;
    QLocalSocket s;
    s.connectToServer(path_);
    if (!s.waitForConnected(1000)) return HandOverResult::NoRunningCopy;
    s.write(EncodeHandOver(commandLine));
    if (!s.waitForBytesWritten(answerTimeoutMs)) return HandOverResult::NoAnswer;
    // Wait for the running copy to say it has the words.
    while (s.bytesAvailable() < 2) {
        if (!s.waitForReadyRead(answerTimeoutMs)) return HandOverResult::NoAnswer;
    }
    const QByteArray answer = s.read(2);
    if (answer == "OK") return HandOverResult::HandedOver;
    if (answer == "FL") {
        // Why, up to the end of the connection.
        QByteArray why = s.readAll();
        while (s.state() == QLocalSocket::ConnectedState && why.size() <= kMaxHandOverBytes &&
               s.waitForReadyRead(answerTimeoutMs))
            why += s.readAll();
        why += s.readAll();
        failure_ = QString::fromUtf8(why.left(kMaxHandOverBytes));
        return HandOverResult::Failed;
    }
    return answer == "NO" ? HandOverResult::Refused : HandOverResult::NoAnswer;
}

bool SingleInstance::Listen() {
    if (path_.isEmpty()) return false;
    // No socket options: with them the server would be made elsewhere and
    // renamed over the path, taking a live copy's socket away.
    {
        QLocalSocket probe;
        probe.connectToServer(path_);
        if (probe.waitForConnected(500)) return false;  // a live copy: leave its socket alone
    }
    if (server_.listen(path_)) return true;
    // A socket left behind by a copy that ended without closing it.
    QLocalServer::removeServer(path_);
    return server_.listen(path_);
}

}  // namespace sendora::ui
