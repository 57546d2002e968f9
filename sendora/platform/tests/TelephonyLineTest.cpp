/*
 * Drives a TelephonyLine over a LineService whose modems are fake serial ports on a manual
 * scheduler, and checks two outputs: the numbered log text and the call states passed to
 * onCallStateChange. The fixture wires settings, fake ports, scheduler, service, log and text box
 * into one line. logLines reads the log and then empties it, so each check sees only what the last
 * steps wrote. The tests cover listing devices, each modem answer to a dial, the hang-up sequence,
 * dial failures, the comm handle, raw callbacks and closing without a line.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "FakeSerial.h"
#include "sendora/platform/TelephonyLine.h"
#include "sendora/testsupport/StringLogTextBox.h"

using namespace sendora::platform;
using namespace sendora::platform::test;
using sendora::Result;

namespace {

// A call state as its decimal number, as the tables below write it.
std::string StateNumber(CallState state) { return std::to_string(static_cast<std::uint32_t>(state)); }

// It starts with "stale" so that a test can tell whether ListLineDevices cleared and refilled it
// or left it untouched.
struct ListRecorder final : DeviceListControl {
    std::vector<std::string> items{"stale"};
    void Clear() override { items.clear(); }
    void AddItem(const std::string& item) override { items.push_back(item); }
};

class TelephonyLineTest : public ::testing::Test {
protected:
    TelephonyLineTest() {
        // One modem, so device 0 exists unless a test replaces the list before StartTelephony.
        settings.setModems({{"USB Modem", "/dev/fake0", "ATZ", {}}});
        // Only the state is recorded, as its number; the fault is ignored here.
        tel.onCallStateChange = [this](CallState state, const std::optional<LineFault>&) {
            const std::string caption = StateNumber(state);
            captions.push_back(caption);
        };
    }

    // The log's lines without their numbers.
    std::vector<std::string> logLines() {
        // Posted work runs first, so log text that goes through the scheduler is in the box before
        // it is read.
        sched.runPosted();
        std::vector<std::string> lines;
        const std::string& text = box.str();
        std::size_t pos = 0;
        // Each entry ends in CRLF, and its number is cut at the first ": ", so "001: Comm Port
        // Open" becomes "Comm Port Open". A line without ": " is kept whole.
        while (pos < text.size()) {
            const std::size_t end = text.find("\r\n", pos);
            const std::string line = text.substr(pos, end - pos);
            const std::size_t colon = line.find(": ");
            lines.push_back(colon == std::string::npos ? line : line.substr(colon + 2));
            pos = end + 2;
        }
        // Emptying the box makes the next call return only lines written after this one.
        box.setText("");
        return lines;
    }

    // Members are built in declaration order, and each one here needs those above it: fake uses
    // sched, service uses settings, fake and sched, and tel uses service, log and box.
    InMemoryLineSettings settings;
    ManualScheduler sched;
    FakeSerialFactory fake{sched};
    LineService service{settings, fake, sched};
    StringLogTextBox box;
    TelephonyLog log;
    TelephonyLine tel{service, log, box};
    std::vector<std::string> captions;
};

TEST_F(TelephonyLineTest, InitialiseAndListDevices) {
    tel.StartTelephony();
    // Log numbering starts at 001, and "lineInitalize" is written exactly as the line logs it.
    EXPECT_EQ(box.str(), "001: NumLineDevices: 1 - lineInitalize\r\n");
    box.setText("");
    ListRecorder list;
    tel.ListLineDevices(list);
    EXPECT_EQ(list.items, std::vector<std::string>{"USB Modem"});
    // The capability report adds one numbered entry per item, 002 to 007. The mode entries carry
    // tab-indented values after their own CRLF.
    EXPECT_EQ(box.str(),
              "002: Line #0 supports ver 10004 - LineNegAPI\r\n"
              "003: LineDevCaps String Format is ASCII - Ok\r\n"
              "004: Line #0 TSP Info:- Hayes modem on /dev/fake0\r\n"
              "005: Line #0 Line Name:-USB Modem\r\n"
              "006: Line #0, LineMediaModes - \r\n\tDATAMODEM\r\n\r\n"
              "007: Line #0, LineDigitMonitorModes - \r\n\tNONE\r\n\r\n");
}

TEST_F(TelephonyLineTest, NoDevicesLeavesTheListAlone) {
    settings.setModems({});
    tel.StartTelephony();
    ListRecorder list;
    tel.ListLineDevices(list);
    // With no devices, the list is neither cleared nor filled.
    EXPECT_EQ(list.items, std::vector<std::string>{"stale"});
    EXPECT_FALSE(tel.OpenLine(0));
    EXPECT_EQ(logLines(), (std::vector<std::string>{"NumLineDevices: 0 - lineInitalize",
                                                    "LINEERR_BADDEVICEID [80000002] - LineNegAPI(0}"}));
}

// A modem answer, the log lines it causes after "Call Placed", and the state numbers it produces.
struct CallCase {
    const char* answer;
    std::vector<std::string> log;       // after "Call Placed"
    std::vector<std::string> captions;  // call-state label changes
};

TEST_F(TelephonyLineTest, ModemAnswersAsLoggedAndAsCallStateChanges) {
    const std::vector<CallCase> cases = {
        {"CONNECT 9600\r\n",
         {"LineReply LINE_REPLY [12] ReqID: 1", "Line CallState LINECALLSTATE_DIALING [ 16]",
          "Line CallState LINECALLSTATE_CONNECTED [ 256]"},
         {"16", "256"}},
        {"BUSY\r\n",
         {"LineReply LINE_REPLY [12] ReqID: 1", "Line CallState LINECALLSTATE_DIALING [ 16]",
          "Line CallState LINECALLSTATE_DISCONNECTED [ 16384]"},
         {"16", "16384"}},
        {"RING\r\nNO ANSWER\r\n",
         {"LineReply LINE_REPLY [12] ReqID: 1", "Line CallState LINECALLSTATE_DIALING [ 16]",
          "Line CallState LINECALLSTATE_DISCONNECTED [ 16384]"},
         {"16", "16384"}},
    };
    // Each case gets a new service, log and line, so request IDs and log numbers start again. The
    // fake ports, scheduler and box are shared between cases.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        LineService freshService{settings, fake, sched};
        TelephonyLog freshLog;
        TelephonyLine t{freshService, freshLog, box};
        captions.clear();
        // t is a separate line from the fixture's tel, so it needs its own recorder.
        t.onCallStateChange = [this](CallState state, const std::optional<LineFault>&) {
            const std::string caption = StateNumber(state);
            captions.push_back(caption);
        };
        t.StartTelephony();
        ASSERT_TRUE(t.OpenLine(0));
        std::string number = "0123";
        EXPECT_TRUE(t.MakeCall(number, LINEMEDIAMODE_DATAMODEM).ok());
        // "OK" answers the dial command, and the case's answer then decides the state. CONNECT
        // gives 256. BUSY, and RING followed by NO ANSWER, both give 16384. RING adds no state of
        // its own.
        fake.feed("OK\r\n");
        fake.feed(c.answer);
        // 65540 is 0x10004, the version the listing test prints as "ver 10004".
        std::vector<std::string> expected = {"NumLineDevices: 1 - lineInitalize", "LineNegAPI(0) Ver 65540",
                                             "Line #0 - lineOpen", "Call Placed TelNum:- 0123 - lineMakeCall"};
        expected.insert(expected.end(), c.log.begin(), c.log.end());
        EXPECT_EQ(logLines(), expected);
        EXPECT_EQ(captions, c.captions);

        // Hanging up: drop, then on idle release the call and close the line.
        captions.clear();
        // On Idle (state 1) the call is released and the line closed from inside the callback
        // itself.
        t.onCallStateChange = [&](CallState state, const std::optional<LineFault>&) {
            const std::string caption = StateNumber(state);
            captions.push_back(caption);
            if (caption == "1") {
                t.DeallocateCall();
                t.CloseLine();
            }
        };
        t.DropCall();
        // Advancing the clock lets the scheduled drop finish; its reply carries request ID 2.
        sched.advance(1000);
        EXPECT_EQ(logLines(), (std::vector<std::string>{"Success! - lineDrop", "LineReply LINE_REPLY [12] ReqID: 2",
                                                        "Line CallState LINECALLSTATE_IDLE [ 1]",
                                                        "Success! - lineDeallocateCall", "Success! - LineClose"}));
        EXPECT_EQ(captions, std::vector<std::string>{"1"});
        // After the close, the handle is zero and the fake port is shut.
        EXPECT_EQ(t.LineHandle(), 0u);
        EXPECT_FALSE(fake.state->open);
    }
}

TEST_F(TelephonyLineTest, BusyDeviceIsLineInUseAndOtherFailuresAreMinusOne) {
    tel.StartTelephony();
    ASSERT_TRUE(tel.OpenLine(0));
    // Discards the setup lines so that only the two dial errors are compared.
    logLines();
    // A device held elsewhere makes the dial LineBusy. An empty number is a plain failure. Neither
    // attempt produces a call state.
    fake.state->heldElsewhere = true;
    std::string number = "0123";
    EXPECT_EQ(tel.MakeCall(number, LINEMEDIAMODE_DATAMODEM).failure().kind, DialResult::LineBusy);
    fake.state->heldElsewhere = false;
    std::string empty;
    EXPECT_EQ(tel.MakeCall(empty, LINEMEDIAMODE_DATAMODEM).failure().kind, DialResult::Failed);
    EXPECT_EQ(logLines(), (std::vector<std::string>{"LINEERR_INUSE [8000000F] - lineMakeCall",
                                                    "LINEERR_INVALADDRESS [80000010] - lineMakeCall"}));
    EXPECT_TRUE(captions.empty());
}

TEST_F(TelephonyLineTest, CommHandleOfTheConnectedCall) {
    tel.StartTelephony();
    // Before any call there is no comm handle.
    EXPECT_FALSE(tel.GetCommHandle().ok());
    ASSERT_TRUE(tel.OpenLine(0));
    std::string number = "1";
    ASSERT_TRUE(tel.MakeCall(number, LINEMEDIAMODE_DATAMODEM).ok());
    // A single feed holding both answers is enough to reach Connected.
    fake.feed("OK\r\nCONNECT\r\n");
    logLines();
    const Result<std::uint32_t> handle = tel.GetCommHandle();
    ASSERT_TRUE(handle.ok()) << handle.error();
    EXPECT_NE(*handle, 0u);
    // The handle leads back to a channel in the service.
    EXPECT_NE(service.channelForCommHandle(*handle), nullptr);
    EXPECT_EQ(logLines(), std::vector<std::string>{"CommLineID 0 - LineGetID"});
}

TEST_F(TelephonyLineTest, CallbackDetails) {
    tel.StartTelephony();
    logLines();
    // A LINE_CALLSTATE callback takes hDevice as the call handle and param1 as the state.
    tel.LineCallback(0x1234, LINE_CALLSTATE, 0, LINECALLSTATE_OFFERING, 0, 0);
    EXPECT_EQ(tel.CallHandle(), 0x1234u);
    EXPECT_EQ(tel.CurrentCallState(), CallState::Offering);
    // Other messages are logged with every parameter; param1 0xFFFFFFFF appears as -1.
    tel.LineCallback(7, LINE_CLOSE, 0, 0xFFFFFFFF, 2, 3);
    EXPECT_EQ(logLines(),
              (std::vector<std::string>{
                  "Line CallState LINECALLSTATE_OFFERING [ 2]",
                  "LINE_CLOSE [3] hDevice=7, dwMessage=3, dwInstance=0, dwParam1=-1, dwParam2=2, dwParam3=3"}));
}

TEST_F(TelephonyLineTest, CloseLineForgetsTheHandleEvenWhenClosingFails) {
    tel.StartTelephony();
    logLines();
    // CloseLine logs an invalid handle when no line is open, and still leaves the handle at zero.
    tel.CloseLine();
    EXPECT_EQ(tel.LineHandle(), 0u);
    EXPECT_EQ(logLines(), std::vector<std::string>{"LINEERR_INVALLINEHANDLE [8000002B] - lineClose"});
    tel.ShowModemProperties(0);
    tel.ShowDialingProperties(0);
    EXPECT_EQ(logLines(), (std::vector<std::string>{"LINEERR_OPERATIONUNAVAIL [80000049] - lineConfigProvider",
                                                    "LINEERR_OPERATIONUNAVAIL [80000049] - lineTranslateDialog"}));
}

}  // namespace
