// The fake must answer like Win32 wherever the drivers depend on it.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "FakeWindowSystem.h"

namespace twdisc::testing {
namespace {

class FakeWindowSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        // 0x10 (dialog) holds 0x11, which holds 0x12; 0x13 follows 0x11.
        ws.Add(0x10, 0, "#32770", "Main");
        ws.Add(0x11, 0x10, "#32770", "");
        ws.Add(0x12, 0x11, "Button", "Menu");
        ws.Add(0x13, 0x10, "Button", "Play");
        ws.Add(0x20, 0, "Frame", "Other");
    }

    // Records each window EnumChildren visits. The callback returns false once stopAfter windows
    // are seen, so stopAfter 2 ends the walk after two visits. The lambda captures nothing, so its
    // state travels through param as a pointer to walk.
    std::vector<WindowHandle> Enumerate(WindowHandle parent, std::size_t stopAfter = 100) {
        struct Walk {
            std::vector<WindowHandle> seen;
            std::size_t stopAfter;
        } walk{{}, stopAfter};
        ws.EnumChildren(
            parent,
            [](WindowHandle w, std::intptr_t param) {
                auto* state = reinterpret_cast<Walk*>(param);
                state->seen.push_back(w);
                return state->seen.size() < state->stopAfter;
            },
            reinterpret_cast<std::intptr_t>(&walk));
        return walk.seen;
    }

    FakeWindowSystem ws;
};

TEST_F(FakeWindowSystemTest, FindComparesWithoutCaseAndNullMatchesAny) {
    EXPECT_EQ(ws.FindTopLevel("frame", "OTHER"), 0x20u);
    EXPECT_EQ(ws.FindTopLevel(nullptr, "other"), 0x20u);
    EXPECT_EQ(ws.FindTopLevel("#32770", nullptr), 0x10u);
    // Titles match as whole strings, so a prefix finds nothing.
    EXPECT_EQ(ws.FindTopLevel("Frame", "Oth"), 0u);
    EXPECT_EQ(ws.FindTopLevel("Button", nullptr), 0u);  // children are not top level
}

TEST_F(FakeWindowSystemTest, FindChildSeesDirectChildrenInZOrder) {
    EXPECT_EQ(ws.FindChild(0x10, 0, "Button", nullptr), 0x13u);
    EXPECT_EQ(ws.FindChild(0x10, 0, nullptr, nullptr), 0x11u);
    // Searching after 0x11 skips 0x12, its child, and returns the next sibling, 0x13.
    EXPECT_EQ(ws.FindChild(0x10, 0x11, nullptr, nullptr), 0x13u);
    EXPECT_EQ(ws.FindChild(0x10, 0x13, nullptr, nullptr), 0u);
    EXPECT_EQ(ws.FindChild(0x10, 0x12, nullptr, nullptr), 0u);  // not a child of 0x10
    ws.BringToTop(0x20);
    // After BringToTop, 0x20 is the first top-level window, and 0x10 now comes after it.
    EXPECT_EQ(ws.FindChild(0, 0, nullptr, nullptr), 0x20u);
    EXPECT_EQ(ws.FindChild(0, 0x20, nullptr, nullptr), 0x10u);
}

TEST_F(FakeWindowSystemTest, EnumChildrenIsDepthFirstAndStops) {
    // Depth first: 0x11, then its child 0x12, then 0x13.
    EXPECT_EQ(Enumerate(0x10), (std::vector<WindowHandle>{0x11, 0x12, 0x13}));
    EXPECT_EQ(Enumerate(0x10, 2), (std::vector<WindowHandle>{0x11, 0x12}));
    EXPECT_EQ(Enumerate(0), (std::vector<WindowHandle>{0x10, 0x20}));  // top level only
    EXPECT_EQ(Enumerate(0x20), std::vector<WindowHandle>{});
    EXPECT_EQ(Enumerate(0x99), std::vector<WindowHandle>{});
}

TEST_F(FakeWindowSystemTest, TextIsCutLikeGetText) {
    char buffer[4] = {'?', '?', '?', '?'};
    // A buffer of 4 keeps 3 characters plus the terminator.
    EXPECT_EQ(ws.ReadText(0x20, buffer, sizeof buffer), 3);
    EXPECT_STREQ(buffer, "Oth");
    // 0x11 was added with an empty title.
    EXPECT_EQ(ws.ReadText(0x11, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(ws.ReadText(0x99, buffer, sizeof buffer), 0);
    EXPECT_EQ(ws.ReadClassName(0x12, buffer, sizeof buffer), 3);
    EXPECT_STREQ(buffer, "But");
}

TEST_F(FakeWindowSystemTest, CloseTakesTheWholeSubtree) {
    EXPECT_EQ(ws.GetParent(0x12), 0x11u);
    ws.Close(0x10);
    for (WindowHandle w : {0x10u, 0x11u, 0x12u, 0x13u}) EXPECT_FALSE(ws.IsWindow(w));
    EXPECT_TRUE(ws.IsWindow(0x20));
    // Once closed, a window has no parent: GetParent reads 0, the same as for an unknown window.
    EXPECT_EQ(ws.GetParent(0x12), 0u);
}

TEST_F(FakeWindowSystemTest, RejectsBadHandles) {
    EXPECT_THROW(ws.Add(0x10, 0, "X", ""), std::logic_error);
    EXPECT_THROW(ws.Add(0, 0, "X", ""), std::logic_error);
    EXPECT_THROW(ws.Add(kBroadcastHandle, 0, "X", ""), std::logic_error);
    // 0x99 was never added, so it cannot be a parent.
    EXPECT_THROW(ws.Add(0x30, 0x99, "X", ""), std::logic_error);
}

}  // namespace
}  // namespace twdisc::testing
