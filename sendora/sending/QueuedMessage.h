// One message waiting to be sent (memory only).
#pragma once

#include <cstdint>
#include <string>

struct QueuedMessage {
    std::string CountryCode;
    std::string AreaCode;
    std::string Number;
    std::string Text;           // as it will be sent: substituted unless an operator centre
    int32_t MessageNumber = 0;  // counts the messages queued since start
    int32_t CentreIndex = 0;    // index into the service centres; -1: no centre
    std::string CentreName;     // the centre chosen when the message was queued

    bool operator==(const QueuedMessage&) const = default;
};
