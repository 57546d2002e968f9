// The tests' virtual clock: timers fire in time order (ties in the order
// they were started), also those started or cancelled while others fire.
#include "sendora/testsupport/ManualScheduler.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace sendora::platform {
namespace {

TEST(ManualSchedulerTest, FiresDueTimersInTimeOrderAndKeepsTheRest) {
    ManualScheduler s;
    std::string fired;
    auto mark = [&](char c) { return [&fired, c] { fired += c; }; };
    s.startTimer(30, mark('c'));
    s.startTimer(10, mark('a'));
    s.startTimer(10, mark('b'));  // same time: after the one started first
    const Scheduler::Id cancelled = s.startTimer(20, mark('x'));
    s.startTimer(50, mark('e'));
    s.cancelTimer(cancelled);
    s.cancelTimer(cancelled);  // twice: nothing
    s.advance(40);
    EXPECT_EQ(fired, "abc");
    EXPECT_EQ(s.nowMs(), 40);
    EXPECT_EQ(s.pendingTimers(), 1u);
    s.advance(10);
    EXPECT_EQ(fired, "abce");
    EXPECT_EQ(s.pendingTimers(), 0u);
}

TEST(ManualSchedulerTest, TimersStartedWhileFiringRunInTheSameAdvance) {
    ManualScheduler s;
    std::vector<std::int64_t> at;
    Scheduler::Id later = 0;
    // A retry that re-arms itself every 10 ms, and cancels a later timer.
    std::function<void()> retry = [&] {
        at.push_back(s.nowMs());
        if (at.size() == 2) s.cancelTimer(later);
        if (at.size() < 5) s.startTimer(10, retry);
    };
    s.startTimer(10, retry);
    later = s.startTimer(25, [&] { at.push_back(-1); });
    s.post([&] { at.push_back(0); });
    s.advance(100);
    EXPECT_EQ(at, (std::vector<std::int64_t>{0, 10, 20, 30, 40}));
    EXPECT_EQ(s.nowMs(), 100);
}

}  // namespace
}  // namespace sendora::platform
