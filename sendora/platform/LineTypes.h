// Numbers, handles and records of the telephony line layer. The values are
// the ones the telephony callers expect (error codes, message numbers, call
// states, media modes); the records are plain C++ values of our own.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sendora::platform {

// Result codes (negative as signed 32-bit values).
inline constexpr std::uint32_t LINEERR_ALLOCATED = 0x80000001;
inline constexpr std::uint32_t LINEERR_BADDEVICEID = 0x80000002;
inline constexpr std::uint32_t LINEERR_CALLUNAVAIL = 0x80000005;
inline constexpr std::uint32_t LINEERR_INCOMPATIBLEAPIVERSION = 0x8000000C;
inline constexpr std::uint32_t LINEERR_INUSE = 0x8000000F;
inline constexpr std::uint32_t LINEERR_INVALADDRESS = 0x80000010;
inline constexpr std::uint32_t LINEERR_INVALAPPHANDLE = 0x80000014;
inline constexpr std::uint32_t LINEERR_INVALCALLHANDLE = 0x80000018;
inline constexpr std::uint32_t LINEERR_INVALCALLSELECT = 0x8000001B;
inline constexpr std::uint32_t LINEERR_INVALCALLSTATE = 0x8000001C;
inline constexpr std::uint32_t LINEERR_INVALCARD = 0x8000001E;
inline constexpr std::uint32_t LINEERR_INVALDEVICECLASS = 0x80000023;
inline constexpr std::uint32_t LINEERR_INVALLINEHANDLE = 0x8000002B;
inline constexpr std::uint32_t LINEERR_INVALMEDIAMODE = 0x8000002F;
inline constexpr std::uint32_t LINEERR_INVALPARAM = 0x80000032;
inline constexpr std::uint32_t LINEERR_INVALPRIVSELECT = 0x80000036;
inline constexpr std::uint32_t LINEERR_NODEVICE = 0x80000042;
inline constexpr std::uint32_t LINEERR_OPERATIONFAILED = 0x80000048;
inline constexpr std::uint32_t LINEERR_OPERATIONUNAVAIL = 0x80000049;
inline constexpr std::uint32_t LINEERR_UNINITIALIZED = 0x80000050;

inline constexpr std::int32_t AsResult(std::uint32_t code) { return static_cast<std::int32_t>(code); }

// Why a line request failed; None when it succeeded. A code the line reports
// without a name here keeps its number (its text says so).
enum class LineError : std::uint32_t {
    None = 0,
    Allocated = LINEERR_ALLOCATED,
    BadDeviceId = LINEERR_BADDEVICEID,
    CallUnavailable = LINEERR_CALLUNAVAIL,
    IncompatibleApiVersion = LINEERR_INCOMPATIBLEAPIVERSION,
    InUse = LINEERR_INUSE,
    InvalidAddress = LINEERR_INVALADDRESS,
    InvalidAppHandle = LINEERR_INVALAPPHANDLE,
    InvalidCallHandle = LINEERR_INVALCALLHANDLE,
    InvalidCallSelect = LINEERR_INVALCALLSELECT,
    InvalidCallState = LINEERR_INVALCALLSTATE,
    InvalidCard = LINEERR_INVALCARD,
    InvalidDeviceClass = LINEERR_INVALDEVICECLASS,
    InvalidLineHandle = LINEERR_INVALLINEHANDLE,
    InvalidMediaMode = LINEERR_INVALMEDIAMODE,
    InvalidParam = LINEERR_INVALPARAM,
    InvalidPrivilegeSelect = LINEERR_INVALPRIVSELECT,
    NoDevice = LINEERR_NODEVICE,
    OperationFailed = LINEERR_OPERATIONFAILED,
    OperationUnavailable = LINEERR_OPERATIONUNAVAIL,
    Uninitialized = LINEERR_UNINITIALIZED,
};

// What the line layer found wrong with the modem of a call, in the words of
// the telephony log: the device's path and the reason. It goes with what it
// caused: the refusal of MakeCall, or the call's DISCONNECTED state.
struct LineFault {
    enum class Kind {
        Device,   // the device is not there, is not a serial device, or took no data
        Silence,  // the modem took its initialisation and never answered it
    };
    Kind kind = Kind::Device;
    std::string text;
};

// A request the line completes later (its LINE_REPLY carries the same
// number): the request's number (> 0) once taken, else why it was refused,
// with the modem's fault where the device was the reason.
struct LineRequest {
    LineRequest(LineError refusal) : error(refusal) {}
    LineRequest(LineError refusal, LineFault modemFault) : error(refusal), fault(std::move(modemFault)) {}
    explicit LineRequest(std::int32_t requestId) : id(requestId) {}

    bool ok() const { return error == LineError::None; }

    std::int32_t id = 0;
    LineError error = LineError::None;
    std::optional<LineFault> fault;
};

// What became of an attempt to place a call.
enum class DialResult {
    Placed,
    LineBusy,  // the modem is in use (by another call or program)
    NoDevice,  // the modem's device is not there or is not a serial device
    Failed,    // any other failure
};

// Why a call was not placed: the kind (LineBusy, NoDevice or Failed) and the
// modem's device and what is wrong with it where the line layer said, else
// an empty text.
struct DialFailure {
    DialResult kind = DialResult::Failed;
    std::string text;
};

// Callback messages.
inline constexpr std::uint32_t LINE_CALLSTATE = 2;
inline constexpr std::uint32_t LINE_CLOSE = 3;
inline constexpr std::uint32_t LINE_REPLY = 12;

// Call states.
inline constexpr std::uint32_t LINECALLSTATE_IDLE = 0x1;
inline constexpr std::uint32_t LINECALLSTATE_OFFERING = 0x2;
inline constexpr std::uint32_t LINECALLSTATE_DIALING = 0x10;
inline constexpr std::uint32_t LINECALLSTATE_CONNECTED = 0x100;
inline constexpr std::uint32_t LINECALLSTATE_DISCONNECTED = 0x4000;

// A call's state as the line reports it (one of the LINECALLSTATE_ values;
// the line may report others, which keep their number).
enum class CallState : std::uint32_t {
    Idle = LINECALLSTATE_IDLE,
    Offering = LINECALLSTATE_OFFERING,
    Dialing = LINECALLSTATE_DIALING,
    Connected = LINECALLSTATE_CONNECTED,
    Disconnected = LINECALLSTATE_DISCONNECTED,
};

// Why a call was disconnected (second parameter of the DISCONNECTED state).
inline constexpr std::uint32_t LINEDISCONNECTMODE_NORMAL = 0x1;
inline constexpr std::uint32_t LINEDISCONNECTMODE_UNKNOWN = 0x2;
inline constexpr std::uint32_t LINEDISCONNECTMODE_BUSY = 0x20;
inline constexpr std::uint32_t LINEDISCONNECTMODE_NOANSWER = 0x40;
inline constexpr std::uint32_t LINEDISCONNECTMODE_UNAVAIL = 0x800;
inline constexpr std::uint32_t LINEDISCONNECTMODE_NODIALTONE = 0x1000;

inline constexpr std::uint32_t LINEMEDIAMODE_DATAMODEM = 0x10;
inline constexpr std::uint32_t LINECALLPRIVILEGE_NONE = 0x1;
inline constexpr std::uint32_t LINECALLPRIVILEGE_OWNER = 0x4;
inline constexpr std::uint32_t LINECALLSELECT_LINE = 0x1;
inline constexpr std::uint32_t LINECALLSELECT_CALL = 0x4;
inline constexpr std::uint32_t STRINGFORMAT_ASCII = 0x1;
inline constexpr std::uint32_t STRINGFORMAT_BINARY = 0x4;

inline constexpr std::uint32_t LINETRANSLATERESULT_CANONICAL = 0x1;
inline constexpr std::uint32_t LINETRANSLATERESULT_INTERNATIONAL = 0x2;
inline constexpr std::uint32_t LINETRANSLATERESULT_LONGDISTANCE = 0x4;
inline constexpr std::uint32_t LINETRANSLATERESULT_LOCAL = 0x8;

inline constexpr std::uint32_t kMinApiVersion = 0x10000;
inline constexpr std::uint32_t kMaxApiVersion = 0x10004;

inline constexpr const char* kDataModemClass = "comm/datamodem";

// Callback: device handle, message, instance, parameters 1 to 3, and with a
// call's DISCONNECTED state the modem's fault that ended the call, if any.
using LineCallback =
    std::function<void(std::uint32_t hDevice, std::uint32_t message, std::uint32_t instance, std::uint32_t param1,
                       std::uint32_t param2, std::uint32_t param3, const std::optional<LineFault>& fault)>;

// Opaque owner window for the two dialogs.
using OwnerWindow = std::uintptr_t;

struct LineExtensionId {
    std::uint32_t id[4] = {0, 0, 0, 0};
};

// What a line device offers. usedSize is 0 when nothing was filled in.
struct LineDevCaps {
    std::uint32_t usedSize = 0;
    std::uint32_t stringFormat = 0;
    std::string providerInfo;
    std::string lineName;
    std::uint32_t permanentLineId = 0;
    std::uint32_t mediaModes = 0;
    std::uint32_t monitorDigitModes = 0;
    std::uint32_t maxRate = 0;
};

struct LineCallParams {
    std::uint32_t mediaMode = 0;
};

// A variable-size reply: its string format and its bytes.
struct VarString {
    std::uint32_t stringFormat = 0;
    std::vector<std::uint8_t> bytes;
};

struct LineTranslateOutput {
    std::string dialableString;
    std::string displayableString;
    std::uint32_t currentCountry = 0;
    std::uint32_t destCountry = 0;
    std::uint32_t translateResults = 0;
};

}  // namespace sendora::platform
