// A few threads kept waiting to share one batch of small, independent work
// items at a time with the thread that hands the batch over: the glyph grid
// draws the cells of the rows that come into view on them while the window
// moves the rows that stay.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace zel {

class WorkerCrew {
public:
    // A crew of `workers` threads besides the caller's; with none, Run does
    // everything on the calling thread.
    explicit WorkerCrew(unsigned workers);
    ~WorkerCrew();
    WorkerCrew(const WorkerCrew&) = delete;
    WorkerCrew& operator=(const WorkerCrew&) = delete;

    // Runs work(0) .. work(count - 1), each once, on the crew's threads and
    // this one, and meanwhile on this thread before it joins in; returns when
    // every item has run. The first exception thrown by meanwhile or by an
    // item is rethrown then; the other items still run. Items must not touch
    // what another item or meanwhile changes. One batch at a time, from one
    // thread.
    void Run(size_t count, const std::function<void(size_t)>& work, const std::function<void()>& meanwhile = {});

    unsigned Workers() const { return static_cast<unsigned>(workers_.size()); }

    // One thread fewer than the machine runs at once, at most three.
    static unsigned DefaultWorkers();

private:
    struct Batch;
    struct Worker;
    void Serve(Worker& worker);
    static void Hand(Worker& worker, const std::shared_ptr<Batch>& batch);
    // Runs the items of batch not yet taken.
    static void Work(Batch& batch);

    std::vector<std::unique_ptr<Worker>> workers_;
    std::atomic<bool> stop_{false};
};

}  // namespace zel
