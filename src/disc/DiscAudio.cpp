/*
 * Holds a disc's whole byte stream in one sample mapping, either a cache file named by the disc id
 * or anonymous memory, with one atomic mark per chunk saying whether it holds audio. create loads
 * the saved marks when the cache file already had the right size, saves the map once, sets the
 * wanted frame and starts the reader. Readers fill chunks through storeChunk, whose release-stores
 * pair with the acquire-loads in isChunkFilled, so a consumer that sees a mark also sees its
 * bytes. Filled chunks are never rewritten. The marks are saved through MapWriter every 20 fills,
 * along with the byte range changed since the last save.
 */
#include "disc/DiscAudio.h"

#include "common/Frames.h"
#include "common/Paths.h"
#include "disc/DiscCacheFiles.h"
#include "disc/MapWriter.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace harkwell {

static_assert(std::endian::native == std::endian::little, "the cache hands out its little-endian samples as they are");

namespace {

// The map is saved after every this many chunks (20 seconds of audio).
constexpr std::int64_t kSaveEvery = 20;

} // namespace

std::shared_ptr<DiscAudio> DiscAudio::create(const DiscVolume &volume, std::int64_t startFrame)
{
    return create(volume, startFrame, {});
}

std::shared_ptr<DiscAudio> DiscAudio::create(const DiscVolume &volume, std::int64_t startFrame,
                                             DiscAudioEnvironment environment)
{
    const std::int64_t total = volume.totalBytes();
    // A volume with no bytes gets no cache.
    if (total <= 0)
        return nullptr;
    if (environment.cacheDir.empty())
        environment.cacheDir = paths::cacheDir();
    if (!environment.now)
        environment.now = [] { return std::chrono::system_clock::now(); };
    dropOldCaches(environment.cacheDir, environment.now());

    const std::int64_t chunks = harkwell::chunkCount(total);
    const auto sampleFile = environment.cacheDir / (volume.id + ".pcm");
    auto mapFile = environment.cacheDir / (volume.id + ".map");

    bool sizeWasRight = false;
    auto mapping = disc::SampleMapping::ofFile(sampleFile, total, sizeWasRight);
    std::optional<std::vector<std::uint8_t>> saved;
    // Saved marks are used only when the sample file already had the expected size; otherwise
    // every chunk starts empty.
    if (mapping && sizeWasRight)
        saved = disc::readMapFile(mapFile, chunks);
    if (!mapping) {
        // This load only: nothing is saved, and the next load starts again.
        mapping = disc::SampleMapping::anonymous(total);
        // An empty map path makes the constructor skip the MapWriter, so saveMap does nothing for
        // this load.
        mapFile.clear();
    }
    if (!mapping)
        return nullptr;

    // The last user may be the window's thread: it never waits for the reader to end.
    const std::shared_ptr<DiscAudio> audio(
        std::make_unique<DiscAudio>(Key(), volume, std::move(mapping), std::move(mapFile), std::move(environment))
            .release(),
        &DiscAudio::endOffThread);
    if (saved) {
        std::int64_t filled = 0;
        for (std::int64_t i = 0; i < chunks; ++i) {
            if ((*saved)[static_cast<std::size_t>(i)] != 0) {
                audio->marks_[static_cast<std::size_t>(i)].store(1, std::memory_order_relaxed);
                ++filled;
            }
        }
        audio->filledCount.store(filled);
    }
    // Written at once, so that every load refreshes the map's date (and a new or re-sized cache
    // has its zeros on disk).
    audio->saveMap(true);
    // The wanted frame is set before reading starts, so the reader begins at startFrame.
    audio->wantFrame.store(startFrame);
    audio->startReading();
    return audio;
}

// An anonymous cache with no map file and no reader thread; its chunks fill only through the
// caller's storeChunk calls. It uses an ordinary deleter, so its destructor runs on whichever
// thread releases it last.
std::shared_ptr<DiscAudio> DiscAudio::inMemory(const DiscVolume &volume)
{
    const std::int64_t total = volume.totalBytes();
    if (total <= 0)
        return nullptr;
    auto mapping = disc::SampleMapping::anonymous(total);
    if (!mapping)
        return nullptr;
    auto audio =
        std::make_shared<DiscAudio>(Key(), volume, std::move(mapping), std::filesystem::path(), DiscAudioEnvironment{});
    audio->withReader_ = false;
    return audio;
}

DiscAudio::DiscAudio(Key, const DiscVolume &volume, std::unique_ptr<disc::SampleMapping> mapping,
                     std::filesystem::path mapFile, DiscAudioEnvironment environment)
    : volume_(volume), totalBytes_(volume.totalBytes()), chunkCount_(harkwell::chunkCount(volume.totalBytes())),
      mapping_(std::move(mapping)), mapFile_(std::move(mapFile)),
      marks_(std::make_unique<std::atomic<std::uint8_t>[]>(static_cast<std::size_t>(chunkCount_))),
      environment_(std::move(environment))
{
    if (!mapFile_.empty())
        mapWriter_ = std::make_unique<disc::MapWriter>(*mapping_, mapFile_);
}

// The thread is taken out under the lock and joined after the lock is released, so the lock is not
// held while waiting for the reader.
DiscAudio::~DiscAudio()
{
    stopReading();
    std::thread reader;
    {
        const std::lock_guard lock(threadMutex_);
        reader = std::move(thread_);
    }
    if (reader.joinable())
        reader.join();
}

const DiscVolume &DiscAudio::volume() const { return volume_; }
std::int64_t DiscAudio::totalBytes() const { return totalBytes_; }
std::int64_t DiscAudio::totalFrames() const { return totalBytes_ / kBytesPerFrame; }
std::int64_t DiscAudio::chunkCount() const { return chunkCount_; }
const std::filesystem::path &DiscAudio::mapFile() const { return mapFile_; }

const std::int16_t *DiscAudio::samples() const { return reinterpret_cast<const std::int16_t *>(mapping_->base()); }

// Only the last chunk can be short. With one-second chunks of 176,400 bytes, a 441,000-byte disc
// has 3 chunks, the last of 88,200 bytes.
std::int64_t DiscAudio::chunkBytes(std::int64_t chunk) const
{
    return std::min(kChunkBytes, totalBytes_ - chunk * kChunkBytes);
}

bool DiscAudio::isChunkFilled(std::int64_t chunk) const
{
    if (chunk < 0 || chunk >= chunkCount_)
        return false;
    return marks_[static_cast<std::size_t>(chunk)].load(std::memory_order_acquire) != 0;
}

bool DiscAudio::isFilled(std::int64_t frame, std::int64_t count) const
{
    // The range test is written as count > total − frame so that frame + count cannot overflow.
    if (count <= 0 || frame < 0 || count > totalFrames() - frame)
        return false;
    const std::int64_t first = frame / kChunkFrames;
    // The last chunk is found from the range's last byte. Frames 44,000 to 44,199 end at byte
    // 176,799, which lies in chunk 1, so chunks 0 and 1 must both be filled.
    const std::int64_t last = ((frame + count) * kBytesPerFrame - 1) / kChunkBytes;
    for (std::int64_t chunk = first; chunk <= last; ++chunk) {
        if (!isChunkFilled(chunk))
            return false;
    }
    return true;
}

std::int64_t DiscAudio::secondsAhead(std::int64_t frame) const
{
    // Negative frames start at chunk 0, and frames past the end start at the last chunk. The count
    // stops at the first gap, and is 0 when the starting chunk is empty.
    std::int64_t chunk = std::min(std::max<std::int64_t>(frame, 0) / kChunkFrames, chunkCount_ - 1);
    std::int64_t ahead = 0;
    while (chunk < chunkCount_ && isChunkFilled(chunk)) {
        ++ahead;
        ++chunk;
    }
    return ahead;
}

void DiscAudio::storeChunk(std::int64_t chunk, const std::int16_t *chunkSamples)
{
    // Marked bytes are never written again: a consumer may be reading them.
    if (chunk < 0 || chunk >= chunkCount_ || isChunkFilled(chunk))
        return;
    const auto *bytes = reinterpret_cast<const std::byte *>(chunkSamples);
    // A chunk is marked only when the store succeeds, so a failed chunk stays empty and can be
    // stored again later.
    if (mapping_->store(chunk * kChunkBytes, std::span(bytes, static_cast<std::size_t>(chunkBytes(chunk)))))
        markFilled(chunk);
}

void DiscAudio::markFilled(std::int64_t chunk)
{
    marks_[static_cast<std::size_t>(chunk)].store(1, std::memory_order_release);
    // The dirty range grows to cover every chunk filled since the last save.
    dirtyFirst_ = dirtyFirst_ < 0 ? chunk : std::min(dirtyFirst_, chunk);
    dirtyLast_ = std::max(dirtyLast_, chunk);
    const std::int64_t filled = filledCount.fetch_add(1) + 1;
    // The count includes marks loaded from the saved map: with 13 loaded, the first save comes at
    // the 7th new chunk.
    if (filled % kSaveEvery == 0)
        saveMap(false);
}

void DiscAudio::saveMap(bool wait)
{
    if (!mapWriter_)
        return;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(chunkCount_));
    // The whole mark array is written each time; only the sample byte range is limited to the
    // dirty chunks.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = marks_[i].load(std::memory_order_relaxed);
    std::int64_t from = 0;
    std::int64_t to = 0;
    // With no dirty chunks, the range stays 0 to 0. After a save, the range is reset, so the next
    // save covers only newer fills.
    if (dirtyFirst_ >= 0) {
        from = dirtyFirst_ * kChunkBytes;
        to = std::min(totalBytes_, (dirtyLast_ + 1) * kChunkBytes);
        dirtyFirst_ = dirtyLast_ = -1;
    }
    mapWriter_->save(std::move(bytes), from, to);
    // create asks for the wait so that its first save is flushed before the reader starts.
    if (wait)
        mapWriter_->flush();
}

void DiscAudio::dropOldCaches(const std::filesystem::path &folder, TimePoint now) { disc::dropExpired(folder, now); }

} // namespace harkwell
