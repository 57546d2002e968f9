/*
 * Checks the byte encoding of a modem's DeviceConfig. The defaults are seven data bits, even
 * parity and one stop bit. Encoding then decoding gives back every field and sets the out flag.
 * Any blob that is not exactly a valid encoding decodes to the defaults with the flag cleared.
 */
#include <gtest/gtest.h>

#include "sendora/platform/DevConfig.h"

using namespace sendora::platform;

namespace {

TEST(DevConfig, DefaultsAreSevenEvenOne) {
    const DeviceConfig d;
    EXPECT_EQ(d.dataBits, 7);
    EXPECT_EQ(d.parity, Parity::Even);
    EXPECT_EQ(d.stopBits, 1);
}

TEST(DevConfig, RoundTrips) {
    DeviceConfig c;
    c.speed = 115200;
    c.dataBits = 8;
    c.parity = Parity::Odd;
    c.stopBits = 2;
    c.flow = FlowControl::RtsCts;
    c.dialMode = DialMode::Pulse;
    c.initString = "AT&F E0 V1 X4";
    bool ours = false;
    EXPECT_EQ(DecodeDeviceConfig(EncodeDeviceConfig(c), &ours), c);
    EXPECT_TRUE(ours);
}

TEST(DevConfig, AnythingElseMeansDefaults) {
    const auto good = EncodeDeviceConfig(DeviceConfig{});
    // A copy of the valid default blob with one byte replaced.
    auto with = [&](std::size_t at, std::uint8_t value) {
        auto b = good;
        b[at] = value;
        return b;
    };
    // One byte short of a valid blob.
    const std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<long>(good.size() - 1));
    auto longer = good;
    longer.push_back('X');
    const std::vector<std::vector<std::uint8_t>> cases = {
        {},                  // never configured
        {0x40, 0, 0, 0, 1},  // another system's driver blob
        cut,
        longer,
        with(3, 2),     // unknown version
        with(4, 0x81),  // unsupported speed
        with(8, 9),     // data bits
        with(9, 3),     // parity
        with(10, 0),    // stop bits
        with(11, 3),    // flow
        with(12, 2),    // dial mode
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Starts true, so the check proves that decoding cleared it.
        bool ours = true;
        EXPECT_EQ(DecodeDeviceConfig(cases[i], &ours), DeviceConfig{}) << i;
        EXPECT_FALSE(ours) << i;
    }
    DeviceConfig ctl;
    ctl.initString = "AT\rATH";  // a control character would end the command early
    // An init string with a carriage return encodes, but decodes to the defaults.
    EXPECT_EQ(DecodeDeviceConfig(EncodeDeviceConfig(ctl)), DeviceConfig{});
}

}  // namespace
