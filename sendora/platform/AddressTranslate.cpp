/*
 * Translates an address into a dial string using the dialling location. An address whose first
 * non-space character is not '+' is cleaned whole and dialled as it stands. A canonical "+CC
 * (AREA) NUMBER" address is parsed into country, area and number. The dial string then gets an
 * international, long-distance or local form by comparing these with the location's own country
 * and area. Both paths put pulse mode "P" only in front of the dialable string. Any unexpected
 * character gives InvalidAddress.
 */
#include "AddressTranslate.h"

#include <cctype>
#include <cstdlib>

namespace sendora::platform {
namespace {

// Only ASCII '0'–'9' count; no locale-dependent test is used.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Characters a Hayes modem accepts in a dial string besides digits.
bool IsDialModifier(char c) {
    switch (c) {
        case '*':
        case '#':
        case ',':
        case 'W':
        case 'w':
        case '@':
        case '!':
        case 'A':
        case 'B':
        case 'C':
        case 'D':
            return true;
        default:
            return false;
    }
}

bool IsSeparator(char c) { return c == ' ' || c == '-' || c == '.' || c == '/' || c == '(' || c == ')'; }

std::string DigitsOnly(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (IsDigit(c)) out += c;
    }
    return out;
}

// Dial string of a free-form part: digits and dial modifiers kept, separators dropped.
bool CleanDialPart(const std::string& in, std::string& out) {
    // Any character that is neither kept nor a separator rejects the whole part, and out is left
    // partly filled.
    out.clear();
    for (char c : in) {
        if (IsDigit(c) || IsDialModifier(c)) {
            out += c;
        } else if (!IsSeparator(c)) {
            return false;
        }
    }
    return true;
}

std::string StripTrunk(const std::string& area, const std::string& trunk) {
    // The area must be longer than the prefix, so an area of "0" alone stays "0"; "0171" becomes
    // "171".
    if (!trunk.empty() && area.size() > trunk.size() && area.compare(0, trunk.size(), trunk) == 0) {
        return area.substr(trunk.size());
    }
    return area;
}

LineError Invalid() { return LineError::InvalidAddress; }

}  // namespace

LineError TranslateAddress(const std::string& address, const DiallingLocation& location, LineTranslateOutput& out) {
    out = LineTranslateOutput{};
    std::size_t pos = 0;
    while (pos < address.size() && address[pos] == ' ') ++pos;
    const std::string mode = location.pulse ? "P" : "";
    // strtoul stops at the first non-digit, so a country code with no leading digits gives 0.
    out.currentCountry = static_cast<std::uint32_t>(std::strtoul(location.countryCode.c_str(), nullptr, 10));

    if (pos >= address.size() || address[pos] != '+') {
        std::string dial;
        // Leading spaces are separators, so "  123" dials "123"; a '+' anywhere after the start is
        // rejected.
        if (!CleanDialPart(address, dial) || dial.empty()) return Invalid();
        out.dialableString = mode + dial;
        out.displayableString = dial;
        out.destCountry = out.currentCountry;
        return LineError::None;
    }

    // "+CC (AREA) NUMBER"
    ++pos;
    std::string country;
    while (pos < address.size() && IsDigit(address[pos])) country += address[pos++];
    // The country code must be one to four digits directly after '+'.
    if (country.empty() || country.size() > 4) return Invalid();
    while (pos < address.size() && address[pos] == ' ') ++pos;
    std::string area;
    if (pos < address.size() && address[pos] == '(') {
        const std::size_t close = address.find(')', pos);
        if (close == std::string::npos) return Invalid();
        // The parentheses may hold only digits and spaces; "( )" gives an empty area, which counts
        // as no area.
        const std::string inner = address.substr(pos + 1, close - pos - 1);
        for (char c : inner) {
            if (IsDigit(c)) {
                area += c;
            } else if (c != ' ') {
                return Invalid();
            }
        }
        pos = close + 1;
    }
    std::string number;
    // Dial modifiers alone are refused: the number needs at least one digit.
    if (!CleanDialPart(address.substr(pos), number) || DigitsOnly(number).empty()) return Invalid();
    // A second pair of parentheses after the area part is refused.
    if (address.find('(', pos) != std::string::npos || address.find(')', pos) != std::string::npos) return Invalid();

    // An area code written with the trunk prefix 0 ("0171") means the same as
    // without it, for the own country and abroad alike.
    area = StripTrunk(area, "0");
    const std::string ownArea = StripTrunk(DigitsOnly(location.areaCode), "0");
    const std::string ownCountry = DigitsOnly(location.countryCode);

    out.destCountry = static_cast<std::uint32_t>(std::strtoul(country.c_str(), nullptr, 10));
    out.translateResults = LINETRANSLATERESULT_CANONICAL;
    std::string dial = location.outsideLinePrefix;
    // Example: at country "44", area "020", the address "+44 (0171) 555 1234" has area "171",
    // which differs from "20", so it dials the long-distance prefix followed by "1715551234".
    if (country != ownCountry) {
        dial += location.internationalPrefix + country + area + number;
        out.translateResults |= LINETRANSLATERESULT_INTERNATIONAL;
    } else if (!area.empty() && area != ownArea) {
        dial += location.longDistancePrefix + area + number;
        out.translateResults |= LINETRANSLATERESULT_LONGDISTANCE;
    } else {
        dial += number;
        out.translateResults |= LINETRANSLATERESULT_LOCAL;
    }
    std::string cleaned;
    // The location's prefixes are cleaned here as well, so a character in them that is not allowed
    // refuses the address.
    if (!CleanDialPart(dial, cleaned)) return Invalid();
    out.dialableString = mode + cleaned;
    out.displayableString = cleaned;
    return LineError::None;
}

}  // namespace sendora::platform
