// Scheduler on the Qt event loop: single-shot QTimers, QSocketNotifier for
// readable descriptors, queued calls for post(). Everything runs on the
// thread that owns the scheduler (the GUI thread).
#pragma once

#include <QObject>

#include <map>
#include <memory>

#include "sendora/platform/Scheduler.h"

class QTimer;
class QSocketNotifier;

namespace sendora::ui {

class QtScheduler final : public QObject, public platform::Scheduler {
public:
    explicit QtScheduler(QObject* parent = nullptr);
    ~QtScheduler() override;

    std::int64_t nowMs() const override;
    Id startTimer(std::int64_t delayMs, std::function<void()> fn) override;
    void cancelTimer(Id id) override;
    void post(std::function<void()> fn) override;
    Id watchReadable(int fd, std::function<void()> fn) override;
    void unwatch(Id id) override;

private:
    Id next_ = 1;
    std::map<Id, QTimer*> timers_;
    std::map<Id, QSocketNotifier*> notifiers_;
    std::shared_ptr<bool> alive_;
};

}  // namespace sendora::ui
