#include "ManualScheduler.h"

namespace sendora::platform {

Scheduler::Id ManualScheduler::startTimer(std::int64_t delayMs, std::function<void()> fn) {
    const Id id = next_++;
    timers_[id] = Timer{now_ + (delayMs < 0 ? 0 : delayMs), std::move(fn)};
    return id;
}

Scheduler::Id ManualScheduler::watchReadable(int fd, std::function<void()> fn) {
    const Id id = next_++;
    watches_[id] = Watch{fd, std::move(fn)};
    return id;
}

void ManualScheduler::runPosted() {
    while (!posted_.empty()) {
        auto batch = std::move(posted_);
        posted_.clear();
        for (auto& fn : batch) fn();
    }
}

void ManualScheduler::advance(std::int64_t ms) {
    const std::int64_t end = now_ + ms;
    runPosted();
    for (;;) {
        auto due = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it) {
            if (it->second.due <= end && (due == timers_.end() || it->second.due < due->second.due)) due = it;
        }
        if (due == timers_.end()) break;
        now_ = due->second.due;
        auto fn = std::move(due->second.fn);
        timers_.erase(due);
        fn();
        runPosted();
    }
    now_ = end;
}

void ManualScheduler::notifyReadable(int fd) {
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
