/*
 * Checks the recent-files list: the newest path comes first, a path added again moves to the top
 * instead of repeating, at most ten are kept, case counts, and Remove and Assign keep the same
 * rules.
 */
#include "zel/app/windows/core/RecentFiles.h"

#include <gtest/gtest.h>

namespace zel {

TEST(RecentFiles, MovesToTheTopAndKeepsTen) {
    RecentFiles r;
    for (int i = 0; i < 12; ++i) r.Add("/f" + std::to_string(i));
    ASSERT_EQ(r.Entries().size(), 10u);
    EXPECT_EQ(r.Entries().front(), "/f11");
    // Twelve adds push out /f0 and /f1, the two oldest, so /f2 ends the list.
    EXPECT_EQ(r.Entries().back(), "/f2");
    r.Add("/f5");
    EXPECT_EQ(r.Entries().front(), "/f5");
    EXPECT_EQ(r.Entries().size(), 10u);
    r.Add("/F5");  // other letter case is another file
    EXPECT_EQ(r.Entries()[0], "/F5");
    EXPECT_EQ(r.Entries()[1], "/f5");
    r.Remove("/f5");
    EXPECT_EQ(std::count(r.Entries().begin(), r.Entries().end(), "/f5"), 0);
    r.Assign(std::vector<std::string>(15, "x"));
    EXPECT_EQ(r.Entries().size(), 10u);
}

}  // namespace zel
