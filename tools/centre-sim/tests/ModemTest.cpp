/*
 * Tests the simulated modem: AT commands and echo, scripted dial results, timed carrier drops and
 * delayed prompts, and passing data-mode bytes on to a centre. feed takes the caller's bytes with
 * a time in milliseconds and returns what the modem sends back. tick returns output that has
 * become due by that time. Events the modem reports are collected in the fixture for checking.
 */
#include <gtest/gtest.h>

#include "tools/centre-sim/Modem.h"

using namespace centresim;

namespace {

class ModemTest : public ::testing::Test {
protected:
    // The factory makes a TapCentre with default options, and each reported event is appended to
    // events.
    Modem make(ModemOptions o) {
        return Modem(
            std::move(o), [] { return std::make_unique<TapCentre>(TapOptions{}); },
            [this](const std::string& e) { events.push_back(e); });
    }
    std::vector<std::string> events;
};

TEST_F(ModemTest, CommandsAnswerOk) {
    Modem m = make({});
    EXPECT_EQ(m.feed("ATZ\r", 0), "\r\nOK\r\n");
    EXPECT_EQ(m.feed("AT&F E0 V1 &C1 &D2\r", 0), "\r\nOK\r\n");
    // A command is not handled until its CR arrives, so "AT" alone produces nothing.
    EXPECT_EQ(m.feed("AT", 0), "");
    EXPECT_EQ(m.feed("\r", 0), "\r\nOK\r\n");
    // A line that does not start with AT gets no reply at all.
    EXPECT_EQ(m.feed("garbage\r\n", 0), "");
}

TEST_F(ModemTest, EchoFollowsE0AndE1) {
    ModemOptions o;
    o.echo = true;
    Modem m = make(o);
    // The command line is echoed before it runs, so ATE0 is echoed and ATE1 is not.
    EXPECT_EQ(m.feed("ATE0\r", 0), "ATE0\r\r\nOK\r\n");
    EXPECT_EQ(m.feed("AT\r", 0), "\r\nOK\r\n");
    EXPECT_EQ(m.feed("ATE1\r", 0), "\r\nOK\r\n");
    EXPECT_EQ(m.feed("AT\r", 0), "AT\r\r\nOK\r\n");
}

TEST_F(ModemTest, DialResultsFollowTheScriptAndTheLastRepeats) {
    ModemOptions o;
    // Dial results are taken from the script in order, and the last one repeats once the script
    // runs out, so both later dials connect.
    o.script = {DialResult::Busy,  DialResult::NoAnswer,  DialResult::NoDialtone,
                DialResult::Error, DialResult::NoCarrier, DialResult::Connect};
    o.dialDelayMs = 100;
    Modem m = make(o);
    const char* expected[] = {"\r\nBUSY\r\n", "\r\nNO ANSWER\r\n", "\r\nNO DIALTONE\r\n", "\r\nERROR\r\n",
                              "\r\nNO CARRIER\r\n"};
    std::int64_t t = 0;
    for (const char* result : expected) {
        EXPECT_EQ(m.feed("ATDT0123\r", t), "");
        // A result is sent only when tick reaches the dial time plus dialDelayMs: nothing at 99
        // ms, the result at 100 ms.
        EXPECT_EQ(m.tick(t + 99), "");
        EXPECT_EQ(m.tick(t + 100), result);
        t += 1000;
    }
    for (int i = 0; i < 2; ++i) {
        // Only the digits are kept from the dial string, so "0 (123) 45" is recorded as "012345".
        m.feed("ATDP 0 (123) 45\r", t);
        EXPECT_EQ(m.tick(t + 100), "\r\nCONNECT 9600\r\n");
        EXPECT_TRUE(m.inDataMode());
        m.hangUp();
        t += 1000;
    }
    EXPECT_EQ(m.dialled().back(), "012345");
    EXPECT_EQ(events.front(), "DIAL 0123");
}

TEST_F(ModemTest, SilenceUntilTheCallerGivesUp) {
    ModemOptions o;
    o.script = {DialResult::Silence};
    Modem m = make(o);
    m.feed("ATD1\r", 0);
    // With Silence, no result ever comes. A byte from the caller aborts the dial with NO CARRIER
    // and puts the modem back on hook.
    EXPECT_EQ(m.tick(600000), "");
    EXPECT_EQ(m.feed("\r", 600000), "\r\nNO CARRIER\r\n");
    EXPECT_FALSE(m.offHook());
    // The abort and the next call's first command in one write.
    m.feed("ATD1\r", 600001);
    // The CR aborts the dial, then the rest of the same write runs as a command, so both replies
    // come back together.
    EXPECT_EQ(m.feed("\rATZ\r", 600002), "\r\nNO CARRIER\r\n\r\nOK\r\n");
}

TEST_F(ModemTest, BannerGoesOutWithConnectAndDataReachesTheCentre) {
    ModemOptions o;
    o.banner = "ID=";
    Modem m = make(o);
    m.feed("ATD1\r", 0);
    EXPECT_EQ(m.tick(100), "\r\nCONNECT 9600\r\nID=");
    EXPECT_EQ(m.feed("\r", 200), "ID=");  // the TAP centre answers a CR
    // Once connected, bytes go straight to the TAP centre, and its reply comes back unchanged.
    EXPECT_EQ(m.feed("\x1bPG1\r", 300), "110 1.8\r\x06\r\x1b[p\r");
    EXPECT_EQ(m.feed(TapBlock("7\rHi\r"), 400), "211 Page sent\r\x06\r");
    // When the centre hangs up, the modem sends NO CARRIER after the centre's goodbye and goes on
    // hook.
    EXPECT_EQ(m.feed("\x04\r", 500), "115 Thank you\r\x1b\x04\r\r\nNO CARRIER\r\n");
    EXPECT_FALSE(m.offHook());
    EXPECT_NE(std::find(events.begin(), events.end(), "MESSAGE 7 Hi"), events.end());
}

TEST_F(ModemTest, CarrierDropsMidCall) {
    ModemOptions o;
    // The drop time counts from CONNECT: connected at 100 ms, so the carrier drops at 1100 ms.
    o.dropAfterMs = 1000;
    Modem m = make(o);
    m.feed("ATD1\r", 0);
    m.tick(100);
    EXPECT_EQ(m.tick(1099), "");
    EXPECT_EQ(m.tick(1100), "\r\nNO CARRIER\r\n");
    EXPECT_EQ(m.feed("AT\r", 1200), "\r\nOK\r\n");  // back in command mode
}

TEST_F(ModemTest, CarrierDropsInTheSameWriteAsTheAckOfTheNthPage) {
    struct Case {
        std::size_t dropWithAck;
        std::vector<std::string> answers;  // to the blocks sent one after the other
    };
    const std::string ack = "211 Page sent\r\x06\r";
    const std::vector<Case> cases = {
        {1, {ack + "\r\nNO CARRIER\r\n"}},
        {2, {ack, ack + "\r\nNO CARRIER\r\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dropWithAck);
        ModemOptions o;
        // The carrier drops in the same write as the ack of block number dropWithAck. The count
        // starts again on each call, so the second call behaves like the first.
        o.dropWithAck = c.dropWithAck;
        Modem m = make(o);
        for (int call = 0; call < 2; ++call) {  // counted afresh on every call
            m.feed("ATD1\r", 1000 * call);
            m.tick(1000 * call + 100);
            // One write prompts the centre with a CR and logs on.
            m.feed("\r\x1bPG1\r", 1000 * call + 200);
            for (const auto& answer : c.answers) {
                ASSERT_TRUE(m.inDataMode());
                EXPECT_EQ(m.feed(TapBlock("7\rHi\r"), 1000 * call + 300), answer);
            }
            EXPECT_FALSE(m.offHook());
            EXPECT_EQ(m.feed("AT\r", 1000 * call + 400), "\r\nOK\r\n");
        }
    }
}

TEST_F(ModemTest, DelayedPromptOfADialogue) {
    ModemOptions o;
    // The Vodafone delayed prompt goes out promptDelayMs after the text: 300 ms plus 500 ms gives
    // 800 ms.
    o.promptDelayMs = 500;
    Modem m(
        o, [] { return std::make_unique<OperatorCentre>(Operator::Vodafone); }, [](const std::string&) {});
    m.feed("ATD1\r", 0);
    m.tick(100);
    m.feed("1\r", 200);
    m.feed("text\r", 300);
    EXPECT_EQ(m.tick(799), "");
    EXPECT_EQ(m.tick(800), "ENTER MOBILE NUMBER: ");
}

}  // namespace
