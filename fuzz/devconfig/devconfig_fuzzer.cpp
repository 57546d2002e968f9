// The modem layer's readers of outside bytes: the stored device configuration
// blob, and what the modem says on the serial line during a call.
//
// Input: byte 0 chooses the reader (odd: the modem session), the rest is
// what it reads.
//   Blob: a blob that decodes as ours encodes back to the very same bytes;
//   anything else gives the defaults. The line layer stores what it decoded,
//   so SetDevConfig followed by GetDevConfig gives the encoding.
//   Session: a call is placed on a fake modem and the rest is a list of
//   steps (see Session). Besides not crashing: no callback ever runs inside
//   the service call that caused it, and each call's states only move
//   forward (dialing, connected, disconnected, idle, each at most once).
#include "common/bytes/ByteIO.h"
#include "sendora/platform/DevConfig.h"
#include "sendora/platform/LineService.h"
#include "sendora/platform/SerialDevice.h"
#include "sendora/platform/LineTypes.h"
#include "sendora/testsupport/ManualScheduler.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using common::ByteView;

using namespace sendora::platform;

namespace {

void Check(bool ok, const char* what = "property") {
    if (!ok) {
        std::fprintf(stderr, "failed: %s\n", what);
        std::abort();
    }
}

void Blob(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    bool ours = true;
    const DeviceConfig config = DecodeDeviceConfig(bytes, &ours);
    const std::vector<uint8_t> encoded = EncodeDeviceConfig(config);
    if (ours) {
        Check(encoded == bytes);
        Check(IsSupportedSpeed(config.speed));
    } else {
        Check(config == DeviceConfig{});
    }
    bool again = false;
    Check(DecodeDeviceConfig(encoded, &again) == config && again);

    InMemoryLineSettings settings({{"Modem", "/dev/none", "", {}}}, {});
    struct NoDevices final : SerialDeviceFactory {
        OpenedDevice open(const std::string&, const DeviceConfig&) override {
            return OpenFailure{OpenFailure::Kind::NoDevice, {}};
        }
    } devices;
    ManualScheduler scheduler;
    LineService service(settings, devices, scheduler);
    Check(service.SetDevConfig(0, size ? data : nullptr, static_cast<uint32_t>(size), kDataModemClass) ==
          LineError::None);
    VarString stored;
    Check(service.GetDevConfig(0, stored, kDataModemClass) == LineError::None);
    Check(stored.bytes == encoded);
    Check(settings.modems()[0].devConfig == encoded);
}

// The modem: what it says is fed from the input; how it takes writes and what
// its carrier line shows are steps too.
struct Modem {
    std::string incoming;
    bool open = false;
    bool hungUp = false;
    int writeMode = 0;  // 0 all, 1 one byte, 2 none, 3 fails
    bool dtrDrivable = true;
    std::optional<bool> carrier;
};

constexpr int kFd = 7;

class FakeDevice final : public SerialDevice {
public:
    explicit FakeDevice(Modem& m) : m_(m) {}
    ~FakeDevice() override { close(); }
    int fd() const override { return kFd; }
    long read(uint8_t* buf, size_t n) override {
        if (closed_) return -1;
        if (m_.incoming.empty()) return m_.hungUp ? -1 : 0;
        const size_t k = std::min(n, m_.incoming.size());
        m_.incoming.copy(reinterpret_cast<char*>(buf), k);
        m_.incoming.erase(0, k);
        return static_cast<long>(k);
    }
    long write(const uint8_t*, size_t n) override {
        if (closed_) return -1;
        switch (m_.writeMode) {
            case 0:
                return static_cast<long>(n);
            case 1:
                return n > 0 ? 1 : 0;
            case 2:
                return 0;
            default:
                return -1;
        }
    }
    bool setDtr(bool) override { return m_.dtrDrivable; }
    std::optional<bool> carrier() override { return m_.carrier; }
    void close() override {
        if (!closed_) {
            closed_ = true;
            m_.open = false;
        }
    }

private:
    Modem& m_;
    bool closed_ = false;
};

class FakeFactory final : public SerialDeviceFactory {
public:
    explicit FakeFactory(Modem& m) : m_(m) {}
    OpenedDevice open(const std::string&, const DeviceConfig&) override {
        if (m_.open) return OpenFailure{OpenFailure::Kind::InUse, {}};
        m_ = Modem{};
        m_.open = true;
        return std::unique_ptr<SerialDevice>(std::make_unique<FakeDevice>(m_));
    }

private:
    Modem& m_;
};

int StateRank(uint32_t state) {
    switch (state) {
        case LINECALLSTATE_DIALING:
            return 1;
        case LINECALLSTATE_CONNECTED:
            return 2;
        case LINECALLSTATE_DISCONNECTED:
            return 3;
        case LINECALLSTATE_IDLE:
            return 4;
        default:
            return -1;
    }
}

// Steps: a byte whose low three bits choose the step and whose high five
// bits (arg) its size.
//   0-2: the modem says the next arg + 1 bytes
//   3:   the clock moves arg * arg * 64 ms
//   4:   the carrier line reads unknown, off or on; 5: the modem hangs up
//   6:   arg % 4 chooses how the modem takes writes (all, one byte, none,
//        fails); arg & 4 makes DTR undrivable
//   7:   arg % 4: drop, deallocate, place a new call, or read the data
//        channel and answer on it
void Session(const uint8_t* data, size_t size) {
    InMemoryLineSettings settings({{"Modem", "/dev/fake", "ATZ", {}}}, {});
    Modem modem;
    FakeFactory factory(modem);
    ManualScheduler scheduler;
    bool inCall = false;  // inside a service call made here
    std::map<uint32_t, int> rank;
    LineService service(settings, factory, scheduler);

    const LineCallback callback = [&](uint32_t hDevice, uint32_t message, uint32_t, uint32_t p1, uint32_t, uint32_t,
                                      const std::optional<LineFault>&) {
        Check(!inCall, "callback inside the service call");
        if (message != LINE_CALLSTATE) return;
        const int r = StateRank(p1);
        Check(r > 0, "unexpected call state");
        if (r <= rank[hDevice]) std::fprintf(stderr, "call %u: state 0x%x after rank %d\n", hDevice, p1, rank[hDevice]);
        Check(r > rank[hDevice], "call state went back");
        rank[hDevice] = r;
    };
    uint32_t app = 0, devices = 0, line = 0, call = 0;
    Check(service.Initialize(app, callback, "fuzz", devices) == LineError::None && devices == 1);
    Check(service.Open(app, 0, line, kMaxApiVersion, 0, 0, LINECALLPRIVILEGE_OWNER, LINEMEDIAMODE_DATAMODEM, nullptr) ==
          LineError::None);
    auto makeCall = [&] {
        inCall = true;
        const LineRequest req = service.MakeCall(line, call, "0123456", 0, nullptr);
        inCall = false;
        (void)req;
    };
    makeCall();

    size_t i = 0;
    while (i < size) {
        const uint8_t op = data[i++];
        const unsigned arg = op >> 3;
        switch (op & 7) {
            case 0:
            case 1:
            case 2: {
                const size_t k = std::min<size_t>(arg + 1, size - i);
                modem.incoming.append(reinterpret_cast<const char*>(data + i), k);
                i += k;
                scheduler.notifyReadable(kFd);
                break;
            }
            case 3:
                scheduler.advance(static_cast<int64_t>(arg) * arg * 64);
                break;
            case 4:
                modem.carrier = arg % 3 == 0 ? std::nullopt : std::optional<bool>(arg % 3 == 2);
                break;
            case 5:
                modem.hungUp = true;
                scheduler.notifyReadable(kFd);
                break;
            case 6:
                modem.writeMode = static_cast<int>(arg % 4);
                modem.dtrDrivable = (arg & 4) == 0;
                break;
            default:
                switch (arg % 4) {
                    case 0:
                        inCall = true;
                        service.Drop(call, "", 0);
                        inCall = false;
                        break;
                    case 1:
                        inCall = true;
                        service.DeallocateCall(call);
                        inCall = false;
                        break;
                    case 2:
                        makeCall();
                        break;
                    default: {
                        VarString id;
                        inCall = true;
                        const LineError got = service.GetId(line, 0, call, LINECALLSELECT_CALL, id, kDataModemClass);
                        inCall = false;
                        if (got != LineError::None) break;
                        Check(id.bytes.size() >= 5);
                        const uint32_t handle = ByteView(id.bytes).U32LE(0);
                        DataChannel* channel = service.channelForCommHandle(handle);
                        Check(channel != nullptr);
                        uint8_t buf[64];
                        const size_t before = channel->available();
                        const size_t n = channel->read(buf, sizeof buf);
                        Check(n == std::min(before, sizeof buf) && channel->available() == before - n);
                        channel->write(buf, n);
                        break;
                    }
                }
                break;
        }
        scheduler.runPosted();
    }
    scheduler.advance(120000);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    if (data[0] & 1)
        Session(data + 1, size - 1);
    else
        Blob(data + 1, size - 1);
    return 0;
}
