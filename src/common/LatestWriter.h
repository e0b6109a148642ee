#pragma once

// Writes on a thread of its own, so the caller never waits for the disk: a durable write
// flushes to the drive, which can take far longer than a frame. Only the newest job matters: one
// handed in while an older one still waits replaces it (after taking over what it must keep of
// the older one, when a merge is given). Every job handed in before the writer goes away is done
// when its destructor returns.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <string>
#include <thread>
#include <utility>

namespace harkwell {

template <class Job> class LatestWriter {
public:
    using Write = std::function<void(Job &)>;
    // Called with the lock held, on the caller's thread: `newer` takes over from `waiting`.
    using Merge = std::function<void(const Job &waiting, Job &newer)>;

    // `name` names the thread (at most 15 characters show).
    LatestWriter(std::string name, Write write, Merge merge = {})
        : name_(std::move(name)), write_(std::move(write)), merge_(std::move(merge)), thread_([this] { run(); })
    {
    }
    ~LatestWriter()
    {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    LatestWriter(const LatestWriter &) = delete;
    LatestWriter &operator=(const LatestWriter &) = delete;

    void hand(Job job)
    {
        std::optional<Job> replaced; // let go of after the lock
        {
            const std::lock_guard lock(mutex_);
            if (pending_ && merge_)
                merge_(*pending_, job);
            replaced = std::exchange(pending_, std::move(job));
        }
        changed_.notify_all();
    }

    // Blocks until every job handed in so far is done.
    void wait()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !pending_ && !busy_; });
    }

private:
    void run()
    {
        pthread_setname_np(pthread_self(), name_.substr(0, 15).c_str());
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return pending_ || stopping_; });
            if (!pending_)
                return; // stopping, and everything is done
            std::optional<Job> job = std::move(pending_);
            pending_.reset();
            busy_ = true;
            lock.unlock();
            write_(*job);
            job.reset(); // whatever the job holds is let go of before anyone hears it is done
            lock.lock();
            busy_ = false;
            changed_.notify_all();
        }
    }

    const std::string name_;
    const Write write_;
    const Merge merge_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<Job> pending_; // guarded by mutex_
    bool busy_ = false;          // guarded by mutex_: a job is being written
    bool stopping_ = false;      // guarded by mutex_
    std::thread thread_;         // last: starts once the fields above exist
};

} // namespace harkwell
