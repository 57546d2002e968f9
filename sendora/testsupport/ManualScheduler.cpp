/*
 * Runs timers, posted calls and read watches on a virtual clock that moves only when advance is
 * called. Timers sit in a heap ordered by FiresLater. Advance pops each due timer, sets the clock
 * to its due time, runs it and then drains posted calls. Callbacks that start, cancel or post more
 * work therefore see the time at which they fired.
 */
#include "ManualScheduler.h"

#include <algorithm>

namespace sendora::platform {

Scheduler::Id ManualScheduler::startTimer(std::int64_t delayMs, std::function<void()> fn) {
    const Id id = next_++;
    // A negative delay counts as zero, so such a timer fires on the next advance, even advance(0).
    timers_.push_back(Timer{now_ + (delayMs < 0 ? 0 : delayMs), id, std::move(fn)});
    std::push_heap(timers_.begin(), timers_.end(), FiresLater);
    return id;
}

void ManualScheduler::cancelTimer(Id id) {
    const auto it = std::find_if(timers_.begin(), timers_.end(), [id](const Timer& t) { return t.id == id; });
    if (it == timers_.end()) return;
    timers_.erase(it);
    // Erasing from the middle breaks the heap order, so the heap is rebuilt.
    std::make_heap(timers_.begin(), timers_.end(), FiresLater);
}

Scheduler::Id ManualScheduler::watchReadable(int fd, std::function<void()> fn) {
    const Id id = next_++;
    watches_[id] = Watch{fd, std::move(fn)};
    return id;
}

void ManualScheduler::runPosted() {
    while (!posted_.empty()) {
        // Calls posted while a batch runs go into the emptied list and run in the next round of
        // the loop.
        auto batch = std::move(posted_);
        posted_.clear();
        for (auto& fn : batch) fn();
    }
}

void ManualScheduler::advance(std::int64_t ms) {
    const std::int64_t end = now_ + ms;
    runPosted();
    // A timer started by a callback with a due time within end also fires during this same
    // advance.
    while (!timers_.empty() && timers_.front().due <= end) {
        std::pop_heap(timers_.begin(), timers_.end(), FiresLater);
        Timer due = std::move(timers_.back());
        timers_.pop_back();
        now_ = due.due;
        due.fn();
        runPosted();
    }
    now_ = end;
}

void ManualScheduler::notifyReadable(int fd) {
    // Ids are gathered first and each is looked up again before its call, so a watcher that
    // unwatches itself or another one leaves the loop valid.
    std::vector<Id> ids;
    for (const auto& [id, w] : watches_) {
        if (w.fd == fd) ids.push_back(id);
    }
    for (Id id : ids) {
        auto it = watches_.find(id);
        if (it != watches_.end()) {
            auto fn = it->second.fn;  // the watcher may unwatch itself
            fn();
        }
    }
    runPosted();
}

bool ManualScheduler::isWatched(int fd) const {
    for (const auto& [id, w] : watches_) {
        if (w.fd == fd) return true;
    }
    return false;
}

}  // namespace sendora::platform
