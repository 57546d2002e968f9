#include "RunningCopyHandOver.h"

#include "ByteIO.h"
#include "PrivateSocketFolder.h"

#include <QLocalSocket>
#include <QVariant>

#include <sys/stat.h>

#include <algorithm>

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
    keepAlive_.setInterval(kHandOverKeepAliveMs);
    connect(&keepAlive_, &QTimer::timeout, this, [this] { KeepAlive(); });
}

SingleInstance::SingleInstance(QString socketPath) : path_(std::move(socketPath)) {
    connect(&server_, &QLocalServer::newConnection, this, [this] { Accept(); });
    keepAlive_.setInterval(kHandOverKeepAliveMs);
    connect(&keepAlive_, &QTimer::timeout, this, [this] { KeepAlive(); });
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
    const HandOverTaken what = taken && onHandOver ? onHandOver(*line) : HandOverTaken{};
    if (taken && !what.failure && what.message != 0) {
        // The later start waits for the message's final outcome (Finish).
        s->write("QU");
        s->flush();
        waiting_.emplace_back(s, what.message);
        if (!keepAlive_.isActive()) keepAlive_.start();
        return;
    }
    if (!taken)
        s->write("NO");
    else
        s->write(what.failure ? "FL" + what.failure->toUtf8().left(kMaxHandOverBytes) : QByteArray("OK"));
    s->flush();
    s->disconnectFromServer();
}

void SingleInstance::Finish(int32_t message, int exitStatus, const QString& said) {
    const char digit = static_cast<char>('0' + std::clamp(exitStatus, 0, 9));
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        if (it->second != message) {
            ++it;
            continue;
        }
        if (QLocalSocket* s = it->first) {
            s->write("EX" + QByteArray(1, digit) + said.toUtf8().left(kMaxHandOverBytes));
            s->flush();
            s->disconnectFromServer();
        }
        it = waiting_.erase(it);
    }
    if (waiting_.empty()) keepAlive_.stop();
}

void SingleInstance::KeepAlive() {
    // A later start that gave up has gone; its message is still sent.
    std::erase_if(waiting_, [](const auto& w) { return w.first.isNull(); });
    for (auto& [socket, message] : waiting_) {
        socket->write(".");
        socket->flush();
    }
    if (waiting_.empty()) keepAlive_.stop();
}

void SingleInstance::HoldHandOvers(bool hold) {
    hold_ = hold;
    if (hold) return;
    auto waiting = std::move(held_);
    held_.clear();
    for (auto& [socket, line] : waiting)
        if (socket) Answer(socket, line);
}

SingleInstance::HandOverResult SingleInstance::HandToRunningCopy(const QString& commandLine, int answerTimeoutMs,
                                                                 int silenceMs) {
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
    // A text up to the end of the connection.
    auto rest = [&](QByteArray text) {
        while (s.state() == QLocalSocket::ConnectedState && text.size() <= kMaxHandOverBytes &&
               s.waitForReadyRead(answerTimeoutMs))
            text += s.readAll();
        text += s.readAll();
        return QString::fromUtf8(text.left(kMaxHandOverBytes));
    };
    if (answer == "OK") return HandOverResult::HandedOver;
    if (answer == "FL") {
        failure_ = rest(s.readAll());
        return HandOverResult::Failed;
    }
    if (answer != "QU") return answer == "NO" ? HandOverResult::Refused : HandOverResult::NoAnswer;

    // Queued: wait for the final outcome while the copy says it still waits.
    QByteArray got = s.readAll();
    for (;;) {
        while (got.startsWith('.')) got.remove(0, 1);
        if (got.size() >= 3) break;
        const bool more = s.state() == QLocalSocket::ConnectedState && s.waitForReadyRead(silenceMs);
        const QByteArray bytes = s.readAll();
        if (!more && bytes.isEmpty())
            return s.state() == QLocalSocket::ConnectedState ? HandOverResult::NoAnswer : HandOverResult::Ended;
        got += bytes;
    }
    if (!got.startsWith("EX") || got[2] < '0' || got[2] > '9') return HandOverResult::NoAnswer;
    exitStatus_ = got[2] - '0';
    said_ = rest(got.mid(3));
    return HandOverResult::Finished;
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
    // The socket is this user's alone (mode 0700, as its folder): it is
    // made so, never changed afterwards.
    auto listen = [this] {
        const mode_t before = ::umask(077);
        const bool ok = server_.listen(path_);
        ::umask(before);
        return ok;
    };
    if (listen()) return true;
    // A socket left behind by a copy that ended without closing it.
    QLocalServer::removeServer(path_);
    return listen();
}

}  // namespace sendora::ui
