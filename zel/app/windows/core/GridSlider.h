// The grid distance dialog's slider and the editors' grid setting.
#pragma once

#include <cstdint>

namespace zel {

// The grid dialog: slider position 0..3 for a grid distance and back.
int32_t GridSliderForDistance(int32_t distance);
int32_t GridSettingFromDialog(int32_t slider, bool showGrid);

}  // namespace zel
