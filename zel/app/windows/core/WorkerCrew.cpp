#include "WorkerCrew.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <semaphore>
#include <thread>

namespace zel {

// Each batch is an object of its own: a thread that wakes late for a batch
// already done keeps that one alive and finds nothing left in it, whatever
// batch has been handed over since.
struct WorkerCrew::Batch {
    const std::function<void(size_t)>* work = nullptr;
    size_t count = 0;
    std::atomic<size_t> next{0};
    std::atomic<size_t> finished{0};
    std::mutex errorMutex;
    std::exception_ptr error;

    void Keep(std::exception_ptr e) {
        const std::lock_guard lock(errorMutex);
        if (!error) error = std::move(e);
    }
};

// A thread of the crew with its own signal and its own slot for the batch
// handed to it: the threads wake side by side, none waits for another to
// let go of a shared lock. A signal may outlive its batch (a thread that
// was still busy finds the slot empty) and is then passed over.
struct WorkerCrew::Worker {
    std::counting_semaphore<> wake{0};
    std::mutex slotMutex;
    std::shared_ptr<Batch> slot;
    std::thread thread;
};

WorkerCrew::WorkerCrew(unsigned workers) {
    for (unsigned i = 0; i < workers; ++i) {
        workers_.push_back(std::make_unique<Worker>());
        Worker& w = *workers_.back();
        w.thread = std::thread([this, &w] { Serve(w); });
    }
}

WorkerCrew::~WorkerCrew() {
    stop_ = true;
    for (auto& w : workers_) w->wake.release();
    for (auto& w : workers_) w->thread.join();
}

unsigned WorkerCrew::DefaultWorkers() {
    const unsigned hardware = std::thread::hardware_concurrency();
    return hardware > 1 ? std::min(hardware - 1, 3u) : 0u;
}

void WorkerCrew::Serve(Worker& worker) {
    for (;;) {
        worker.wake.acquire();
        if (stop_) return;
        std::shared_ptr<Batch> batch;
        {
            const std::lock_guard lock(worker.slotMutex);
            batch = std::move(worker.slot);
        }
        if (batch) Work(*batch);
    }
}

void WorkerCrew::Hand(Worker& worker, const std::shared_ptr<Batch>& batch) {
    {
        const std::lock_guard lock(worker.slotMutex);
        worker.slot = batch;
    }
    worker.wake.release();
}

void WorkerCrew::Work(Batch& batch) {
    for (;;) {
        const size_t item = batch.next.fetch_add(1);
        if (item >= batch.count) return;
        try {
            (*batch.work)(item);
        } catch (...) {
            batch.Keep(std::current_exception());
        }
        if (batch.finished.fetch_add(1) + 1 == batch.count) batch.finished.notify_all();
    }
}

void WorkerCrew::Run(size_t count, const std::function<void(size_t)>& work, const std::function<void()>& meanwhile) {
    auto batch = std::make_shared<Batch>();
    batch->work = &work;
    batch->count = count;
    if (count > 1)
        for (auto& w : workers_) Hand(*w, batch);
    if (meanwhile) {
        try {
            meanwhile();
        } catch (...) {
            batch->Keep(std::current_exception());
        }
    }
    Work(*batch);
    for (size_t done = batch->finished.load(); done != count; done = batch->finished.load()) batch->finished.wait(done);
    // Taken out of the batch, so that the failure is let go of on this
    // thread, not on a worker that lets go of the batch last.
    std::exception_ptr error;
    {
        const std::lock_guard lock(batch->errorMutex);
        error = std::move(batch->error);
    }
    if (error) std::rethrow_exception(error);
}

}  // namespace zel
