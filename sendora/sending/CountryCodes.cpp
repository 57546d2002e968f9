/*
 * Looks up a country's dialling code by its exact name in the shared table, and builds the list of
 * names sorted without regard to case.
 */
#include "CountryCodes.h"

#include <algorithm>
#include <cctype>

namespace sendora::sending {

std::string CountryDialCode(std::string_view country) {
    // Scans the table in order and gives the first row whose name matches.
    for (const CountryCode& c : CountryTable())
        if (country == c.name) return c.code;
    return {};
}

std::vector<std::string> CountryNamesSorted() {
    std::vector<std::string> names;
    for (const CountryCode& c : CountryTable()) names.emplace_back(c.name);
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const auto lower = [](unsigned char ch) { return std::tolower(ch); };
        const bool less =
            std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                         [&](unsigned char x, unsigned char y) { return lower(x) < lower(y); });
        const bool greater =
            std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(),
                                         [&](unsigned char x, unsigned char y) { return lower(x) < lower(y); });
        // Names that are equal apart from case fall back to plain byte order, so the sort gets a
        // strict order and a fixed result.
        return less || (!greater && a < b);
    });
    return names;
}

}  // namespace sendora::sending
