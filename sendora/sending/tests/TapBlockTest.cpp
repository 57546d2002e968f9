// Golden TAP blocks and pager ids.
#include "sendora/sending/TapBlock.h"

#include <gtest/gtest.h>

using namespace sendora::sending;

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
        // Bytes of 0x80 and above count as 128..255, never as negative numbers.
        // Sum 2+49+13+163+13+3 = 243 = 0x0F3: "0", "?" (0x30+15), "3".
        {"pound sign 0xA3", std::string("1\r\xA3\r"),
         std::string("\x02"
                     "1\r\xA3\r\x03"
                     "0?3\r")},
        // Sum 2+49+13+99+97+102+233+13+3 = 611 = 0x263: "2", "6", "3".
        {"e acute 0xE9", std::string("1\rcaf\xE9\r"),
         std::string("\x02"
                     "1\rcaf\xE9\r\x03"
                     "263\r")},
        // Sum 2+49+13+255+13+3 = 335 = 0x14F: "1", "4", "?" (0x30+15).
        {"byte 0xFF", std::string("1\r\xFF\r"),
         std::string("\x02"
                     "1\r\xFF\r\x03"
                     "14?\r")},
        // Sum 2+49+13+128+13+3 = 208 = 0x0D0: "0", "=" (0x30+13), "0".
        {"euro sign 0x80", std::string("1\r\x80\r"),
         std::string("\x02"
                     "1\r\x80\r\x03"
                     "0=0\r")},
        // Escaping leaves bytes of 0x80 and above alone. Sum: STX 2, pager id
        // 613, CR 13, "\xA3" "5 caf\xE9 \xFF\x80" 1194, CR 13, ETX 3 = 1838 =
        // 0x72E: "7", "2", ">" (0x30+14).
        {"Windows-1252 text through the fields",
         tap::BlockFields("447700900123",
                          "\xA3"
                          "5 caf\xE9 \xFF\x80"),
         std::string("\x02"
                     "447700900123\r\xA3"
                     "5 caf\xE9 \xFF\x80\r\x03"
                     "72>\r")},
        // Sum 2+49+13+300*255+13+3 = 76580 = 0x12B24 passes 65535; the low
        // twelve bits B24 give ";" (0x30+11), "2", "4".
        {"sum above 65535", "1\r" + std::string(300, '\xFF') + "\r",
         "\x02"
         "1\r" +
             std::string(300, '\xFF') +
             "\r\x03"
             ";24\r"},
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
        m.countryCode = c.cc;
        m.areaCode = c.area;
        m.number = c.number;
        EXPECT_EQ(tap::PagerId(m), c.id) << c.area;
    }
}
