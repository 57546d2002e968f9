/*
 * 1023 bytes round down to 0 KB, and 16 GiB gives 16777216 KB grouped with dots.
 */
#include "zel/app/program/core/Kilobytes.h"

#include <gtest/gtest.h>

namespace zel {

TEST(Kilobytes, ThousandsAreSeparated) {
    EXPECT_EQ(FormatKilobytes(67108864, ','), "65,536 KB");
    EXPECT_EQ(FormatKilobytes(1023, ','), "0 KB");
    EXPECT_EQ(FormatKilobytes(uint64_t{16} << 30, '.'), "16.777.216 KB");
}

}  // namespace zel
