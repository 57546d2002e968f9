/*
 * Checks that a line error result reads as its name and hex code.
 */
#include <gtest/gtest.h>

#include "TapiNames.h"
#include "TapiTypes.h"

using namespace sendora::platform;

TEST(TapiNames, Placeholder) { EXPECT_EQ(TapiErrorText(AsResult(0x8000000F)), "LINEERR_INUSE [8000000F]"); }
