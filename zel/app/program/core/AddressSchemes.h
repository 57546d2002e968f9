// Which addresses the program hands to the desktop to open, and how.
#pragma once

#include <string>

namespace zel {

// The document launcher opens only these schemes.
bool IsLaunchableAddress(const std::string& address);
// A web address as the browser would take it: one without a scheme that
// starts like a host name ("www.example.org", "localhost:8080/x") is given
// "http://"; every other text is returned as it is.
std::string WithWebScheme(const std::string& address);

}  // namespace zel
