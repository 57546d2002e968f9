// The preview placement the dialogs share.
#include "zel/app/widgets/core/PreviewGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zel {

TEST(PreviewGeometry, CentresTheGlyphBox) {
    const struct {
        int32_t w, h;
        double s;
        PreviewPlacement want;
    } cases[] = {
        {137, 129, 1.0, {60, 23, 34}},                                     // the table dialogs
        {233, 185, 1.0, {101, 40, 42}},                                    // the glyph picker: 1.5 * 101 rounds to even
        {64, 64, 1.0, {28, 11, 18}},     {400, 400, 1.0, {174, 69, 113}},  // the composite view at Normal
        {400, 400, 0.5, {87, 135, 56}},  // Small: the glyph moves down by (1 - s) * 200
        {400, 400, 0.25, {43, 168, 28}}, {0, 0, 1.0, {0, 0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(PlacePreview(c.w, c.h, c.s), c.want) << c.w << "x" << c.h << " " << c.s;
}

TEST(PreviewGeometry, FitsAGlyphWhereverItsOutlineLies) {
    // 120 x 100 pixels, 2048 units per em at 96 dpi: the box fills 96 x 80
    // pixels along its tighter axis and is centred.
    const struct {
        const char* what;
        int32_t xMin, yMin, xMax, yMax;
    } cases[] = {
        {"an accent left of its origin", -653, 1262, -272, 1526},
        {"a letter at its origin", 16, 0, 1384, 1493},
        {"a wide bar reaching far to the right", -2000, -10, 32000, 10},
        {"a tall glyph below its baseline", 0, -5000, 800, -100},
        {"a vertical line", 300, 0, 300, 700},
    };
    const int32_t w = 120, h = 100;
    for (const auto& c : cases) {
        const FittedPreview f = FitPreview(w, h, c.xMin, c.yMin, c.xMax, c.yMax, 2048, 96);
        const double zoom = f.pointSize * 96 / (2048 * 72.0);
        // Pixels of the box: x * zoom + offsetX; the baseline at h / 2 + offsetY.
        const double left = c.xMin * zoom + f.offsetX, right = c.xMax * zoom + f.offsetX;
        const double top = h / 2 - c.yMax * zoom + f.offsetY, bottom = h / 2 - c.yMin * zoom + f.offsetY;
        EXPECT_GE(left, w * 0.1 - 1) << c.what;
        EXPECT_LE(right, w * 0.9 + 1) << c.what;
        EXPECT_GE(top, h * 0.1 - 1) << c.what;
        EXPECT_LE(bottom, h * 0.9 + 1) << c.what;
        EXPECT_NEAR((left + right) / 2, w / 2.0, 1) << c.what;
        EXPECT_NEAR((top + bottom) / 2, h / 2.0, 1) << c.what;
        EXPECT_TRUE(std::abs(right - left - w * 0.8) < 1 || std::abs(bottom - top - h * 0.8) < 1) << c.what;
    }
    // A single point at the usual size; no em size: nothing drawn.
    EXPECT_EQ(FitPreview(w, h, 500, 500, 500, 500, 2048, 96).pointSize, PlacePreview(w, h).pointSize);
    EXPECT_EQ(FitPreview(w, h, 0, 0, 10, 10, 0, 96).pointSize, 0);
}

}  // namespace zel
