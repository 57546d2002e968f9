#include <gtest/gtest.h>

#include "sendora/platform/AddressTranslate.h"

using namespace sendora::platform;

namespace {

DiallingLocation London() {
    DiallingLocation l;
    l.countryCode = "44";
    l.areaCode = "20";
    return l;
}

struct Case {
    const char* address;
    DiallingLocation location;
    const char* dialable;
    std::uint32_t results;
};

// GCC 12 reports a false -Wrestrict inside std::string's own copying here.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
TEST(AddressTranslate, CanonicalAndPlainAddresses) {
    DiallingLocation office = London();
    office.outsideLinePrefix = "9,";
    DiallingLocation pulse = London();
    pulse.pulse = true;
    DiallingLocation areaWithTrunk = London();
    areaWithTrunk.areaCode = "020";
    DiallingLocation us;
    us.countryCode = "1";
    us.areaCode = "212";
    us.longDistancePrefix = "1";
    us.internationalPrefix = "011";

    constexpr auto C = LINETRANSLATERESULT_CANONICAL;
    const Case cases[] = {
        // own country, own area: the number alone
        {"+44 (20) 79460000", London(), "79460000", C | LINETRANSLATERESULT_LOCAL},
        // own country, other area: trunk prefix and area
        {"+44 (121) 4960000", London(), "01214960000", C | LINETRANSLATERESULT_LONGDISTANCE},
        // an area code written with its leading 0 is the same area code
        {"+44 (0121) 4960000", London(), "01214960000", C | LINETRANSLATERESULT_LONGDISTANCE},
        {"+44 (020) 79460000", London(), "79460000", C | LINETRANSLATERESULT_LOCAL},
        {"+44 (20) 79460000", areaWithTrunk, "79460000", C | LINETRANSLATERESULT_LOCAL},
        // empty area part (written by the dialler also when the centre has none)
        {"+44 () 8001234", London(), "8001234", C | LINETRANSLATERESULT_LOCAL},
        {"+44 8001234", London(), "8001234", C | LINETRANSLATERESULT_LOCAL},
        // other country: international prefix, country, area without its 0
        {"+61 (02) 55501234", London(), "0061255501234", C | LINETRANSLATERESULT_INTERNATIONAL},
        {"+49 () 1712345", London(), "00491712345", C | LINETRANSLATERESULT_INTERNATIONAL},
        {"+44 (121) 4960000", us, "011441214960000", C | LINETRANSLATERESULT_INTERNATIONAL},
        {"+1 (415) 5550100", us, "14155550100", C | LINETRANSLATERESULT_LONGDISTANCE},
        // outside-line prefix and pulse dialling
        {"+44 (121) 4960000", office, "9,01214960000", C | LINETRANSLATERESULT_LONGDISTANCE},
        {"+61 (2) 5550", office, "9,006125550", C | LINETRANSLATERESULT_INTERNATIONAL},
        {"+44 (20) 7946-0000", pulse, "P79460000", C | LINETRANSLATERESULT_LOCAL},
        // not canonical: dialled as written, separators dropped
        {"0121 496 0000", London(), "01214960000", 0},
        {"*31#,123", London(), "*31#,123", 0},
    };
    for (const auto& c : cases) {
        LineTranslateOutput out;
        ASSERT_EQ(TranslateAddress(c.address, c.location, out), LineError::None) << c.address;
        EXPECT_EQ(out.dialableString, c.dialable) << c.address;
        EXPECT_EQ(out.translateResults, c.results) << c.address;
    }
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

TEST(AddressTranslate, RefusesWhatCannotBeDialled) {
    for (const char* bad : {"", "   ", "+", "+ (20) 123", "+44 (20 123", "+44 (2a) 123", "+44 (20)", "+44 (20) 12x4",
                            "+44 (20) (1) 2", "hello", "+12345 (1) 2"}) {
        LineTranslateOutput out;
        EXPECT_EQ(TranslateAddress(bad, London(), out), LineError::InvalidAddress) << bad;
    }
}

}  // namespace
