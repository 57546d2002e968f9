/*
 * Checks that ok() and a bool test tell success from failure, that failure() gives the whole
 * failure value and error() its text, and that the text is empty on success, for Result<void> and
 * plain Fail text too.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/result/Result.h"

using common::Fail;
using common::Result;

namespace {

enum class Why { Busy, Missing };

struct OpenFailure {
    Why why;
    std::string text;
};

// Either branch returns its value or failure directly, and each converts to the Result.
Result<std::unique_ptr<int>, OpenFailure> Open(bool busy) {
    if (busy) return OpenFailure{Why::Busy, "The device is in use."};
    return std::make_unique<int>(7);
}

Result<void, OpenFailure> Close(bool missing) {
    if (missing) return OpenFailure{Why::Missing, "The device is gone."};
    return {};
}

TEST(ResultTest, AFailureCarriesItsKindAndText) {
    auto busy = Open(true);
    ASSERT_FALSE(busy.ok());
    EXPECT_EQ(busy.failure().why, Why::Busy);
    EXPECT_EQ(busy.error(), "The device is in use.");

    auto opened = Open(false);
    ASSERT_TRUE(opened.ok());
    EXPECT_EQ(*opened.value(), 7);
    EXPECT_EQ(opened.error(), "");

    const auto gone = Close(true);
    ASSERT_FALSE(gone);
    EXPECT_EQ(gone.failure().why, Why::Missing);
    EXPECT_EQ(gone.error(), "The device is gone.");
    EXPECT_TRUE(Close(false).ok());
    EXPECT_EQ(Close(false).error(), "");
}

TEST(ResultTest, APlainFailureIsTheUsersText) {
    const Result<std::string> failed = Fail("No such file.");
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error(), "No such file.");
    // The same words as a std::string are a success value; only Fail makes a failure.
    const Result<std::string> text = std::string("No such file.");
    ASSERT_TRUE(text.ok());
    EXPECT_EQ(*text, "No such file.");
    // A default-constructed Result<void> is a success.
    const Result<void> done;
    EXPECT_TRUE(done.ok());
}

}  // namespace
