/*
 * Checks where windows are put on a set of screen rectangles. PlaceOnScreens is expected to leave
 * a window at least half on a screen where it is, and otherwise to move it as little as it takes
 * onto the screen showing most of it or the nearest one, with its top-left corner on the screen
 * when it is too large. WhollyOnScreens then pulls even a small overhang back on. With no screens
 * the window stays put.
 */
#include "sendora/app/core/WindowPlacement.h"

#include <gtest/gtest.h>

#include <vector>

using namespace sendora::ui;

namespace {

// One placement: the window as left, top, width and height, the screens' usable areas, and the
// corner expected back.
struct PlaceCase {
    const char* what;
    ScreenRect window;
    std::vector<ScreenRect> screens;
    PlacePoint expected;
};

const ScreenRect kSmall{0, 0, 800, 600};
const ScreenRect kLarge{0, 0, 1280, 800};

class PlaceOnScreensTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceOnScreensTest, GivesTheCorner) {
    const PlaceCase& c = GetParam();
    EXPECT_EQ(PlaceOnScreens(c.window, c.screens), c.expected) << c.what;
}

// Worked case: 1000+520 passes 800, so x becomes 800-520 = 280; 650+560 passes 600, so y becomes
// 600-560 = 40. With the panel screen, y becomes 30+570-500 = 100.
INSTANTIATE_TEST_SUITE_P(
    Places, PlaceOnScreensTest,
    ::testing::Values(
        PlaceCase{"wholly on the screen: stays", {100, 150, 520, 560}, {kLarge}, {100, 150}},
        PlaceCase{"half on the screen: stays", {540, 0, 520, 400}, {kSmall}, {540, 0}},
        PlaceCase{"closed at 1000,650 of a large screen, opened on a small one: moved on as little as it takes",
                  {1000, 650, 520, 560},
                  {kSmall},
                  {280, 40}},
        PlaceCase{"far beyond every screen", {2000, 1000, 520, 560}, {kSmall}, {280, 40}},
        PlaceCase{"above and left of the screen", {-600, -500, 520, 400}, {kSmall}, {0, 0}},
        PlaceCase{"mostly off, partly on the left edge", {-400, 100, 520, 400}, {kSmall}, {0, 100}},
        PlaceCase{"larger than the screen: its top-left corner on it", {300, 300, 900, 700}, {kSmall}, {0, 0}},
        PlaceCase{"a screen's usable area below a panel", {1000, 650, 520, 500}, {{0, 30, 800, 570}}, {280, 100}},
        PlaceCase{"half on each of two screens side by side: stays (half on one)",
                  {1020, 100, 520, 400},
                  {kLarge, {1280, 0, 1280, 800}},
                  {1020, 100}},
        PlaceCase{
            "mostly on the second screen: stays", {1500, 100, 520, 400}, {kLarge, {1280, 0, 1280, 800}}, {1500, 100}},
        PlaceCase{"spread over three screens: onto the one that shows most",
                  {250, 0, 300, 200},
                  {{0, 0, 300, 600}, {300, 0, 120, 600}, {420, 0, 380, 600}},
                  {420, 0}},
        PlaceCase{"a screen that is gone: onto the nearest one",
                  {3000, 100, 520, 400},
                  {kLarge, {1280, 0, 1000, 700}},
                  {1760, 100}},
        PlaceCase{
            "a screen left of the main one", {-2000, 100, 520, 400}, {kLarge, {-1280, 0, 1280, 800}}, {-1280, 100}},
        PlaceCase{"no screens: stays", {5000, 5000, 520, 400}, {}, {5000, 5000}}));

}  // namespace

// Once its frame is known, a window that was moved onto a screen is put
// wholly on it, also when only a little of it is off.
TEST(WhollyOnScreens, MovesEvenASmallPartOffTheScreenOn) {
    const ScreenRect screens[] = {kSmall};
    // 528 wide from x 280 ends at 808, 8 past 800, so x becomes 272; 585 tall from y 40 ends at
    // 625, 25 past 600, so y becomes 15.
    EXPECT_EQ(WhollyOnScreens({280, 40, 528, 585}, screens), (PlacePoint{272, 15}));
    EXPECT_EQ(PlaceOnScreens({280, 40, 528, 585}, screens), (PlacePoint{280, 40})) << "mostly on: stays";
    EXPECT_EQ(WhollyOnScreens({10, 20, 300, 200}, screens), (PlacePoint{10, 20})) << "wholly on: stays";
}
