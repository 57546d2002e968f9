/*
 * Tests the centre rules through their results: CheckCentreFields reports the first failing field
 * in a fixed order, with its message, focus field and icon; IsDuplicateCentreName ignores the
 * centre's own index; the length and message count take 1 to 32767 with an optional plus;
 * CheckReservedNames asks or refuses over operator words; and StoreCentre writes a centre at an
 * index, padding the list when the index is past its end.
 */
#include "sendora/data/core/CentreRules.h"

#include <gtest/gtest.h>

using namespace sendora::sending;

using namespace sendora::data;

namespace {

// Only the name is set: the tests that use it compare names alone, so every other field keeps its
// default.
ProviderRecord Named(const std::string& name) {
    ProviderRecord p;
    p.name = name;
    return p;
}

// Fields that pass every check as long as no other centre has the name; each test changes only
// what it is about.
CentreFields Complete() {
    CentreFields f;
    f.name = "Cellnet UK";
    f.modem = 0;
    f.modemText = "Simulated modem";
    f.countryCode = "44";
    f.areaCode = "07785";
    f.number = "499993";
    f.maxChars = "160";
    return f;
}

// Most changes break one field and also empty the field checked after it, so a case passes only if
// the earlier failure is the one reported. For example, "no country" clears the area code too, yet
// CountryCode is expected, and "no length" sets multiMessage with an empty count behind it.
TEST(CentreRules, SaveChecksStopAtTheFirstFailureInOrder) {
    const std::vector<ProviderRecord> others{Named("Alpha"), Named("Beta"), Named("Cellnet UK")};
    struct Case {
        const char* what;
        // A plain function pointer: the captureless lambdas below convert to it.
        void (*change)(CentreFields&);
        const char* text;
        CentreField field;
    } cases[] = {
        {"no modem", [](CentreFields& f) { f.modem.reset(), f.modemText.clear(), f.name.clear(); },
         "Select the Modem to Use", CentreField::Modem},
        {"modem not available", [](CentreFields& f) { f.modemText = "Not Available"; }, "Select the Modem to Use",
         CentreField::Modem},
        {"no name", [](CentreFields& f) { f.name.clear(), f.countryCode.clear(); },
         "Please Enter the Service Providers Name", CentreField::Name},
        {"name of blanks only", [](CentreFields& f) { f.name = "   ", f.countryCode.clear(); },
         "Please Enter the Service Providers Name", CentreField::Name},
        {"name of no-break blanks", [](CentreFields& f) { f.name = " \u00a0", f.countryCode.clear(); },
         "Please Enter the Service Providers Name", CentreField::Name},
        {"name the file cannot hold", [](CentreFields& f) { f.name = "Centre \u4e2d", f.countryCode.clear(); },
         "The Service Providers Name can only use the letters and signs of Western European languages",
         CentreField::Name},
        {"duplicate", [](CentreFields& f) { f.name = "Alpha", f.countryCode.clear(); },
         "Duplicate Service Provider Name", CentreField::Name},
        {"no country", [](CentreFields& f) { f.countryCode.clear(), f.areaCode.clear(); },
         "Please Enter A Country Code", CentreField::CountryCode},
        {"no area", [](CentreFields& f) { f.areaCode.clear(), f.number.clear(); }, "Please Enter An Area Code",
         CentreField::AreaCode},
        {"no number", [](CentreFields& f) { f.number.clear(), f.maxChars.clear(); },
         "Please Enter the Service Providers Telephone Number", CentreField::Number},
        {"no length", [](CentreFields& f) { f.maxChars.clear(), f.multiMessage = true; },
         "Please Enter the Maximum Message Length, a number from 1 to 32767", CentreField::MaxChars},
        {"multi without count", [](CentreFields& f) { f.multiMessage = true; },
         "Please Enter The Maximum Number Of Messages Your Service Provide Will Accept", CentreField::MaxMessages},
    };
    for (const Case& c : cases) {
        CentreFields f = Complete();
        // Complete's name is in others, so it becomes "New" first; own index 3 is past the three
        // others, as for a centre not yet in the list.
        f.name = "New";
        c.change(f);
        const auto problem = CheckCentreFields(f, others, 3);
        ASSERT_TRUE(problem) << c.what;
        EXPECT_EQ(problem->text, c.text) << c.what;
        EXPECT_EQ(problem->field, c.field) << c.what;
        // Every save check refuses with the Information icon; only the Orange and Vodafone refusal
        // below is Critical.
        EXPECT_EQ(problem->icon, ProblemIcon::Information) << c.what;
    }
}

// The u-umlaut and the euro sign both belong to the accepted Western European set, so with no
// other centres there is no problem.
TEST(CentreRules, WesternEuropeanNamesPass) {
    CentreFields f = Complete();
    f.name = "Z\u00fcrich \u20ac Centre";
    EXPECT_FALSE(CheckCentreFields(f, {}, 0));
}

TEST(CentreRules, DuplicateNamesAreOtherCentresOnly) {
    const std::vector<ProviderRecord> list{Named("A"), Named("B"), Named("C")};
    struct Case {
        const char* name;
        int32_t own;
        bool duplicate;
    } cases[] = {
        {"C", 2, false},  // editing centre 2 and keeping its name
        {"A", 2, true},   // renaming centre 2 to centre 0's name
        {"a", 2, false},  // names compare case-sensitively
        {"B", 3, true},   // a new centre
        {"D", 3, false},
    };
    // own is the index of the centre being edited: a name at that index is no duplicate, and an
    // index past the end stands for a new centre.
    for (const Case& c : cases)
        EXPECT_EQ(IsDuplicateCentreName(list, c.name, c.own), c.duplicate) << c.name << " as " << c.own;
}

// The message count is checked only when multiMessage is set, and a lone "+" has no digits, so it
// is refused like an empty box.
TEST(CentreRules, LengthAndCountMustBeUsableNumbers) {
    struct Case {
        const char* maxChars;
        bool multi;
        const char* maxMessages;
        std::optional<CentreField> refused;
    } cases[] = {
        {"160", false, "", std::nullopt},  // an empty count is fine without multiple messages
        {"1", true, "1", std::nullopt},
        {"32767", true, "32767", std::nullopt},
        {"+160", true, "+5", std::nullopt},
        {"0", false, "", CentreField::MaxChars},
        {"32768", false, "", CentreField::MaxChars},
        {"+", false, "", CentreField::MaxChars},
        {"", false, "", CentreField::MaxChars},
        {"160", true, "0", CentreField::MaxMessages},
        {"160", true, "32768", CentreField::MaxMessages},
        {"160", true, "+", CentreField::MaxMessages},
    };
    for (const Case& c : cases) {
        CentreFields f = Complete();
        f.maxChars = c.maxChars;
        f.multiMessage = c.multi;
        f.maxMessages = c.maxMessages;
        const auto problem = CheckCentreFields(f, {}, 0);
        EXPECT_EQ(problem ? std::optional(problem->field) : std::nullopt, c.refused)
            << c.maxChars << " / " << c.maxMessages;
    }
    // A count past the range gets the range message, not the one for an empty count.
    CentreFields f = Complete();
    f.multiMessage = true;
    f.maxMessages = "99999";
    EXPECT_EQ(CheckCentreFields(f, {}, 0)->text, "The Maximum Number Of Messages must be a number from 1 to 32767");
}

// Orange and Vodafone are matched in any case. An exact "Orange UK", "Vodafone UK" or "Vodafone
// Australia" asks nothing, and other uses of one word ask its question. "Vodaphone" asks its own
// question, and both words together are refused with no questions.
TEST(CentreRules, ReservedOperatorWords) {
    const std::string orange =
        "Orange is a reserved name. It is used exclusively for the Orange network and is not a TAP compatible "
        "protocol\r\n\r\nIf you use this name and your service is not part of the Orange network your connections "
        "will fail\r\n\r\nDo you still wish to continue?";
    const std::string vodafone =
        "Vodafone is a reserved name. It is used exclusively for the Vodafone network and is not a TAP compatible "
        "protocol\r\n\r\nIf you use this name and your service is not part of the Vodafone network your "
        "connections will fail\r\n\r\nDo you still wish to continue?";
    const std::string vodaphone =
        "Are you sure you mean Vodaphone? If you are attempting to connect to Vodafone UK or Vodafone Australia then "
        "you must spell Vodafone correctly\r\n\r\nDo you still wish to continue?";
    struct Case {
        const char* name;
        bool refused;
        std::vector<std::string> questions;
    } cases[] = {
        {"Orange UK", false, {}},           {"orange uk", false, {orange}},
        {"Orange France", false, {orange}}, {"My ORANGE", false, {orange}},
        {"Vodafone UK", false, {}},         {"Vodafone Australia", false, {}},
        {"vodafone uk", false, {vodafone}}, {"Vodafone NZ", false, {vodafone}},
        {"Vodaphone", false, {vodaphone}},  {"Orange Vodaphone", false, {orange, vodaphone}},
        {"Orange and Vodafone", true, {}},  {"vodafoneORANGE UK", true, {}},
        {"Cellnet UK", false, {}},
    };
    for (const Case& c : cases) {
        const ReservedNameCheck check = CheckReservedNames(c.name);
        EXPECT_EQ(check.refusal.has_value(), c.refused) << c.name;
        if (check.refusal) {
            EXPECT_EQ(check.refusal->text, "You can not use both the words Orange and Vodafone in the same name");
            EXPECT_EQ(check.refusal->icon, ProblemIcon::Critical);
            EXPECT_EQ(check.refusal->field, CentreField::Name);
        }
        // The questions come in a fixed order, Orange's before Vodaphone's.
        EXPECT_EQ(check.questions, c.questions) << c.name;
    }
}

// Storing at index 2 in a list of one pads index 1 with a default record and leaves record 0,
// password and all, untouched.
TEST(CentreRules, StoringGrowsTheListAndKeepsOtherRecords) {
    std::vector<ProviderRecord> list{Named("A")};
    list[0].password = "secret";
    CentreFields f = Complete();
    f.name = "New";
    f.password = "pw";
    f.modem = 2;
    f.maxChars = "+160";
    f.autoSplit = true;
    StoreCentre(list, 2, f, {1, 2, 3});
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].password, "secret");
    EXPECT_EQ(list[1], ProviderRecord{});
    const ProviderRecord& p = list[2];
    EXPECT_EQ(p.name, "New");
    EXPECT_EQ(p.password, "pw");
    // The modem index is stored as its text; below, the "+" of "+160" is dropped and the flags
    // become 0 or 1.
    EXPECT_EQ(p.lineDevice, "2");
    EXPECT_EQ(p.maxChars, "160");
    EXPECT_EQ(p.autoSplit, 1);
    EXPECT_EQ(p.multiMessage, 0);
    EXPECT_EQ(p.maxMessages, "") << "stored as the empty text it was";
    EXPECT_EQ(p.devConfig, (std::vector<uint8_t>{1, 2, 3}));

    // An index already in the list is overwritten in place, without growing it.
    f.name = "Renamed";
    StoreCentre(list, 0, f, {});
    EXPECT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].name, "Renamed");
}

}  // namespace
