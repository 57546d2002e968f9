// One copy of the program per user: the first copy listens on a local
// socket; a later copy hands it its command line and ends.
//
// Frame: "SNDR", a 32-bit little-endian byte count, then the command line
// in UTF-8 (empty when the later copy was started without words).
// Answer: "OK" (the words are queued), "NO" (that copy is ending and took
// nothing), or "FL" followed by why the words could not be queued (UTF-8,
// up to the end of the connection).
#pragma once

#include "Result.h"

#include <QByteArray>
#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace sendora::ui {

inline constexpr int kMaxHandOverBytes = 4096;

QByteArray EncodeHandOver(const QString& commandLine);
// The command line of a whole, valid frame, else nothing.
std::optional<QString> DecodeHandOver(const QByteArray& frame);

// The socket for this user, in a folder only this user can enter (the
// runtime directory, else a private folder in the temporary directory).
// Fails, saying why, when there is no such folder.
Result<QString> SingleInstanceSocketPath();

class SingleInstance : public QObject {
public:
    // On this user's own socket; without a safe folder for it there is no
    // hand-over either way, and errorText() says why.
    SingleInstance();
    explicit SingleInstance(QString socketPath);

    enum class HandOverResult {
        NoRunningCopy,  // nobody listens: this copy is the first
        HandedOver,     // the running copy has the command line
        NoAnswer,       // a copy took the bytes but did not confirm in time
        Refused,        // a copy is ending and did not take the words: this copy sends them
        Failed,         // the running copy could not queue the words: failure() says why
    };
    HandOverResult HandToRunningCopy(const QString& commandLine, int answerTimeoutMs = 10000);
    // Starts listening as the running copy. False when that failed (also
    // when another live copy listens already: its socket is never taken).
    bool Listen();

    // Runs for every hand-over taken, before it is answered; gives why its
    // words could not be queued, nothing when they were (or there were none).
    std::function<std::optional<QString>(const QString& commandLine)> onHandOver;
    // Asked before a hand-over is confirmed; false (the copy is ending)
    // refuses it, so that the words are never confirmed and then lost.
    std::function<bool()> takesHandOvers;
    // While held, hand-overs wait unanswered (the data is still being
    // loaded); releasing takes the waiting ones in order of arrival.
    void HoldHandOvers(bool hold);
    // Why the running copy could not queue the words (after Failed).
    const QString& failure() const { return failure_; }
    QString errorText() const { return path_.isEmpty() ? problem_ : server_.errorString(); }
    // Why this copy has no socket (empty when it has one).
    const QString& problem() const { return problem_; }

private:
    void Accept();
    void Answer(QLocalSocket* s, const std::optional<QString>& line);

    QString path_;
    QString problem_;
    QLocalServer server_;
    bool hold_ = false;
    std::vector<std::pair<QPointer<QLocalSocket>, std::optional<QString>>> held_;
    QString failure_;
};

}  // namespace sendora::ui
