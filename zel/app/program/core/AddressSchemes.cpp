#include "AddressSchemes.h"

#include <algorithm>
#include <cctype>
#include <cstddef>

namespace zel {

bool IsLaunchableAddress(const std::string& address) {
    std::string lower;
    for (char c : address.substr(0, 8)) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.starts_with("http://") || lower.starts_with("https://") || lower.starts_with("mailto:");
}

std::string WithWebScheme(const std::string& address) {
    const auto isAlnum = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    const auto isDigit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    if (address.empty() || !isAlnum(address.front())) return address;
    const std::size_t end = address.find_first_of(":/?#");
    if (end != std::string::npos && address[end] == ':') {
        // "name:" starts a scheme unless what follows is a port number.
        std::size_t i = end + 1;
        while (i < address.size() && isDigit(address[i])) ++i;
        const bool port = i > end + 1 && (i == address.size() || address.find_first_of("/?#", i) == i);
        const bool schemeName = std::all_of(address.begin(), address.begin() + static_cast<std::ptrdiff_t>(end),
                                            [&](char c) { return isAlnum(c) || c == '+' || c == '-' || c == '.'; });
        if (!port && schemeName && std::isalpha(static_cast<unsigned char>(address.front()))) return address;
    }
    return "http://" + address;
}

}  // namespace zel
