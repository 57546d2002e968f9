// One copy of the program per user: the first copy listens on a local
// socket; a later copy hands it its command line and ends. The socket is
// common::HandOverListener's; the frame and the answers are Sendora's own.
//
// Frame: "SNDR", a 32-bit little-endian byte count, then the command line
// in UTF-8 (empty when the later copy was started without words), its
// arguments parted by NUL characters (JoinArguments).
// Answer: "OK" (taken; there were no words to queue), "QU" (the words are
// queued and the final outcome of their message follows), "NO" (that copy
// is ending and took nothing), or "FL" followed by why the words could not
// be queued (UTF-8, up to the end of the connection).
// After "QU" the running copy writes a "." every few seconds while the
// message waits, then "EX", the exit status as one digit and what the later
// start is to print on its error output (UTF-8, up to the end of the
// connection).
#pragma once

#include "common/handover/HandOverListener.h"
#include "common/result/Result.h"

#include <QByteArray>
#include <QLocalSocket>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace sendora::ui {

// A command line is handed over whole or not at all: this holds the longest
// text a service centre takes (32767 characters), with a name.
inline constexpr int kMaxHandOverBytes = 256 * 1024;
// How often a running copy says that a handed-over message still waits.
inline constexpr int kHandOverKeepAliveMs = 5000;

// What a running copy did with the words of a later start.
struct HandOverTaken {
    std::optional<QString> failure;  // why they could not be queued
    int32_t message = 0;             // the number they were queued as; 0: nothing to wait for
};

// Nothing when the command line is longer than a frame holds.
std::optional<QByteArray> EncodeHandOver(const QString& commandLine);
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
        HandedOver,     // the running copy has the command line (it held no words)
        Finished,       // the words' message has its final outcome: exitStatus() and said()
        NoAnswer,       // a copy took the bytes but did not confirm in time: it may still send them
        Ended,          // the copy queued the words but ended before their outcome
        Refused,        // a copy is ending and did not take the words: this copy sends them
        Failed,         // the running copy could not queue the words: failure() says why
        TooLong,        // the words are longer than a frame holds; nothing was handed over
    };
    // Waits answerTimeoutMs for the answer, then for the final outcome as
    // long as the running copy says at least every silenceMs that the
    // message still waits.
    HandOverResult HandToRunningCopy(const QString& commandLine, int answerTimeoutMs = 10000,
                                     int silenceMs = 6 * kHandOverKeepAliveMs);
    // Starts listening as the running copy. False when that failed (also
    // when another live copy listens already: its socket is never taken).
    bool Listen();

    // Runs for every hand-over taken, before it is answered: what became of
    // its words. A message it names is waited for by the later start, to
    // which Finish gives its final outcome.
    std::function<HandOverTaken(const QString& commandLine)> onHandOver;
    // Message has its final outcome: the later starts waiting for it are
    // told how to end (exit status, error output).
    void Finish(int32_t message, int exitStatus, const QString& said);
    // True while a later start waits for a message's outcome.
    bool Waiting() const { return !waiting_.empty(); }
    // How often the waiting later starts are told that their message still
    // waits (kHandOverKeepAliveMs unless a test shortens it).
    void SetKeepAliveInterval(int ms) { keepAlive_.setInterval(ms); }
    // Asked before a hand-over is confirmed; false (the copy is ending)
    // refuses it, so that the words are never confirmed and then lost.
    std::function<bool()> takesHandOvers;
    // While held, hand-overs wait unanswered (the data is still being
    // loaded); releasing takes the waiting ones in order of arrival.
    void HoldHandOvers(bool hold);
    // Why the running copy could not queue the words (after Failed).
    const QString& failure() const { return failure_; }
    // How the message went (after Finished): the exit status and the error
    // output of a run of its own.
    int exitStatus() const { return exitStatus_; }
    const QString& said() const { return said_; }
    QString errorText() const { return path_.isEmpty() ? problem_ : listener_.errorString(); }
    // Why this copy has no socket (empty when it has one).
    const QString& problem() const { return problem_; }

private:
    void SetUpListener();
    void Answer(QLocalSocket* s, const std::optional<QString>& line);
    void KeepAlive();

    QString path_;
    QString problem_;
    common::HandOverListener listener_;
    bool hold_ = false;
    std::vector<std::pair<QPointer<QLocalSocket>, std::optional<QString>>> held_;
    QString failure_;
    int exitStatus_ = 0;
    QString said_;
    std::vector<std::pair<QPointer<QLocalSocket>, int32_t>> waiting_;
    QTimer keepAlive_;
};

}  // namespace sendora::ui
