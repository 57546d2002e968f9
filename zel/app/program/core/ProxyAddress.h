// The proxy the settings offer when none is set: read from the address the
// environment names.
#pragma once

#include <cstdint>
#include <string>

namespace zel {

// Proxy host and port from an address such as "http://host:8080/" or
// "host:3128" (the usual proxy environment variable).
struct ProxySettings {
    std::string host;
    int32_t port = 80;
    std::string use = "No";
};
ProxySettings ParseProxyAddress(const std::string& address);

}  // namespace zel
