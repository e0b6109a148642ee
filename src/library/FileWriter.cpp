/*
 * Runs one background thread that takes the newest pending snapshot under the mutex and writes it
 * with replaceFileAtomically() outside the lock. write() replaces any snapshot not yet taken, and
 * wait() sleeps until nothing is pending or being written. The destructor sets stopping_ and
 * joins; the thread stops only once pending_ is empty.
 */
#include "library/FileWriter.h"

#include "library/AtomicFile.h"

#include <pthread.h>

namespace harkwell {

FileWriter::FileWriter(std::filesystem::path file) : file_(std::move(file)), thread_([this] { run(); }) {}

FileWriter::~FileWriter()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void FileWriter::write(std::string bytes)
{
    {
        const std::lock_guard lock(mutex_);
        pending_ = std::move(bytes);
    }
    changed_.notify_all();
}

void FileWriter::wait()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !pending_ && !busy_; });
}

void FileWriter::run()
{
    pthread_setname_np(pthread_self(), "library-writer");
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return pending_ || stopping_; });
        if (!pending_)
            return; // stopping, and everything is written
        std::string bytes = std::move(*pending_);
        pending_.reset();
        busy_ = true;
        // Unlocking before the disk write lets write() hand in a newer snapshot meanwhile; busy_
        // keeps wait() from returning while this one is still going.
        lock.unlock();
        // A failure leaves the previous file whole; the next snapshot holds everything again.
        replaceFileAtomically(file_, bytes);
        lock.lock();
        busy_ = false;
        changed_.notify_all();
    }
}

} // namespace harkwell
