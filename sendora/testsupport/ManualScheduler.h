// A scheduler on a virtual clock for tests and fuzzing: nothing runs until
// the caller says so.
#pragma once

#include "sendora/platform/Scheduler.h"

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace sendora::platform {

class ManualScheduler final : public Scheduler {
public:
    std::int64_t nowMs() const override { return now_; }
    Id startTimer(std::int64_t delayMs, std::function<void()> fn) override;
    void cancelTimer(Id id) override;
    void post(std::function<void()> fn) override { posted_.push_back(std::move(fn)); }
    Id watchReadable(int fd, std::function<void()> fn) override;
    void unwatch(Id id) override { watches_.erase(id); }

    // Runs every posted call, also those posted meanwhile.
    void runPosted();
    // Moves the clock forward, firing due timers in order (posted calls run after each).
    void advance(std::int64_t ms);
    // Tells the watchers of fd that it is readable, then runs posted calls.
    void notifyReadable(int fd);
    bool isWatched(int fd) const;
    std::size_t pendingTimers() const { return timers_.size(); }

private:
    struct Timer {
        std::int64_t due;
        Id id;
        std::function<void()> fn;
    };
    // The heap's order: the timer that fires first (earliest, then started
    // first) on top. The heap's storage is kept, so that a timer re-armed
    // on every tick costs no allocation.
    static bool FiresLater(const Timer& a, const Timer& b) { return a.due != b.due ? a.due > b.due : a.id > b.id; }
    struct Watch {
        int fd;
        std::function<void()> fn;
    };
    std::int64_t now_ = 0;
    Id next_ = 1;
    std::vector<Timer> timers_;
    std::map<Id, Watch> watches_;
    std::vector<std::function<void()>> posted_;
};

}  // namespace sendora::platform
