// Time, timers, deferred calls and readiness of file descriptors, as the line
// layer needs them. The program uses the Qt event loop (QtScheduler); tests
// use a virtual clock.
#pragma once

#include <cstdint>
#include <functional>

namespace sendora::platform {

class Scheduler {
public:
    using Id = std::uint64_t;
    virtual ~Scheduler() = default;
    virtual std::int64_t nowMs() const = 0;
    // Runs fn once after delayMs; returns an id for cancelTimer.
    virtual Id startTimer(std::int64_t delayMs, std::function<void()> fn) = 0;
    virtual void cancelTimer(Id id) = 0;
    // Runs fn later on the event-loop thread, after the current handler returns.
    virtual void post(std::function<void()> fn) = 0;
    // Calls fn whenever fd has bytes to read (or was hung up).
    virtual Id watchReadable(int fd, std::function<void()> fn) = 0;
    virtual void unwatch(Id id) = 0;
};

}  // namespace sendora::platform
