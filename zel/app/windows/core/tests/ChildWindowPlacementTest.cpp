/*
 * Checks where child windows go in the parent area: the largest rectangle left free around the
 * font windows, where a new glyph editor goes in that free part (or, when the part is too small,
 * cascaded at its usual size), and the cascade origins that keep a window inside the area.
 */
#include "zel/app/windows/core/ChildWindowPlacement.h"

#include <gtest/gtest.h>

namespace zel {

TEST(ChildWindowPlacement, LargestFreeRectAroundTheWindows) {
    struct Case {
        const char* what;
        std::vector<AreaRect> taken;
        AreaRect expected;
    };
    // Every case uses a 1000 x 640 area, and the larger strip wins. A 540 x 420 window leaves a
    // 460 x 640 strip beside it (294400) against 1000 x 220 below it (220000). A 900 x 300 window
    // leaves 1000 x 340 below it against 100 x 640 beside it. Any part of a window that lies
    // outside the area is cut off.
    const Case cases[] = {
        {"nothing taken", {}, {0, 0, 1000, 640}},
        {"a font window at the top left", {{0, 0, 540, 420}}, {540, 0, 460, 640}},
        {"a wide one leaves the strip below", {{0, 0, 900, 300}}, {0, 300, 1000, 340}},
        {"one in the middle: the first of two equal strips", {{300, 200, 400, 240}}, {0, 0, 1000, 200}},
        {"two side by side", {{0, 0, 400, 600}, {600, 0, 400, 300}}, {400, 300, 600, 340}},
        {"reaching past the area counts inside it", {{-50, -50, 650, 2000}}, {600, 0, 400, 640}},
        {"everything taken", {{0, 0, 1000, 640}}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(LargestFreeRect(1000, 640, c.taken), c.expected) << c.what;
    EXPECT_EQ(LargestFreeRect(0, 640, {}), AreaRect{});
}

TEST(ChildWindowPlacement, NewEditorsUseTheFreePartOfTheArea) {
    // A font window of 8 x 5 cells at the top left of a 1000 x 640 area; an
    // editor's usual frame is 506 x 308.
    const std::vector<AreaRect> font = {{0, 0, 540, 420}};
    struct Case {
        const char* what;
        int32_t n;
        std::vector<AreaRect> fontWindows;
        AreaRect expected;
    };
    // The arguments are the window number n, a cascade step of 20, the usual 506 x 308 frame and
    // the area. The first editor takes the whole 460 x 640 free part. The second moves in by one
    // step and shrinks by it, to 440 x 620. A free part narrower or lower than the usual frame
    // (200 wide, or 140 high) gives way to plain cascading.
    const Case cases[] = {
        {"the first fills the free part, narrower but larger than usual", 0, font, {540, 0, 460, 640}},
        {"the second a step in", 1, font, {560, 20, 440, 620}},
        {"a quarter of the part used up: it starts again", 6, font, {540, 0, 460, 640}},
        {"a free part smaller than usual: cascaded at the usual size", 1, {{0, 0, 800, 500}}, {20, 20, 506, 308}},
        {"a free strip too low: the same", 0, {{0, 0, 1000, 500}}, {0, 0, 506, 308}},
        {"no font window: the whole area", 0, {}, {0, 0, 1000, 640}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NewEditorRect(c.n, 20, 506, 308, 1000, 640, c.fontWindows), c.expected) << c.what;
}

TEST(ChildWindowPlacement, CascadeKeepsNewWindowsInTheArea) {
    struct Case {
        int32_t n, step, width, height, areaWidth, areaHeight;
        int32_t x;  // == y
    };
    // The cascade wraps after as many steps as fit. With 600 - 400 = 200 spare pixels down and a
    // step of 20 there are 11 places, so window 11 is back at 0. With 540 - 500 = 40 spare pixels
    // across there are 3 places, so window 4 stands at 20. A window too large for the area, a zero
    // step or a negative n each give 0.
    const Case cases[] = {
        {0, 20, 500, 400, 800, 600, 0},    {3, 20, 500, 400, 800, 600, 60},
        {10, 20, 500, 400, 800, 600, 200},  // 11 places down: (600 - 400) / 20 + 1
        {11, 20, 500, 400, 800, 600, 0},    // starts again at the top left
        {4, 20, 500, 400, 540, 600, 20},    // 3 places across
        {0, 20, 900, 400, 800, 600, 0},     // wider than the area
        {5, 20, 900, 700, 800, 600, 0},    {2, 0, 500, 400, 800, 600, 0},
        {-1, 20, 500, 400, 800, 600, 0},
    };
    for (const Case& c : cases) {
        const WindowOrigin o = CascadeOrigin(c.n, c.step, c.width, c.height, c.areaWidth, c.areaHeight);
        EXPECT_EQ(o.x, c.x) << "window " << c.n << " in " << c.areaWidth << "x" << c.areaHeight;
        EXPECT_EQ(o.y, o.x);
        // Wherever the window fits the area at all, its cascaded frame must also end inside the
        // area.
        if (c.width <= c.areaWidth && c.height <= c.areaHeight) {
            EXPECT_LE(o.x + c.width, c.areaWidth);
            EXPECT_LE(o.y + c.height, c.areaHeight);
        }
    }
}

}  // namespace zel
