/*
 * Maps between the grid dialog's four slider stops and the distances 1, 2, 5 and 10. The sign of
 * the setting says whether the grid is shown.
 */
#include "GridSlider.h"

#include <algorithm>

namespace zel {

int32_t GridSliderForDistance(int32_t distance) {
    switch (distance) {
        case 1:
            return 0;
        case 2:
            return 1;
        case 5:
            return 2;
        // Any other value, a negative setting included, lands on the last stop.
        default:
            return 3;
    }
}

int32_t GridSettingFromDialog(int32_t slider, bool showGrid) {
    static constexpr int32_t distances[] = {1, 2, 5, 10};
    const int32_t d = distances[std::clamp(slider, 0, 3)];
    return showGrid ? d : -d;
}

}  // namespace zel
