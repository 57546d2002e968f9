// The rules of the service-centre editor: the checks Save makes, in order,
// the questions the operators' reserved names ask, and storing the fields
// into the centre list.
#pragma once

#include "sendora/sending/RecordFiles.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sendora::data {

// The editor's fields as Save sees them.
struct CentreFields {
    std::string name;
    std::string password;
    std::optional<int32_t> modem;  // position in the modem list; nothing when none is chosen
    std::string modemText;         // the chosen entry's text
    std::string countryCode;
    std::string areaCode;
    std::string number;
    std::string maxChars;
    bool autoSplit = false;
    bool multiMessage = false;
    std::string maxMessages;
};

enum class CentreField { Modem, Name, Password, CountryCode, AreaCode, Number, MaxChars, MaxMessages };

enum class ProblemIcon { Information, Critical };

// A field check that failed: the message, its icon and the field to focus.
struct CentreProblem {
    std::string text;
    ProblemIcon icon = ProblemIcon::Information;
    CentreField field = CentreField::Name;

    bool operator==(const CentreProblem&) const = default;
};

// Limits of the centre's numbers (both are kept as 16-bit values).
inline constexpr int32_t kMaxCentreNumber = 32767;

// True when another centre than ownIndex carries exactly this name.
bool IsDuplicateCentreName(const std::vector<sending::ProviderRecord>& providers, std::string_view name,
                           int32_t ownIndex);

// The first failing field check, or nothing when all pass. The reserved
// operator words are checked apart (ReservedNameCheck).
std::optional<CentreProblem> CheckCentreFields(const CentreFields& f,
                                               const std::vector<sending::ProviderRecord>& providers, int32_t ownIndex);

// What the reserved operator words make of a name: a refusal, or the
// questions to ask in turn (each must be answered Yes to go on).
struct ReservedNameCheck {
    std::optional<CentreProblem> refusal;
    std::vector<std::string> questions;
};
ReservedNameCheck CheckReservedNames(std::string_view name);

// Stores the fields as centre index (the list grows to reach it; other
// records stay). Numbers that passed the checks are stored in plain decimal.
void StoreCentre(std::vector<sending::ProviderRecord>& providers, int32_t index, const CentreFields& f,
                 const std::vector<uint8_t>& devConfig);

}  // namespace sendora::data
