#include "disc/MapWriter.h"

#include "disc/DiscCacheFiles.h"

#include <algorithm>
#include <pthread.h>

namespace harkwell::disc {

MapWriter::MapWriter(const SampleMapping &mapping, std::filesystem::path mapFile)
    : mapping_(mapping), mapFile_(std::move(mapFile)), thread_(&MapWriter::run, this)
{
}

MapWriter::~MapWriter()
{
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void MapWriter::save(std::vector<std::uint8_t> marks, std::int64_t syncFrom, std::int64_t syncTo)
{
    {
        const std::lock_guard lock(mutex_);
        if (pending_ && pending_->from < pending_->to) {
            // Both ranges must reach the disk before the newer marks do.
            if (syncFrom < syncTo) {
                syncFrom = std::min(syncFrom, pending_->from);
                syncTo = std::max(syncTo, pending_->to);
            } else {
                syncFrom = pending_->from;
                syncTo = pending_->to;
            }
        }
        pending_ = Job{std::move(marks), syncFrom, syncTo};
    }
    wake_.notify_all();
}

void MapWriter::flush()
{
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [this] { return !pending_ && !busy_; });
}

void MapWriter::run()
{
    pthread_setname_np(pthread_self(), "disc-map");
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return pending_ || ending_; });
        if (!pending_)
            return;
        const Job job = std::move(*pending_);
        pending_.reset();
        busy_ = true;
        lock.unlock();
        if (job.from < job.to)
            mapping_.syncRange(job.from, job.to);
        writeMapFile(mapFile_, job.marks);
        lock.lock();
        busy_ = false;
        wake_.notify_all();
    }
}

} // namespace harkwell::disc
