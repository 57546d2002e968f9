/*
 * Adapts the call engine's CallLine to the telephony line layer and the serial-port library,
 * forwarding each call to tel_ or port_. Calls are placed as data-modem calls, and addresses are
 * translated by the line service. The port is opened on the comm handle the line gives. Sizes are
 * passed on as the 32-bit counts those libraries take.
 */
#include "PlatformCallLine.h"

#include "sendora/platform/LineNames.h"
#include "sendora/platform/LineTypes.h"

namespace sendora::sending {

namespace tp = sendora::platform;

Result<void, tp::DialFailure> PlatformCallLine::MakeCall(std::string& dialable) {
    return tel_.MakeCall(dialable, tp::LINEMEDIAMODE_DATAMODEM);
}

tp::LineError PlatformCallLine::SetDevConfig(uint32_t device, const std::vector<uint8_t>& config) {
    return tel_.service().SetDevConfig(device, config.data(), static_cast<uint32_t>(config.size()),
                                       tp::kDataModemClass);
}

tp::LineError PlatformCallLine::TranslateAddress(uint32_t device, const std::string& number, std::string& dialable) {
    tp::LineTranslateOutput out;
    const tp::LineError error =
        tel_.service().TranslateAddress(tel_.LineApp(), device, tp::kMaxApiVersion, number, 0, 0, out);
    if (error == tp::LineError::None) {
        dialable = out.dialableString;
        tp::NullsToSpaces(dialable);
    }
    return error;
}

std::string PlatformCallLine::ErrorText(tp::LineError error) { return tp::LineErrorText(error); }

bool PlatformCallLine::OpenPort(std::function<void(int32_t code)> onEvent) {
    const Result<std::uint32_t> handle = tel_.GetCommHandle();
    if (!handle.ok()) {
        // No port to open: the one open before is closed all the same.
        port_.CloseCommPort();
        return false;
    }
    // A nonzero result from OpenCommPort counts as opened, and the event callback is moved into
    // the port library.
    return port_.OpenCommPort(*handle, std::move(onEvent)) != 0;
}

void PlatformCallLine::Transmit(const std::string& bytes) {
    port_.TxChars(bytes.data(), static_cast<int32_t>(bytes.size()));
}

}  // namespace sendora::sending
