/*
 * Builds and reads the hand-over frame and runs both ends of the exchange. A later start calls
 * HandToRunningCopy: it connects, writes one frame and reads the two-byte answer; after "QU" it
 * skips keep-alive dots until "EX" and a digit arrive. In the running copy, the listener uses
 * measure to cut frames from the incoming bytes and hands each whole frame to Answer, or to held_
 * while hand-overs are held. Each queued connection is kept in waiting_ with its message number;
 * KeepAlive writes dots to these connections, and Finish writes the outcome and disconnects.
 * QPointer lets a connection that has closed show up as null.
 */
#include "RunningCopyHandOver.h"

#include "common/bytes/ByteIO.h"
#include "common/instance/PrivateSocketFolder.h"

#include <QLocalSocket>

#include <algorithm>

using common::ByteView;
using common::ByteWriter;

namespace sendora::ui {

namespace {

// The length a frame's header gives; the frame holds at least its 8 bytes.
quint32 FrameLength(const QByteArray& frame) {
    // Reads header bytes 4 to 7; callers check beforehand that the frame has at least 8 bytes.
    return ByteView(reinterpret_cast<const uint8_t*>(frame.constData()), static_cast<size_t>(frame.size())).U32LE(4);
}

}  // namespace

std::optional<QByteArray> EncodeHandOver(const QString& commandLine) {
    const QByteArray text = commandLine.toUtf8();
    // The limit counts UTF-8 bytes, not characters.
    if (text.size() > kMaxHandOverBytes) return std::nullopt;
    QByteArray frame("SNDR");
    std::vector<uint8_t> len;
    // For example, "hello" becomes "SNDR", the bytes 05 00 00 00, then "hello": 13 bytes in all.
    ByteWriter(len).U32LE(static_cast<uint32_t>(text.size()));
    frame.append(reinterpret_cast<const char*>(len.data()), 4);
    frame.append(text);
    return frame;
}

std::optional<QString> DecodeHandOver(const QByteArray& frame) {
    if (frame.size() < 8 || !frame.startsWith("SNDR")) return std::nullopt;
    const quint32 n = FrameLength(frame);
    // n is compared with the limit before 8 is added to it, and the size must match exactly, so a
    // frame with extra trailing bytes is rejected.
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
    // On failure path_ stays empty, so Listen and HandToRunningCopy do nothing; the listener is
    // still set up.
    if (const Result<QString> path = SingleInstanceSocketPath())
        path_ = *path;
    else
        problem_ = "no private folder for the hand-over socket: " + QString::fromStdString(path.error());
    SetUpListener();
}

SingleInstance::SingleInstance(QString socketPath) : path_(std::move(socketPath)) { SetUpListener(); }

void SingleInstance::SetUpListener() {
    listener_.maxFrameBytes = 8 + kMaxHandOverBytes;
    // Asks for more bytes while fewer than 8 arrived, or while a header within the limit still
    // lacks payload. A header claiming, for example, 300000 bytes is Whole at once; DecodeHandOver
    // then rejects it, and Answer replies "NO".
    listener_.measure = [](const QByteArray& buf) {
        if (buf.size() > 8 + kMaxHandOverBytes) return common::FrameProgress::Drop;
        if (buf.size() < 8) return common::FrameProgress::More;
        const quint32 n = FrameLength(buf);
        if (n <= static_cast<quint32>(kMaxHandOverBytes) && buf.size() < 8 + static_cast<qsizetype>(n))
            return common::FrameProgress::More;
        return common::FrameProgress::Whole;
    };
    listener_.onFrame = [this](QLocalSocket* s, const QByteArray& frame) {
        const std::optional<QString> line = DecodeHandOver(frame);
        // A held frame is decoded now and answered on release, together with its socket.
        if (hold_) {
            held_.emplace_back(s, line);
            return;
        }
        Answer(s, line);
    };
    // Only the interval is set here; Answer starts the timer when a connection first waits.
    keepAlive_.setInterval(kHandOverKeepAliveMs);
    connect(&keepAlive_, &QTimer::timeout, this, [this] { KeepAlive(); });
}

void SingleInstance::Answer(QLocalSocket* s, const std::optional<QString>& line) {
    // Only a whole, valid frame is taken, and only while this copy goes on;
    // the sender keeps anything else.
    const bool taken = line && (!takesHandOvers || takesHandOvers());
    // Without onHandOver, a taken frame gets the default: no failure and message 0, so it is
    // answered "OK".
    const HandOverTaken what = taken && onHandOver ? onHandOver(*line) : HandOverTaken{};
    // Only a nonzero message number keeps the connection open.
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
    // Clamped to one digit: 12 becomes '9', and -1 becomes '0'.
    const char digit = static_cast<char>('0' + std::clamp(exitStatus, 0, 9));
    // Every entry with this number is answered and erased; the others stay.
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        if (it->second != message) {
            ++it;
            continue;
        }
        // A null pointer means the later start has disconnected; its entry is erased all the same.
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
    // The held answers are taken out first, then answered in arrival order; entries whose socket
    // has closed are dropped unanswered.
    auto waiting = std::move(held_);
    // A moved-from vector is valid but unspecified, so it is cleared explicitly.
    held_.clear();
    for (auto& [socket, line] : waiting)
        if (socket) Answer(socket, line);
}

SingleInstance::HandOverResult SingleInstance::HandToRunningCopy(const QString& commandLine, int answerTimeoutMs,
                                                                 int silenceMs) {
    // With no socket path there is nothing to reach, so this copy acts as the first.
    if (path_.isEmpty()) return HandOverResult::NoRunningCopy;
    QLocalSocket s;
    if (!common::ConnectToListener(s, path_, 1, 0, 1000)) return HandOverResult::NoRunningCopy;
    const std::optional<QByteArray> frame = EncodeHandOver(commandLine);
    // Encoding happens after connecting, so TooLong is reported only when a running copy listens.
    if (!frame) return HandOverResult::TooLong;
    if (!common::WriteFrame(s, *frame, answerTimeoutMs)) return HandOverResult::NoAnswer;
    // Wait for the running copy to say it has the words.
    while (s.bytesAvailable() < 2) {
        if (!s.waitForReadyRead(answerTimeoutMs)) return HandOverResult::NoAnswer;
    }
    const QByteArray answer = s.read(2);
    // A text up to the end of the connection.
    auto rest = [&](QByteArray text) {
        // Reads until disconnect, a wait that times out, or more than the limit; the result is cut
        // to kMaxHandOverBytes.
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
    // Any other pair of bytes counts as no answer.
    if (answer != "QU") return answer == "NO" ? HandOverResult::Refused : HandOverResult::NoAnswer;

    // Queued: wait for the final outcome while the copy says it still waits.
    QByteArray got = s.readAll();
    for (;;) {
        while (got.startsWith('.')) got.remove(0, 1);
        if (got.size() >= 3) break;
        const bool more = s.state() == QLocalSocket::ConnectedState && s.waitForReadyRead(silenceMs);
        const QByteArray bytes = s.readAll();
        // No bytes within silenceMs: NoAnswer if the connection is still open, Ended if the
        // running copy closed it.
        if (!more && bytes.isEmpty())
            return s.state() == QLocalSocket::ConnectedState ? HandOverResult::NoAnswer : HandOverResult::Ended;
        got += bytes;
    }
    // For example, "EX3" followed by text gives exit status 3, and the text becomes said_.
    if (!got.startsWith("EX") || got[2] < '0' || got[2] > '9') return HandOverResult::NoAnswer;
    exitStatus_ = got[2] - '0';
    said_ = rest(got.mid(3));
    return HandOverResult::Finished;
}

bool SingleInstance::Listen() {
    // errorText() then gives problem_.
    if (path_.isEmpty()) return false;
    // A live copy's socket is left alone; a dead copy's is replaced.
    return listener_.Listen(path_, 500);
}

}  // namespace sendora::ui
