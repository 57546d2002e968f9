// The telephony line layer: line devices are the configured modems; a call
// claims the modem's serial device, sends the Hayes dial command and reports
// the modem's result codes as call states through the line callback. Every
// callback is delivered later through the scheduler, never from inside the
// call that caused it. When a connected call loses its carrier, the bytes
// received before go to the port first: the call is reported disconnected
// once the port has read them (or closed, or left them for drainTimeoutMs).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DevConfig.h"
#include "LineSettings.h"
#include "Scheduler.h"
#include "SerialDevice.h"
#include "LineTypes.h"

namespace sendora::platform {

struct LineTimings {
    std::int64_t initTimeoutMs = 5000;    // for the modem's OK to the init string
    std::int64_t dialTimeoutMs = 60000;   // for the result of the dial command
    std::int64_t dtrLowMs = 500;          // DTR held low before the device is released
    std::int64_t carrierPollMs = 250;     // DCD checks while connected
    std::int64_t writeRetryMs = 10;       // when the device takes fewer bytes than offered
    std::int64_t writeTimeoutMs = 10000;  // a device that takes no byte for this long has failed
    std::int64_t drainTimeoutMs = 5000;   // for the port to read what came before a lost carrier
};

// The two telephony dialogs and the modem configuration editor; shown by the
// user interface. Each returns None when the user confirmed.
class LineDialogHost {
public:
    virtual ~LineDialogHost() = default;
    virtual LineError showDialingProperties(OwnerWindow owner, const std::string& address) = 0;
    virtual LineError showModemProperties(OwnerWindow owner) = 0;
    virtual LineError editDeviceConfig(OwnerWindow owner, std::uint32_t device, DeviceConfig& config) = 0;
};

// The received data of a connected call, as the serial-port layer sees it.
class DataChannel {
public:
    virtual ~DataChannel() = default;
    virtual std::size_t available() const = 0;
    virtual std::size_t read(std::uint8_t* buf, std::size_t max) = 0;
    virtual bool write(const std::uint8_t* data, std::size_t n) = 0;
    // Called on the event-loop thread whenever new bytes were received.
    virtual void setReceiveListener(std::function<void()> listener) = 0;
};

class LineService {
public:
    LineService(LineSettings& settings, SerialDeviceFactory& devices, Scheduler& scheduler, LineTimings timings = {});
    ~LineService();
    LineService(const LineService&) = delete;
    LineService& operator=(const LineService&) = delete;

    void setDialogHost(LineDialogHost* host) { dialogs_ = host; }

    LineError Initialize(std::uint32_t& lineApp, LineCallback callback, const std::string& appName,
                         std::uint32_t& numDevs);
    LineError Shutdown(std::uint32_t lineApp);
    LineError NegotiateApiVersion(std::uint32_t lineApp, std::uint32_t device, std::uint32_t lowVersion,
                                  std::uint32_t highVersion, std::uint32_t& apiVersion, LineExtensionId& extension);
    LineError GetDevCaps(std::uint32_t lineApp, std::uint32_t device, std::uint32_t apiVersion,
                         std::uint32_t extVersion, LineDevCaps& caps);
    LineError Open(std::uint32_t lineApp, std::uint32_t device, std::uint32_t& line, std::uint32_t apiVersion,
                   std::uint32_t extVersion, std::uint32_t callbackInstance, std::uint32_t privileges,
                   std::uint32_t mediaModes, const LineCallParams* params);
    LineError Close(std::uint32_t line);
    // The request's number when the call was placed; InUse at once when the
    // modem is held. A device that could not be opened gives its fault with
    // the refusal; one that fails during the call, or a modem that never
    // answers, gives it with the call's DISCONNECTED state.
    LineRequest MakeCall(std::uint32_t line, std::uint32_t& call, const std::string& destAddress,
                         std::uint32_t countryCode, const LineCallParams* params);
    LineRequest Drop(std::uint32_t call, const char* userUserInfo, std::uint32_t size);
    LineError DeallocateCall(std::uint32_t call);
    LineError GetId(std::uint32_t line, std::uint32_t addressId, std::uint32_t call, std::uint32_t select,
                    VarString& deviceId, const std::string& deviceClass);
    LineError GetDevConfig(std::uint32_t device, VarString& config, const std::string& deviceClass);
    LineError SetDevConfig(std::uint32_t device, const std::uint8_t* config, std::uint32_t size,
                           const std::string& deviceClass);
    LineError TranslateAddress(std::uint32_t lineApp, std::uint32_t device, std::uint32_t apiVersion,
                               const std::string& addressIn, std::uint32_t card, std::uint32_t options,
                               LineTranslateOutput& out);
    LineError TranslateDialog(std::uint32_t lineApp, std::uint32_t device, std::uint32_t apiVersion, OwnerWindow owner,
                              const std::string& addressIn);
    LineError ConfigProvider(OwnerWindow owner, std::uint32_t providerId);
    LineError ConfigDialogEdit(std::uint32_t device, OwnerWindow owner, const std::string& deviceClass,
                               const std::vector<std::uint8_t>& configIn, VarString& configOut);
    LineError GetLocationInfo(std::string& countryCode, std::string& cityCode);

    // How many line devices there are now (the modem dialog may change it).
    std::uint32_t DeviceCount() const { return static_cast<std::uint32_t>(modems_.size()); }

    // The connected data stream behind a communications handle from GetId, or null.
    DataChannel* channelForCommHandle(std::uint32_t handle);

private:
    struct App;
    struct Line;
    struct Call;

    void refreshDevices();
    bool validApp(std::uint32_t app) const { return apps_.count(app) != 0; }
    bool validDevice(std::uint32_t device) const { return device < modems_.size(); }
    void postCallback(std::uint32_t app, std::uint32_t hDevice, std::uint32_t message, std::uint32_t instance,
                      std::uint32_t p1, std::uint32_t p2, std::uint32_t p3,
                      std::optional<LineFault> fault = std::nullopt);
    void postCallState(Call& call, std::uint32_t state, std::uint32_t detail);
    void postReply(std::uint32_t app, std::int32_t requestId, LineError result);
    Call* findCall(std::uint32_t handle);
    void onReadable(std::uint32_t callHandle);
    void onCommandLine(std::uint32_t callHandle, const std::string& line);
    void startDial(Call& call);
    void failRequest(Call& call, std::uint32_t disconnectMode);
    void disconnect(Call& call, std::uint32_t disconnectMode);
    void reportDisconnect(Call& call);
    void pollCarrier(std::uint32_t callHandle);
    void send(Call& call, const std::string& bytes);
    void flush(std::uint32_t callHandle);
    // The call's device failed: the fault goes with its DISCONNECTED state.
    void setFault(Call& call, LineFault fault);
    // The device took none of the pending bytes for the write time-out.
    void writeStalled(Call& call);
    void stopActivity(Call& call);
    void releaseDevice(Call& call);
    void destroyCall(std::uint32_t callHandle);

    LineSettings& settings_;
    SerialDeviceFactory& factory_;
    Scheduler& scheduler_;
    LineTimings timings_;
    LineDialogHost* dialogs_ = nullptr;
    std::vector<ModemEntry> modems_;
    std::vector<DeviceConfig> configs_;
    std::map<std::uint32_t, std::unique_ptr<App>> apps_;
    std::map<std::uint32_t, std::unique_ptr<Line>> lines_;
    std::map<std::uint32_t, std::unique_ptr<Call>> calls_;
    std::uint32_t nextHandle_ = 0x100;
    std::int32_t nextRequest_ = 1;
    std::uint32_t nextCommHandle_ = 0x2000;
    std::shared_ptr<bool> alive_;
};

}  // namespace sendora::platform
