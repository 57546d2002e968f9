/*
 * Runs a telephony-style line service over Hayes modems reached through serial devices.
 * Applications register a callback with Initialize and open lines on devices numbered like the
 * settings' modem list. MakeCall opens the device and sends an init string; on "OK" it sends the
 * dial command, and "CONNECT" switches to data mode, where received bytes queue in rx for the
 * call's DataChannel user. Events and request replies reach applications only through
 * postCallback, which hands them to the scheduler. Outgoing bytes queue in tx and are retried on a
 * timer until a write timeout.
 */
#include "LineService.h"

#include <algorithm>
#include <cstring>

#include "AddressTranslate.h"
#include "common/bytes/ByteIO.h"

using common::ByteWriter;

namespace sendora::platform {
namespace {

// Used when neither the device config nor the modem entry gives an init string, or when stripping
// leaves nothing.
constexpr const char* kDefaultInit = "ATE0V1";
// Command-mode lines keep only their first 256 characters.
constexpr std::size_t kMaxCommandLine = 256;
// Looked for in the data stream while connected; as a command-mode line it is matched separately.
constexpr std::string_view kNoCarrier = "NO CARRIER";

// Strips blanks and tabs at both ends; CR and LF never reach here, as they end a line.
std::string Trimmed(const std::string& s) {
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return s.substr(b, e - b);
}

bool StartsWith(const std::string& s, std::string_view prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// "1 second", "5 seconds": a duration to the nearest second.
std::string Seconds(std::int64_t ms) {
    // Rounds half up: 1499 ms gives "1 second", 1500 ms "2 seconds", 400 ms "0 seconds".
    const std::int64_t n = (ms + 500) / 1000;
    return std::to_string(n) + (n == 1 ? " second" : " seconds");
}

}  // namespace

struct LineService::App {
    LineCallback callback;
};

// call is the handle of the line's current call, or 0 for none.
struct LineService::Line {
    std::uint32_t app = 0;
    std::uint32_t device = 0;
    std::uint32_t instance = 0;
    std::uint32_t call = 0;
};

// One outgoing call with its serial device; it is also the DataChannel its user reads and writes
// once connected.
struct LineService::Call final : DataChannel {
    // Init waits for "OK" to the init string and Dialing for the modem's result; Connected passes
    // data, and the last three phases take no more modem input.
    enum class Phase { Init, Dialing, Connected, Disconnected, Dropping, Idle };

    LineService* owner = nullptr;
    std::uint32_t handle = 0;
    std::uint32_t line = 0;
    std::uint32_t app = 0;
    std::uint32_t instance = 0;
    std::uint32_t device = 0;
    // Request id MakeCall hands out; startDial or failRequest replies to it later.
    std::int32_t makeRequest = 0;
    Phase phase = Phase::Init;
    std::unique_ptr<SerialDevice> dev;
    Scheduler::Id watch = 0;
    Scheduler::Id timer = 0;
    Scheduler::Id carrierTimer = 0;
    Scheduler::Id txTimer = 0;
    Scheduler::Id drainTimer = 0;
    std::string dialCommand;
    // Command-mode text since the last line end.
    std::string lineBuf;
    // Set after a CR so the LF of a CR LF pair does not end a second, empty line.
    bool skipLf = false;
    // Data received while connected and not yet read by the channel's user.
    std::string rx;
    std::string tx;
    std::int64_t lastWriteProgress = 0;  // when the device last took a byte, or bytes began to wait
    std::string carrierTail;             // last bytes of data, to find "NO CARRIER" split over reads
    bool carrierSeen = false;
    // The carrier was lost while received bytes still waited for the port:
    // the disconnect is reported once they were read.
    bool disconnectPending = false;
    // Disconnect mode kept for the deferred DISCONNECTED state.
    std::uint32_t pendingMode = 0;
    // Identifier GetId reports and channelForCommHandle maps back to this call.
    std::uint32_t commHandle = 0;
    std::function<void()> listener;
    // What went wrong with the device or the modem during the call.
    std::optional<LineFault> fault;

    std::size_t available() const override { return rx.size(); }
    // Oldest bytes first; a deferred disconnect is reported here once its last byte is read.
    std::size_t read(std::uint8_t* buf, std::size_t max) override {
        const std::size_t n = std::min(max, rx.size());
        std::memcpy(buf, rx.data(), n);
        rx.erase(0, n);
        if (disconnectPending && rx.empty()) owner->reportDisconnect(*this);
        return n;
    }
    // true means the bytes were queued, not written; they can still fail later in flush.
    bool write(const std::uint8_t* data, std::size_t n) override {
        if (!dev || phase != Phase::Connected) return false;
        owner->send(*this, std::string(reinterpret_cast<const char*>(data), n));
        return true;
    }
    void setReceiveListener(std::function<void()> l) override {
        listener = std::move(l);
        // No one is left to read what came before the carrier was lost.
        if (!listener && disconnectPending) owner->reportDisconnect(*this);
    }
};

LineService::LineService(LineSettings& settings, SerialDeviceFactory& devices, Scheduler& scheduler,
                         LineTimings timings)
    : settings_(settings),
      factory_(devices),
      scheduler_(scheduler),
      timings_(timings),
      alive_(std::make_shared<bool>(true)) {
    // Loads the modem list at once so device numbers are valid before Initialize reloads it.
    refreshDevices();
}

LineService::~LineService() {
    // Handles are copied first because destroyCall erases from calls_.
    std::vector<std::uint32_t> handles;
    for (const auto& [h, c] : calls_) handles.push_back(h);
    for (auto h : handles) destroyCall(h);
}

void LineService::refreshDevices() {
    modems_ = settings_.modems();
    configs_.clear();
    // configs_ is rebuilt in step with modems_, so both share device numbers; a blob that does not
    // decode gives the defaults.
    for (const auto& m : modems_) configs_.push_back(DecodeDeviceConfig(m.devConfig));
}

void LineService::postCallback(std::uint32_t app, std::uint32_t hDevice, std::uint32_t message, std::uint32_t instance,
                               std::uint32_t p1, std::uint32_t p2, std::uint32_t p3, std::optional<LineFault> fault) {
    // The task holds only a weak copy, so one that runs after this service is gone finds it
    // expired and does nothing.
    std::weak_ptr<bool> alive = alive_;
    scheduler_.post([this, alive, app, hDevice, message, instance, p1, p2, p3, fault = std::move(fault)] {
        if (alive.expired()) return;
        auto it = apps_.find(app);
        // An application that has shut down, or has no callback, loses the event.
        if (it == apps_.end() || !it->second->callback) return;
        std::optional<LineFault> sent = fault;
        // A device that failed after the call's end was posted still goes with it.
        if (message == LINE_CALLSTATE && p1 == LINECALLSTATE_DISCONNECTED) {
            // Looked up when the task runs, so a fault set after posting still goes with
            // DISCONNECTED.
            if (const Call* call = findCall(hDevice); call && call->fault) sent = call->fault;
        }
        auto cb = it->second->callback;  // the callback may shut the application down
        cb(hDevice, message, instance, p1, p2, p3, sent);
    });
}

void LineService::postCallState(Call& call, std::uint32_t state, std::uint32_t detail) {
    // Only a DISCONNECTED state carries the call's fault.
    postCallback(call.app, call.handle, LINE_CALLSTATE, call.instance, state, detail, 0,
                 state == LINECALLSTATE_DISCONNECTED ? call.fault : std::nullopt);
}

void LineService::setFault(Call& call, LineFault fault) {
    // A device that failed outweighs a modem that did not answer.
    if (fault.kind == LineFault::Kind::Silence && call.fault) return;
    // A later fault replaces an earlier one, except a Silence fault never replaces one already
    // set.
    call.fault = std::move(fault);
}

void LineService::postReply(std::uint32_t app, std::int32_t requestId, LineError result) {
    // No device handle; param 1 is the request id and param 2 the result.
    postCallback(app, 0, LINE_REPLY, 0, static_cast<std::uint32_t>(requestId), static_cast<std::uint32_t>(result), 0);
}

LineService::Call* LineService::findCall(std::uint32_t handle) {
    auto it = calls_.find(handle);
    return it == calls_.end() ? nullptr : it->second.get();
}

LineError LineService::Initialize(std::uint32_t& lineApp, LineCallback callback, const std::string& appName,
                                  std::uint32_t& numDevs) {
    if (!callback) return LineError::InvalidParam;
    (void)appName;
    refreshDevices();
    // One counter feeds app, line and call handles, so the handles this service issues differ from
    // each other.
    lineApp = nextHandle_++;
    auto app = std::make_unique<App>();
    app->callback = std::move(callback);
    apps_[lineApp] = std::move(app);
    // The count of modem entries just loaded.
    numDevs = static_cast<std::uint32_t>(modems_.size());
    return LineError::None;
}

LineError LineService::Shutdown(std::uint32_t lineApp) {
    if (!validApp(lineApp)) return LineError::InvalidAppHandle;
    // Collected first because Close erases from lines_; closing also destroys the lines' calls
    // before the app goes.
    std::vector<std::uint32_t> lines;
    for (const auto& [h, l] : lines_) {
        if (l->app == lineApp) lines.push_back(h);
    }
    for (auto h : lines) Close(h);
    apps_.erase(lineApp);
    return LineError::None;
}

LineError LineService::NegotiateApiVersion(std::uint32_t lineApp, std::uint32_t device, std::uint32_t lowVersion,
                                           std::uint32_t highVersion, std::uint32_t& apiVersion,
                                           LineExtensionId& extension) {
    if (!validApp(lineApp)) return LineError::InvalidAppHandle;
    if (!validDevice(device)) return LineError::BadDeviceId;
    // Fails unless [lowVersion, highVersion] overlaps the supported range; the agreed version is
    // the app's highest, capped at kMaxApiVersion.
    if (lowVersion > highVersion || highVersion < kMinApiVersion || lowVersion > kMaxApiVersion) {
        return LineError::IncompatibleApiVersion;
    }
    apiVersion = std::min(highVersion, kMaxApiVersion);
    extension = LineExtensionId{};
    return LineError::None;
}

LineError LineService::GetDevCaps(std::uint32_t lineApp, std::uint32_t device, std::uint32_t apiVersion,
                                  std::uint32_t extVersion, LineDevCaps& caps) {
    if (!validApp(lineApp)) return LineError::InvalidAppHandle;
    if (!validDevice(device)) return LineError::BadDeviceId;
    if (apiVersion < kMinApiVersion || apiVersion > kMaxApiVersion) return LineError::IncompatibleApiVersion;
    (void)extVersion;
    const ModemEntry& m = modems_[device];
    caps = LineDevCaps{};
    caps.usedSize = 1;
    caps.stringFormat = STRINGFORMAT_ASCII;
    caps.providerInfo = "Hayes modem on " + m.device;
    caps.lineName = m.name.empty() ? m.device : m.name;
    caps.permanentLineId = device;
    caps.mediaModes = LINEMEDIAMODE_DATAMODEM;
    caps.monitorDigitModes = 0;
    // The configured port speed, 9600 with the defaults.
    caps.maxRate = configs_[device].speed;
    return LineError::None;
}

LineError LineService::Open(std::uint32_t lineApp, std::uint32_t device, std::uint32_t& line, std::uint32_t apiVersion,
                            std::uint32_t extVersion, std::uint32_t callbackInstance, std::uint32_t privileges,
                            std::uint32_t mediaModes, const LineCallParams* params) {
    (void)extVersion;
    (void)params;
    if (!validApp(lineApp)) return LineError::InvalidAppHandle;
    if (!validDevice(device)) return LineError::BadDeviceId;
    if (apiVersion < kMinApiVersion || apiVersion > kMaxApiVersion) return LineError::IncompatibleApiVersion;
    // Only NONE or OWNER; with OWNER the media modes must be exactly the data-modem bit, so 0 or
    // any extra bit is refused.
    if (privileges != LINECALLPRIVILEGE_NONE && privileges != LINECALLPRIVILEGE_OWNER) {
        return LineError::InvalidPrivilegeSelect;
    }
    if (privileges == LINECALLPRIVILEGE_OWNER && (mediaModes == 0 || (mediaModes & ~LINEMEDIAMODE_DATAMODEM) != 0)) {
        return LineError::InvalidMediaMode;
    }
    // No device is opened yet; MakeCall does that.
    line = nextHandle_++;
    auto l = std::make_unique<Line>();
    l->app = lineApp;
    l->device = device;
    l->instance = callbackInstance;
    lines_[line] = std::move(l);
    return LineError::None;
}

LineError LineService::Close(std::uint32_t line) {
    auto it = lines_.find(line);
    if (it == lines_.end()) return LineError::InvalidLineHandle;
    const std::uint32_t call = it->second->call;
    // Destroys the call and closes its device without posting any state.
    if (call != 0) destroyCall(call);
    lines_.erase(line);
    return LineError::None;
}

LineRequest LineService::MakeCall(std::uint32_t line, std::uint32_t& call, const std::string& destAddress,
                                  std::uint32_t countryCode, const LineCallParams* params) {
    (void)countryCode;
    auto it = lines_.find(line);
    if (it == lines_.end()) return LineError::InvalidLineHandle;
    Line& l = *it->second;
    // A call still in calls_ blocks a new one even after Drop finished; DeallocateCall clears the
    // line's call.
    if (l.call != 0 && findCall(l.call) != nullptr) return LineError::CallUnavailable;
    if (params && params->mediaMode != 0 && params->mediaMode != LINEMEDIAMODE_DATAMODEM) {
        return LineError::InvalidMediaMode;
    }
    // Blanks are removed before checking: "0 12 34" becomes "01234", which must then be 1 to 80
    // characters.
    std::string digits;
    for (char c : destAddress) {
        if (c != ' ') digits += c;
    }
    if (digits.empty() || digits.size() > 80) return LineError::InvalidAddress;
    // Only dial characters reach the modem: a ';' or a letter could smuggle in a command.
    static constexpr std::string_view kDialChars = "0123456789*#,WwPpTt!@ABCD";
    for (char c : digits) {
        if (kDialChars.find(c) == std::string_view::npos) return LineError::InvalidAddress;
    }

    const ModemEntry& modem = modems_[l.device];
    const DeviceConfig& config = configs_[l.device];
    OpenedDevice opened = factory_.open(modem.device, config);
    if (!opened) {
        LineFault fault{LineFault::Kind::Device, opened.error()};
        // InUse and NoDevice keep their own errors; every other failure is OperationFailed, each
        // with the device's message as its fault.
        switch (opened.failure().kind) {
            case OpenFailure::Kind::InUse:
                return LineRequest(LineError::InUse, std::move(fault));
            case OpenFailure::Kind::NoDevice:
                return LineRequest(LineError::NoDevice, std::move(fault));
            case OpenFailure::Kind::Failed:
                break;
        }
        return LineRequest(LineError::OperationFailed, std::move(fault));
    }

    auto c = std::make_unique<Call>();
    c->owner = this;
    c->handle = nextHandle_++;
    c->line = line;
    c->app = l.app;
    c->instance = l.instance;
    c->device = l.device;
    // The MakeCall result carries this id and the later reply quotes it.
    c->makeRequest = nextRequest_++;
    c->dev = std::move(opened).value();
    c->commHandle = nextCommHandle_++;
    // A leading T or P in either case already picks the mode; otherwise the config's is added:
    // "01234" with tone gives "ATDT01234\r", and "P123" gives "ATDP123\r".
    const bool modeGiven = digits[0] == 'T' || digits[0] == 'P' || digits[0] == 't' || digits[0] == 'p';
    c->dialCommand =
        "ATD" + std::string(modeGiven ? "" : (config.dialMode == DialMode::Pulse ? "P" : "T")) + digits + "\r";
    call = c->handle;
    l.call = c->handle;
    // Still valid after the move, as moving a unique_ptr leaves the object where it is.
    Call& ref = *c;
    calls_[c->handle] = std::move(c);

    const std::uint32_t handle = ref.handle;
    ref.dev->setDtr(true);
    // Only the handle is captured, so events for a destroyed call find nothing.
    ref.watch = scheduler_.watchReadable(ref.dev->fd(), [this, handle] { onReadable(handle); });
    // The device config's init string overrides the modem entry's.
    std::string init = config.initString.empty() ? modem.initString : config.initString;
    // Control characters and DEL are removed, so the only CR sent is the one appended below.
    init.erase(std::remove_if(init.begin(), init.end(),
                              [](char ch) { return static_cast<unsigned char>(ch) < 32 || ch == 127; }),
               init.end());
    if (init.empty()) init = kDefaultInit;
    ref.phase = Call::Phase::Init;
    send(ref, init + "\r");
    // Without OK or ERROR in time the call fails. With bytes still queued the device counts as
    // stalled; otherwise a Silence fault names the string, e.g. "no answer to "ATE0V1" within 5
    // seconds" for 5000 ms.
    ref.timer = scheduler_.startTimer(timings_.initTimeoutMs, [this, handle, init] {
        if (Call* current = findCall(handle)) {
            current->timer = 0;
            // Not even the initialisation went out: the device takes no data.
            if (!current->tx.empty()) {
                writeStalled(*current);
            } else {
                // It went out, and nothing answered it.
                const std::string path =
                    current->device < modems_.size() ? modems_[current->device].device : std::string("the modem");
                setFault(*current, {LineFault::Kind::Silence, path + ": no answer to \"" + init + "\" within " +
                                                                  Seconds(timings_.initTimeoutMs)});
                failRequest(*current, LINEDISCONNECTMODE_UNAVAIL);
            }
        }
    });
    // The caller gets the request id now; a success reply comes only after the modem answers OK.
    return LineRequest(ref.makeRequest);
}

void LineService::startDial(Call& call) {
    if (call.timer) scheduler_.cancelTimer(call.timer);
    // The call is still setting up while the dial command goes out, so a write
    // that fails at once fails the request (reply, then DISCONNECTED) and no
    // DIALING follows.
    send(call, call.dialCommand);
    if (call.phase != Call::Phase::Init) return;
    call.phase = Call::Phase::Dialing;
    // The success reply is posted before DIALING.
    postReply(call.app, call.makeRequest, LineError::None);
    postCallState(call, LINECALLSTATE_DIALING, 0);
    const std::uint32_t handle = call.handle;
    // After dialTimeoutMs without a result the dial ends as no answer.
    call.timer = scheduler_.startTimer(timings_.dialTimeoutMs, [this, handle] {
        if (Call* c = findCall(handle)) {
            c->timer = 0;
            send(*c, "\r");  // any character ends the dial attempt
            disconnect(*c, LINEDISCONNECTMODE_NOANSWER);
        }
    });
}

// The call failed before the dial command went out: the request fails, and
// since callers act on call states rather than on the reply's result, the call
// is also reported as disconnected.
void LineService::failRequest(Call& call, std::uint32_t disconnectMode) {
    // The reply is posted before DISCONNECTED, so the application sees them in that order.
    postReply(call.app, call.makeRequest, LineError::OperationFailed);
    disconnect(call, disconnectMode);
}

void LineService::disconnect(Call& call, std::uint32_t disconnectMode) {
    // Once a call is ending nothing changes here, so each call posts DISCONNECTED from here at
    // most once.
    if (call.phase == Call::Phase::Disconnected || call.phase == Call::Phase::Dropping ||
        call.phase == Call::Phase::Idle) {
        return;
    }
    const bool connected = call.phase == Call::Phase::Connected;
    // Stops the read watch and timers but keeps the device and any queued output.
    stopActivity(call);
    call.phase = Call::Phase::Disconnected;
    // Deferred only when connected, with unread data and a listener; drainTimeoutMs bounds the
    // wait if nobody reads.
    if (connected && !call.rx.empty() && call.listener) {
        // What the centre said last (its answer to the last block, say) is
        // read before anyone learns that the call is over.
        call.disconnectPending = true;
        call.pendingMode = disconnectMode;
        const std::uint32_t handle = call.handle;
        call.drainTimer = scheduler_.startTimer(timings_.drainTimeoutMs, [this, handle] {
            if (Call* c = findCall(handle)) {
                c->drainTimer = 0;
                reportDisconnect(*c);
            }
        });
        return;
    }
    postCallState(call, LINECALLSTATE_DISCONNECTED, disconnectMode);
}

void LineService::reportDisconnect(Call& call) {
    // A no-op unless a disconnect is deferred, so the read path, drain timer, listener removal and
    // Drop may all call it; the first call reports it.
    if (!call.disconnectPending) return;
    call.disconnectPending = false;
    if (call.drainTimer) scheduler_.cancelTimer(call.drainTimer);
    call.drainTimer = 0;
    postCallState(call, LINECALLSTATE_DISCONNECTED, call.pendingMode);
}

void LineService::stopActivity(Call& call) {
    if (call.timer) scheduler_.cancelTimer(call.timer);
    if (call.carrierTimer) scheduler_.cancelTimer(call.carrierTimer);
    if (call.watch) scheduler_.unwatch(call.watch);
    call.timer = call.carrierTimer = call.watch = 0;
}

void LineService::releaseDevice(Call& call) {
    // Beyond stopActivity, also drops queued output and any unreported deferred disconnect, then
    // closes the device.
    stopActivity(call);
    if (call.txTimer) scheduler_.cancelTimer(call.txTimer);
    if (call.drainTimer) scheduler_.cancelTimer(call.drainTimer);
    call.txTimer = call.drainTimer = 0;
    call.disconnectPending = false;
    call.tx.clear();
    if (call.dev) {
        call.dev->close();
        call.dev.reset();
    }
}

void LineService::destroyCall(std::uint32_t callHandle) {
    auto it = calls_.find(callHandle);
    if (it == calls_.end()) return;
    releaseDevice(*it->second);
    auto line = lines_.find(it->second->line);
    // Cleared only if the line still points at this call.
    if (line != lines_.end() && line->second->call == callHandle) line->second->call = 0;
    calls_.erase(it);
}

void LineService::send(Call& call, const std::string& bytes) {
    // The stall clock starts when the queue goes from empty to holding bytes; adding to a waiting
    // queue does not reset it.
    if (call.tx.empty()) call.lastWriteProgress = scheduler_.nowMs();
    call.tx += bytes;
    flush(call.handle);
}

void LineService::writeStalled(Call& call) {
    // Same ending as a failed write in flush, but with a Device fault giving the wait rounded half
    // up.
    const std::int64_t waited = scheduler_.nowMs() - call.lastWriteProgress;
    const std::string path = call.device < modems_.size() ? modems_[call.device].device : std::string("the modem");
    setFault(call, {LineFault::Kind::Device,
                    path + ": the device took no data for " + std::to_string((waited + 500) / 1000) + " seconds"});
    call.tx.clear();
    if (call.phase == Call::Phase::Init) {
        failRequest(call, LINEDISCONNECTMODE_UNAVAIL);
    } else {
        disconnect(call, LINEDISCONNECTMODE_UNKNOWN);
    }
}

void LineService::flush(std::uint32_t callHandle) {
    Call* call = findCall(callHandle);
    if (!call) return;
    // A retry timer that called this has fired; zero lets a new one start below.
    call->txTimer = 0;
    while (!call->tx.empty() && call->dev) {
        // A negative count fails the call, 0 means nothing is taken now, and a positive count
        // leaves the queue and counts as progress.
        const long put = call->dev->write(reinterpret_cast<const std::uint8_t*>(call->tx.data()), call->tx.size());
        if (put < 0) {
            call->tx.clear();
            if (call->phase == Call::Phase::Init) {
                failRequest(*call, LINEDISCONNECTMODE_UNAVAIL);
            } else {
                disconnect(*call, LINEDISCONNECTMODE_UNKNOWN);
            }
            return;
        }
        if (put == 0) break;
        call->tx.erase(0, static_cast<std::size_t>(put));
        call->lastWriteProgress = scheduler_.nowMs();
    }
    // Stalled when nothing was taken for writeTimeoutMs; otherwise one retry timer at a time,
    // writeRetryMs later.
    if (!call->tx.empty() && call->dev && scheduler_.nowMs() - call->lastWriteProgress >= timings_.writeTimeoutMs) {
        writeStalled(*call);
        return;
    }
    if (!call->tx.empty() && call->txTimer == 0) {
        call->txTimer = scheduler_.startTimer(timings_.writeRetryMs, [this, callHandle] { flush(callHandle); });
    }
}

void LineService::onReadable(std::uint32_t callHandle) {
    Call* call = findCall(callHandle);
    if (!call || !call->dev) return;
    std::uint8_t buf[4096];
    bool gotData = false;
    // At most 16 reads of up to 4096 bytes are handled per event.
    for (int round = 0; round < 16; ++round) {
        // Looked up again by handle before each read and each byte below, as handling a line can
        // change the call.
        call = findCall(callHandle);
        if (!call || !call->dev) return;
        if (call->watch == 0) break;  // disconnected meanwhile; what came before is still announced
        const long n = call->dev->read(buf, sizeof buf);
        // 0 means nothing more to read now.
        if (n == 0) break;
        if (n < 0) {
            // Hung up or gone (an unplugged USB modem): stop watching before reporting.
            if (call->phase == Call::Phase::Init) {
                failRequest(*call, LINEDISCONNECTMODE_UNAVAIL);
            } else {
                disconnect(*call, LINEDISCONNECTMODE_UNKNOWN);
            }
            break;
        }
        std::size_t i = 0;
        while (i < static_cast<std::size_t>(n)) {
            call = findCall(callHandle);
            if (!call) return;
            // Once connected, the rest of the buffer goes to rx in one piece and the byte loop
            // ends.
            if (call->phase == Call::Phase::Connected) {
                if (call->skipLf && buf[i] == '\n') ++i;  // the line feed of the CONNECT line
                call->skipLf = false;
                if (i >= static_cast<std::size_t>(n)) break;
                const std::string chunk(reinterpret_cast<const char*>(buf + i), static_cast<std::size_t>(n) - i);
                call->rx += chunk;
                gotData = true;
                call->carrierTail += chunk;
                // carrierTail keeps the last 10 bytes, so "NO CAR" ending one read and "RIER"
                // starting the next are still found; the text also stays in rx.
                const bool lost = call->carrierTail.find(kNoCarrier) != std::string::npos;
                if (call->carrierTail.size() > kNoCarrier.size()) {
                    call->carrierTail.erase(0, call->carrierTail.size() - kNoCarrier.size());
                }
                if (lost) disconnect(*call, LINEDISCONNECTMODE_NORMAL);
                break;
            }
            // Bytes in any other phase are dropped.
            if (call->phase != Call::Phase::Init && call->phase != Call::Phase::Dialing) break;  // ignored
            const char ch = static_cast<char>(buf[i++]);
            if (call->skipLf && ch == '\n') {
                call->skipLf = false;
                continue;
            }
            call->skipLf = false;
            // CR or LF ends a line, and a CR LF pair ends only one; lines empty after trimming are
            // ignored.
            if (ch == '\r' || ch == '\n') {
                call->skipLf = ch == '\r';
                const std::string line = Trimmed(call->lineBuf);
                call->lineBuf.clear();
                if (!line.empty()) onCommandLine(callHandle, line);
            } else if (call->lineBuf.size() < kMaxCommandLine) {
                call->lineBuf += ch;
            }
        }
    }
    call = findCall(callHandle);
    // Told once per event, after all reads; a copy is called because the listener may replace
    // itself.
    if (gotData && call && call->listener) {
        auto listener = call->listener;
        listener();
    }
}

void LineService::onCommandLine(std::uint32_t callHandle, const std::string& line) {
    Call* call = findCall(callHandle);
    if (!call) return;
    // Echoed commands, RING (an incoming call is never offered: it would take
    // the place of the outgoing call) and anything unknown are ignored.
    if (StartsWith(line, "AT") || StartsWith(line, "at") || line == "RING") return;
    // Before OK, only OK and ERROR matter; anything else waits for the init timeout.
    if (call->phase == Call::Phase::Init) {
        if (line == "OK") {
            startDial(*call);
        } else if (line == "ERROR") {
            failRequest(*call, LINEDISCONNECTMODE_UNAVAIL);
        }
        return;
    }
    // Dialling.
    if (StartsWith(line, "CONNECT")) {
        // Any line starting with CONNECT, such as "CONNECT 9600", connects: the dial timer stops
        // and carrier polling starts.
        if (call->timer) scheduler_.cancelTimer(call->timer);
        call->timer = 0;
        call->phase = Call::Phase::Connected;
        call->carrierSeen = false;
        postCallState(*call, LINECALLSTATE_CONNECTED, 0);
        call->carrierTimer =
            scheduler_.startTimer(timings_.carrierPollMs, [this, callHandle] { pollCarrier(callHandle); });
        return;  // the caller's loop hands the rest of this read to the data buffer
    }
    // Dial results map to disconnect modes; other lines, OK included, are ignored.
    if (line == "BUSY") {
        disconnect(*call, LINEDISCONNECTMODE_BUSY);
    } else if (line == "NO CARRIER" || line == "NO ANSWER") {
        disconnect(*call, LINEDISCONNECTMODE_NOANSWER);
    } else if (line == "NO DIALTONE" || line == "NO DIAL TONE") {
        disconnect(*call, LINEDISCONNECTMODE_NODIALTONE);
    } else if (line == "ERROR") {
        disconnect(*call, LINEDISCONNECTMODE_UNAVAIL);
    }
}

void LineService::pollCarrier(std::uint32_t callHandle) {
    Call* call = findCall(callHandle);
    if (!call) return;
    call->carrierTimer = 0;
    // Polling stops once the call leaves Connected or has no device.
    if (call->phase != Call::Phase::Connected || !call->dev) return;
    const auto dcd = call->dev->carrier();
    // A device that cannot report the carrier gives no value, and polling goes on without effect.
    if (dcd.has_value()) {
        // A low carrier ends the call only after it was seen high once, so one that never rises
        // never ends it.
        if (*dcd) {
            call->carrierSeen = true;
        } else if (call->carrierSeen) {
            // Bytes the modem passed on before the carrier went are taken in first.
            onReadable(callHandle);
            call = findCall(callHandle);
            if (call) disconnect(*call, LINEDISCONNECTMODE_NORMAL);
            return;
        }
    }
    call->carrierTimer = scheduler_.startTimer(timings_.carrierPollMs, [this, callHandle] { pollCarrier(callHandle); });
}

LineRequest LineService::Drop(std::uint32_t callHandle, const char* userUserInfo, std::uint32_t size) {
    (void)userUserInfo;
    (void)size;
    Call* call = findCall(callHandle);
    if (!call) return LineError::InvalidCallHandle;
    // Allowed from Init, Dialing, Connected and Disconnected; a second Drop is refused.
    if (call->phase == Call::Phase::Dropping || call->phase == Call::Phase::Idle) {
        return LineError::InvalidCallState;
    }
    const std::int32_t request = nextRequest_++;
    reportDisconnect(*call);  // a lost carrier is told before the drop's own states
    stopActivity(*call);
    call->phase = Call::Phase::Dropping;
    // Drop gets its own request id and is replied to at once with success.
    postReply(call->app, request, LineError::None);
    // When DTR could be lowered, the device closes only after dtrLowMs; otherwise finish runs at
    // once.
    const bool dtrDriven = call->dev && call->dev->setDtr(false);
    auto finish = [this, callHandle] {
        Call* c = findCall(callHandle);
        if (!c) return;
        c->timer = 0;
        if (c->dev) {
            if (c->txTimer) scheduler_.cancelTimer(c->txTimer);
            c->txTimer = 0;
            c->tx.clear();
            c->dev->close();  // hang-up-on-close drops DTR where it could not be driven
            c->dev.reset();
        }
        // The call stays in calls_ as Idle until DeallocateCall; finish posts IDLE.
        c->phase = Call::Phase::Idle;
        postCallState(*c, LINECALLSTATE_IDLE, 0);
    };
    if (dtrDriven) {
        call->timer = scheduler_.startTimer(timings_.dtrLowMs, finish);
    } else {
        finish();
    }
    return LineRequest(request);
}

LineError LineService::DeallocateCall(std::uint32_t callHandle) {
    // Allowed in any phase; no state is posted.
    if (!findCall(callHandle)) return LineError::InvalidCallHandle;
    destroyCall(callHandle);
    return LineError::None;
}

LineError LineService::GetId(std::uint32_t line, std::uint32_t addressId, std::uint32_t callHandle,
                             std::uint32_t select, VarString& deviceId, const std::string& deviceClass) {
    (void)addressId;
    if (deviceClass != kDataModemClass) return LineError::InvalidDeviceClass;
    Call* call = nullptr;
    if (select == LINECALLSELECT_LINE) {
        auto it = lines_.find(line);
        if (it == lines_.end()) return LineError::InvalidLineHandle;
        // A line without a call, or whose device is released, gives OperationUnavailable below.
        call = findCall(it->second->call);
    } else if (select == LINECALLSELECT_CALL) {
        call = findCall(callHandle);
        if (!call) return LineError::InvalidCallHandle;
    } else {
        return LineError::InvalidCallSelect;
    }
    if (!call || !call->dev) return LineError::OperationUnavailable;
    deviceId.stringFormat = STRINGFORMAT_BINARY;
    deviceId.bytes.clear();
    // The bytes are the 4-byte little-endian comm handle, the device path, then a NUL: handle 1
    // gives 01 00 00 00, the path's bytes, 00.
    ByteWriter(deviceId.bytes).U32LE(call->commHandle);
    const std::string& path = modems_[call->device].device;
    deviceId.bytes.insert(deviceId.bytes.end(), path.begin(), path.end());
    deviceId.bytes.push_back(0);
    return LineError::None;
}

DataChannel* LineService::channelForCommHandle(std::uint32_t handle) {
    // 0 never matches; only calls whose device is still open give a channel.
    if (handle == 0) return nullptr;
    for (auto& [h, c] : calls_) {
        if (c->commHandle == handle && c->dev) return c.get();
    }
    return nullptr;
}

LineError LineService::GetDevConfig(std::uint32_t device, VarString& config, const std::string& deviceClass) {
    if (!validDevice(device)) return LineError::BadDeviceId;
    if (deviceClass != kDataModemClass) return LineError::InvalidDeviceClass;
    config.stringFormat = STRINGFORMAT_BINARY;
    // The encoding of the current decoded config, not the stored blob.
    config.bytes = EncodeDeviceConfig(configs_[device]);
    return LineError::None;
}

LineError LineService::SetDevConfig(std::uint32_t device, const std::uint8_t* config, std::uint32_t size,
                                    const std::string& deviceClass) {
    if (!validDevice(device)) return LineError::BadDeviceId;
    if (deviceClass != kDataModemClass) return LineError::InvalidDeviceClass;
    if (size > 0 && config == nullptr) return LineError::InvalidParam;
    std::vector<std::uint8_t> bytes;
    if (size > 0) bytes.assign(config, config + size);
    // Empty or foreign bytes (e.g. from another system's modem driver) mean the defaults.
    configs_[device] = DecodeDeviceConfig(bytes);
    // Re-encoding means empty or foreign input is stored as the encoded defaults; settings are
    // written only when the bytes differ.
    const auto encoded = EncodeDeviceConfig(configs_[device]);
    if (modems_[device].devConfig != encoded) {
        modems_[device].devConfig = encoded;
        settings_.setModemDevConfig(device, encoded);
    }
    return LineError::None;
}

LineError LineService::TranslateAddress(std::uint32_t lineApp, std::uint32_t device, std::uint32_t apiVersion,
                                        const std::string& addressIn, std::uint32_t card, std::uint32_t options,
                                        LineTranslateOutput& out) {
    (void)options;
    if (!validApp(lineApp)) return LineError::InvalidAppHandle;
    if (!validDevice(device)) return LineError::BadDeviceId;
    if (apiVersion < kMinApiVersion || apiVersion > kMaxApiVersion) return LineError::IncompatibleApiVersion;
    // Only card 0 is accepted and options are unused; the settings' location drives the
    // translation.
    if (card != 0) return LineError::InvalidCard;
    return platform::TranslateAddress(addressIn, settings_.location(), out);
}

LineError LineService::TranslateDialog(std::uint32_t lineApp, std::uint32_t device, std::uint32_t apiVersion,
                                       OwnerWindow owner, const std::string& addressIn) {
    if (!validApp(lineApp)) return LineError::InvalidAppHandle;
    // Device 0 is accepted unchecked; any other number must be valid.
    if (device != 0 && !validDevice(device)) return LineError::BadDeviceId;
    if (apiVersion < kMinApiVersion || apiVersion > kMaxApiVersion) return LineError::IncompatibleApiVersion;
    // Without a dialog provider these calls give OperationUnavailable.
    if (!dialogs_) return LineError::OperationUnavailable;
    return dialogs_->showDialingProperties(owner, addressIn);
}

LineError LineService::ConfigProvider(OwnerWindow owner, std::uint32_t providerId) {
    if (providerId != 1) return LineError::InvalidParam;
    if (!dialogs_) return LineError::OperationUnavailable;
    const LineError result = dialogs_->showModemProperties(owner);
    // The modem list is reloaded whatever the dialog returned, so its edits take effect.
    refreshDevices();
    return result;
}

LineError LineService::ConfigDialogEdit(std::uint32_t device, OwnerWindow owner, const std::string& deviceClass,
                                        const std::vector<std::uint8_t>& configIn, VarString& configOut) {
    if (!validDevice(device)) return LineError::BadDeviceId;
    if (deviceClass != kDataModemClass) return LineError::InvalidDeviceClass;
    if (!dialogs_) return LineError::OperationUnavailable;
    // Input that does not decode starts the dialog from the defaults; configOut is written only on
    // success.
    DeviceConfig config = DecodeDeviceConfig(configIn);
    const LineError result = dialogs_->editDeviceConfig(owner, device, config);
    if (result != LineError::None) return result;
    configOut.stringFormat = STRINGFORMAT_BINARY;
    configOut.bytes = EncodeDeviceConfig(config);
    return LineError::None;
}

LineError LineService::GetLocationInfo(std::string& countryCode, std::string& cityCode) {
    const DiallingLocation loc = settings_.location();
    countryCode = loc.countryCode;
    // The area code serves as the city code; this always succeeds.
    cityCode = loc.areaCode;
    return LineError::None;
}

}  // namespace sendora::platform
