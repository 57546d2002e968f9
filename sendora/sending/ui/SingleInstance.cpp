/*
 * Lets one running copy of the program receive the command line of a later copy over a local
 * socket. Listen claims the socket path, and on failure removes what is there and tries once more;
 * HandToRunningCopy connects as a client, sends one frame and waits for a two-byte "OK". On the
 * server side, each connection's bytes collect in a dynamic property until a whole frame is in.
 * The server then replies, disconnects and passes the decoded line to onHandOver. A frame is the
 * tag "SNDR", a four-byte little-endian length, then that many bytes of UTF-8 text.
 */
#include "SingleInstance.h"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QtEndian>

namespace sendora::ui {

QByteArray EncodeHandOver(const QString& commandLine) {
    QByteArray text = commandLine.toUtf8();
    // The length field written below is the size after this cut, so an encoded frame always passes
    // the decoder's upper-bound check.
    if (text.size() > kMaxHandOverBytes) text.truncate(kMaxHandOverBytes);
    QByteArray frame("SNDR");
    char len[4];
    qToLittleEndian<quint32>(static_cast<quint32>(text.size()), len);
    frame.append(len, 4);
    frame.append(text);
    return frame;
}

std::optional<QString> DecodeHandOver(const QByteArray& frame) {
    if (frame.size() < 8 || !frame.startsWith("SNDR")) return std::nullopt;
    const quint32 n = qFromLittleEndian<quint32>(frame.constData() + 4);
    // Rejects lengths over the limit and any frame whose body is shorter or longer than stated;
    // e.g. length 3 with body "hi" gives 10 bytes where 11 are needed.
    if (n > static_cast<quint32>(kMaxHandOverBytes) || frame.size() != 8 + static_cast<qsizetype>(n))
        return std::nullopt;
    return QString::fromUtf8(frame.constData() + 8, static_cast<qsizetype>(n));
}

QString SingleInstanceSocketPath() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) dir = QDir::tempPath();
    return dir + "/sendora.sock";
}

SingleInstance::SingleInstance(QString socketPath) : path_(std::move(socketPath)) {
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = server_.nextPendingConnection()) {
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            connect(s, &QLocalSocket::readyRead, s, [this, s] {
                QByteArray buf = s->property("buf").toByteArray() + s->readAll();
                // A peer that keeps writing past the largest valid frame is cut off, so the buffer
                // never grows beyond 8 + kMaxHandOverBytes.
                if (buf.size() > 8 + kMaxHandOverBytes) {
                    s->abort();
                    return;
                }
                s->setProperty("buf", buf);
                if (buf.size() < 8) return;
                const quint32 n = qFromLittleEndian<quint32>(buf.constData() + 4);
                // Waits for more bytes only while the stated length is within the limit and not
                // all here; an over-limit length falls through so DecodeHandOver rejects it at
                // once.
                if (buf.size() < 8 + static_cast<qsizetype>(n) && n <= static_cast<quint32>(kMaxHandOverBytes)) return;
                const std::optional<QString> line = DecodeHandOver(buf);
                // "OK" goes out even when decoding failed, so the sender's success means only that
                // its frame was received.
                s->write("OK");
                s->flush();
                s->disconnectFromServer();
                if (line && onHandOver) onHandOver(*line);
            });
        }
    });
}

bool SingleInstance::HandToRunningCopy(const QString& commandLine, int timeoutMs) {
    QLocalSocket s;
    s.connectToServer(path_);
    if (!s.waitForConnected(timeoutMs)) return false;
    s.write(EncodeHandOver(commandLine));
    if (!s.waitForBytesWritten(timeoutMs)) return false;
    // Wait for the running copy to say it has the words.
    while (s.bytesAvailable() < 2) {
        if (!s.waitForReadyRead(timeoutMs)) return false;
    }
    return s.read(2) == "OK";
}

bool SingleInstance::Listen() {
    // Restricts the socket to the current user, so other users' processes cannot connect to it.
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (server_.listen(path_)) return true;
    // A socket left behind by a copy that ended without closing it.
    QLocalServer::removeServer(path_);
    return server_.listen(path_);
}

}  // namespace sendora::ui
