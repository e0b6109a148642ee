#pragma once

// The whole-disc cache: the disc stream of a volume, as little-endian 16-bit stereo samples, in
// one mapping that lives in $XDG_CACHE_HOME/Harkwell/<id>.pcm (or in anonymous memory when no
// file can hold it), with one fill mark per one-second chunk, kept across runs in <id>.map.
//
// One writer: the "disc-reader" thread. It writes every byte of a chunk, then sets the chunk's
// mark (release), then raises filledCount. Every reader of samples loads a chunk's mark
// (acquire) before it reads that chunk; a set mark is never cleared and marked bytes are never
// written again, so no lock is taken anywhere on the sample path.

#include "common/Time.h"
#include "disc/Disc.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace harkwell {

namespace cdda {
class ByteReader;
}
namespace disc {
class SampleMapping;
class MapWriter;
} // namespace disc

// What the reader takes from its surroundings; tests replace the parts they control.
struct DiscAudioEnvironment {
    std::filesystem::path cacheDir; // empty: $XDG_CACHE_HOME/Harkwell
    std::function<TimePoint()> now; // the clock of the cache files' expiry; empty: system clock
    // The back-off wait after a failed chunk; it may end early once stop is set. Empty: sleep.
    std::function<void(std::chrono::seconds, const std::atomic<bool> &stop)> sleep;
    // Opens the source of a track's bytes; empty: the track file, or the drive / image.
    std::function<std::unique_ptr<cdda::ByteReader>(const DiscVolume &, const TrackInfo &)> open;
    // Whether the volume is still there after a failed read (its folder or image exists, its
    // drive holds the disc); the reader ends when it is gone. Empty: look.
    std::function<bool(const DiscVolume &)> present;
};

class DiscAudio { // the whole-disc cache; held by std::shared_ptr by every user
public:
    // Nothing when there are no sound bytes or no room. Starts the "disc-reader" thread
    // unless every chunk was cached before. When the last user lets go, the reader is told to
    // stop and the cache ends on a thread of its own (the process waits for those at its end),
    // so letting go never waits for a drive or the disk.
    static std::shared_ptr<DiscAudio> create(const DiscVolume &volume, std::int64_t startFrame);
    static std::shared_ptr<DiscAudio> create(const DiscVolume &volume, std::int64_t startFrame,
                                             DiscAudioEnvironment environment);
    // A cache in anonymous memory with no reader thread and no files (tests, benchmarks).
    static std::shared_ptr<DiscAudio> inMemory(const DiscVolume &volume);

private:
    struct Key {
        explicit Key() = default;
    };

public:
    DiscAudio(Key, const DiscVolume &volume, std::unique_ptr<disc::SampleMapping> mapping,
              std::filesystem::path mapFile, DiscAudioEnvironment environment);
    ~DiscAudio(); // stops and joins the reader, unmaps
    DiscAudio(const DiscAudio &) = delete;
    DiscAudio &operator=(const DiscAudio &) = delete;

    const DiscVolume &volume() const;
    std::int64_t totalBytes() const;
    std::int64_t totalFrames() const;
    std::int64_t chunkCount() const;
    const std::int16_t *samples() const;          // interleaved L,R little-endian host order; frame f at 2f, 2f+1
    bool isChunkFilled(std::int64_t chunk) const; // acquire load of the fill mark
    bool isFilled(std::int64_t frame, std::int64_t count) const; // every chunk touched is marked
    std::int64_t secondsAhead(std::int64_t frame) const;
    // Starts the reader unless every chunk is marked. A reader that was told to stop but has
    // not ended yet is told to go on instead, so the cache keeps filling.
    void startReading();
    // The reader's own step, public for tests: copies one chunk's samples (chunk's byte length / 2 values) in, then
    // sets its mark (release) and raises filledCount.
    void storeChunk(std::int64_t chunk, const std::int16_t *chunkSamples);
    // True while a reader thread runs.
    bool isReading() const;
    // The .map file; empty for a cache in anonymous memory.
    const std::filesystem::path &mapFile() const;

    // Removes the cache files whose map is older than 3 days, and sample files without a map.
    static void dropOldCaches(const std::filesystem::path &folder, TimePoint now);

    // Tells the reader to end at its next look (it may be inside a drive read or a back-off
    // wait); startReading() lets it go on. Any thread.
    void stopReading();
    // Whether the reader was told to stop and not started again since.
    bool stopRequested() const;

    // Written by any user of the cache (the model, the render step): the frame the reader fills
    // from next. Read by the reader.
    std::atomic<std::int64_t> wantFrame{0};
    // Written by the reader only: its last read failed (a later success clears it).
    std::atomic<bool> trouble{false};
    // Written by the reader only (and by create() before the reader starts): how many chunks are
    // marked. Raised after each mark.
    std::atomic<std::int64_t> filledCount{0};

private:
    struct ReaderState;

    // The deleter of a cache made by create(): stops the reader and ends the cache off the
    // caller's thread.
    static void endOffThread(DiscAudio *audio);

    std::int64_t chunkBytes(std::int64_t chunk) const;
    void markFilled(std::int64_t chunk);
    // Hands the marks to the map writer; with wait, returns when they are on disk.
    void saveMap(bool wait);
    std::optional<std::int64_t> nextChunk() const;
    void threadBody();
    void readLoop();
    bool readChunk(std::int64_t chunk, ReaderState &state);
    void backOff(int failures);

    DiscVolume volume_;
    std::int64_t totalBytes_ = 0;
    std::int64_t chunkCount_ = 0;
    std::unique_ptr<disc::SampleMapping> mapping_;
    std::filesystem::path mapFile_;
    std::unique_ptr<disc::MapWriter> mapWriter_; // after mapping_: it syncs the mapping's pages
    std::unique_ptr<std::atomic<std::uint8_t>[]> marks_;
    DiscAudioEnvironment environment_;
    bool withReader_ = true;

    // Owned by the reader thread: the chunks marked since the last map save, whose pages
    // reach the disk before the map that marks them.
    std::int64_t dirtyFirst_ = -1;
    std::int64_t dirtyLast_ = -1;

    // Set by stopReading() and the last user, cleared by startReading(); read by the reader.
    std::atomic<bool> stopped_{false};

    // Guards the thread's start and end, so that a restart is never lost between the reader's
    // last look at `stopped_` and its exit.
    mutable std::mutex threadMutex_;
    std::thread thread_;
    bool running_ = false;
    bool goOn_ = false;
};

} // namespace harkwell
