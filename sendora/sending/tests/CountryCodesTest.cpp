/*
 * Checks the dial-code lookup and the table behind it. CountryDialCode matches names exactly, so a
 * change of case, a trailing blank, an empty name or an unknown name all give "". Different names
 * may share a code, as Italy and Vatican City both give 39. The table must hold 242 unique names
 * with digit-only codes, 24 of them "1". CountryNamesSorted must order the same names ignoring
 * case.
 */
#include "sendora/sending/CountryCodes.h"

#include <gtest/gtest.h>

#include <set>

using namespace sendora::sending;

TEST(CountryCodes, LookupIsExact) {
    const struct {
        const char* name;
        const char* code;
    } cases[] = {
        {"United Kingdom", "44"},
        {"Guam", "1"},
        {"Georgia", "995"},
        {"Vatican City", "39"},
        {"Italy", "39"},
        {"South Africa", "27"},
        {"Comoros", "269"},
        {"International Freephone Service", "800"},
        {"INMARSAT", "870"},
        {"INMARSAT (Atlantic-West)", "874"},
        {"Lao P.D.R. (Lao People's Democratic Republic)", "856"},
        {"Congo, Democratic Republic of the", "243"},
        {"united kingdom", ""},
        {"United Kingdom ", ""},
        {"", ""},
        {"Atlantis", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(CountryDialCode(c.name), c.code) << c.name;
}

TEST(CountryCodes, TableHasUniqueNamesAndPlainDigitCodes) {
    const auto table = CountryTable();
    EXPECT_EQ(table.size(), 242u);
    std::set<std::string> names;
    for (const CountryCode& c : table) {
        EXPECT_TRUE(names.insert(c.name).second) << c.name;
        const std::string code = c.code;
        EXPECT_FALSE(code.empty());
        EXPECT_EQ(code.find_first_not_of("0123456789"), std::string::npos) << c.name;
    }
    EXPECT_EQ(
        std::count_if(table.begin(), table.end(), [](const CountryCode& c) { return std::string(c.code) == "1"; }), 24);
}

TEST(CountryCodes, ListIsAlphabeticalWithoutRegardToCase) {
    const auto names = CountryNamesSorted();
    ASSERT_EQ(names.size(), 242u);
    EXPECT_EQ(names.front(), "Afghanistan");
    EXPECT_EQ(names.back(), "Zimbabwe");
    const auto pos = [&](const char* n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
    // Ignoring case, 'd' comes before 'm', so India precedes INMARSAT; in plain byte order the
    // capital 'N' would put INMARSAT first.
    EXPECT_LT(pos("India"), pos("INMARSAT"));
    EXPECT_LT(pos("Indonesia"), pos("INMARSAT"));
    EXPECT_LT(pos("INMARSAT (Pacific)"), pos("Iran"));
}
