/*
 * Tests the hand-over frame codec and the single-instance socket. The first test round-trips text
 * and checks that malformed frames decode to nothing. The second starts a listening copy and shows
 * that a second copy cannot take its socket. It then plays the client by hand, pumping the event
 * loop between reads so that the server in the same thread can answer.
 */
#include "SingleInstance.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QLocalSocket>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace sendora::ui;

namespace {

// Builds a frame with any tag and a length field that need not match the body, to give the decoder
// bad input.
QByteArray Frame(const char* magic, quint32 length, const QByteArray& body) {
    QByteArray f(magic, 4);
    char len[4];
    qToLittleEndian<quint32>(length, len);
    f.append(len, 4);
    return f + body;
}

TEST(HandOverFrame, OnlyWholeValidFramesDecode) {
    EXPECT_EQ(DecodeHandOver(EncodeHandOver("Office caf\u00e9 3pm")), QString("Office caf\u00e9 3pm"));
    EXPECT_EQ(DecodeHandOver(EncodeHandOver("")), QString(""));
    // 5000 characters encode as the 8-byte header plus exactly kMaxHandOverBytes of text.
    EXPECT_EQ(EncodeHandOver(QString(5000, 'x')).size(), 8 + kMaxHandOverBytes);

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
    static int argc = 1;
    static char name[] = "single-instance-test";
    static char* argv[] = {name, nullptr};
    // A Qt application object must exist for the sockets' events; it is created once and kept for
    // any later test.
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath("s.sock");

    SingleInstance none(path);
    EXPECT_EQ(none.HandToRunningCopy("x", 200), SingleInstance::HandOverResult::NoRunningCopy);

    SingleInstance first(path);
    ASSERT_TRUE(first.Listen());
    QStringList got;
    first.onHandOver = [&](const QString& line) { got << line; };
    SingleInstance second(path);
    EXPECT_FALSE(second.Listen()) << "a live copy's socket is never taken over";

    // The client waits synchronously; serve it from a helper thread's view by
    // letting the event loop run between its steps.
    QLocalSocket client;
    client.connectToServer(path);
    ASSERT_TRUE(client.waitForConnected(1000));
    client.write(EncodeHandOver("Office hello"));
    QElapsedTimer t;
    t.start();
    // Up to 3 s of short waits, each after the server side has had its pending events processed.
    while (client.bytesAvailable() < 2 && t.elapsed() < 3000) {
        QCoreApplication::processEvents();
        client.waitForReadyRead(10);
    }
    EXPECT_EQ(client.read(2), "OK");
    EXPECT_EQ(got, QStringList{"Office hello"});
}

}  // namespace
