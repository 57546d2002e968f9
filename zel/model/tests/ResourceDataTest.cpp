/*
 * Checks the round trip between WriteResourceData and ReadResourceData, and the two ways of
 * reading bad input. ReadResourceData returns nothing when the input is empty, when its length
 * byte points past the end, or when the 'Q' marker is missing. ReadResourcePayload instead falls
 * back to the text "Corrupt resource data.", which Font::LoadFromMemory then refuses with a
 * non-empty error.
 */
#include "zel/model/ResourceData.h"

#include "zel/model/Font.h"

#include <gtest/gtest.h>

#include <string>

namespace zel {

TEST(ResourceData, RoundTrip) {
    const std::vector<uint8_t> payload = {0, 1, 2, 255, 'x'};
    const std::vector<uint8_t> stored = WriteResourceData(payload);
    ASSERT_LE(stored[0], 63);
    const auto back = ReadResourceData(stored.data(), stored.size());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, payload);
}

TEST(ResourceData, BadPropertiesGiveNoPayload) {
    std::vector<uint8_t> good = WriteResourceData({1, 2, 3});
    std::vector<uint8_t> noMarker = good;
    // The payload 1, 2, 3 holds no 'Q', so lowering every 'Q' changes only banner bytes and keeps
    // every length intact.
    for (auto& c : noMarker)
        if (c == 'Q') c = 'q';
    // A length byte of 200 in a three-byte buffer points past the end, even though a 'Q' follows
    // it.
    std::vector<uint8_t> tooLong = {200, 'Q', 'u'};
    const struct {
        const char* what;
        std::vector<uint8_t> data;
    } cases[] = {{"empty", {}}, {"length byte past the end", tooLong}, {"banner without the marker", noMarker}};
    for (const auto& c : cases) EXPECT_FALSE(ReadResourceData(c.data.data(), c.data.size())) << c.what;
    // A null pointer with size 0 must behave like the empty case, not be dereferenced.
    EXPECT_FALSE(ReadResourceData(nullptr, 0));
}

TEST(ResourceData, BannerOnlyIsEmptyPayload) {
    const std::vector<uint8_t> stored = WriteResourceData({});
    const auto back = ReadResourceData(stored.data(), stored.size());
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->empty());
}

// Unreadable data gives its holder the text "Corrupt resource data." as
// payload; as the built-in samples font that is no font, and loading it
// says so.
TEST(ResourceData, UnreadableDataGivesTheCorruptText) {
    const std::vector<uint8_t> payload = {1, 2, 3};
    const std::vector<uint8_t> good = WriteResourceData(payload);
    EXPECT_EQ(ReadResourcePayload(good.data(), good.size()), payload);
    std::vector<uint8_t> noMarker = good;
    for (auto& c : noMarker)
        if (c == 'Q') c = 'q';
    const std::string corrupt = "Corrupt resource data.";
    ASSERT_EQ(corrupt.size(), 22u);
    for (const std::vector<uint8_t>& bad : {std::vector<uint8_t>{}, std::vector<uint8_t>{200, 'Q'}, noMarker}) {
        const std::vector<uint8_t> read = ReadResourcePayload(bad.data(), bad.size());
        EXPECT_EQ(std::string(read.begin(), read.end()), corrupt);
    }
    // Here the null read yields the corrupt text, which is handed to Font as if it were font
    // bytes.
    const std::vector<uint8_t> read = ReadResourcePayload(nullptr, 0);
    Font font;
    const Result<std::vector<std::string>> loaded = font.LoadFromMemory(common::ByteView(read));
    ASSERT_FALSE(loaded.ok());
    EXPECT_FALSE(loaded.error().empty());
}

}  // namespace zel
