// The call engine's line and port over the telephony line layer and the
// serial-port library.
#pragma once

#include "CallEngine.h"
#include "sendora/platform/CommPort.h"
#include "sendora/platform/TelephonyLine.h"

namespace sendora::sending {

class PlatformCallLine final : public CallLine {
public:
    // Both must outlive this object (and the port library must go before the
    // line service it was made with).
    PlatformCallLine(sendora::platform::TelephonyLine& telephony, sendora::platform::CommPortLibrary& port)
        : tel_(telephony), port_(port) {}

    void StartTelephony() override { tel_.StartTelephony(); }
    void StopTelephony() override { tel_.StopTelephony(); }
    bool OpenLine(uint32_t device) override { return tel_.OpenLine(device); }
    void CloseLine() override { tel_.CloseLine(); }
    Result<void, sendora::platform::DialFailure> MakeCall(std::string& dialable) override;
    void DropCall() override { tel_.DropCall(); }
    void DeallocateCall() override { tel_.DeallocateCall(); }
    sendora::platform::LineError SetDevConfig(uint32_t device, const std::vector<uint8_t>& config) override;
    sendora::platform::LineError TranslateAddress(uint32_t device, const std::string& number,
                                                  std::string& dialable) override;
    std::string ErrorText(sendora::platform::LineError error) override;
    void Log(const std::string& text) override { tel_.AddToLog(text); }

    bool OpenPort(std::function<void(int32_t code)> onEvent) override;
    bool ClosePort() override { return port_.CloseCommPort() != 0; }
    void Transmit(const std::string& bytes) override;
    int32_t Receive(uint8_t* buffer) override { return port_.GetRxChars(buffer); }

private:
    sendora::platform::TelephonyLine& tel_;
    sendora::platform::CommPortLibrary& port_;
};

}  // namespace sendora::sending
