/*
 * Tests DiscAudio, a disc's samples cached in one-second chunks, both in memory and backed by
 * files in a cache folder that a reader fills from the drive on a thread of its own. FakeSource
 * and FakeReader play the drive: each reader computes its bytes with sourceByte, logs the chunk of
 * every read, and fails or holds reads as the shared FakeSource scripts. CacheTest gives each test
 * its own folder, plus an environment whose sleep records back-off waits instead of sleeping and
 * whose open hands out readers of one source. Because reading is asynchronous, tests poll with
 * waitUntil, and cachesEnded waits until every cache and reader has dropped the source. The tests
 * cover range and look-ahead arithmetic, read order, byte swapping, back-off, stopping and
 * restarting, the map and sample files, and expiry of old cache files.
 */
#include "disc/DiscAudio.h"

#include "common/Frames.h"
#include "common/StopWait.h"
#include "platform/cdda/ByteReader.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <sys/stat.h>
#include <utime.h>

namespace harkwell {
namespace {

using namespace std::chrono_literals;

// Polls every 5 ms and returns true as soon as the condition holds; it returns false only once the
// limit has passed with the condition still false.
bool waitUntil(const std::function<bool()> &condition, std::chrono::seconds limit = 60s)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// The byte the fake source holds at position b of a track's data.
std::byte sourceByte(std::int64_t b) { return static_cast<std::byte>((b * 7 + b / 251) & 0xff); }

// A scripted source shared by the readers of one test: it logs the chunk of every read, can
// fail reads by script or by chunk, and can hold a read of one chunk until released.
struct FakeSource {
    // Guards every field; changed wakes both a held reader and anything waiting for the hold to
    // start.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::int64_t> chunksRead;
    std::vector<bool> outcomes; // successive reads: false fails; past the end all succeed
    // Counts reads across all readers and indexes outcomes; tests reset it when they change the
    // script.
    std::size_t reads = 0;
    std::int64_t failFrom = -1;  // every read of this chunk or later fails
    std::int64_t holdChunk = -1; // a read of this chunk waits until released
    bool holding = false;
    // Kept by FakeReader's constructor and destructor; mostActive is the highest number of readers
    // ever open at once.
    int opened = 0;
    int active = 0;
    int mostActive = 0;

    // -1 matches no chunk, so after this no read is held until a test sets holdChunk again.
    void release()
    {
        const std::lock_guard lock(mutex);
        holdChunk = -1;
        changed.notify_all();
    }
};

class FakeReader final : public cdda::ByteReader {
public:
    FakeReader(std::shared_ptr<FakeSource> source, TrackInfo track)
        : source_(std::move(source)), track_(std::move(track))
    {
        const std::lock_guard lock(source_->mutex);
        ++source_->opened;
        source_->mostActive = std::max(source_->mostActive, ++source_->active);
    }
    ~FakeReader() override
    {
        const std::lock_guard lock(source_->mutex);
        --source_->active;
    }
    FakeReader(const FakeReader &) = delete;
    FakeReader &operator=(const FakeReader &) = delete;

    bool readAt(std::int64_t offset, std::span<std::byte> out) override
    {
        // The track's header of dataOffset bytes is skipped, so inTrack is the position within the
        // sound data, and byteStart places it on the disc. For example, with a first track of
        // kChunkBytes - 100 bytes, byte 0 of the second track lies in chunk 0.
        const std::int64_t inTrack = offset - track_.dataOffset;
        const std::int64_t chunk = (track_.byteStart + inTrack) / kChunkBytes;
        std::unique_lock lock(source_->mutex);
        source_->chunksRead.push_back(chunk);
        // While held, holding is set so a test can wait for it, and the wait gives up the mutex so
        // release can run.
        if (chunk == source_->holdChunk) {
            source_->holding = true;
            source_->changed.notify_all();
            source_->changed.wait(lock, [&] { return source_->holdChunk != chunk; });
            source_->holding = false;
        }
        // Holds come before the scripted outcome, and the counter advances even when failFrom then
        // fails the read.
        const std::size_t n = source_->reads++;
        if (n < source_->outcomes.size() && !source_->outcomes[n])
            return false;
        if (source_->failFrom >= 0 && chunk >= source_->failFrom)
            return false;
        // Bytes depend only on the position within the track, so every track's data begins with
        // sourceByte(0).
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = sourceByte(inTrack + static_cast<std::int64_t>(i));
        return true;
    }

private:
    std::shared_ptr<FakeSource> source_;
    TrackInfo track_;
};

// Each pair gives a track's sound-byte count and its little-endian flag; the tracks are laid end
// to end, with byteStart as the running total and a data offset of 54 for each.
DiscVolume volumeOf(const std::filesystem::path &url, std::vector<std::pair<std::int64_t, bool>> tracks,
                    const std::string &id = "0123456789abcdef0123")
{
    DiscVolume volume{url, id, "Test", {}};
    std::int64_t start = 0;
    int number = 1;
    for (const auto &[bytes, little] : tracks) {
        volume.tracks.push_back(TrackInfo{number, "Track " + std::to_string(number),
                                          url / (std::to_string(number) + ".aiff"), 54, bytes, start, little});
        start += bytes;
        ++number;
    }
    return volume;
}

// Yields an empty vector when the file cannot be opened.
std::vector<std::uint8_t> fileBytes(const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class CacheTest : public ::testing::Test {
protected:
    // counter_ gives every fixture instance a folder of its own, so files left by one test never
    // reach the next.
    std::filesystem::path root_ = test::tempHome() / ("cache-" + std::to_string(counter_++));
    std::filesystem::path cacheDir_ = root_ / "cache";
    std::filesystem::path volumeDir_ = root_ / "volume";
    std::shared_ptr<FakeSource> source_ = std::make_shared<FakeSource>();
    std::vector<int> sleeps_;
    std::mutex sleepMutex_;
    static inline int counter_ = 0;

    void SetUp() override
    {
        std::filesystem::create_directories(cacheDir_);
        std::filesystem::create_directories(volumeDir_);
    }

    DiscAudioEnvironment environment()
    {
        DiscAudioEnvironment env;
        env.cacheDir = cacheDir_;
        // Records the wait in seconds and returns at once, so back-off costs no time; the stop
        // flag is ignored.
        env.sleep = [this](std::chrono::seconds wait, const std::atomic<bool> &) {
            const std::lock_guard lock(sleepMutex_);
            sleeps_.push_back(static_cast<int>(wait.count()));
        };
        // Captures the source and not this, so every reader and every copy of the environment
        // keeps a reference; cachesEnded relies on that count.
        env.open = [source = source_](const DiscVolume &, const TrackInfo &track) {
            return std::make_unique<FakeReader>(source, track);
        };
        return env;
    }

    std::vector<std::int64_t> chunksRead()
    {
        const std::lock_guard lock(source_->mutex);
        return source_->chunksRead;
    }

    bool holding()
    {
        const std::lock_guard lock(source_->mutex);
        return source_->holding;
    }

    // A six-chunk cache whose reader is told to stop while its read of chunk 2 is held.
    std::shared_ptr<DiscAudio> stoppedInChunk2()
    {
        // Set before create, so the reader, which starts at chunk 0 here, reads chunks 0 and 1 and
        // is caught in chunk 2.
        source_->holdChunk = 2;
        auto audio = DiscAudio::create(volumeOf(volumeDir_, {{6 * kChunkBytes, true}}), 0, environment());
        if (!audio || !waitUntil([&] { return holding(); }))
            return nullptr;
        audio->stopReading();
        return audio;
    }

    static bool filled(const DiscAudio &audio) { return audio.filledCount.load() == audio.chunkCount(); }

    // A cache ends on a thread of its own once let go: this waits until every cache of the test
    // has ended (each holds the source through its environment and its open readers).
    bool cachesEnded()
    {
        // A use count of one means only the fixture's own pointer is left.
        return waitUntil([&] { return source_.use_count() == 1; });
    }
};

TEST(CacheRanges, MarksDecideWhatIsFilledAndHowFarAhead)
{
    // Ten full chunks plus 400 bytes make eleven chunks; the last holds 100 frames.
    const auto audio = DiscAudio::inMemory(volumeOf("/nowhere", {{10 * kChunkBytes + 400, true}}));
    ASSERT_TRUE(audio);
    ASSERT_EQ(audio->chunkCount(), 11);
    const std::vector<std::int16_t> chunk(kChunkBytes / 2, 7);
    for (const std::int64_t c : {0, 1, 2, 5, 10})
        audio->storeChunk(c, chunk.data());
    EXPECT_EQ(audio->filledCount.load(), 5);
    // The 400-byte tail is 200 samples, so this index is its last sample, showing the short chunk
    // was stored.
    EXPECT_EQ(audio->samples()[10 * kChunkBytes / 2 + 199], 7);

    const std::int64_t last = audio->totalFrames() - 1;
    // Chunks 0, 1, 2, 5 and 10 are filled and a chunk is 44,100 frames, so a range is filled only
    // if every chunk it touches is filled and it lies wholly on the disc.
    const std::vector<std::tuple<std::int64_t, std::int64_t, bool>> ranges = {
        {0, 0, false},                                                // an empty range
        {-1, 2, false},          {44'099, 2, true},                   // frames 44,099 and 44,100 need chunks 0 and 1
        {44'099, 88'201, true},                                       // ends on the last frame of chunk 2
        {44'099, 88'202, false},                                      // reaches chunk 3
        {3 * 44'100, 1, false},  {last, 1, true},   {last, 2, false}, // one frame past the end
        {0, 3 * 44'100, true},
    };
    for (const auto &[frame, count, expected] : ranges)
        EXPECT_EQ(audio->isFilled(frame, count), expected) << frame << " + " << count;

    // Counts consecutive filled chunks from the frame's chunk: frame 0 sees 0 to 2, so 3; chunk 3
    // gives 0; chunk 5 gives 1, because 6 is empty. The last two cases behave as if the frame lay
    // in chunk 10 and chunk 0.
    const std::vector<std::pair<std::int64_t, std::int64_t>> ahead = {
        {0, 3}, {44'100 + 5, 2}, {3 * 44'100, 0}, {5 * 44'100, 1}, {last, 1}, {last + 1'000'000, 1}, {-5, 3}};
    for (const auto &[frame, seconds] : ahead)
        EXPECT_EQ(audio->secondsAhead(frame), seconds) << frame;
}

TEST(CacheRanges, AFourByteLastChunk)
{
    // One full chunk plus 4 bytes, a single stereo frame, so chunk 1 holds only frame 44,100,
    // whose left and right samples sit at 88,200 and 88,201.
    const auto audio = DiscAudio::inMemory(volumeOf("/nowhere", {{176'404, true}}));
    ASSERT_EQ(audio->chunkCount(), 2);
    const std::int16_t tail[2] = {-3, 4};
    audio->storeChunk(1, tail);
    EXPECT_TRUE(audio->isFilled(44'100, 1));
    EXPECT_EQ(audio->samples()[88'200], -3);
    EXPECT_EQ(audio->samples()[88'201], 4);
    EXPECT_EQ(audio->secondsAhead(44'100), 1);
    EXPECT_FALSE(DiscAudio::inMemory(volumeOf("/nowhere", {})));
}

TEST_F(CacheTest, ReadsFromTheChunkBeforeTheWantedOneThenWrapsAround)
{
    // Each pair is a start frame and the first chunk read: frame 10 * 44,100 + 5 lies in chunk 10,
    // so reading starts at 9; frames in chunks 0 and 1 and a negative frame start at 0; a frame
    // past the end starts one before the last chunk, at 18.
    const std::vector<std::pair<std::int64_t, std::int64_t>> cases = {
        {10 * 44'100 + 5, 9}, {0, 0}, {44'100, 0}, {-7, 0}, {1'000 * 44'100, 18}};
    for (const auto &[startFrame, first] : cases) {
        source_->chunksRead.clear();
        // A new id per case gives new cache files; otherwise a reload would find the chunks filled
        // and read nothing.
        const auto volume = volumeOf(volumeDir_, {{20 * kChunkBytes, true}}, "order" + std::to_string(startFrame));
        const auto audio = DiscAudio::create(volume, startFrame, environment());
        ASSERT_TRUE(audio);
        ASSERT_TRUE(waitUntil([&] { return filled(*audio) && !audio->isReading(); }));
        std::vector<std::int64_t> expected;
        for (std::int64_t c = first; c < 20; ++c)
            expected.push_back(c);
        for (std::int64_t c = 0; c < first; ++c)
            expected.push_back(c);
        EXPECT_EQ(chunksRead(), expected) << "start frame " << startFrame;
    }
}

TEST_F(CacheTest, AMovedWantedFrameTakesOverAfterTheChunkInProgress)
{
    // Frame 50 * 44,100 is in chunk 50, so reading goes 49, 50 and is held in 51 while the wanted
    // frame moves to chunk 5.
    source_->holdChunk = 51;
    const auto audio = DiscAudio::create(volumeOf(volumeDir_, {{100 * kChunkBytes, true}}), 50 * 44'100, environment());
    ASSERT_TRUE(waitUntil([&] { return holding(); }));
    audio->wantFrame.store(5 * 44'100);
    source_->release();
    ASSERT_TRUE(waitUntil([&] { return filled(*audio); }));
    const auto order = chunksRead();
    ASSERT_GE(order.size(), 5u);
    EXPECT_EQ(std::vector(order.begin(), order.begin() + 5), (std::vector<std::int64_t>{49, 50, 51, 4, 5}));
    EXPECT_TRUE(audio->isChunkFilled(51));
}

TEST_F(CacheTest, AChunkAcrossTwoTracksIsSwappedPieceByPiece)
{
    // The first, big-endian track ends 100 bytes before the chunk boundary, so chunk 0 is read in
    // two pieces, one from each track. The first piece comes out with each byte pair swapped, and
    // the little-endian second piece is unchanged.
    const std::int64_t first = kChunkBytes - 100;
    const auto audio = DiscAudio::create(volumeOf(volumeDir_, {{first, false}, {1000, true}}), 0, environment());
    ASSERT_TRUE(waitUntil([&] { return filled(*audio); }));
    const auto *bytes = reinterpret_cast<const std::byte *>(audio->samples());
    for (const std::int64_t b : {std::int64_t{0}, std::int64_t{2}, first - 2}) {
        EXPECT_EQ(bytes[b], sourceByte(b + 1)) << b;
        EXPECT_EQ(bytes[b + 1], sourceByte(b)) << b;
    }
    for (const std::int64_t b : {std::int64_t{0}, std::int64_t{1}, std::int64_t{999}})
        EXPECT_EQ(bytes[first + b], sourceByte(b)) << b;
    EXPECT_EQ(chunksRead(), (std::vector<std::int64_t>{0, 0, 1}));
}

TEST_F(CacheTest, BacksOffLongerAfterEachFailureInARow)
{
    struct Case {
        std::vector<bool> outcomes;
        std::vector<int> sleeps;
    };
    // Each failure in a row waits one second longer, up to five; with three chunks, seven failures
    // give 1, 2, 3, 4, 5, 5, 5.
    const std::vector<Case> cases = {
        {{false, false, false}, {1, 2, 3}},
        {{false, false, false, false, false, false, false}, {1, 2, 3, 4, 5, 5, 5}},
        {{false, false, true, false}, {1, 2, 1}}, // a success starts the count again
    };
    int n = 0;
    for (const auto &c : cases) {
        {
            const std::lock_guard lock(source_->mutex);
            source_->outcomes = c.outcomes;
            source_->reads = 0;
        }
        sleeps_.clear();
        const auto audio = DiscAudio::create(
            volumeOf(volumeDir_, {{3 * kChunkBytes, true}}, "backoff" + std::to_string(n++)), 0, environment());
        ASSERT_TRUE(waitUntil([&] { return filled(*audio) && !audio->isReading(); }));
        EXPECT_EQ(sleeps_, c.sleeps);
        // Failures that were retried and then succeeded leave trouble unset.
        EXPECT_FALSE(audio->trouble.load());
    }
}

TEST_F(CacheTest, EndsWithTroubleWhenTheVolumeIsGone)
{
    // Chunk 0 succeeds and chunk 1 fails; because present reports the volume gone, the reader ends
    // with trouble instead of backing off.
    source_->failFrom = 1;
    auto env = environment();
    env.present = [](const DiscVolume &) { return false; };
    const auto audio = DiscAudio::create(volumeOf(volumeDir_, {{3 * kChunkBytes, true}}), 0, env);
    ASSERT_TRUE(waitUntil([&] { return !audio->isReading(); }));
    EXPECT_TRUE(audio->trouble.load());
    EXPECT_EQ(audio->filledCount.load(), 1);
    EXPECT_TRUE(sleeps_.empty());
    EXPECT_EQ(source_->active, 0) << "the source stays open after the reader ended";
}

TEST_F(CacheTest, ARestartWhileTheStoppedReaderEndsKeepsFilling)
{
    const auto audio = stoppedInChunk2();
    ASSERT_TRUE(audio);
    // The old reader is still held in chunk 2 when reading starts again.
    audio->startReading(); // as after an eject that failed: the reading must go on
    source_->release();
    ASSERT_TRUE(waitUntil([&] { return filled(*audio) && !audio->isReading(); }));
    EXPECT_FALSE(audio->stopRequested());
}

TEST_F(CacheTest, StoppedMeansStopped)
{
    const auto audio = stoppedInChunk2();
    ASSERT_TRUE(audio);
    source_->release();
    ASSERT_TRUE(waitUntil([&] { return !audio->isReading(); }));
    // The held read of chunk 2 completes after release, so three chunks are filled and no more are
    // read after the stop.
    EXPECT_EQ(audio->filledCount.load(), 3);
    EXPECT_EQ(source_->active, 0);
}

// The last user may be the window's thread: letting go of the cache must not wait for a reader
// inside a slow drive read. The reader stops after that read and saves its map all the same.
TEST_F(CacheTest, LettingGoNeverWaitsForTheReader)
{
    source_->holdChunk = 2;
    const auto volume = volumeOf(volumeDir_, {{6 * kChunkBytes, true}});
    auto audio = DiscAudio::create(volume, 0, environment());
    ASSERT_TRUE(audio && waitUntil([&] { return holding(); }));

    // Were letting go to wait for the reader, only this would end its read.
    std::atomic<bool> forced{false};
    // Releases the held read only if reset has blocked for 20 s; if reset returns first, the stop
    // request ends the wait.
    std::jthread watchdog([&](std::stop_token stop) {
        if (!waitUnlessStopped(stop, 20s))
            return;
        forced = true;
        source_->release();
    });
    audio.reset();
    watchdog.request_stop();
    watchdog.join();
    EXPECT_FALSE(forced.load()) << "letting go waited for the drive";

    source_->release();
    ASSERT_TRUE(cachesEnded());
    // The map holds one byte per chunk, 1 when filled: chunks 0 and 1 plus the held chunk 2
    // finished after the release.
    EXPECT_EQ(fileBytes(cacheDir_ / (volume.id + ".map")), (std::vector<std::uint8_t>{1, 1, 1, 0, 0, 0}));
}

TEST_F(CacheTest, OneReaderPerSourceAcrossCaches)
{
    const auto volume = volumeOf(volumeDir_, {{30 * kChunkBytes, true}});
    auto otherEnv = environment();
    otherEnv.cacheDir = root_ / "other-cache";
    std::filesystem::create_directories(otherEnv.cacheDir);
    const auto a = DiscAudio::create(volume, 0, environment());
    const auto b = DiscAudio::create(volume, 0, otherEnv);
    ASSERT_TRUE(waitUntil([&] { return filled(*a) && filled(*b); }));
    // The two caches use separate folders yet never had two readers open at once.
    EXPECT_EQ(source_->mostActive, 1);
}

TEST_F(CacheTest, MarksAndSamplesSurviveAReload)
{
    // Five chunks plus 8 bytes make six chunks; failing from chunk 3 leaves three filled and
    // trouble set.
    const auto volume = volumeOf(volumeDir_, {{5 * kChunkBytes + 8, false}});
    source_->failFrom = 3;
    {
        const auto audio = DiscAudio::create(volume, 0, environment());
        ASSERT_TRUE(waitUntil([&] { return audio->filledCount.load() == 3 && audio->trouble.load(); }));
        EXPECT_EQ(audio->mapFile(), cacheDir_ / (volume.id + ".map"));
    } // the reader saves the map when it ends
    ASSERT_TRUE(cachesEnded());

    struct stat status {};
    ASSERT_EQ(::stat((cacheDir_ / (volume.id + ".pcm")).c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    // The sample file is sized to the whole disc however little of it is filled.
    EXPECT_EQ(status.st_size, volume.totalBytes());
    EXPECT_EQ(fileBytes(cacheDir_ / (volume.id + ".map")), (std::vector<std::uint8_t>{1, 1, 1, 0, 0, 0}));

    source_->failFrom = -1;
    source_->chunksRead.clear();
    // Holding the new reader at chunk 3 keeps the checks below to what the reload alone restored.
    source_->holdChunk = 3;
    const auto again = DiscAudio::create(volume, 0, environment());
    EXPECT_EQ(again->filledCount.load(), 3);
    EXPECT_TRUE(again->isFilled(0, 3 * 44'100));
    const auto *bytes = reinterpret_cast<const std::byte *>(again->samples());
    // The first byte holds sourceByte(1), showing the swapped big-endian bytes were saved and
    // reloaded as stored.
    EXPECT_EQ(bytes[0], sourceByte(1));
    EXPECT_EQ(bytes[3 * kChunkBytes - 1], sourceByte(3 * kChunkBytes - 2));
    source_->release();
    ASSERT_TRUE(waitUntil([&] { return filled(*again) && !again->isReading(); }));
    // Chunks already filled are not read again, so reading resumes at chunk 3.
    EXPECT_EQ(chunksRead(), (std::vector<std::int64_t>{3, 4, 5}));

    // Complete: no reader at all, and the whole disc is ahead.
    source_->chunksRead.clear();
    const int opened = source_->opened;
    const auto complete = DiscAudio::create(volume, 0, environment());
    EXPECT_EQ(complete->filledCount.load(), complete->chunkCount());
    EXPECT_FALSE(complete->isReading());
    EXPECT_EQ(complete->secondsAhead(0), complete->chunkCount());
    // A complete cache opens no reader, so the count of opened readers is unchanged.
    EXPECT_EQ(source_->opened, opened);
}

TEST_F(CacheTest, ASampleFileOfTheWrongSizeStartsAgain)
{
    const auto volume = volumeOf(volumeDir_, {{3 * kChunkBytes, true}});
    {
        const auto audio = DiscAudio::create(volume, 0, environment());
        ASSERT_TRUE(waitUntil([&] { return filled(*audio) && !audio->isReading(); }));
    }
    ASSERT_TRUE(cachesEnded());
    // A truncated sample file makes the reload discard the map, write an all-zero one and restore
    // the file's full size.
    std::filesystem::resize_file(cacheDir_ / (volume.id + ".pcm"), 1000);
    // Holding chunk 0 keeps the filled count at zero while it is checked.
    source_->holdChunk = 0;
    const auto audio = DiscAudio::create(volume, 0, environment());
    EXPECT_EQ(audio->filledCount.load(), 0);
    EXPECT_EQ(fileBytes(cacheDir_ / (volume.id + ".map")), (std::vector<std::uint8_t>{0, 0, 0}));
    EXPECT_EQ(std::filesystem::file_size(cacheDir_ / (volume.id + ".pcm")),
              static_cast<std::uintmax_t>(volume.totalBytes()));
    source_->release();
    ASSERT_TRUE(waitUntil([&] { return filled(*audio); }));
}

TEST_F(CacheTest, ExpiredCacheFilesGoWhenAnyDiscLoads)
{
    const TimePoint now = std::chrono::system_clock::from_time_t(1'900'000'000);
    const auto age = [&](const std::string &name, std::chrono::seconds old) {
        const auto file = cacheDir_ / name;
        std::ofstream(file) << "x";
        const auto when = std::chrono::system_clock::to_time_t(now - old);
        const utimbuf times{when, when};
        ::utime(file.c_str(), &times);
    };
    // A map older than 259,200 s goes together with its sample file even if that is young; one
    // exactly that age stays; a sample file without a map goes; a map alone and files of other
    // kinds stay.
    age("old.map", 259'201s);
    age("old.pcm", 1s);
    age("edge.map", 259'200s);
    age("edge.pcm", 1s);
    age("young.map", 1s);
    age("young.pcm", 1s);
    age("orphan.pcm", 1s);
    age("lonely.map", 1s);
    age("other.txt", 999'999s);

    auto env = environment();
    env.now = [now] { return now; };
    // A four-byte volume with an id of its own: loading any disc triggers the sweep of the folder.
    const auto audio = DiscAudio::create(volumeOf(volumeDir_, {{4, true}}, "ffffffffffffffffffff"), 0, env);
    ASSERT_TRUE(audio);
    const std::vector<std::pair<const char *, bool>> expected = {
        {"old.map", false},  {"old.pcm", false},    {"edge.map", true},   {"edge.pcm", true},  {"young.map", true},
        {"young.pcm", true}, {"orphan.pcm", false}, {"lonely.map", true}, {"other.txt", true},
    };
    for (const auto &[name, kept] : expected)
        EXPECT_EQ(std::filesystem::exists(cacheDir_ / name), kept) << name;
}

TEST_F(CacheTest, NoCacheWithoutSoundBytesAndAnonymousMemoryWithoutAFile)
{
    EXPECT_FALSE(DiscAudio::create(volumeOf(volumeDir_, {}), 0, environment()));

    auto env = environment();
    env.cacheDir = root_ / "not-a-folder";
    // With a file where the folder should be, the cache still works in memory, without a map file,
    // and still fills.
    std::ofstream(env.cacheDir) << "a file where the folder should be";
    const auto audio = DiscAudio::create(volumeOf(volumeDir_, {{2 * kChunkBytes, true}}), 0, env);
    ASSERT_TRUE(audio);
    EXPECT_TRUE(audio->mapFile().empty());
    ASSERT_TRUE(waitUntil([&] { return filled(*audio); }));
}

} // namespace
} // namespace harkwell
