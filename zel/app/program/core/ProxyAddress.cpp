/*
 * Reads a proxy host and port by dropping, in this order, the scheme, any credentials up to the
 * last '@' and any path. It then splits what is left at the last colon.
 */
#include "ProxyAddress.h"

#include "zel/app/core/WholeNumber.h"

namespace zel {

ProxySettings ParseProxyAddress(const std::string& address) {
    ProxySettings s;
    std::string rest = address;
    if (const auto scheme = rest.find("://"); scheme != std::string::npos) rest = rest.substr(scheme + 3);
    if (const auto at = rest.rfind('@'); at != std::string::npos)
        rest = rest.substr(at + 1);  // credentials are not kept
    if (const auto slash = rest.find('/'); slash != std::string::npos) rest = rest.substr(0, slash);
    if (rest.empty()) return s;
    if (const auto colon = rest.rfind(':'); colon != std::string::npos) {
        s.host = rest.substr(0, colon);
        // A port that is not a whole number or lies outside 1 to 65535 leaves the default 80, as
        // with "hostB:abc".
        if (const auto port = ParseWholeNumber(rest.substr(colon + 1)); port && *port > 0 && *port < 65536)
            s.port = *port;
    } else {
        s.host = rest;
    }
    if (!s.host.empty()) s.use = "Yes";
    return s;
}

}  // namespace zel
