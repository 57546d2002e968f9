/*
 * Runs the platform scheduler on the Qt event loop. Each timer and notifier gets a fresh id from a
 * counter starting at 1 and is kept in a map under it. Callbacks look their id up before running,
 * so cancelled timers and unwatched descriptors do nothing. alive_ lets posted calls tell whether
 * the scheduler still exists.
 */
#include "QtScheduler.h"

#include <QDateTime>
#include <QMetaObject>
#include <QSocketNotifier>
#include <QTimer>

namespace sendora::ui {

QtScheduler::QtScheduler(QObject* parent) : QObject(parent), alive_(std::make_shared<bool>(true)) {}

QtScheduler::~QtScheduler() {
    // Resetting alive_ first expires the weak pointers that posted calls hold, so none of them
    // runs after this point.
    alive_.reset();
    for (auto& [id, t] : timers_) delete t;
    for (auto& [id, n] : notifiers_) delete n;
}

std::int64_t QtScheduler::nowMs() const { return QDateTime::currentMSecsSinceEpoch(); }

QtScheduler::Id QtScheduler::startTimer(std::int64_t delayMs, std::function<void()> fn) {
    const Id id = next_++;
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    // A fired timer removes its own entry before calling fn, so fn may start new timers, and
    // cancelling the id it just used finds nothing.
    connect(timer, &QTimer::timeout, this, [this, id, fn = std::move(fn)] {
        auto it = timers_.find(id);
        if (it == timers_.end()) return;
        // deleteLater, because this code is still running inside the timer's own signal.
        it->second->deleteLater();
        timers_.erase(it);
        fn();
    });
    timers_[id] = timer;
    // Negative delays are clamped to 0, so the callback runs on a later turn of the event loop.
    timer->start(static_cast<int>(delayMs < 0 ? 0 : delayMs));
    return id;
}

void QtScheduler::cancelTimer(Id id) {
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    it->second->stop();
    // deleteLater rather than delete, so a timer whose signal is being dispatched is not freed
    // beneath Qt.
    it->second->deleteLater();
    timers_.erase(it);
}

void QtScheduler::post(std::function<void()> fn) {
    std::weak_ptr<bool> alive = alive_;
    QMetaObject::invokeMethod(
        this,
        [alive, fn = std::move(fn)] {
            if (!alive.expired()) fn();
        },
        Qt::QueuedConnection);
}

QtScheduler::Id QtScheduler::watchReadable(int fd, std::function<void()> fn) {
    const Id id = next_++;
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this, id, fn = std::move(fn)] {
        // The map check keeps a notifier that was unwatched earlier in the same dispatch from
        // calling fn.
        if (notifiers_.count(id) != 0) fn();
    });
    notifiers_[id] = notifier;
    return id;
}

void QtScheduler::unwatch(Id id) {
    auto it = notifiers_.find(id);
    if (it == notifiers_.end()) return;
    // The notifier may be the one whose signal is running now.
    it->second->setEnabled(false);
    it->second->deleteLater();
    notifiers_.erase(it);
}

}  // namespace sendora::ui
