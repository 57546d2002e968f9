/*
 * Checks the grid dialog's slider steps for distances and the settings read back from it.
 */
#include "zel/app/windows/core/GridSlider.h"

#include <gtest/gtest.h>

namespace zel {

TEST(GridSlider, GridDialogValues) {
    struct Case {
        int distance, slider;
    } cases[] = {{1, 0}, {2, 1}, {5, 2}, {10, 3}, {7, 3}};
    // Distance 7 lands on step 3, as 10 does.
    for (const Case& c : cases) EXPECT_EQ(GridSliderForDistance(c.distance), c.slider) << c.distance;
    EXPECT_EQ(GridSettingFromDialog(3, false), -10);
    EXPECT_EQ(GridSettingFromDialog(0, true), 1);
    EXPECT_EQ(GridSettingFromDialog(2, true), 5);
}

}  // namespace zel
