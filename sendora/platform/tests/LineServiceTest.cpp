/*
 * Checks the line service, which runs outgoing data-modem calls over a serial device. MakeCall
 * opens the device and writes the init string. On OK it writes the ATDT or ATDP dial command, then
 * maps the modem's result text to call states. Each asynchronous request returns an id that comes
 * back in a LINE_REPLY event, and state changes arrive as LINE_CALLSTATE events. Both arrive only
 * when the manual scheduler runs posted work, and the timeouts fire only as the scheduler advances
 * by exact milliseconds. Once connected, GetId yields a comm handle for a DataChannel or port.
 * Drop and DeallocateCall free the line for the next case.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "FakeSerial.h"
#include "common/bytes/ByteIO.h"
#include "sendora/platform/CommPort.h"
#include "sendora/platform/LineService.h"

using common::ByteView;

using namespace sendora::platform;
using namespace sendora::platform::test;

namespace {

// One delivered event: message, first and second parameter, compared field by field.
struct Event {
    std::uint32_t message;
    std::uint32_t p1;
    std::uint32_t p2;
    bool operator==(const Event&) const = default;
};

// Prints the parameters in hex so failed comparisons are readable.
std::ostream& operator<<(std::ostream& os, const Event& e) {
    return os << "{msg " << e.message << ", p1 0x" << std::hex << e.p1 << ", p2 0x" << e.p2 << std::dec << "}";
}

class LineServiceTest : public ::testing::Test {
protected:
    LineServiceTest() {
        // Device 0 reaches the fake with an ATZ init string; device 1's path is refused by the
        // fake with NoDevice.
        settings.setModems({{"Test Modem", "/dev/fake0", "ATZ", {}}, {"Missing Modem", "/dev/missing", "", {}}});
        EXPECT_EQ(service.Initialize(
                      app,
                      [this](std::uint32_t, std::uint32_t m, std::uint32_t, std::uint32_t p1, std::uint32_t p2,
                             std::uint32_t, const std::optional<LineFault>& fault) {
                          events.push_back({m, p1, p2});
                          // Keeps the fault only when it comes with DISCONNECTED; a later
                          // disconnect replaces it.
                          if (m == LINE_CALLSTATE && p1 == LINECALLSTATE_DISCONNECTED) disconnectFault = fault;
                      },
                      "Sendora", devices),
                  LineError::None);
        EXPECT_EQ(
            service.Open(app, 0, line, kMaxApiVersion, 0, 0, LINECALLPRIVILEGE_OWNER, LINEMEDIAMODE_DATAMODEM, nullptr),
            LineError::None);
    }

    // Places a call and answers the init string with OK: the dial command is out.
    std::int32_t dialToDialing(const std::string& number = "0123456") {
        // A positive id means the request was accepted and its reply will follow as an event.
        const std::int32_t req = service.MakeCall(line, call, number, 0, nullptr).id;
        EXPECT_GT(req, 0);
        // The init string is written within MakeCall, before any reply.
        EXPECT_EQ(fake.takeWritten(), "ATZ\r");
        fake.feed("\r\nOK\r\n");
        // The dial command is already written when feed returns, with no posted work run.
        EXPECT_EQ(fake.takeWritten(), "ATDT" + number + "\r");
        return req;
    }

    std::vector<Event> takeEvents() {
        // Events are posted, so posted work must run before they are taken.
        sched.runPosted();
        auto e = std::move(events);
        events.clear();
        return e;
    }

    InMemoryLineSettings settings;
    ManualScheduler sched;
    FakeSerialFactory fake{sched};
    LineService service{settings, fake, sched};
    std::vector<Event> events;
    // What came with the last DISCONNECTED state.
    std::optional<LineFault> disconnectFault;
    std::string FaultText(LineFault::Kind kind) const {
        // Empty unless the last disconnect carried a fault of this kind, so a test can also check
        // that a kind was absent.
        return disconnectFault && disconnectFault->kind == kind ? disconnectFault->text : std::string();
    }
    std::uint32_t app = 0, devices = 0, line = 0, call = 0;
};

const Event Dialing{LINE_CALLSTATE, LINECALLSTATE_DIALING, 0};
const Event Connected{LINE_CALLSTATE, LINECALLSTATE_CONNECTED, 0};
const Event Idle{LINE_CALLSTATE, LINECALLSTATE_IDLE, 0};
// DISCONNECTED carries its disconnect mode in the second parameter.
Event Disconnected(std::uint32_t mode) { return {LINE_CALLSTATE, LINECALLSTATE_DISCONNECTED, mode}; }
// A reply carries the request id first and the result second, 0 meaning success.
Event Reply(std::int32_t req, std::uint32_t result = 0) {
    return {LINE_REPLY, static_cast<std::uint32_t>(req), result};
}

struct AnswerCase {
    const char* answer;  // what the modem says after the dial command
    std::vector<Event> after;
};

TEST_F(LineServiceTest, EachModemAnswerGivesItsCallStates) {
    // The last two cases give no event: the echoed dial command is not a result, and "BU" is not
    // yet a complete line.
    const std::vector<AnswerCase> cases = {
        {"\r\nCONNECT 9600\r\n", {Connected}},
        {"\r\nCONNECT\r\n", {Connected}},
        {"\r\nBUSY\r\n", {Disconnected(LINEDISCONNECTMODE_BUSY)}},
        {"\r\nNO CARRIER\r\n", {Disconnected(LINEDISCONNECTMODE_NOANSWER)}},
        {"\r\nNO ANSWER\r\n", {Disconnected(LINEDISCONNECTMODE_NOANSWER)}},
        {"\r\nNO DIALTONE\r\n", {Disconnected(LINEDISCONNECTMODE_NODIALTONE)}},
        {"\r\nERROR\r\n", {Disconnected(LINEDISCONNECTMODE_UNAVAIL)}},
        // An incoming ring is never offered: it would replace the outgoing call's handle.
        {"\r\nRING\r\n\r\nRING\r\n\r\nBUSY\r\n", {Disconnected(LINEDISCONNECTMODE_BUSY)}},
        // The modem echoing the dial command, results split over reads.
        {"ATDT0123456\r\r\nBU", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        const std::int32_t req = dialToDialing();
        // The accepted reply and DIALING come before any modem answer.
        EXPECT_EQ(takeEvents(), (std::vector<Event>{Reply(req), Dialing}));
        fake.feed(c.answer);
        EXPECT_EQ(takeEvents(), c.after);
        // After each case the call is dropped, given a second for the DTR pause, and deallocated.
        // ASSERT stops the loop instead of cascading failures into later cases.
        ASSERT_GT(service.Drop(call, "", 0).id, 0);
        sched.advance(1000);
        ASSERT_EQ(service.DeallocateCall(call), LineError::None);
        takeEvents();
    }
}

TEST_F(LineServiceTest, SilenceAfterDialEndsTheAttemptAtTheDialTimeout) {
    dialToDialing();
    takeEvents();
    // The dial timeout is 60000 ms: one millisecond short gives nothing, and the last one ends the
    // attempt.
    sched.advance(59999);
    EXPECT_TRUE(takeEvents().empty());
    sched.advance(1);
    EXPECT_EQ(takeEvents(), (std::vector<Event>{Disconnected(LINEDISCONNECTMODE_NOANSWER)}));
    EXPECT_EQ(fake.takeWritten(), "\r");  // stops the modem dialling
}

TEST_F(LineServiceTest, FailureBeforeDiallingIsReportedAsCallStateNotOnlyAsReply) {
    struct Case {
        const char* name;
        std::function<void()> act;
        const char* silence;  // what the line then says of the modem's silence
    };
    // Each failure before the dial command gives a failed reply, then DISCONNECTED with mode
    // UNAVAIL. Only the silence cases carry a Silence fault naming the device and the init string,
    // after 5000 ms.
    const std::vector<Case> cases = {
        {"init refused", [this] { fake.feed("\r\nERROR\r\n"); }, ""},
        {"modem silent", [this] { sched.advance(5000); }, "/dev/fake0: no answer to \"ATZ\" within 5 seconds"},
        {"modem talks but never answers",
         [this] {
             // Bytes that form no result do not end the wait early.
             fake.feed("\x7f\xfe garbage\r\n");
             sched.advance(5000);
         },
         "/dev/fake0: no answer to \"ATZ\" within 5 seconds"},
        {"device hung up", [this] { fake.hangUp(); }, ""},
        {"dial command cannot be written",
         [this] {
             // The write of the dial command, made when OK arrives, fails.
             fake.state->writeFails = true;
             fake.feed("\r\nOK\r\n");
         },
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int32_t req = service.MakeCall(line, call, "123", 0, nullptr).id;
        ASSERT_GT(req, 0);
        c.act();
        EXPECT_EQ(takeEvents(),
                  (std::vector<Event>{Reply(req, LINEERR_OPERATIONFAILED), Disconnected(LINEDISCONNECTMODE_UNAVAIL)}));
        EXPECT_EQ(fake.takeWritten(), "ATZ\r");  // no dial command went out
        EXPECT_EQ(FaultText(LineFault::Kind::Silence), c.silence);
        EXPECT_EQ(FaultText(LineFault::Kind::Device), "") << "the device itself works";
        // Reset before teardown, so the next case and the Drop can write.
        fake.state->writeFails = false;
        // The caller hangs up as after any disconnection.
        ASSERT_GT(service.Drop(call, "", 0).id, 0);
        sched.advance(1000);
        EXPECT_EQ(service.DeallocateCall(call), LineError::None);
        takeEvents();
    }
}

TEST_F(LineServiceTest, HeldDeviceGivesInUseAtOnceAndTheLineStaysUsable) {
    // A device held elsewhere fails MakeCall with InUse at once, with no event and nothing
    // written. Once it is released, the same line dials normally.
    fake.state->heldElsewhere = true;
    EXPECT_EQ(service.MakeCall(line, call, "123", 0, nullptr).error, LineError::InUse);
    EXPECT_TRUE(takeEvents().empty());
    EXPECT_EQ(fake.state->written, "");
    fake.state->heldElsewhere = false;
    dialToDialing("123");
}

TEST_F(LineServiceTest, SecondCallOnTheSameModemFromAnotherLineIsInUse) {
    dialToDialing();
    std::uint32_t line2 = 0, call2 = 0;
    ASSERT_EQ(
        service.Open(app, 0, line2, kMaxApiVersion, 0, 0, LINECALLPRIVILEGE_OWNER, LINEMEDIAMODE_DATAMODEM, nullptr),
        LineError::None);
    // Another line on the busy device gets InUse; a second call on the same line gets
    // CallUnavailable.
    EXPECT_EQ(service.MakeCall(line2, call2, "1", 0, nullptr).error, LineError::InUse);
    EXPECT_EQ(service.MakeCall(line, call2, "1", 0, nullptr).error, LineError::CallUnavailable);
}

TEST_F(LineServiceTest, SynchronousErrors) {
    std::uint32_t line2 = 0;
    ASSERT_EQ(
        service.Open(app, 1, line2, kMaxApiVersion, 0, 0, LINECALLPRIVILEGE_OWNER, LINEMEDIAMODE_DATAMODEM, nullptr),
        LineError::None);
    // The missing device fails at once, and the fault holds the factory's own text.
    const LineRequest missing = service.MakeCall(line2, call, "1", 0, nullptr);
    EXPECT_EQ(missing.error, LineError::NoDevice);
    ASSERT_TRUE(missing.fault);
    EXPECT_EQ(missing.fault->text, "/dev/missing: No such file or directory");
    // A blank number is refused before any device is opened, so there is no fault.
    EXPECT_FALSE(service.MakeCall(line, call, "  ", 0, nullptr).fault) << "no device was tried";
    EXPECT_EQ(service.MakeCall(line, call, "  ", 0, nullptr).error, LineError::InvalidAddress);
    // Numbers with ';', a carriage return or letters are refused, so no modem command can be
    // slipped in.
    EXPECT_EQ(service.MakeCall(line, call, "1;ATH", 0, nullptr).error, LineError::InvalidAddress);
    EXPECT_EQ(service.MakeCall(line, call, "12\rATH", 0, nullptr).error, LineError::InvalidAddress);
    EXPECT_EQ(service.MakeCall(line, call, "0800 CALLME", 0, nullptr).error, LineError::InvalidAddress);
    EXPECT_EQ(service.MakeCall(9999, call, "1", 0, nullptr).error, LineError::InvalidLineHandle);
    EXPECT_EQ(service.Drop(9999, "", 0).error, LineError::InvalidCallHandle);
    // Only devices 0 and 1 exist, one per configured modem.
    EXPECT_EQ(
        service.Open(app, 2, line2, kMaxApiVersion, 0, 0, LINECALLPRIVILEGE_OWNER, LINEMEDIAMODE_DATAMODEM, nullptr),
        LineError::BadDeviceId);
    EXPECT_EQ(service.Open(app, 0, line2, kMaxApiVersion, 0, 0, LINECALLPRIVILEGE_OWNER, 0x4, nullptr),
              LineError::InvalidMediaMode);
    LineTranslateOutput out;
    // Card 1 is not accepted, and a device outside the list is refused before anything else.
    EXPECT_EQ(service.TranslateAddress(app, 0, kMaxApiVersion, "+44 (20) 123", 1, 0, out), LineError::InvalidCard);
    EXPECT_EQ(service.TranslateAddress(app, 2, kMaxApiVersion, "+44 (20) 123", 0, 0, out), LineError::BadDeviceId);
    // Errors returned at once post no events.
    EXPECT_TRUE(takeEvents().empty());
}

TEST_F(LineServiceTest, TranslationAndLocationComeFromTheDiallingLocation) {
    DiallingLocation loc;
    loc.countryCode = "61";
    loc.areaCode = "2";
    settings.setLocation(loc);
    LineTranslateOutput out;
    ASSERT_EQ(service.TranslateAddress(app, 0, kMaxApiVersion, "+44 (0121) 4960000", 0, 0, out), LineError::None);
    // With country 61 set, "+44 (0121) 4960000" becomes 00, then 44, then the area code without
    // its leading 0, then the number, with blanks and brackets removed.
    EXPECT_EQ(out.dialableString, "00441214960000");
    std::string country, city;
    EXPECT_EQ(service.GetLocationInfo(country, city), LineError::None);
    EXPECT_EQ(country, "61");
    EXPECT_EQ(city, "2");
}

TEST_F(LineServiceTest, NegotiatesWithinTheSupportedVersions) {
    struct Case {
        std::uint32_t low, high;
        LineError result;
        std::uint32_t version;
    };
    // The result is the highest version up to 0x10004 that lies inside the asked range. Ranges
    // wholly above it or below 0x10000 fail and leave v at 0.
    const Case cases[] = {
        {0x10000, 0x10004, LineError::None, 0x10004},
        {0x10000, 0x20000, LineError::None, 0x10004},
        {0x10000, 0x10003, LineError::None, 0x10003},
        {0x20000, 0x30000, LineError::IncompatibleApiVersion, 0},
        {0x00000, 0x0FFFF, LineError::IncompatibleApiVersion, 0},
    };
    for (const auto& c : cases) {
        std::uint32_t v = 0;
        LineExtensionId ext;
        EXPECT_EQ(service.NegotiateApiVersion(app, 0, c.low, c.high, v, ext), c.result) << std::hex << c.low;
        EXPECT_EQ(v, c.version);
    }
    std::uint32_t v = 0;
    LineExtensionId ext;
    EXPECT_EQ(service.NegotiateApiVersion(app, 2, 0x10000, 0x10004, v, ext), LineError::BadDeviceId);
    // app + 77 is not a handle that Initialize returned.
    EXPECT_EQ(service.NegotiateApiVersion(app + 77, 0, 0x10000, 0x10004, v, ext), LineError::InvalidAppHandle);
}

TEST_F(LineServiceTest, DevicesAreTheConfiguredModemsInOrder) {
    // One device per configured modem, in the order given.
    EXPECT_EQ(devices, 2u);
    LineDevCaps caps;
    // Capabilities come from settings, so device 1 answers even though its path does not open.
    ASSERT_EQ(service.GetDevCaps(app, 1, kMaxApiVersion, 0, caps), LineError::None);
    EXPECT_EQ(caps.lineName, "Missing Modem");
    EXPECT_EQ(caps.stringFormat, STRINGFORMAT_ASCII);
    EXPECT_EQ(caps.mediaModes, LINEMEDIAMODE_DATAMODEM);
    EXPECT_NE(caps.usedSize, 0u);
}

TEST_F(LineServiceTest, DropLowersDtrThenReportsIdleAndANewCallWorks) {
    dialToDialing();
    fake.feed("\r\nCONNECT 2400\r\n");
    takeEvents();
    EXPECT_TRUE(fake.state->dtr);
    // Drop lowers DTR at once and replies. The device stays open for 500 ms and only then goes to
    // IDLE and closes.
    const std::int32_t req = service.Drop(call, "", 0).id;
    ASSERT_GT(req, 0);
    EXPECT_FALSE(fake.state->dtr);
    EXPECT_EQ(takeEvents(), (std::vector<Event>{Reply(req)}));
    EXPECT_TRUE(fake.state->open);  // DTR is held low for a moment first
    sched.advance(500);
    EXPECT_EQ(takeEvents(), (std::vector<Event>{Idle}));
    EXPECT_FALSE(fake.state->open);
    // A second Drop is refused once idle, and a second DeallocateCall finds no handle.
    EXPECT_EQ(service.Drop(call, "", 0).error, LineError::InvalidCallState);
    EXPECT_EQ(service.DeallocateCall(call), LineError::None);
    EXPECT_EQ(service.DeallocateCall(call), LineError::InvalidCallHandle);

    const std::int32_t req2 = dialToDialing("999");
    EXPECT_EQ(takeEvents(), (std::vector<Event>{Reply(req2), Dialing}));
    // The new call opens the device again.
    EXPECT_EQ(fake.state->opens, 2);
}

TEST_F(LineServiceTest, WithoutDtrDropClosesTheDeviceAtOnce) {
    // When DTR cannot be driven, Drop closes at once, and the reply and IDLE come together.
    fake.state->dtrDrivable = false;
    dialToDialing();
    takeEvents();
    const std::int32_t req = service.Drop(call, "", 0).id;
    EXPECT_FALSE(fake.state->open);
    EXPECT_EQ(takeEvents(), (std::vector<Event>{Reply(req), Idle}));
}

TEST_F(LineServiceTest, BytesArrivingWithConnectAreKeptForThePort) {
    struct Case {
        std::vector<std::string> reads;
        std::string data;
    };
    // Bytes after the CONNECT line are kept for the port, even when the line feed comes in the
    // next read, and a leading "\r" after the CRLF counts as data.
    const std::vector<Case> cases = {
        {{"\r\nCONNECT 9600\r\nID="}, "ID="},
        {{"\r\nCONNECT 9600\r", "\nID="}, "ID="},  // line feed of the result in the next read
        {{"\r\nCONNECT\r\n"}, ""},
        {{"\r\nCONNECT\r\n\r\x1b[p\r"}, "\r\x1b[p\r"},
    };
    for (const auto& c : cases) {
        dialToDialing();
        for (const auto& r : c.reads) fake.feed(r);
        VarString id;
        ASSERT_EQ(service.GetId(line, 0, 0, LINECALLSELECT_LINE, id, kDataModemClass), LineError::None);
        ASSERT_GE(id.bytes.size(), 4u);
        const std::uint32_t handle = ByteView(id.bytes).U32LE(0);
        DataChannel* ch = service.channelForCommHandle(handle);
        ASSERT_NE(ch, nullptr);
        std::string got(ch->available(), '\0');
        ch->read(reinterpret_cast<std::uint8_t*>(got.data()), got.size());
        EXPECT_EQ(got, c.data);
        service.Drop(call, "", 0);
        sched.advance(1000);
        service.DeallocateCall(call);
        // After deallocation the handle maps to no channel.
        EXPECT_EQ(service.channelForCommHandle(handle), nullptr);
        takeEvents();
    }
}

TEST_F(LineServiceTest, LostCarrierInDataModeDisconnects) {
    struct Case {
        const char* name;
        std::function<void()> lose;
        std::uint32_t mode;
    };
    // A NO CARRIER result, whole or split, and a DCD drop give mode NORMAL; a device hang-up gives
    // UNKNOWN.
    const std::vector<Case> cases = {
        {"modem result", [this] { fake.feed("\r\nNO CARRIER\r\n"); }, LINEDISCONNECTMODE_NORMAL},
        {"result split over reads",
         [this] {
             fake.feed("\x06\r\r\nNO CAR");
             fake.feed("RIER\r\n");
         },
         LINEDISCONNECTMODE_NORMAL},
        {"DCD dropped",
         [this] {
             fake.state->carrier = false;
             sched.advance(250);
         },
         LINEDISCONNECTMODE_NORMAL},
        {"device hung up", [this] { fake.hangUp(); }, LINEDISCONNECTMODE_UNKNOWN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialToDialing();
        fake.state->carrier = true;
        fake.feed("\r\nCONNECT 9600\r\n");
        // Long enough for DCD to be seen high; a drop is only acted on after that.
        sched.advance(300);  // carrier seen
        takeEvents();
        c.lose();
        EXPECT_EQ(takeEvents(), (std::vector<Event>{Disconnected(c.mode)}));
        service.Drop(call, "", 0);
        sched.advance(1000);
        service.DeallocateCall(call);
        takeEvents();
        // Back to a device that reports no carrier reading.
        fake.state->carrier.reset();
    }
}

// A connected call whose port is open, read as the call engine reads it.
class LostCarrierTest : public LineServiceTest {
protected:
    // Connects with carrier seen and opens the port; the receive callback
    // reads at once (readDelayMs 0) or on a timer, as the call engine does
    // (1 ms, or longer while a protocol pause holds the received data).
    void connectWithPort(std::int64_t readDelayMs) {
        // dialToDialing resets nothing of the port, so endCall must close it before the next case.
        dialToDialing();
        fake.state->carrier = true;
        fake.feed("\r\nCONNECT 9600\r\n");
        sched.advance(300);
        takeEvents();
        VarString id;
        ASSERT_EQ(service.GetId(line, 0, 0, LINECALLSELECT_LINE, id, kDataModemClass), LineError::None);
        commHandle = ByteView(id.bytes).U32LE(0);
        ASSERT_NE(port.OpenCommPort(commHandle,
                                    [this, readDelayMs](std::int32_t) {
                                        ++callbacks;
                                        if (readDelayMs > 0) {
                                            sched.startTimer(readDelayMs, [this] { read(); });
                                        } else {
                                            read();
                                        }
                                    }),
                  0);
    }

    // Files what one read returns by whether DISCONNECTED was already collected. Events are
    // collected only when posted work runs, so readBefore shows the order the service delivered
    // them in.
    void read() {
        std::uint8_t buf[CommPortLibrary::kReceiveBufferSize];
        const std::int32_t n = port.GetRxChars(buf);
        const bool disconnected =
            std::find(events.begin(), events.end(), Disconnected(LINEDISCONNECTMODE_NORMAL)) != events.end();
        (disconnected ? readAfter : readBefore).append(reinterpret_cast<char*>(buf), static_cast<std::size_t>(n));
    }

    // Closes the port and clears every per-case value, so one connectWithPort can follow another.
    void endCall() {
        port.CloseCommPort();
        service.Drop(call, "", 0);
        sched.advance(1000);
        service.DeallocateCall(call);
        takeEvents();
        fake.state->carrier.reset();
        readBefore.clear();
        readAfter.clear();
        callbacks = 0;
    }

    CommPortLibrary port{service, sched};
    std::string readBefore, readAfter;  // what the port read before and after the disconnect was reported
    int callbacks = 0;
    std::uint32_t commHandle = 0;
};

TEST_F(LostCarrierTest, BytesBeforeTheLossAreReadBeforeTheDisconnect) {
    const std::string ack = "211 Page sent\r\x06\r";
    const std::string noCarrier = "\r\nNO CARRIER\r\n";
    struct Case {
        const char* name;
        std::function<void()> lose;
        std::string read;  // all the port gets before the call is reported disconnected
    };
    // For each way of losing the carrier, everything received before the loss is read before
    // DISCONNECTED is reported. When NO CARRIER came as a modem result it is part of that data;
    // with only DCD dropping, just the answer is.
    const std::vector<Case> cases = {
        {"NO CARRIER in the next read",
         [&] {
             fake.feed(ack);
             fake.feed(noCarrier);
         },
         ack + noCarrier},
        {"NO CARRIER with the end of the answer",
         [&] {
             fake.feed("211 Page sent\r\x06");
             fake.feed("\r" + noCarrier);
         },
         ack + noCarrier},
        {"all in one read", [&] { fake.feed(ack + noCarrier); }, ack + noCarrier},
        {"NO CARRIER split over reads",
         [&] {
             fake.feed(ack + "\r\nNO CA");
             fake.feed("RRIER\r\n");
         },
         ack + noCarrier},
        {"DCD dropped after a read",
         [&] {
             fake.feed(ack);
             fake.state->carrier = false;
             sched.advance(250);
         },
         ack},
        {"DCD dropped with the bytes not yet read from the device",
         [&] {
             // No readable notice is given, so these bytes reach the port only if the service
             // reads the device when it sees DCD drop.
             fake.state->incoming += ack;
             fake.state->carrier = false;
             sched.advance(250);
         },
         ack},
    };
    // 0 reads inside the callback, 1 and 300 read later on a timer.
    for (const std::int64_t readDelayMs : {0, 1, 300}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", read " + std::to_string(readDelayMs) + " ms after the callback");
            connectWithPort(readDelayMs);
            c.lose();
            // Leaves time for a timer reader to run before the events are checked.
            sched.advance(readDelayMs + 10);
            EXPECT_EQ(takeEvents(), (std::vector<Event>{Disconnected(LINEDISCONNECTMODE_NORMAL)}));
            EXPECT_GT(callbacks, 0);
            EXPECT_EQ(readBefore, c.read);
            EXPECT_EQ(readAfter, "");
            endCall();
        }
    }
}

TEST_F(LostCarrierTest, DisconnectIsNotHeldForeverByAPortThatDoesNotRead) {
    const Event lost = Disconnected(LINEDISCONNECTMODE_NORMAL);
    // How long a disconnect waits for the port to read out its pending data.
    const std::int64_t drain = LineTimings{}.drainTimeoutMs;
    struct Case {
        const char* name;
        std::function<std::vector<Event>()> then;  // returns the events it should give
    };
    const std::vector<Case> cases = {
        {"port never reads",
         [&] {
             sched.advance(drain - 1);
             EXPECT_TRUE(takeEvents().empty());
             sched.advance(1);
             return std::vector<Event>{lost};
         }},
        {"port closed",
         [&] {
             port.CloseCommPort();
             return std::vector<Event>{lost};
         }},
        {"call dropped",
         [&] {
             const std::int32_t req = service.Drop(call, "", 0).id;
             return std::vector<Event>{lost, Reply(req)};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        connectWithPort(0);
        // Replaces the reading callback with one that only counts.
        port.OpenCommPort(commHandle, [this](std::int32_t) { ++callbacks; });  // a port that never reads
        fake.feed("\x06\r\r\nNO CARRIER\r\n");
        EXPECT_EQ(callbacks, 1);
        // The unread NO CARRIER data holds the disconnect back.
        EXPECT_TRUE(takeEvents().empty());
        const std::vector<Event> expected = c.then();
        EXPECT_EQ(takeEvents(), expected);
        // A further full drain period must not report the loss again.
        sched.advance(drain);
        const auto later = takeEvents();
        EXPECT_EQ(std::count(later.begin(), later.end(), lost), 0);  // reported once
        endCall();
    }
}

// A device that takes no byte is not retried for ever: the call ends, and
// the line tells which device failed and why.
TEST_F(LineServiceTest, DeviceThatTakesNoDataEndsTheCall) {
    // Not even the initialisation goes out: the request fails at its time-out.
    fake.state->writeStalls = true;
    const std::int32_t req = service.MakeCall(line, call, "0123456", 0, nullptr).id;
    ASSERT_GT(req, 0);
    // With no byte of the init taken for 5000 ms, the request fails as if the modem never
    // answered, but the fault names the device.
    sched.advance(5000);
    EXPECT_EQ(takeEvents(), (std::vector<Event>{Reply(req, static_cast<std::uint32_t>(LineError::OperationFailed)),
                                                Disconnected(LINEDISCONNECTMODE_UNAVAIL)}));
    EXPECT_EQ(FaultText(LineFault::Kind::Device), "/dev/fake0: the device took no data for 5 seconds");
    service.Drop(call, "", 0);
    sched.advance(1000);
    service.DeallocateCall(call);
    takeEvents();

    // Connected: the port's bytes stop going out.
    fake.state->writeStalls = false;
    disconnectFault.reset();
    dialToDialing();
    fake.feed("\r\nCONNECT 9600\r\n");
    takeEvents();
    VarString id;
    ASSERT_EQ(service.GetId(line, 0, call, LINECALLSELECT_CALL, id, kDataModemClass), LineError::None);
    DataChannel* channel = service.channelForCommHandle(ByteView(id.bytes).U32LE(0));
    ASSERT_NE(channel, nullptr);
    fake.state->writeStalls = true;
    const std::uint8_t cr = '\r';
    ASSERT_TRUE(channel->write(&cr, 1));
    // Once connected, a stalled write ends the call after 10000 ms, with mode UNKNOWN.
    sched.advance(9990);
    EXPECT_TRUE(takeEvents().empty());
    sched.advance(10);
    EXPECT_EQ(takeEvents(), std::vector<Event>{Disconnected(LINEDISCONNECTMODE_UNKNOWN)});
    EXPECT_EQ(FaultText(LineFault::Kind::Device), "/dev/fake0: the device took no data for 10 seconds");
    // Nothing is left retrying.
    const std::size_t timers = sched.pendingTimers();
    sched.advance(60000);
    EXPECT_TRUE(takeEvents().empty());
    EXPECT_LE(sched.pendingTimers(), timers);
    EXPECT_EQ(fake.takeWritten(), "");
}

TEST_F(LineServiceTest, DeviceWithoutCarrierLineStaysConnected) {
    dialToDialing();
    // DCD reported low from the start, and never seen high, does not end a connected call.
    fake.state->carrier = false;  // DCD never raised (cable without it)
    fake.feed("\r\nCONNECT\r\n");
    takeEvents();
    sched.advance(10000);
    EXPECT_TRUE(takeEvents().empty());
}

TEST_F(LineServiceTest, CloseAndShutdownReleaseTheDevice) {
    dialToDialing();
    // Close releases the device during a dial; the same handle is then unknown.
    EXPECT_EQ(service.Close(line), LineError::None);
    EXPECT_FALSE(fake.state->open);
    EXPECT_EQ(service.Close(line), LineError::InvalidLineHandle);
    ASSERT_EQ(
        service.Open(app, 0, line, kMaxApiVersion, 0, 0, LINECALLPRIVILEGE_OWNER, LINEMEDIAMODE_DATAMODEM, nullptr),
        LineError::None);
    dialToDialing();
    // Shutdown also closes the device, and no event arrives afterwards however long the scheduler
    // runs.
    EXPECT_EQ(service.Shutdown(app), LineError::None);
    EXPECT_FALSE(fake.state->open);
    takeEvents();
    sched.advance(120000);
    EXPECT_TRUE(takeEvents().empty());  // nothing is delivered after shutdown
}

TEST_F(LineServiceTest, DeviceConfigurationIsAppliedToTheNextCall) {
    DeviceConfig config;
    config.speed = 2400;
    config.dataBits = 8;
    config.parity = Parity::None;
    config.dialMode = DialMode::Pulse;
    config.initString = "AT&F";
    const auto blob = EncodeDeviceConfig(config);
    // The blob is stored in the modem's settings unchanged, and GetDevConfig returns it.
    ASSERT_EQ(service.SetDevConfig(0, blob.data(), static_cast<std::uint32_t>(blob.size()), kDataModemClass),
              LineError::None);
    EXPECT_EQ(settings.modems()[0].devConfig, blob);
    VarString got;
    ASSERT_EQ(service.GetDevConfig(0, got, kDataModemClass), LineError::None);
    EXPECT_EQ(got.bytes, blob);

    ASSERT_GT(service.MakeCall(line, call, "55", 0, nullptr).id, 0);
    // The next call opens the device with these settings, uses its init string and dials with
    // ATDP.
    EXPECT_EQ(fake.state->lastConfig, config);
    EXPECT_EQ(fake.takeWritten(), "AT&F\r");
    fake.feed("AT&F\r");  // an echo of the command is not its result
    fake.feed("OK\r\n");
    EXPECT_EQ(fake.takeWritten(), "ATDP55\r");
    service.DeallocateCall(call);

    // Bytes of another format (or none) mean the defaults.
    const std::uint8_t foreign[] = {0x40, 0, 0, 0, 1, 2, 3};
    // Foreign bytes are stored without error but read back as the defaults; a class other than the
    // data-modem one is refused.
    ASSERT_EQ(service.SetDevConfig(0, foreign, sizeof foreign, kDataModemClass), LineError::None);
    ASSERT_EQ(service.GetDevConfig(0, got, kDataModemClass), LineError::None);
    EXPECT_EQ(DecodeDeviceConfig(got.bytes), DeviceConfig{});
    EXPECT_EQ(service.SetDevConfig(0, nullptr, 0, "comm"), LineError::InvalidDeviceClass);
}

TEST_F(LineServiceTest, CommHandleOnlyForADataModemCallInProgress) {
    VarString id;
    // No comm handle exists without a call; a wrong class is refused during one, and handle 0
    // never maps to a channel.
    EXPECT_EQ(service.GetId(line, 0, 0, LINECALLSELECT_LINE, id, kDataModemClass), LineError::OperationUnavailable);
    dialToDialing();
    EXPECT_EQ(service.GetId(line, 0, 0, LINECALLSELECT_LINE, id, "wave/in"), LineError::InvalidDeviceClass);
    EXPECT_EQ(service.GetId(line, 0, 0, LINECALLSELECT_LINE, id, kDataModemClass), LineError::None);
    EXPECT_EQ(service.channelForCommHandle(0), nullptr);
}

}  // namespace
