#include "zel/app/program/core/AddressSchemes.h"

#include <gtest/gtest.h>

namespace zel {

TEST(AddressSchemes, OnlyWebAndMailAddressesAreLaunched) {
    EXPECT_TRUE(IsLaunchableAddress("https://example.org"));
    EXPECT_TRUE(IsLaunchableAddress("MAILTO:a@b"));
    EXPECT_FALSE(IsLaunchableAddress("file:///etc/passwd"));
    EXPECT_FALSE(IsLaunchableAddress("/usr/bin/xterm"));
}

TEST(AddressSchemes, WebAddressesWithoutASchemeAreHttp) {
    const struct {
        const char* address;
        const char* opened;
    } cases[] = {
        {"www.example.org", "http://www.example.org"},
        {"www.example.org/news?a=b", "http://www.example.org/news?a=b"},
        {"localhost:8080", "http://localhost:8080"},
        {"example.org:80/x", "http://example.org:80/x"},
        {"https://www.example.org", "https://www.example.org"},
        {"HTTP://example.org", "HTTP://example.org"},
        {"mailto:someone@example.org", "mailto:someone@example.org"},
        {"javascript:alert(1)", "javascript:alert(1)"},
        {"file:///etc/passwd", "file:///etc/passwd"},
        {"/usr/bin/xterm", "/usr/bin/xterm"},
        {"", ""},
    };
    // Each row is checked on its own, and streaming the address into the failure message names the
    // row that failed.
    for (const auto& c : cases) EXPECT_EQ(WithWebScheme(c.address), c.opened) << c.address;
}

}  // namespace zel
