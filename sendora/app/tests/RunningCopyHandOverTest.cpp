#include "sendora/app/RunningCopyHandOver.h"

#include "common/tests/OtherUser.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QtEndian>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

using namespace sendora::ui;

namespace {

// The sockets need an application object; the first test that runs makes it.
void EnsureApplication() {
    static int argc = 1;
    static char name[] = "single-instance-test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

// Runs the event loop until done() holds (at most 5 s).
bool RunUntil(const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

QByteArray Frame(const char* magic, quint32 length, const QByteArray& body) {
    QByteArray f(magic, 4);
    char len[4];
    qToLittleEndian<quint32>(length, len);
    f.append(len, 4);
    return f + body;
}

TEST(HandOverFrame, OnlyWholeValidFramesDecode) {
    EXPECT_EQ(DecodeHandOver(*EncodeHandOver("Office caf\u00e9 3pm")), QString("Office caf\u00e9 3pm"));
    EXPECT_EQ(DecodeHandOver(*EncodeHandOver("")), QString(""));
    // The arguments stay apart, and a long text goes whole or not at all.
    const QString parted = QString("Zeta last") + QChar(0) + QString(5000, 'x');
    EXPECT_EQ(DecodeHandOver(*EncodeHandOver(parted)), parted);
    EXPECT_EQ(EncodeHandOver(QString(kMaxHandOverBytes, 'x'))->size(), 8 + kMaxHandOverBytes);
    EXPECT_FALSE(EncodeHandOver(QString(kMaxHandOverBytes + 1, 'x')).has_value());

    const QByteArray bad[] = {
        QByteArray(),
        QByteArray("SNDR"),
        Frame("SNDX", 2, "hi"),
        Frame("SNDR", 3, "hi"),           // shorter than it says
        Frame("SNDR", 1, "hi"),           // longer than it says
        Frame("SNDR", 0xFFFFFFFF, "hi"),  // absurd length
    };
    for (const QByteArray& f : bad) EXPECT_FALSE(DecodeHandOver(f).has_value()) << f.toHex().toStdString();
}

TEST(SingleInstance, SecondInstanceHandsItsLineToTheFirst) {
    EnsureApplication();
    QTemporaryDir dir;
    const QString path = dir.filePath("s.sock");

    SingleInstance none(path);
    EXPECT_EQ(none.HandToRunningCopy("x", 200), SingleInstance::HandOverResult::NoRunningCopy);

    SingleInstance first(path);
    ASSERT_TRUE(first.Listen());
    QStringList got;
    first.onHandOver = [&](const QString& line) -> HandOverTaken {
        got << line;
        if (line.startsWith("Nobody")) return {QString("Aborted - Nobody is Not in Telephone Directory"), 0};
        return {};
    };
    SingleInstance second(path);
    EXPECT_FALSE(second.Listen()) << "a live copy's socket is never taken over";

    // The client waits synchronously; serve it from a helper thread's view by
    // letting the event loop run between its steps.
    QLocalSocket client;
    client.connectToServer(path);
    ASSERT_TRUE(client.waitForConnected(1000));
    client.write(*EncodeHandOver("Office hello"));
    QElapsedTimer t;
    t.start();
    while (client.bytesAvailable() < 2 && t.elapsed() < 3000) {
        QCoreApplication::processEvents();
        client.waitForReadyRead(10);
    }
    EXPECT_EQ(client.read(2), "OK");
    EXPECT_EQ(got, QStringList{"Office hello"});

    // Words that could not be queued: the answer says why.
    {
        SingleInstance sender(path);
        std::optional<SingleInstance::HandOverResult> result;
        std::thread later([&] { result = sender.HandToRunningCopy("Nobody hi", 3000); });
        ASSERT_TRUE(RunUntil([&] { return got.size() == 2; }));
        later.join();
        EXPECT_EQ(result, SingleInstance::HandOverResult::Failed);
        EXPECT_EQ(sender.failure(), "Aborted - Nobody is Not in Telephone Directory");
    }

    // While the copy still loads its data, words wait unanswered; they are
    // taken once it is loaded.
    {
        first.HoldHandOvers(true);
        QLocalSocket early;
        early.connectToServer(path);
        ASSERT_TRUE(early.waitForConnected(1000));
        early.write(*EncodeHandOver("Office early"));
        ASSERT_TRUE(early.waitForBytesWritten(1000));
        t.restart();
        while (t.elapsed() < 300) {
            QCoreApplication::processEvents();
            early.waitForReadyRead(10);
        }
        EXPECT_EQ(early.bytesAvailable(), 0);
        EXPECT_EQ(got.size(), 2);
        first.HoldHandOvers(false);
        t.restart();
        while (early.bytesAvailable() < 2 && t.elapsed() < 3000) {
            QCoreApplication::processEvents();
            early.waitForReadyRead(10);
        }
        EXPECT_EQ(early.read(2), "OK");
        EXPECT_EQ(got.back(), "Office early");
    }

    // Once the first copy is ending, it refuses: its words would be lost.
    first.takesHandOvers = [] { return false; };
    QLocalSocket late;
    late.connectToServer(path);
    ASSERT_TRUE(late.waitForConnected(1000));
    late.write(*EncodeHandOver("Office too late"));
    t.restart();
    while (late.bytesAvailable() < 2 && t.elapsed() < 3000) {
        QCoreApplication::processEvents();
        late.waitForReadyRead(10);
    }
    EXPECT_EQ(late.read(2), "NO");
    EXPECT_EQ(got, (QStringList{"Office hello", "Nobody hi", "Office early"})) << "the refused words were not taken";
}

// A later start whose words were queued waits for their message's final
// outcome; the running copy says it still waits meanwhile, and its socket is
// this user's alone.
TEST(SingleInstance, HandedOverMessageEndsTheLaterStartAsItsOutcome) {
    EnsureApplication();
    QTemporaryDir dir;
    const QString path = dir.filePath("s.sock");
    SingleInstance running(path);
    ASSERT_TRUE(running.Listen());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << std::oct << (st.st_mode & 0777);

    running.onHandOver = [&](const QString&) -> HandOverTaken { return {std::nullopt, 7}; };
    running.SetKeepAliveInterval(100);
    SingleInstance sender(path);
    std::atomic<bool> done{false};
    std::optional<SingleInstance::HandOverResult> result;
    // The silence limit is shorter than the time to the outcome: only the
    // running copy's "still waiting" keeps the later start waiting.
    std::thread later([&] {
        result = sender.HandToRunningCopy("Office hello", 3000, 500);
        done = true;
    });
    ASSERT_TRUE(RunUntil([&] { return running.Waiting(); }));
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 1500) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_FALSE(done) << "still waiting for the outcome";
    running.Finish(8, 0, "");  // another message: not this one's
    running.Finish(7, 1, "sendora: message #7 was not sent: Message Rejected By SMSC\n");
    EXPECT_FALSE(running.Waiting());
    ASSERT_TRUE(RunUntil([&] { return done.load(); }));
    later.join();
    EXPECT_EQ(result, SingleInstance::HandOverResult::Finished);
    EXPECT_EQ(sender.exitStatus(), 1);
    EXPECT_EQ(sender.said(), "sendora: message #7 was not sent: Message Rejected By SMSC\n");
}

// The sender's reading of the running copy's answer, against a stand-in copy
// on its own thread that reads the whole frame and answers as told.
TEST(SingleInstance, SenderFollowsTheAnswer) {
    EnsureApplication();
    const struct {
        QByteArray answer;
        SingleInstance::HandOverResult result;
        int exitStatus = 0;
        QString said;
    } cases[] = {
        {"OK", SingleInstance::HandOverResult::HandedOver, 0, ""},
        {"NO", SingleInstance::HandOverResult::Refused, 0, ""},
        {"FLwhy not", SingleInstance::HandOverResult::Failed, 0, ""},
        {"", SingleInstance::HandOverResult::NoAnswer, 0, ""},
        // Queued: the final outcome follows, after any number of "still waiting".
        {"QU...EX1sendora: message #4 was not sent: Message Rejected By SMSC\n",
         SingleInstance::HandOverResult::Finished, 1, "sendora: message #4 was not sent: Message Rejected By SMSC\n"},
        {"QUEX0", SingleInstance::HandOverResult::Finished, 0, ""},
        // Queued, then silence past the limit: the copy may still send it.
        {"QU.", SingleInstance::HandOverResult::NoAnswer, 0, ""},
        // Queued, then the copy went away without the outcome.
        {"QU.!close", SingleInstance::HandOverResult::Ended, 0, ""},
        {"QUEX!close", SingleInstance::HandOverResult::Ended, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        QTemporaryDir dir;
        const QString path = dir.filePath("s.sock");
        const QByteArray frame = *EncodeHandOver("Office hello");
        QByteArray received;
        bool listening = false;
        std::atomic<bool> ready{false};
        std::thread copy([&] {
            QLocalServer server;
            listening = server.listen(path);
            ready = true;
            if (!listening || !server.waitForNewConnection(5000)) return;
            QLocalSocket* s = server.nextPendingConnection();
            while (received.size() < frame.size() && s->waitForReadyRead(5000)) received += s->readAll();
            QByteArray answer = c.answer;
            const bool close = answer.endsWith("!close");
            if (close) answer.chop(6);
            if (!answer.isEmpty()) {
                s->write(answer);
                s->waitForBytesWritten(5000);
            }
            if (close || answer.startsWith("QUEX"))
                s->disconnectFromServer();
            else
                s->waitForDisconnected(5000);  // the sender hangs up once it has its answer, or gives up
        });
        while (!ready) std::this_thread::yield();
        if (listening) {
            SingleInstance sender(path);
            EXPECT_EQ(sender.HandToRunningCopy("Office hello", 500, 500), c.result);
            if (c.result == SingleInstance::HandOverResult::Finished) {
                EXPECT_EQ(sender.exitStatus(), c.exitStatus);
                EXPECT_EQ(sender.said(), c.said);
            }
        }
        copy.join();
        ASSERT_TRUE(listening);
        EXPECT_EQ(received, frame);
    }
}

}  // namespace

namespace {

// A running copy takes words only from its own user: another user who can
// reach the socket gets no answer, and the words go nowhere.
TEST(SingleInstance, WordsFromAnotherUserAreNeverTaken) {
    if (!CanActAsOtherUser()) GTEST_SKIP() << "cannot connect as another user: not run as root";
    EnsureApplication();
    QTemporaryDir dir;
    // A folder the other user can enter, so that only the peer check stands
    // in the way.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                          QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
    const QString path = dir.filePath("s.sock");
    SingleInstance running(path);
    ASSERT_TRUE(running.Listen());
    QFile::setPermissions(
        path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther | QFileDevice::WriteOther);
    QStringList got;
    running.onHandOver = [&](const QString& line) -> HandOverTaken {
        got << line;
        return {};
    };

    const QByteArray frame = *EncodeHandOver("Office secret words");
    OtherUserClient other(path.toStdString(), frame.toStdString());
    QElapsedTimer t;
    t.start();
    while (!other.Done() && t.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(other.Done());
    EXPECT_EQ(other.Result(), "") << "no answer for another user";
    QCoreApplication::processEvents();
    EXPECT_TRUE(got.isEmpty());
}

}  // namespace
