#include <gtest/gtest.h>

#include "FakeSerial.h"
#include "common/bytes/ByteIO.h"
#include "sendora/platform/CommPort.h"
#include "sendora/platform/LineService.h"

using common::ByteView;

using namespace sendora::platform;
using namespace sendora::platform::test;

namespace {

class CommPortTest : public ::testing::Test {
protected:
    CommPortTest() {
        // One modem at the only path the fake accepts, so device 0 is the only line these tests
        // can use.
        settings.setModems({{"Modem", "/dev/fake0", "", {}}});
        std::uint32_t devices = 0;
        // The event callback ignores everything: these tests watch the port, not line events.
        service.Initialize(
            app, [](auto...) {}, "Sendora", devices);
        service.Open(app, 0, line, kMaxApiVersion, 0, 0, LINECALLPRIVILEGE_OWNER, LINEMEDIAMODE_DATAMODEM, nullptr);
    }

    // Connects a call; what comes with CONNECT is the first data.
    std::uint32_t connect(const std::string& withConnect = "") {
        service.MakeCall(line, call, "1", 0, nullptr);
        fake.feed("OK\r\n");
        fake.feed("CONNECT 9600\r\n" + withConnect);
        // Delivers what the feeds posted, so the call is connected before GetId is asked for its
        // handle.
        sched.runPosted();
        // Discards the init and dial commands, so a later takeWritten sees only what the port
        // sent.
        fake.takeWritten();
        VarString id;
        EXPECT_EQ(service.GetId(line, 0, 0, LINECALLSELECT_LINE, id, kDataModemClass), LineError::None);
        // The handle is the id's first four bytes read little-endian.
        return ByteView(id.bytes).U32LE(0);
    }

    // Returns whatever one GetRxChars call hands over, as a string that may hold any byte value,
    // NUL included.
    std::string rx() {
        std::uint8_t buf[CommPortLibrary::kReceiveBufferSize];
        const std::int32_t n = port.GetRxChars(buf);
        return std::string(reinterpret_cast<char*>(buf), static_cast<std::size_t>(n));
    }

    InMemoryLineSettings settings;
    ManualScheduler sched;
    FakeSerialFactory fake{sched};
    LineService service{settings, fake, sched};
    CommPortLibrary port{service, sched};
    std::uint32_t app = 0, line = 0, call = 0;
    // Every code the port's callback has passed, in order.
    std::vector<std::int32_t> codes;
    CommEventCallback record = [this](std::int32_t code) { codes.push_back(code); };
};

// Bytes that arrive after opening raise one callback with code 1 and are handed out once. After
// close, new data raises no callback and TxChars returns 0.
TEST_F(CommPortTest, ReceivesSendsAndCloses) {
    const std::uint32_t handle = connect();
    ASSERT_NE(port.OpenCommPort(handle, record), 0);
    fake.feed("ID=");
    // The callback runs within feed itself, with no posted work run.
    EXPECT_EQ(codes, std::vector<std::int32_t>{1});
    EXPECT_EQ(rx(), "ID=");
    EXPECT_EQ(rx(), "");  // nothing is returned twice
    // TxChars returns the count taken, and the bytes reach the device unchanged.
    EXPECT_EQ(port.TxChars("\x1bPG1\r", 5), 5);
    EXPECT_EQ(fake.takeWritten(), "\x1bPG1\r");
    EXPECT_NE(port.CloseCommPort(), 0);
    EXPECT_NE(port.CloseCommPort(), 0);  // closing twice is harmless
    fake.feed("more");
    EXPECT_EQ(codes.size(), 1u);  // no callback after close
    EXPECT_EQ(port.TxChars("x", 1), 0);
}

// Data that came on the CONNECT line is held by the line service. Opening the port posts its
// announcement, so only runPosted delivers it.
TEST_F(CommPortTest, BytesThatCameWithConnectAreAnnouncedAfterOpening) {
    const std::uint32_t handle = connect("ID=");
    ASSERT_NE(port.OpenCommPort(handle, record), 0);
    EXPECT_TRUE(codes.empty());  // never from inside the open call
    sched.runPosted();
    EXPECT_EQ(codes, std::vector<std::int32_t>{1});
    EXPECT_EQ(rx(), "ID=");
}

// 2500 bytes, a repeating alphabet so that reordering would show, arrive at once. Each recorded
// code allows one rx of at most 1000 bytes, and runPosted lets the port announce the rest, so the
// loop needs at least three rounds.
TEST_F(CommPortTest, NeverMoreThan1000BytesAtOnceAndTheRestIsAnnouncedAgain) {
    const std::uint32_t handle = connect();
    ASSERT_NE(port.OpenCommPort(handle, record), 0);
    std::string big;
    for (int i = 0; i < 2500; ++i) big += static_cast<char>('A' + i % 26);
    fake.feed(big);
    std::string got;
    while (!codes.empty()) {
        codes.pop_back();
        const std::string part = rx();
        EXPECT_LE(part.size(), 1000u);
        got += part;
        sched.runPosted();
    }
    EXPECT_EQ(got, big);
}

// Handle 0 and an unknown value are refused. After Drop and a second of scheduler time the call is
// over, so its old handle is refused too, and GetRxChars on an unopened port yields 0.
TEST_F(CommPortTest, OpenFailsWithoutAConnectedCall) {
    EXPECT_EQ(port.OpenCommPort(0, record), 0);
    EXPECT_EQ(port.OpenCommPort(0x7777, record), 0);
    const std::uint32_t handle = connect();
    service.Drop(call, "", 0);
    sched.advance(1000);
    EXPECT_EQ(port.OpenCommPort(handle, record), 0);  // the call is over
    std::uint8_t buf[1000];
    EXPECT_EQ(port.GetRxChars(buf), 0);
}

// NO CARRIER arriving in data mode reaches the reader as data, together with the bytes before it.
TEST_F(CommPortTest, DataStillReadableAfterTheCarrierIsLost) {
    const std::uint32_t handle = connect();
    ASSERT_NE(port.OpenCommPort(handle, record), 0);
    fake.feed("\x1b\x04\r\r\nNO CARRIER\r\n");
    EXPECT_EQ(codes, std::vector<std::int32_t>{1});
    EXPECT_EQ(rx(), "\x1b\x04\r\r\nNO CARRIER\r\n");
}

}  // namespace
