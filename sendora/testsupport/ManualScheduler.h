// A scheduler on a virtual clock for tests and fuzzing: nothing runs until
// the caller says so.
#pragma once

#include "Scheduler.h"

#include <cstdint>
#include <functional>
#include <map>
#include <utility>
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
    // Timers in the order they fire: by due time, then by start.
    using Due = std::pair<std::int64_t, Id>;
    struct Watch {
        int fd;
        std::function<void()> fn;
    };
    std::int64_t now_ = 0;
    Id next_ = 1;
    std::map<Due, std::function<void()>> timers_;
    std::map<Id, std::int64_t> dueOf_;
    std::map<Id, Watch> watches_;
    std::vector<std::function<void()>> posted_;
};

}  // namespace sendora::platform
