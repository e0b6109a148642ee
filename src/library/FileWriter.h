#pragma once

// Writes whole-file snapshots on a thread of its own, so the caller never waits for the disk:
// a durable replace flushes to the drive, which can take far longer than a frame. Only the
// newest snapshot matters: one handed in while an older one waits replaces it. Every snapshot
// handed in before the writer goes away is on the disk when its destructor returns.

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace harkwell {

class FileWriter {
public:
    explicit FileWriter(std::filesystem::path file);
    ~FileWriter();
    FileWriter(const FileWriter &) = delete;
    FileWriter &operator=(const FileWriter &) = delete;

    void write(std::string bytes);
    // Blocks until every snapshot handed in so far is written (or failed to be).
    void wait();

private:
    void run();

    const std::filesystem::path file_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<std::string> pending_; // guarded by mutex_
    bool busy_ = false;                  // guarded by mutex_: a snapshot is being written
    bool stopping_ = false;              // guarded by mutex_
    std::thread thread_;                 // last: starts once the fields above exist
};

} // namespace harkwell
