/*
 * Parses typical proxy addresses. The scheme, path and credentials are dropped, and an unreadable
 * port leaves 80. Only a non-empty host turns use to "Yes", so an empty address keeps "No".
 */
#include "zel/app/program/core/ProxyAddress.h"

#include <gtest/gtest.h>

namespace zel {

TEST(ProxyAddress, HostAndPortFromTheAddress) {
    struct Case {
        const char* address;
        const char* host;
        int port;
        const char* use;
    } cases[] = {
        {"http://hostB:8080/", "hostB", 8080, "Yes"},
        {"hostB", "hostB", 80, "Yes"},
        {"http://user:pw@hostC:3128", "hostC", 3128, "Yes"},
        {"hostB:abc", "hostB", 80, "Yes"},
        {"", "", 80, "No"},
    };
    for (const Case& c : cases) {
        const ProxySettings s = ParseProxyAddress(c.address);
        EXPECT_EQ(s.host, c.host) << c.address;
        EXPECT_EQ(s.port, c.port) << c.address;
        EXPECT_EQ(s.use, c.use) << c.address;
    }
}

}  // namespace zel
