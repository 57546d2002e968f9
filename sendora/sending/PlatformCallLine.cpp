#include "PlatformCallLine.h"

#include "TapiNames.h"
#include "TapiTypes.h"

namespace tp = sendora::platform;

int16_t PlatformCallLine::MakeCall(std::string& dialable) {
    return tel_.MakeCall(dialable, tp::LINEMEDIAMODE_DATAMODEM);
}

int32_t PlatformCallLine::SetDevConfig(uint32_t device, const std::vector<uint8_t>& config) {
    return tel_.service().lineSetDevConfig(device, config.data(), static_cast<uint32_t>(config.size()),
                                           tp::kDataModemClass);
}

int32_t PlatformCallLine::TranslateAddress(uint32_t device, const std::string& number, std::string& dialable) {
    tp::LineTranslateOutput out;
    const int32_t r =
        tel_.service().lineTranslateAddress(tel_.LineApp(), device, tp::kHighestApiVersion, number, 0, 0, out);
    if (r == 0) {
        dialable = out.dialableString;
        tp::NullsToSpaces(dialable);
    }
    return r;
}

std::string PlatformCallLine::ErrorText(int32_t code) { return tp::TapiErrorText(code); }

bool PlatformCallLine::OpenPort(std::function<void(int32_t code)> onEvent) {
    return port_.OpenCommPort(tel_.GetCommHandle(), std::move(onEvent)) != 0;
}

void PlatformCallLine::Transmit(const std::string& bytes) {
    port_.TxChars(bytes.data(), static_cast<int32_t>(bytes.size()));
}
