// The bytes a table writes, for the table tests: the write must succeed and
// say how many bytes it wrote.
#pragma once

#include "common/result/Result.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace zel {

template <typename Table>
std::vector<uint8_t> Save(Table& table) {
    std::vector<uint8_t> out;
    const Result<uint32_t> length = table.SaveToTable(out);
    EXPECT_TRUE(length.ok()) << length.error();
    if (length.ok()) {
        EXPECT_EQ(*length, out.size());
    }
    return out;
}

}  // namespace zel
