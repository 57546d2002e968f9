#include "zel/app/windows/core/WorkerCrew.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace zel {
namespace {

class WorkerCrewTest : public ::testing::TestWithParam<unsigned> {};

TEST_P(WorkerCrewTest, RunsEveryItemOnceInEveryBatch) {
    WorkerCrew crew(GetParam());
    // Many short batches one after another: a thread that wakes late for
    // one batch must not run anything of the next.
    for (const size_t count : {size_t{0}, size_t{1}, size_t{7}, size_t{288}}) {
        for (int batch = 0; batch < 200; ++batch) {
            std::vector<std::atomic<int>> runs(count);
            crew.Run(count, [&](size_t i) { runs[i].fetch_add(1); });
            for (size_t i = 0; i < count; ++i) ASSERT_EQ(runs[i].load(), 1) << "item " << i << " of " << count;
        }
    }
}

TEST_P(WorkerCrewTest, RunsMeanwhileOnTheCallingThreadAndWaitsForEveryItem) {
    WorkerCrew crew(GetParam());
    const std::thread::id caller = std::this_thread::get_id();
    std::thread::id meanwhileOn;
    std::atomic<int> done{0};
    crew.Run(
        24,
        [&](size_t) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            done.fetch_add(1);
        },
        [&] { meanwhileOn = std::this_thread::get_id(); });
    EXPECT_EQ(meanwhileOn, caller);
    EXPECT_EQ(done.load(), 24);
}

TEST_P(WorkerCrewTest, RethrowsTheFirstFailureAfterTheOtherItemsRan) {
    WorkerCrew crew(GetParam());
    std::atomic<int> done{0};
    const auto failAtFive = [&](size_t i) {
        if (i == 5) throw std::runtime_error("item five");
        done.fetch_add(1);
    };
    try {
        crew.Run(40, failAtFive);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "item five");
    }
    EXPECT_EQ(done.load(), 39);
    // A failure of meanwhile comes back too, and the crew goes on serving.
    done = 0;
    EXPECT_THROW(crew.Run(
                     10, [&](size_t) { done.fetch_add(1); }, [] { throw std::logic_error("meanwhile"); }),
                 std::logic_error);
    EXPECT_EQ(done.load(), 10);
    crew.Run(10, [&](size_t) { done.fetch_add(1); });
    EXPECT_EQ(done.load(), 20);
}

INSTANTIATE_TEST_SUITE_P(Workers, WorkerCrewTest, ::testing::Values(0u, 1u, 3u));

TEST(WorkerCrew, WorkersTakeItemsWhileTheCallerIsBusy) {
    WorkerCrew crew(2);
    ASSERT_EQ(crew.Workers(), 2u);
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> elsewhere{0};
    // The caller stays in meanwhile until a worker has run an item (or a
    // generous time has passed).
    crew.Run(
        8,
        [&](size_t) {
            if (std::this_thread::get_id() != caller) elsewhere.fetch_add(1);
        },
        [&] {
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (elsewhere.load() == 0 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
        });
    EXPECT_GT(elsewhere.load(), 0);
}

}  // namespace
}  // namespace zel
