// The "disc-reader" thread of the cache: which chunk comes next, reading it from the volume's
// source, the back-off after failures, and the thread's start, restart and end.

#include "disc/DiscAudio.h"

#include "common/Frames.h"
#include "disc/DiscCacheFiles.h"
#include "disc/DiscSources.h"
#include "platform/cdda/ByteReader.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <future>
#include <pthread.h>
#include <set>
#include <string>
#include <vector>

namespace harkwell {

namespace {

// What the readers of every cache share: the sources being read, and the caches being ended.
// One per process; its end waits for the endings, before the claims they may still give back.
struct Readers {
    std::mutex mutex;
    std::condition_variable freed;
    std::set<std::string> busy; // the sources with a reader, under mutex

    std::mutex endingMutex;
    std::vector<std::future<void>> endings; // under endingMutex

    ~Readers()
    {
        std::vector<std::future<void>> left;
        {
            const std::lock_guard lock(endingMutex);
            left.swap(endings);
        }
        left.clear(); // waits for each
    }
};

Readers &readers()
{
    static Readers shared;
    return shared;
}

// At most one reader per drive (or folder, or image) in the process, even across two caches of
// one disc: a second reader would only make the drive seek between them.
class SourceClaim {
public:
    SourceClaim(std::string key, const std::atomic<bool> &stop) : key_(std::move(key))
    {
        Readers &registry = readers();
        std::unique_lock lock(registry.mutex);
        while (registry.busy.contains(key_)) {
            if (stop.load())
                return;
            registry.freed.wait_for(lock, std::chrono::milliseconds(100));
        }
        registry.busy.insert(key_);
        held_ = true;
    }
    ~SourceClaim()
    {
        if (!held_)
            return;
        Readers &registry = readers();
        {
            const std::lock_guard lock(registry.mutex);
            registry.busy.erase(key_);
        }
        registry.freed.notify_all();
    }
    SourceClaim(const SourceClaim &) = delete;
    SourceClaim &operator=(const SourceClaim &) = delete;
    bool held() const { return held_; }

private:
    std::string key_;
    bool held_ = false;
};

void sleepUnlessStopped(std::chrono::seconds wait, const std::atomic<bool> &stop)
{
    const auto until = std::chrono::steady_clock::now() + wait;
    while (!stop.load() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

} // namespace

struct DiscAudio::ReaderState {
    // One chunk's bytes on their way from the source to the cache (swapped here when needed).
    std::vector<std::byte> buffer = std::vector<std::byte>(static_cast<std::size_t>(kChunkBytes));
    std::unique_ptr<cdda::ByteReader> source;
    int track = -1;
    int failures = 0;
};

void DiscAudio::endOffThread(DiscAudio *audio)
{
    std::unique_ptr<DiscAudio> ending(audio);
    // The reader stops at its next look; waiting for it (a drive read with its retries, the
    // final save) is the ending thread's, never the last user's.
    ending->stopReading();
    Readers &registry = readers();
    const std::lock_guard lock(registry.endingMutex);
    std::erase_if(registry.endings, [](const std::future<void> &done) {
        return done.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    try {
        registry.endings.push_back(std::async(std::launch::async, [ending = std::move(ending)]() mutable {
            pthread_setname_np(pthread_self(), "disc-ending");
            ending.reset();
        }));
    } catch (const std::exception &) {
        // No thread or no memory to be had: the cache ends here rather than not at all (a
        // deleter must not throw).
    }
}

void DiscAudio::stopReading() { stopped_.store(true); }

bool DiscAudio::stopRequested() const { return stopped_.load(); }

bool DiscAudio::isReading() const
{
    const std::lock_guard lock(threadMutex_);
    return running_;
}

void DiscAudio::startReading()
{
    if (!withReader_ || filledCount.load() >= chunkCount_)
        return;
    const std::lock_guard lock(threadMutex_);
    if (running_) {
        // The reader may have seen the stop already and be on its way out (inside a drive
        // read or a back-off wait): it goes round once more instead of ending.
        goOn_ = true;
        stopped_.store(false);
        return;
    }
    // A reader that cleared running_ has nothing left to do but return.
    if (thread_.joinable())
        thread_.join();
    stopped_.store(false);
    running_ = true;
    goOn_ = false;
    thread_ = std::thread(&DiscAudio::threadBody, this);
}

void DiscAudio::threadBody()
{
    pthread_setname_np(pthread_self(), "disc-reader");
    const SourceClaim claim(volume_.url.string(), stopped_);
    for (;;) {
        {
            const std::lock_guard lock(threadMutex_);
            goOn_ = false;
        }
        if (claim.held())
            readLoop();
        const std::lock_guard lock(threadMutex_);
        if (claim.held() && goOn_ && !stopped_.load() && filledCount.load() < chunkCount_)
            continue;
        running_ = false;
        return;
    }
}

std::optional<std::int64_t> DiscAudio::nextChunk() const
{
    const std::int64_t wanted = std::min(std::max<std::int64_t>(wantFrame.load(), 0) / kChunkFrames, chunkCount_ - 1);
    const std::int64_t from = std::max<std::int64_t>(wanted - 1, 0);
    for (std::int64_t chunk = from; chunk < chunkCount_; ++chunk) {
        if (!isChunkFilled(chunk))
            return chunk;
    }
    for (std::int64_t chunk = 0; chunk < from; ++chunk) {
        if (!isChunkFilled(chunk))
            return chunk;
    }
    return std::nullopt;
}

void DiscAudio::readLoop()
{
    ReaderState state;
    while (!stopped_.load()) {
        const auto chunk = nextChunk();
        if (!chunk)
            break;
        if (readChunk(*chunk, state)) {
            markFilled(*chunk);
            trouble.store(false);
            state.failures = 0;
            continue;
        }
        state.source.reset();
        state.track = -1;
        ++state.failures;
        trouble.store(true);
        const bool present = environment_.present ? environment_.present(volume_) : disc::sourcePresent(volume_);
        if (!present)
            break;
        backOff(state.failures);
    }
    // Closed before the thread ends, so that an eject is not refused as busy.
    state.source.reset();
    saveMap(true);
}

bool DiscAudio::readChunk(std::int64_t chunk, ReaderState &state)
{
    const std::int64_t start = chunk * kChunkBytes;
    const std::int64_t end = std::min(start + kChunkBytes, totalBytes_);
    const auto &tracks = volume_.tracks;
    for (std::size_t index = 0; index < tracks.size(); ++index) {
        const TrackInfo &track = tracks[index];
        if (track.byteStart >= end || start >= track.byteStart + track.byteCount)
            continue;
        const std::int64_t from = std::max(start, track.byteStart);
        const std::int64_t to = std::min(track.byteStart + track.byteCount, end);
        if (state.track != static_cast<int>(index)) {
            // A drive or an image is one source for all its tracks; a folder has a file each.
            if (!state.source || !volume_.isSectorSource()) {
                state.source.reset();
                state.source =
                    environment_.open ? environment_.open(volume_, track) : disc::openTrackSource(volume_, track);
            }
            if (!state.source)
                return false;
            state.track = static_cast<int>(index);
        }
        const auto piece = std::span(state.buffer).first(static_cast<std::size_t>(to - from));
        if (!state.source->readAt(track.dataOffset + from - track.byteStart, piece))
            return false;
        if (!track.littleEndian) {
            auto *words = reinterpret_cast<std::uint16_t *>(piece.data());
            for (std::size_t i = 0; i < piece.size() / 2; ++i)
                words[i] = static_cast<std::uint16_t>((words[i] << 8) | (words[i] >> 8));
        }
        if (!mapping_->store(from, piece))
            return false;
    }
    return true;
}

void DiscAudio::backOff(int failures)
{
    const std::chrono::seconds wait(std::min(failures, 5));
    if (environment_.sleep)
        environment_.sleep(wait, stopped_);
    else
        sleepUnlessStopped(wait, stopped_);
}

} // namespace harkwell
