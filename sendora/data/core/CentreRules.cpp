/*
 * Checks and stores the fields of the service-centre editor. CheckCentreFields runs its checks in
 * a fixed order and stops at the first failure, returning the message, icon and field to focus.
 * CheckReservedNames is applied to the name separately and gives either a refusal or a list of
 * yes/no questions. StoreCentre copies the fields into the provider list at a given index. Both
 * the checks and the storing use CentreNumber, so a number that passed the check is stored in the
 * form it was parsed to.
 */
#include "CentreRules.h"

#include "NameList.h"
#include "sendora/platform/AsciiCase.h"
#include "sendora/sending/Cp1252.h"
#include "sendora/sending/Settings.h"

#include <algorithm>

using namespace sendora::sending;

namespace sendora::data {

namespace {

// This is a case-sensitive substring test; CheckReservedNames lower-cases the name before calling
// it.
bool Contains(std::string_view text, std::string_view word) { return text.find(word) != std::string_view::npos; }

// Only whole numbers from 1 to kMaxCentreNumber pass; anything outside that range gives nothing,
// and so does an empty text.
std::optional<int32_t> CentreNumber(std::string_view text) { return ParseWholeNumber(text, 1, kMaxCentreNumber); }

// The network name appears three times in the text. Each CRLF pair leaves a blank line in the
// message box.
std::string ReservedQuestion(const char* network) {
    const std::string n = network;
    return n + " is a reserved name. It is used exclusively for the " + n +
           " network and is not a TAP compatible protocol\r\n\r\n"
           "If you use this name and your service is not part of the " +
           n +
           " network your connections will fail\r\n\r\n"
           "Do you still wish to continue?";
}

}  // namespace

// Skipping ownIndex lets a centre be saved again under its own unchanged name. A negative ownIndex
// never matches a position, so every record is compared. Names must match exactly, so a difference
// in case counts as a different name.
bool IsDuplicateCentreName(const std::vector<ProviderRecord>& providers, std::string_view name, int32_t ownIndex) {
    for (size_t i = 0; i < providers.size(); ++i)
        if (static_cast<int64_t>(i) != ownIndex && providers[i].name == name) return true;
    return false;
}

std::optional<CentreProblem> CheckCentreFields(const CentreFields& f, const std::vector<ProviderRecord>& providers,
                                               int32_t ownIndex) {
    using enum CentreField;
    // A modem must be chosen, and its entry text must be neither empty nor the "Not Available"
    // entry.
    if (!f.modem || f.modemText.empty() || f.modemText == "Not Available")
        return CentreProblem{"Select the Modem to Use", ProblemIcon::Information, Modem};
    if (f.name.empty() || IsBlanksOnly(f.name))
        return CentreProblem{"Please Enter the Service Providers Name", ProblemIcon::Information, Name};
    // The centre file keeps names in the Western European code page; a name
    // it cannot hold would come back changed.
    if (Cp1252ToUtf8(Utf8ToCp1252(f.name)) != f.name)
        return CentreProblem{
            "The Service Providers Name can only use the letters and signs of Western European "
            "languages",
            ProblemIcon::Information, Name};
    // The duplicate check runs only after the name has passed the code-page round trip, so the
    // name compared is the one the file will hold.
    if (IsDuplicateCentreName(providers, f.name, ownIndex))
        return CentreProblem{"Duplicate Service Provider Name", ProblemIcon::Information, Name};
    // The centre reads the password in the same code page as the messages.
    if (Cp1252ToUtf8(Utf8ToCp1252(f.password)) != f.password)
        return CentreProblem{"The Logon Password can only use the letters and signs of Western European languages",
                             ProblemIcon::Information, Password};
    if (f.countryCode.empty())
        return CentreProblem{"Please Enter A Country Code", ProblemIcon::Information, CountryCode};
    if (f.areaCode.empty()) return CentreProblem{"Please Enter An Area Code", ProblemIcon::Information, AreaCode};
    if (f.number.empty())
        return CentreProblem{"Please Enter the Service Providers Telephone Number", ProblemIcon::Information, Number};
    // A centre without a usable length would keep the previous centre's
    // limit, or let no character be typed at all.
    if (!CentreNumber(f.maxChars))
        return CentreProblem{"Please Enter the Maximum Message Length, a number from 1 to 32767",
                             ProblemIcon::Information, MaxChars};
    // The message count is checked only when multi-message is on. Otherwise maxMessages may hold
    // anything, and StoreCentre keeps it as typed.
    if (f.multiMessage) {
        if (f.maxMessages.empty())
            return CentreProblem{"Please Enter The Maximum Number Of Messages Your Service Provide Will Accept",
                                 ProblemIcon::Information, MaxMessages};
        if (!CentreNumber(f.maxMessages))
            return CentreProblem{"The Maximum Number Of Messages must be a number from 1 to 32767",
                                 ProblemIcon::Information, MaxMessages};
    }
    return std::nullopt;
}

// The word tests use a lower-cased copy, so "ORANGE" matches. The exemptions below compare the
// original name, so "orange uk" still asks its question. A name holding both words is refused with
// a critical icon and asks no questions.
ReservedNameCheck CheckReservedNames(std::string_view name) {
    ReservedNameCheck check;
    const std::string lower = LowerAscii(name);
    if (Contains(lower, "orange") && Contains(lower, "vodafone")) {
        check.refusal = CentreProblem{"You can not use both the words Orange and Vodafone in the same name",
                                      ProblemIcon::Critical, CentreField::Name};
        return check;
    }
    // For example, "Orange UK" asks nothing and "My Orange" asks one question. "Vodafone Orange"
    // never gets here, because it was refused above.
    if (name != "Orange UK" && Contains(lower, "orange")) check.questions.push_back(ReservedQuestion("Orange"));
    if (name != "Vodafone UK" && name != "Vodafone Australia" && Contains(lower, "vodafone"))
        check.questions.push_back(ReservedQuestion("Vodafone"));
    // This misspelling test is independent of the others, so "Vodaphone Orange" asks two
    // questions: the Orange one first, then the Vodaphone one.
    if (Contains(lower, "vodaphone"))
        check.questions.push_back(
            "Are you sure you mean Vodaphone? If you are attempting to connect to Vodafone UK or Vodafone Australia "
            "then you must spell Vodafone correctly\r\n\r\n"
            "Do you still wish to continue?");
    return check;
}

void StoreCentre(std::vector<ProviderRecord>& providers, int32_t index, const CentreFields& f,
                 const std::vector<uint8_t>& devConfig) {
    // A negative index stores nothing and leaves the list unchanged.
    if (index < 0) return;
    const size_t at = static_cast<size_t>(index);
    // An index past the end grows the list with default records. For example, index 5 on a list of
    // 3 gives 6 records, where records 3 and 4 are default.
    if (at >= providers.size()) providers.resize(at + 1);
    ProviderRecord& p = providers[at];
    p.name = f.name;
    p.password = f.password;
    // A new password replaces one that could not be read.
    if (!f.password.empty()) p.unopenedPassword.clear();
    // The modem's list position is kept as decimal text, and as an empty text when none is chosen.
    p.lineDevice = f.modem ? std::to_string(*f.modem) : std::string();
    p.countryCode = f.countryCode;
    p.areaCode = f.areaCode;
    p.number = f.number;
    const std::optional<int32_t> maxChars = CentreNumber(f.maxChars);
    // A count that parses is written from the parsed number. One that does not is kept as typed,
    // such as a maxMessages left unchecked because multi-message is off.
    p.maxChars = maxChars ? std::to_string(*maxChars) : f.maxChars;
    p.multiMessage = f.multiMessage ? 1 : 0;
    p.autoSplit = f.autoSplit ? 1 : 0;
    const std::optional<int32_t> maxMessages = CentreNumber(f.maxMessages);
    p.maxMessages = maxMessages ? std::to_string(*maxMessages) : f.maxMessages;
    p.devConfig = devConfig;
}

}  // namespace sendora::data
