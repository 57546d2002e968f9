/*
 * Drives the line service for Sendora and logs each step to the telephony log. StartTelephony
 * registers LineCallback and reads the device count. ListLineDevices and GetLineDeviceInfo
 * negotiate a version and read each device's capabilities. OpenLine opens one device as owner for
 * data-modem calls, and MakeCall, DropCall, DeallocateCall and CloseLine act on the handles it and
 * the callbacks leave in lineHandle_ and callHandle_. LineCallback records the handle of an
 * offered call and passes state changes to onCallStateChange through setCallState.
 */
#include "TelephonyLine.h"

#include <cstdio>

#include "LineNames.h"

namespace sendora::platform {
namespace {

std::string Dec(std::uint32_t v) { return std::to_string(v); }
// Shows the value as a signed 32-bit number, so 0x80000001 prints as -2147483647.
std::string Signed(std::uint32_t v) { return std::to_string(static_cast<std::int32_t>(v)); }
// Uppercase hex without a prefix: 0x10004 prints as "10004".
std::string Hex(std::uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%X", v);
    return buf;
}

}  // namespace

TelephonyLine::TelephonyLine(LineService& service, TelephonyLog& log, LogTextBox& logBox)
    : service_(service), log_(log), box_(logBox) {}

void TelephonyLine::setCallState(CallState state, const std::optional<LineFault>& fault) {
    // Repeated reports of the same state reach onCallStateChange once; a fault that comes with an
    // unchanged state is dropped.
    if (state == callState_) return;
    callState_ = state;
    if (onCallStateChange) onCallStateChange(state, fault);
}

void TelephonyLine::StartTelephony() {
    // Starts from Idle; if an earlier call was left Connected, listeners hear of the return to
    // Idle.
    setCallState(CallState::Idle);
    // The callback holds only this, so this object must outlive every callback the service makes.
    const LineError error = service_.Initialize(
        lineApp_,
        [this](std::uint32_t d, std::uint32_t m, std::uint32_t i, std::uint32_t p1, std::uint32_t p2, std::uint32_t p3,
               const std::optional<LineFault>& fault) { LineCallback(d, m, i, p1, p2, p3, fault); },
        "Sendora", lineDeviceCount_);
    if (error != LineError::None) {
        AddToLog(LineErrorText(error) + " - lineInitalize");
    } else {
        AddToLog("NumLineDevices: " + Dec(lineDeviceCount_) + " - lineInitalize");
    }
}

void TelephonyLine::StopTelephony() { service_.Shutdown(lineApp_); }

void TelephonyLine::ListLineDevices(DeviceListControl& list) {
    // With no devices the list is left as it was, not cleared.
    if (lineDeviceCount_ == 0) return;
    list.Clear();
    LineDevCaps caps;
    // There is one entry per device id, with "Not Available" for failures, so an entry's position
    // is its device id.
    for (std::uint32_t device = 0; device < lineDeviceCount_; ++device) {
        GetLineDeviceInfo(device, caps);
        if (caps.usedSize != 0) {
            std::string name = caps.lineName;
            list.AddItem(NullsToSpaces(name));
        } else {
            list.AddItem("Not Available");
        }
    }
}

void TelephonyLine::GetLineDeviceInfo(std::uint32_t device, LineDevCaps& caps) {
    LineExtensionId extension;
    // The negotiated version goes to apiVersion_, which OpenLine also overwrites.
    LineError error =
        service_.NegotiateApiVersion(lineApp_, device, kMinApiVersion, kMaxApiVersion, apiVersion_, extension);
    if (error != LineError::None) {
        AddToLog(LineErrorText(error) + " - LineNegAPI(" + Dec(device) + "}");
        // A usedSize of 0 is how ListLineDevices learns that this device failed.
        caps.usedSize = 0;
        return;
    }
    AddToLog("Line #" + Dec(device) + " supports ver " + Hex(apiVersion_) + " - LineNegAPI");
    error = service_.GetDevCaps(lineApp_, device, kMaxApiVersion, 0, caps);
    if (error != LineError::None) {
        AddToLog(LineErrorText(error) + " - lineGetDevCaps");
        caps.usedSize = 0;
        return;
    }
    // Only ASCII capabilities are logged; nulls in the provider and line names become spaces
    // first.
    if (caps.stringFormat == STRINGFORMAT_ASCII) {
        AddToLog("LineDevCaps String Format is ASCII - Ok");
        std::string provider = caps.providerInfo;
        std::string name = caps.lineName;
        NullsToSpaces(provider);
        NullsToSpaces(name);
        AddToLog("Line #" + Dec(device) + " TSP Info:- " + provider);
        AddToLog("Line #" + Dec(device) + " Line Name:-" + name);
        AddToLog("Line #" + Dec(device) + ", " + MediaModesText(caps.mediaModes));
        AddToLog("Line #" + Dec(device) + ", " + DigitModesText(caps.monitorDigitModes));
    } else {
        AddToLog("Line #" + Dec(device) + "LineDevCaps Not ASCII - Stuffed");
    }
}

bool TelephonyLine::OpenLine(std::uint32_t device) {
    LineExtensionId extension;
    // The negotiation is repeated because listing devices may have left apiVersion_ set by another
    // device.
    LineError error =
        service_.NegotiateApiVersion(lineApp_, device, kMinApiVersion, kMaxApiVersion, apiVersion_, extension);
    if (error != LineError::None) {
        AddToLog(LineErrorText(error) + " - LineNegAPI(" + Dec(device) + "}");
        return false;
    }
    AddToLog("LineNegAPI(" + Dec(device) + ")" + " Ver " + Dec(apiVersion_));
    // Clears any media mode a previous MakeCall stored in callParams_.
    callParams_ = LineCallParams{};
    error = service_.Open(lineApp_, device, lineHandle_, apiVersion_, 0, 0, LINECALLPRIVILEGE_OWNER,
                          LINEMEDIAMODE_DATAMODEM, &callParams_);
    if (error != LineError::None) {
        AddToLog(LineErrorText(error) + " - lineOpen");
        return false;
    }
    AddToLog("Line #" + Dec(device) + " - lineOpen");
    return true;
}

Result<void, DialFailure> TelephonyLine::MakeCall(std::string& number, std::uint32_t mediaMode) {
    callParams_.mediaMode = mediaMode;
    const LineRequest request = service_.MakeCall(lineHandle_, callHandle_, number, 0, &callParams_);
    const LineError error = request.error;
    if (error == LineError::None) {
        AddToLog("Call Placed TelNum:- " + number + " - lineMakeCall");
        return {};
    }
    AddToLog(LineErrorText(error) + " - lineMakeCall");
    // NoDevice maps to NoDevice; CallUnavailable or InUse map to LineBusy; anything else, such as
    // OperationFailed, maps to Failed.
    const DialResult kind = error == LineError::NoDevice                                         ? DialResult::NoDevice
                            : (error == LineError::CallUnavailable || error == LineError::InUse) ? DialResult::LineBusy
                                                                                                 : DialResult::Failed;
    // The text is the modem fault's only when the service supplied one; otherwise it is empty.
    return DialFailure{kind, request.fault ? request.fault->text : std::string()};
}

void TelephonyLine::DropCall() {
    const LineError error = service_.Drop(callHandle_, "", 0).error;
    AddToLog(error == LineError::None ? std::string("Success! - lineDrop") : LineErrorText(error) + " - lineDrop");
}

void TelephonyLine::DeallocateCall() {
    const LineError error = service_.DeallocateCall(callHandle_);
    AddToLog(error == LineError::None ? std::string("Success! - lineDeallocateCall")
                                      : LineErrorText(error) + " - lineDeallocateCall");
}

void TelephonyLine::CloseLine() {
    const LineError error = service_.Close(lineHandle_);
    // The handle is zeroed even when closing fails, so later calls use 0.
    lineHandle_ = 0;
    AddToLog(error == LineError::None ? std::string("Success! - LineClose") : LineErrorText(error) + " - lineClose");
}

void TelephonyLine::ShowDialingProperties(OwnerWindow owner) {
    const LineError error = service_.TranslateDialog(lineApp_, 0, kMaxApiVersion, owner, "");
    if (error != LineError::None) AddToLog(LineErrorText(error) + " - lineTranslateDialog");
}

void TelephonyLine::ShowModemProperties(OwnerWindow owner) {
    const LineError error = service_.ConfigProvider(owner, 1);
    if (error != LineError::None) AddToLog(LineErrorText(error) + " - lineConfigProvider");
    // Modems may have been added or removed: the device list offers them at once.
    if (lineApp_ != 0) lineDeviceCount_ = service_.DeviceCount();
}

Result<std::uint32_t> TelephonyLine::GetCommHandle() {
    VarString id;
    const LineError error = service_.GetId(lineHandle_, 1, 1, LINECALLSELECT_LINE, id, kDataModemClass);
    if (error != LineError::None) {
        AddToLog(LineErrorText(error) + " - LineGetID");
        return Fail(LineErrorText(error) + " - LineGetID");
    }
    AddToLog("CommLineID 0 - LineGetID");
    // The device id begins with the handle.
    const Result<std::int32_t> handle = ReadDWord(id.bytes, 0);
    if (!handle.ok()) return Fail(handle.error());
    return static_cast<std::uint32_t>(*handle);
}

void TelephonyLine::LineCallback(std::uint32_t hDevice, std::uint32_t message, std::uint32_t instance,
                                 std::uint32_t param1, std::uint32_t param2, std::uint32_t param3,
                                 const std::optional<LineFault>& fault) {
    // params is used only in the log line for messages other than call-state and reply messages.
    const std::string params = "hDevice=" + Signed(hDevice) + ", " + "dwMessage=" + Signed(message) + ", " +
                               "dwInstance=" + Signed(instance) + ", " + "dwParam1=" + Signed(param1) + ", " +
                               "dwParam2=" + Signed(param2) + ", " + "dwParam3=" + Signed(param3);
    if (message == LINE_CALLSTATE) {
        // Values outside the named states keep their number.
        const auto state = static_cast<CallState>(param1);
        AddToLog("Line CallState " + CallStateText(state));
        // On an offered call, hDevice is the call's handle, so later DropCall and DeallocateCall
        // act on it.
        if (state == CallState::Offering) callHandle_ = hDevice;
        setCallState(state, fault);
    } else if (message == LINE_REPLY) {
        // param1 is the request id that LineRequest::id returned when the request was taken.
        AddToLog("LineReply " + LineMessageText(LINE_REPLY) + " ReqID: " + Signed(param1));
    } else {
        AddToLog(LineMessageText(static_cast<std::int32_t>(message)) + " " + params);
    }
}

}  // namespace sendora::platform
