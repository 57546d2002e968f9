// Golden TAP blocks and pager ids.
#include "TapBlock.h"

#include <gtest/gtest.h>

TEST(TapBlockTest, GoldenBlocks) {
    const struct {
        const char* name;
        std::string fields;
        std::string block;
    } cases[] = {
        // Byte sum 145 = 0x091.
        {"short", std::string("1\rA\r"),
         std::string("\x02"
                     "1\rA\r\x03"
                     "091\r")},
        // Byte sum 36680 = 0x8F48 passes 32767; the low twelve bits F48 give "?48".
        {"sum above 32767", "1\r" + std::string(300, 'z') + "\r",
         "\x02"
         "1\r" +
             std::string(300, 'z') +
             "\r\x03"
             "?48\r"},
        // The pound sign's substitute 0x01 travels as SUB 'A'; sum 224 = 0x0E0.
        {"escaped control character",
         tap::BlockFields("1",
                          "\x01"
                          "5"),
         std::string("\x02"
                     "1\r\x1a"
                     "A5\r\x03"
                     "0>0\r")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tap::BuildTapBlock(c.fields), c.block);
    }
}

TEST(TapBlockTest, ControlCharactersNeverReachTheBlockUnescaped) {
    // The yen substitute 0x03 is ETX and a CR inside the text would end the
    // field: neither may appear between the separators.
    const std::string block = tap::BuildTapBlock(tap::BlockFields("44",
                                                                  "a\x03"
                                                                  "b\rc\x1a"));
    EXPECT_EQ(block, tap::BuildTapBlock("44\ra\x1a"
                                        "Cb\x1aMc\x1aZ\r"));
    EXPECT_EQ(block.find('\x03'), block.size() - 5);
}

TEST(TapBlockTest, PagerIdDropsOneLeadingZeroOfTheAreaCode) {
    const struct {
        const char* cc;
        const char* area;
        const char* number;
        const char* id;
    } cases[] = {
        {"44", "0161", "496000", "44161496000"},
        {"44", "161", "496000", "44161496000"},
        {"44", "00161", "1",
         "440161"
         "1"},
        {"44", "", "7700900", "447700900"},
    };
    for (const auto& c : cases) {
        QueuedMessage m;
        m.CountryCode = c.cc;
        m.AreaCode = c.area;
        m.Number = c.number;
        EXPECT_EQ(tap::PagerId(m), c.id) << c.area;
    }
}
