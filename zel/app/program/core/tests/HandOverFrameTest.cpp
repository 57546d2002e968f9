/*
 * Round-trips three paths: an empty one, one with a space and one of exactly 255 bytes. Checks
 * that longer paths and paths containing a NUL cannot be encoded, and that damaged frames are
 * rejected.
 */
#include "zel/app/program/core/HandOverFrame.h"

#include <gtest/gtest.h>

namespace zel {

TEST(HandOverFrame, RoundTrip) {
    // The empty path still encodes; when decoded it means only come to the front.
    for (const std::string& path : {std::string(), std::string("/tmp/a b/f.ttf"), std::string(255, 'p')}) {
        const auto frame = EncodeHandOverFrame(path);
        ASSERT_TRUE(frame) << path.size();
        ASSERT_EQ(frame->size(), HandOverFrameSize);
        const HandOver h = DecodeHandOverFrame(frame->data(), frame->size());
        EXPECT_EQ(h.result, HandOverResult::Path);
        EXPECT_EQ(h.path, path);
    }
    EXPECT_FALSE(EncodeHandOverFrame(std::string(256, 'p')));  // refused, not cut
    EXPECT_FALSE(EncodeHandOverFrame(std::string("a\0b", 3)));
}

TEST(HandOverFrame, RejectsBadFrames) {
    // Offsets into the frame for "/x/f.ttf": byte 0 is the low byte of dwData, byte 5 is the
    // second byte of cbData 256 (value 1), and byte 10 is the path's second character.
    const std::vector<uint8_t> good = *EncodeHandOverFrame("/x/f.ttf");
    auto with = [&](std::size_t at, uint8_t v) {
        auto f = good;
        f[at] = v;
        return f;
    };
    const struct {
        const char* what;
        std::vector<uint8_t> frame;
    } cases[] = {
        {"short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"long",
         [&] {
             auto f = good;
             f.push_back(0);
             return f;
         }()},
        {"other dwData", with(0, 0x22)},
        {"cbData not 256", with(5, 0)},
        {"NUL in the path", with(10, 0)},
        {"empty", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeHandOverFrame(c.frame.data(), c.frame.size()).result, HandOverResult::Rejected) << c.what;
}

}  // namespace zel
