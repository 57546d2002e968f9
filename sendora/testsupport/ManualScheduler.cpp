#include "ManualScheduler.h"

namespace sendora::platform {

Scheduler::Id ManualScheduler::startTimer(std::int64_t delayMs, std::function<void()> fn) {
    const Id id = next_++;
    const std::int64_t due = now_ + (delayMs < 0 ? 0 : delayMs);
    timers_.emplace(Due{due, id}, std::move(fn));
    dueOf_.emplace(id, due);
    return id;
}

void ManualScheduler::cancelTimer(Id id) {
    const auto it = dueOf_.find(id);
    if (it == dueOf_.end()) return;
    timers_.erase(Due{it->second, id});
    dueOf_.erase(it);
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
    while (!timers_.empty() && timers_.begin()->first.first <= end) {
        const auto first = timers_.begin();
        now_ = first->first.first;
        auto fn = std::move(first->second);
        dueOf_.erase(first->first.second);
        timers_.erase(first);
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
