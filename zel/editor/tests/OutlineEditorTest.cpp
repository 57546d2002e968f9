#include "OutlineEditor.h"

#include <gtest/gtest.h>

TEST(AngleBetweenPoints, Directions) { EXPECT_EQ(AngleBetweenPoints({0, 0}, {0, 0}), 0.0); }
