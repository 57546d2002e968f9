/*
 * Turns telephony codes and flag words into log text of the form "NAME [number]", and adds small
 * buffer helpers. Each error range has a name table indexed by the code's offset from the range's
 * first code. Messages index a table directly. A call state must be a single bit, whose position
 * picks the name. Flag words list one tab-indented, CR LF-ended line per known set flag.
 */
#include "LineNames.h"

#include "common/bytes/ByteIO.h"

#include <array>
#include <cstdio>

using common::ByteView;

namespace sendora::platform {
namespace {

// Names of the line error codes 0x80000001 to 0x8000005C; empty entries are unused codes.
constexpr std::array<const char*, 0x5C> kLineErrors = {
    "LINEERR_ALLOCATED",
    "LINEERR_BADDEVICEID",
    "LINEERR_BEARERMODEUNAVAIL",
    "",
    "LINEERR_CALLUNAVAIL",
    "LINEERR_COMPLETIONOVERRUN",
    "LINEERR_CONFERENCEFULL",
    "LINEERR_DIALBILLING",
    "LINEERR_DIALDIALTONE",
    "LINEERR_DIALPROMPT",
    "LINEERR_DIALQUIET",
    "LINEERR_INCOMPATIBLEAPIVERSION",
    "LINEERR_INCOMPATIBLEEXTVERSION",
    "LINEERR_INIFILECORRUPT",
    "LINEERR_INUSE",
    "LINEERR_INVALADDRESS",
    "LINEERR_INVALADDRESSID",
    "LINEERR_INVALADDRESSMODE",
    "LINEERR_INVALADDRESSSTATE",
    "LINEERR_INVALAPPHANDLE",
    "LINEERR_INVALAPPNAME",
    "LINEERR_INVALBEARERMODE",
    "LINEERR_INVALCALLCOMPLMODE",
    "LINEERR_INVALCALLHANDLE",
    "LINEERR_INVALCALLPARAMS",
    "LINEERR_INVALCALLPRIVILEGE",
    "LINEERR_INVALCALLSELECT",
    "LINEERR_INVALCALLSTATE",
    "LINEERR_INVALCALLSTATELIST",
    "LINEERR_INVALCARD",
    "LINEERR_INVALCOMPLETIONID",
    "LINEERR_INVALCONFCALLHANDLE",
    "LINEERR_INVALCONSULTCALLHANDLE",
    "LINEERR_INVALCOUNTRYCODE",
    "LINEERR_INVALDEVICECLASS",
    "LINEERR_INVALDEVICEHANDLE",
    "LINEERR_INVALDIALPARAMS",
    "LINEERR_INVALDIGITLIST",
    "LINEERR_INVALDIGITMODE",
    "LINEERR_INVALDIGITS",
    "LINEERR_INVALEXTVERSION",
    "LINEERR_INVALGROUPID",
    "LINEERR_INVALLINEHANDLE",
    "LINEERR_INVALLINESTATE",
    "LINEERR_INVALLOCATION",
    "LINEERR_INVALMEDIALIST",
    "LINEERR_INVALMEDIAMODE",
    "LINEERR_INVALMESSAGEID",
    "",
    "LINEERR_INVALPARAM",
    "LINEERR_INVALPARKID",
    "LINEERR_INVALPARKMODE",
    "LINEERR_INVALPOINTER",
    "LINEERR_INVALPRIVSELECT",
    "LINEERR_INVALRATE",
    "LINEERR_INVALREQUESTMODE",
    "LINEERR_INVALTERMINALID",
    "LINEERR_INVALTERMINALMODE",
    "LINEERR_INVALTIMEOUT",
    "LINEERR_INVALTONE",
    "LINEERR_INVALTONELIST",
    "LINEERR_INVALTONEMODE",
    "LINEERR_INVALTRANSFERMODE",
    "LINEERR_LINEMAPPERFAILED",
    "LINEERR_NOCONFERENCE",
    "LINEERR_NODEVICE",
    "LINEERR_NODRIVER",
    "LINEERR_NOMEM",
    "LINEERR_NOREQUEST",
    "LINEERR_NOTOWNER",
    "LINEERR_NOTREGISTERED",
    "LINEERR_OPERATIONFAILED",
    "LINEERR_OPERATIONUNAVAIL",
    "LINEERR_RATEUNAVAIL",
    "LINEERR_RESOURCEUNAVAIL",
    "LINEERR_REQUESTOVERRUN",
    "LINEERR_STRUCTURETOOSMALL",
    "LINEERR_TARGETNOTFOUND",
    "LINEERR_TARGETSELF",
    "LINEERR_UNINITIALIZED",
    "LINEERR_USERUSERINFOTOOBIG",
    "LINEERR_REINIT",
    "LINEERR_ADDRESSBLOCKED",
    "LINEERR_BILLINGREJECTED",
    "LINEERR_INVALFEATURE",
    "LINEERR_NOMULTIPLEINSTANCE",
    "LINEERR_INVALAGENTID",
    "LINEERR_INVALAGENTGROUP",
    "LINEERR_INVALPASSWORD",
    "LINEERR_INVALAGENTSTATE",
    "LINEERR_INVALAGENTACTIVITY",
    "LINEERR_DIALVOICEDETECT",
};

// Names of the phone error codes 0x90000001 to 0x90000023.
constexpr std::array<const char*, 0x23> kPhoneErrors = {
    "PHONEERR_ALLOCATED",
    "PHONEERR_BADDEVICEID",
    "PHONEERR_INCOMPATIBLEAPIVERSION",
    "PHONEERR_INCOMPATIBLEEXTVERSION",
    "PHONEERR_INIFILECORRUPT",
    "PHONEERR_INUSE",
    "PHONEERR_INVALAPPHANDLE",
    "PHONEERR_INVALAPPNAME",
    "PHONEERR_INVALBUTTONLAMPID",
    "PHONEERR_INVALBUTTONMODE",
    "PHONEERR_INVALBUTTONSTATE",
    "PHONEERR_INVALDATAID",
    "PHONEERR_INVALDEVICECLASS",
    "PHONEERR_INVALEXTVERSION",
    "PHONEERR_INVALHOOKSWITCHDEV",
    "PHONEERR_INVALHOOKSWITCHMODE",
    "PHONEERR_INVALLAMPMODE",
    "PHONEERR_INVALPARAM",
    "PHONEERR_INVALPHONEHANDLE",
    "PHONEERR_INVALPHONESTATE",
    "PHONEERR_INVALPOINTER",
    "PHONEERR_INVALPRIVILEGE",
    "PHONEERR_INVALRINGMODE",
    "PHONEERR_NODEVICE",
    "PHONEERR_NODRIVER",
    "PHONEERR_NOMEM",
    "PHONEERR_NOTOWNER",
    "PHONEERR_OPERATIONFAILED",
    "PHONEERR_OPERATIONUNAVAIL",
    "",
    "PHONEERR_RESOURCEUNAVAIL",
    "PHONEERR_REQUESTOVERRUN",
    "PHONEERR_STRUCTURETOOSMALL",
    "PHONEERR_UNINITIALIZED",
    "PHONEERR_REINIT",
};

// Indexed by message number: LINE_ADDRESSSTATE is 0 and PHONE_STATE is 18, so the order matters.
constexpr std::array<const char*, 19> kMessages = {
    "LINE_ADDRESSSTATE",  "LINE_CALLINFO",     "LINE_CALLSTATE",
    "LINE_CLOSE",         "LINE_DEVSPECIFIC",  "LINE_DEVSPECIFICFEATURE",
    "LINE_GATHERDIGITS",  "LINE_GENERATE",     "LINE_LINEDEVSTATE",
    "LINE_MONITORDIGITS", "LINE_MONITORMEDIA", "LINE_MONITORTONE",
    "LINE_REPLY",         "LINE_REQUEST",      "PHONE_BUTTON",
    "PHONE_CLOSE",        "PHONE_DEVSPECIFIC", "PHONE_REPLY",
    "PHONE_STATE",
};

// Position n names the state whose value is 1 << n: IDLE is 0x1, CONNECTED 0x100, UNKNOWN 0x8000.
constexpr std::array<const char*, 16> kCallStates = {
    "IDLE",           "OFFERING",           "ACCEPTED",     "DIALTONE",   "DIALING", "RINGBACK",
    "BUSY",           "SPECIALINFO",        "CONNECTED",    "PROCEEDING", "ONHOLD",  "CONFERENCED",
    "ONHOLDPENDCONF", "ONHOLDPENDTRANSFER", "DISCONNECTED", "UNKNOWN",
};

// Upper-case hex without leading zeros or "0x"; 16 bytes hold the at most 8 digits and the
// terminator.
std::string HexUpper(std::uint32_t value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%X", value);
    return buf;
}

}  // namespace

std::string LineErrorCodeText(std::int32_t code) {
    // Read as unsigned so the ranges, which lie above 0x7FFFFFFF, compare directly.
    const auto value = static_cast<std::uint32_t>(code);
    std::string name;
    if (value >= 0x80000001u && value <= 0x8000005Cu) name = kLineErrors[value - 0x80000001u];
    // The ranges do not overlap, so at most one assignment happens: 0x90000006 is entry 5, giving
    // "PHONEERR_INUSE [90000006]".
    if (value >= 0x90000001u && value <= 0x90000023u) name = kPhoneErrors[value - 0x90000001u];
    // Codes outside both ranges and the tables' empty entries share this name; the number is
    // always appended.
    if (name.empty()) name = "Unknown TAPI Error!";
    return name + " [" + HexUpper(value) + "]";
}

std::string LineErrorText(LineError error) { return LineErrorCodeText(static_cast<std::int32_t>(error)); }

std::string LineMessageText(std::int32_t message) {
    std::string name = "Unknown Message";
    // Negative or too large numbers keep the fallback name; the number is printed in decimal, not
    // hex.
    if (message >= 0 && message < static_cast<std::int32_t>(kMessages.size())) name = kMessages[message];
    return name + " [" + std::to_string(message) + "]";
}

std::string CallStateText(CallState state) {
    std::string name = "Unknown Call State";
    const auto value = static_cast<std::uint32_t>(state);
    // Only an exact single-bit value matches: 0x100 gives CONNECTED, while 3 (two bits) or 0 match
    // nothing.
    for (std::size_t bit = 0; bit < kCallStates.size(); ++bit) {
        if (value == (1u << bit)) name = std::string("LINECALLSTATE_") + kCallStates[bit];
    }
    // The value is printed as signed decimal after "[ " with its blank.
    return name + " [ " + std::to_string(static_cast<std::int32_t>(value)) + "]";
}

std::string MediaModesText(std::uint32_t flags) {
    // Bit 0x1 has no entry and is never listed.
    static constexpr std::array<std::pair<std::uint32_t, const char*>, 13> kModes = {{
        {0x2, "UNKNOWN"},
        {0x4, "INTERACTIVEVOICE"},
        {0x8, "AUTOMATEDVOICE"},
        {0x10, "DATAMODEM"},
        {0x20, "G3FAX"},
        {0x40, "TDD"},
        {0x80, "G4FAX"},
        {0x100, "DIGITALDATA"},
        {0x200, "TELETEX"},
        {0x400, "VIDEOTEX"},
        {0x800, "TELEX"},
        {0x1000, "MIXED"},
        {0x2000, "ADSI"},
    }};
    // The heading always comes first and is all there is when no listed flag is set: 0x30 adds
    // "\tDATAMODEM\r\n" and "\tG3FAX\r\n".
    std::string text = "LineMediaModes - \r\n";
    for (const auto& [flag, name] : kModes) {
        if (flags & flag) text += std::string("\t") + name + "\r\n";
    }
    return text;
}

std::string DigitModesText(std::uint32_t flags) {
    static constexpr std::array<std::pair<std::uint32_t, const char*>, 3> kModes = {{
        {0x1, "PULSE"},
        {0x2, "DTMF"},
        {0x4, "DTMFEND"},
    }};
    std::string text = "LineDigitMonitorModes - \r\n";
    // Flags with only unknown bits, such as 0x8, also end in the NONE line.
    bool any = false;
    for (const auto& [flag, name] : kModes) {
        if (flags & flag) {
            text += std::string("\t") + name + "\r\n";
            any = true;
        }
    }
    if (!any) text += "\tNONE\r\n";
    return text;
}

Result<std::int32_t> ReadDWord(const std::vector<std::uint8_t>& bytes, std::size_t index) {
    const ByteView view(bytes);
    // Fails when fewer than 4 bytes remain from index: index 8 of a 10-byte buffer is refused, and
    // the message names both numbers.
    if (!view.Contains(index, 4))
        return Fail("The data ends before the 32-bit value at " + std::to_string(index) + " (size " +
                    std::to_string(bytes.size()) + ")");
    // Read as little-endian and signed.
    return view.S32LE(index);
}

// Changes the argument itself; its length stays the same.
std::string& NullsToSpaces(std::string& text) {
    for (char& c : text) {
        if (c == '\0') c = ' ';
    }
    return text;
}

std::string MidString(const std::string& text, std::size_t start, std::size_t length) {
    // Start counts from 1: in "HELLO", start 2 with length 3 gives "ELL", start 5 gives "O", start
    // 0 or 6 gives "". substr stops at the end, so start 4 with length 10 gives "LO".
    if (start == 0 || start > text.size()) return {};
    return text.substr(start - 1, length);
}

}  // namespace sendora::platform
