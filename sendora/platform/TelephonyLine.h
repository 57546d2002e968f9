// Sendora's wrappers around the line layer: one line application, at most one
// open line and one call, every step written to the telephony log. None of
// them raises or shows a message; callers act on the results.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "LineService.h"
#include "TelephonyLog.h"
#include "LineTypes.h"
#include "common/result/Result.h"

namespace sendora::platform {

// Anything with Clear and AddItem (the modem combo box of the centre editor).
class DeviceListControl {
public:
    virtual ~DeviceListControl() = default;
    virtual void Clear() = 0;
    virtual void AddItem(const std::string& item) = 0;
};

class TelephonyLine {
public:
    TelephonyLine(LineService& service, TelephonyLog& log, LogTextBox& logBox);

    // Runs, at once, whenever a call-state event changes the call's state
    // (Idle at rest); with Disconnected, the modem's fault that ended the
    // call, if any.
    std::function<void(CallState state, const std::optional<LineFault>& fault)> onCallStateChange;

    void StartTelephony();
    void StopTelephony();
    void ListLineDevices(DeviceListControl& list);
    void GetLineDeviceInfo(std::uint32_t device, LineDevCaps& caps);
    bool OpenLine(std::uint32_t device);
    // Placed, or why not (with the modem's device and its fault where the
    // line layer gave one).
    Result<void, DialFailure> MakeCall(std::string& number, std::uint32_t mediaMode);
    void DropCall();
    void DeallocateCall();
    void CloseLine();
    void ShowDialingProperties(OwnerWindow owner);
    void ShowModemProperties(OwnerWindow owner);
    // The communications handle of the line's call; refused when the line
    // has none (the refusal is logged).
    Result<std::uint32_t> GetCommHandle();
    void LineCallback(std::uint32_t hDevice, std::uint32_t message, std::uint32_t instance, std::uint32_t param1,
                      std::uint32_t param2, std::uint32_t param3, const std::optional<LineFault>& fault = std::nullopt);
    void AddToLog(const std::string& text) { log_.AddToLog(box_, text); }

    LineService& service() { return service_; }
    std::uint32_t LineApp() const { return lineApp_; }
    std::uint32_t LineDeviceCount() const { return lineDeviceCount_; }
    std::uint32_t LineHandle() const { return lineHandle_; }
    std::uint32_t CallHandle() const { return callHandle_; }
    std::uint32_t ApiVersion() const { return apiVersion_; }
    CallState CurrentCallState() const { return callState_; }

private:
    void setCallState(CallState state, const std::optional<LineFault>& fault = std::nullopt);

    LineService& service_;
    TelephonyLog& log_;
    LogTextBox& box_;
    std::uint32_t lineApp_ = 0;
    std::uint32_t lineDeviceCount_ = 0;
    std::uint32_t lineHandle_ = 0;
    std::uint32_t callHandle_ = 0;
    std::uint32_t apiVersion_ = 0;
    LineCallParams callParams_;
    CallState callState_ = CallState::Idle;
};

}  // namespace sendora::platform
