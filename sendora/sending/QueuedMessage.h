// One message waiting to be sent (memory only).
#pragma once

#include <cstdint>
#include <string>

namespace sendora::sending {

struct QueuedMessage {
    std::string countryCode;
    std::string areaCode;
    std::string number;
    std::string text;           // as it will be sent: substituted unless an operator centre
    int32_t messageNumber = 0;  // counts the messages queued since start
    int32_t centreIndex = 0;    // index into the service centres; -1: no centre
    std::string centreName;     // the centre chosen when the message was queued

    bool operator==(const QueuedMessage&) const = default;
};

}  // namespace sendora::sending
