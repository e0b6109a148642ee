/*
 * Runs queued jobs on a fixed set of worker threads started by the constructor. submit appends to
 * a mutex-guarded deque and wakes one worker, and each worker pops jobs and runs them outside the
 * lock. stop sets the flag, takes the waiting jobs away and joins every thread, so no job starts
 * after it returns.
 */
#include "phone/WorkPool.h"

#include <pthread.h>

namespace harkwell {

WorkPool::WorkPool(int threads, std::size_t queued, std::string name) : queued_(queued), name_(std::move(name))
{
    for (int i = 0; i < threads; ++i)
        threads_.emplace_back([this] { work(); });
}

WorkPool::~WorkPool() { stop(); }

bool WorkPool::submit(std::function<void()> job)
{
    {
        const std::lock_guard lock(mutex_);
        // With a queue limit of 0, every submit is refused.
        if (stopping_ || jobs_.size() >= queued_)
            return false;
        jobs_.push_back(std::move(job));
    }
    // Notifying after the lock is released lets the woken worker take the mutex at once.
    wake_.notify_one();
    return true;
}

void WorkPool::stop()
{
    std::deque<std::function<void()>> dropped;
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        // The dropped jobs are destroyed when stop returns, outside the lock, so whatever they
        // capture is released without holding mutex_.
        dropped.swap(jobs_);
    }
    wake_.notify_all();
    for (std::thread &thread : threads_) {
        // A joined thread is no longer joinable, so a second stop, such as the one from the
        // destructor, skips it.
        if (thread.joinable())
            thread.join();
    }
}

void WorkPool::work()
{
    // Thread names are limited to 15 characters plus the terminator, hence the cut.
    pthread_setname_np(pthread_self(), name_.substr(0, 15).c_str());
    while (true) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // Stopping is checked before any work is taken, so a worker exits even when jobs were
            // queued after the swap.
            if (stopping_)
                return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // The job runs without the lock, so other workers and submit are not held up by it.
        job();
    }
}

} // namespace harkwell
