#pragma once

// A small pool of worker threads with a bounded queue: the phone link encodes audio pieces on
// it, never on the main thread or the I/O thread. A full queue refuses new work at once rather
// than letting requests pile up.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace harkwell {

class WorkPool {
public:
    // `threads` workers named `name`; at most `queued` jobs waiting beyond those running.
    WorkPool(int threads, std::size_t queued, std::string name);
    ~WorkPool(); // stop()
    WorkPool(const WorkPool &) = delete;
    WorkPool &operator=(const WorkPool &) = delete;

    // False when the queue is full or the pool has stopped; the job is then dropped.
    bool submit(std::function<void()> job);
    // Drops the waiting jobs, lets the running ones finish and joins the workers.
    void stop();

private:
    void work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_; // under mutex_
    bool stopping_ = false;                  // under mutex_
    std::size_t queued_;
    std::string name_;
    std::vector<std::thread> threads_;
};

} // namespace harkwell
