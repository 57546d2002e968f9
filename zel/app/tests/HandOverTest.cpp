// The hand-over between two copies: frames read without blocking, bad
// frames dropped, the sender's checks, and two real processes.
#include "GuiTestSupport.h"

#include "SingleInstance.h"
#include "WindowRules.h"

#include <QElapsedTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QTest>

#include <atomic>
#include <thread>

namespace {

// Sends raw bytes in two parts, a pause between them, and keeps the event loop running.
void SendRaw(const QString& name, const QByteArray& bytes, qsizetype split) {
    // The socket connects to a server that runs on this same thread, so each qWait is what lets
    // the server read. The 30 ms pause makes the server see a partial frame first, and the 100 ms
    // at the end lets it finish the frame and call OnHandOver before the caller checks.
    QLocalSocket socket;
    socket.connectToServer(name);
    ASSERT_TRUE(socket.waitForConnected(1000));
    socket.write(bytes.left(split));
    socket.flush();
    QTest::qWait(30);
    socket.write(bytes.mid(split));
    socket.flush();
    QTest::qWait(100);
}

QByteArray Frame(const std::string& path) {
    // The encoder's bytes are copied into a QByteArray, so single bytes can be altered to make bad
    // frames.
    const auto f = EncodeHandOverFrame(path);
    return QByteArray(reinterpret_cast<const char*>(f->data()), static_cast<qsizetype>(f->size()));
}

}  // namespace

using HandOverTest = GuiTest;

TEST_F(HandOverTest, ReceiverTakesOnlyCompleteGoodFrames) {
    SingleInstanceServer server;
    const QString name = dir.filePath(QStringLiteral("run/test.sock"));
    ASSERT_TRUE(server.Listen(name));
    QStringList received;
    server.OnHandOver = [&](const QString& path) { received << path; };

    SendRaw(name, Frame("/fonts/a.ttf"), 100);  // arrives in two parts
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0], QStringLiteral("/fonts/a.ttf"));

    // Each bad frame changes one byte of an otherwise good frame. The last one is cut to 100 bytes
    // and never completed. All four are sent split after 10 bytes, and none may reach OnHandOver.
    QByteArray wrongMagic = Frame("/fonts/b.ttf");
    wrongMagic[0] = 0x20;
    QByteArray nul = Frame("/fonts/c.ttf");
    nul[11] = 0;
    QByteArray wrongSize = Frame("/fonts/d.ttf");
    wrongSize[4] = 0x10;
    for (const QByteArray& bad : {wrongMagic, nul, wrongSize, Frame("/x").left(100)}) SendRaw(name, bad, 10);
    EXPECT_EQ(received.size(), 1);

    // A good frame after the bad ones is still taken, and an empty path comes through as an empty
    // string.
    SendRaw(name, Frame(""), 5);
    ASSERT_EQ(received.size(), 2);
    EXPECT_TRUE(received[1].isEmpty());
}

TEST_F(HandOverTest, SenderMakesThePathAbsoluteAndRefusesLongOnes) {
    SingleInstanceServer server;
    const QString name = dir.filePath(QStringLiteral("run/test.sock"));
    ASSERT_TRUE(server.Listen(name));
    QStringList received;
    server.OnHandOver = [&](const QString& path) { received << path; };
    // The sender waits until the frame was read, so it runs on a thread of its own here.
    const QString cwd = QDir::currentPath();
    // The sender resolves "sub/f.ttf" against the working directory, which is set to dir here and
    // restored right after the join.
    QDir::setCurrent(dir.path());
    // Both values are atomic because the sender thread writes them while the test thread polls
    // them.
    std::atomic<HandOverSend> result = HandOverSend::NoInstance;
    std::atomic<bool> done = false;
    std::thread sender([&] {
        result = SendPathToRunningInstance(QStringLiteral("sub/f.ttf"), name);
        done = true;
    });
    QElapsedTimer clock;
    clock.start();
    while (!done && clock.elapsed() < 10000) QTest::qWait(5);
    sender.join();
    QDir::setCurrent(cwd);
    EXPECT_EQ(result, HandOverSend::Sent);
    EXPECT_EQ(received, QStringList{dir.filePath(QStringLiteral("sub/f.ttf"))});

    // A path of 301 characters is answered with PathTooLong.
    EXPECT_EQ(SendPathToRunningInstance(QStringLiteral("/") + QString(300, QLatin1Char('p')), name),
              HandOverSend::PathTooLong);
    // No server listens on that name, so the send gives NoInstance.
    EXPECT_EQ(SendPathToRunningInstance(QStringLiteral("/f.ttf"), dir.filePath(QStringLiteral("run/none.sock"))),
              HandOverSend::NoInstance);
}

TEST_F(HandOverTest, SecondStartHandsOverAndEnds) {
    const QString zel = QStringLiteral(PROJECT_BINARY_DIR "/bin/zel");
    ASSERT_TRUE(QFileInfo::exists(zel));
    const QString f = FontCopy(QStringLiteral("DejaVuSansMono.ttf"), QStringLiteral("f.ttf"));
    FontCopy(QStringLiteral("DejaVuSansMono.ttf"), QStringLiteral("sub/f.ttf"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the program start without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    QProcess first;
    first.setProcessEnvironment(env);
    first.setWorkingDirectory(dir.path());
    first.start(zel, {f});
    ASSERT_TRUE(first.waitForStarted());
    const QString socket = SingleInstanceServerName();
    QElapsedTimer clock;
    clock.start();
    while (!QFileInfo::exists(socket) && clock.elapsed() < 20000) QTest::qWait(50);
    ASSERT_TRUE(QFileInfo::exists(socket)) << socket.toStdString();

    QProcess second;
    second.setProcessEnvironment(env);
    second.setWorkingDirectory(dir.path());
    // The second copy is given a relative path. It must hand it over, exit normally with code 0,
    // and leave the first copy running.
    second.start(zel, {QStringLiteral("sub/f.ttf")});
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);

    // "NoSingle" as the second of exactly two arguments starts a copy of its own.
    QProcess third;
    third.setProcessEnvironment(env);
    third.setWorkingDirectory(dir.path());
    third.start(zel, {f, QStringLiteral("NoSingle")});
    ASSERT_TRUE(third.waitForStarted());
    // waitForFinished returning false after 1.5 s means the third copy stayed up rather than
    // handing over and exiting.
    EXPECT_FALSE(third.waitForFinished(1500));
    EXPECT_EQ(third.state(), QProcess::Running);

    // Both copies that are still running are killed and awaited, so none outlives the test.
    for (QProcess* p : {&third, &first}) {
        p->kill();
        p->waitForFinished(5000);
    }
}
