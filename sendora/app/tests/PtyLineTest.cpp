// The line layer on the Qt event loop against centre-sim on a pseudo-terminal.
// Real time, so few and short: every wait is bounded by a few seconds.
#include "sendora/testsupport/EventLoopWait.h"
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>

#include "sendora/platform/CommPort.h"
#include "sendora/testsupport/SimulatedModemLine.h"

using namespace sendora::platform;
using sendora::Result;

namespace {

// A call state as its decimal number, as the tables below write it.
std::string StateNumber(CallState state) { return std::to_string(static_cast<std::uint32_t>(state)); }

bool RunUntil(const std::function<bool()>& done, int ms = 4000) { return RunEventsUntil(done, ms); }

class PtyLineTest : public ::testing::Test, protected SimulatedModemLine {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "pty-line-test";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    }

    void TearDown() override { sim.Stop(); }

    // Starts the simulator and the line layer with one modem on its device.
    void start(const QStringList& args) {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(StartLine(dir.filePath("modem"), args));
        tel->onCallStateChange = [this](CallState state, const std::optional<LineFault>&) {
            const std::string caption = StateNumber(state);
            captions.push_back(caption);
            if (caption == "1") {
                tel->DeallocateCall();
                tel->CloseLine();
            }
        };
        tel->StartTelephony();
    }

    // Dials and waits for the call to connect or to be disconnected.
    DialResult dial(const std::string& digits) {
        captions.clear();
        EXPECT_TRUE(tel->OpenLine(0));
        std::string number = digits;
        const Result<void, DialFailure> made = tel->MakeCall(number, LINEMEDIAMODE_DATAMODEM);
        dialFault = made.ok() ? std::string() : made.failure().text;
        const DialResult r = made.ok() ? DialResult::Placed : made.failure().kind;
        if (r == DialResult::Placed) {
            EXPECT_TRUE(RunUntil([&] { return !captions.empty() && captions.back() != "16"; })) << box.str();
        }
        return r;
    }

    void hangUpAndWaitIdle() {
        tel->DropCall();
        EXPECT_TRUE(RunUntil([&] { return !captions.empty() && captions.back() == "1"; })) << box.str();
    }

    QTemporaryDir dir;
    std::vector<std::string> captions;
    std::string dialFault;  // what the line layer said of the modem when the last dial failed
};

TEST_F(PtyLineTest, EachScriptedAnswerGivesItsCallStatesAndCallsFollowOneAnother) {
    start({"--dial", "BUSY,NO CARRIER,NO ANSWER,NO DIALTONE,ERROR,SILENCE,CONNECT"});
    const struct {
        const char* answer;
        std::vector<std::string> captions;
        const char* lastLog;
    } cases[] = {
        {"BUSY", {"16", "16384"}, "Line CallState LINECALLSTATE_DISCONNECTED [ 16384]"},
        {"NO CARRIER", {"16", "16384"}, "Line CallState LINECALLSTATE_DISCONNECTED [ 16384]"},
        {"NO ANSWER", {"16", "16384"}, "Line CallState LINECALLSTATE_DISCONNECTED [ 16384]"},
        {"NO DIALTONE", {"16", "16384"}, "Line CallState LINECALLSTATE_DISCONNECTED [ 16384]"},
        {"ERROR", {"16", "16384"}, "Line CallState LINECALLSTATE_DISCONNECTED [ 16384]"},
        {"SILENCE (dial time-out)", {"16", "16384"}, "Line CallState LINECALLSTATE_DISCONNECTED [ 16384]"},
        {"CONNECT", {"16", "256"}, "Line CallState LINECALLSTATE_CONNECTED [ 256]"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        box.setText("");
        ASSERT_EQ(dial("0123" + std::to_string(n)), DialResult::Placed) << box.str() << dialFault;
        EXPECT_EQ(captions, c.captions);
        EXPECT_NE(box.str().find("Call Placed TelNum:- 0123" + std::to_string(n) + " - lineMakeCall\r\n"),
                  std::string::npos);
        EXPECT_NE(box.str().find("LineReply LINE_REPLY [12] ReqID: "), std::string::npos);
        EXPECT_NE(box.str().find("Line CallState LINECALLSTATE_DIALING [ 16]\r\n"), std::string::npos);
        const std::string tail = std::string(c.lastLog) + "\r\n";
        EXPECT_EQ(box.str().substr(box.str().size() - tail.size()), tail) << box.str();
        hangUpAndWaitIdle();
        EXPECT_EQ(tel->LineHandle(), 0u);
        if (n == 5) {
            // The dial time-out's abort reached the modem before the next call.
            EXPECT_TRUE(sim.WaitEvent("DIAL ABORTED") || sim.WaitEvent("HANGUP", 10))
                << sim.events.join(" / ").toStdString();
        }
        ++n;
    }
    EXPECT_TRUE(sim.WaitEvent("DIAL 01236"));
    // After a connected call was dropped, the modem is free for the next one.
    ASSERT_TRUE(sim.WaitEvent("HANGUP"));
    ASSERT_EQ(dial("999"), DialResult::Placed);
    EXPECT_EQ(captions, (std::vector<std::string>{"16", "256"}));
    hangUpAndWaitIdle();
}

TEST_F(PtyLineTest, HeldDeviceIsLineInUseUntilReleased) {
    start({"--dial", "HELD,CONNECT", "--hold-ms", "600"});
    ASSERT_TRUE(sim.WaitEvent("HELD"));
    EXPECT_EQ(dial("555"), DialResult::LineBusy);
    EXPECT_NE(box.str().find("LINEERR_INUSE [8000000F] - lineMakeCall"), std::string::npos);
    EXPECT_TRUE(captions.empty());
    tel->CloseLine();
    ASSERT_TRUE(sim.WaitEvent("RELEASED"));
    EXPECT_EQ(dial("555"), DialResult::Placed);
    EXPECT_EQ(captions, (std::vector<std::string>{"16", "256"}));
    hangUpAndWaitIdle();
}

TEST_F(PtyLineTest, TapSessionThroughThePortThenTheCentreHangsUp) {
    const QString transcript = dir.filePath("transcript.txt");
    start({"--id-on-connect", "--password", "PW", "--transcript", transcript});
    ASSERT_EQ(dial("0800"), DialResult::Placed);
    ASSERT_EQ(captions.back(), "256");
    CommPortLibrary port(*service, scheduler);
    int callbacks = 0;
    ASSERT_NE(port.OpenCommPort(tel->GetCommHandle().value(), [&](std::int32_t code) { callbacks += code == 1; }), 0);
    std::string received;
    auto readOnce = [&] {
        std::uint8_t buf[CommPortLibrary::kReceiveBufferSize];
        if (callbacks > 0) {
            --callbacks;
            received.append(reinterpret_cast<char*>(buf), static_cast<std::size_t>(port.GetRxChars(buf)));
        }
    };
    auto readUntil = [&](const std::string& wanted) {
        return RunUntil([&] {
            readOnce();
            return received.find(wanted) != std::string::npos;
        });
    };
    // The bytes written together with CONNECT reach the port.
    ASSERT_TRUE(readUntil("ID="));
    const std::string logon = "\x1bPG1PW\r";
    port.TxChars(logon.data(), static_cast<std::int32_t>(logon.size()));
    ASSERT_TRUE(readUntil("\x1b[p\r"));
    // STX "1" CR "A" CR ETX "091" CR
    const std::string block =
        "\x02"
        "1\rA\r\x03"
        "091\r";
    port.TxChars(block.data(), static_cast<std::int32_t>(block.size()));
    ASSERT_TRUE(readUntil("\x06\r"));
    EXPECT_TRUE(sim.WaitEvent("MESSAGE 1 A"));
    port.TxChars("\x04\r", 2);
    // The centre says goodbye and the modem reports the lost carrier: the
    // goodbye reaches the port before the call is reported disconnected.
    ASSERT_TRUE(readUntil("\x1b\x04\r"));
    EXPECT_NE(captions.back(), "16384");
    ASSERT_TRUE(RunUntil([&] {
        readOnce();
        return captions.back() == "16384";
    })) << box.str();
    EXPECT_NE(port.CloseCommPort(), 0);
    EXPECT_NE(port.CloseCommPort(), 0);
    hangUpAndWaitIdle();
    EXPECT_TRUE(sim.WaitEvent("NO CARRIER"));
    // Both directions in the simulator's hex transcript.
    QFile file(transcript);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("> 02 31 0d 41 0d 03 30 39 31 0d  |.1.A..091.|")) << text.toStdString();
    EXPECT_TRUE(text.contains("< 0d 0a 43 4f 4e 4e 45 43 54 20 39 36 30 30 0d 0a 49 44 3d")) << text.toStdString();
}

}  // namespace
