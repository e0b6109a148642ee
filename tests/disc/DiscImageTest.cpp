/*
 * These tests check that a cue sheet with its .bin opens as the same volume as a folder of AIFF
 * track files holding the same audio. They also check that sheets or data that describe no audio
 * give no volume. Decoded samples are compared by letting DiscAudio fill its cache completely and
 * reading its buffer back. Further cases cover a sheet that lists sectors beyond its data, a .bin
 * that cannot be read, and a first track not numbered 1.
 */
#include "disc/Disc.h"
#include "disc/DiscAudio.h"

#include "fixtures/DiscFixtures.h"
#include "fixtures/HostileInputs.h"
#include "fixtures/SpokenAudio.h"
#include "platform/cdda/ByteReader.h"
#include "platform/cdda/CdDisc.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <numeric>
#include <thread>

namespace harkwell {
namespace {

using namespace std::chrono_literals;

// Starts a DiscAudio for the volume at position 0 with its cache in cacheDir. It then polls every
// 10 ms, for up to 120 seconds, until filledCount reaches chunkCount. An empty vector means
// creation failed or filling did not finish in time, so any comparison with the expected samples
// fails. totalBytes()/2 is the number of 16-bit samples: 8 bytes give 4 samples.
std::vector<std::int16_t> cachedStream(const DiscVolume &volume, const std::filesystem::path &cacheDir)
{
    std::filesystem::create_directories(cacheDir);
    DiscAudioEnvironment env;
    env.cacheDir = cacheDir;
    const auto audio = DiscAudio::create(volume, 0, env);
    if (!audio)
        return {};
    const auto until = std::chrono::steady_clock::now() + 120s;
    while (audio->filledCount.load() < audio->chunkCount() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(10ms);
    if (audio->filledCount.load() < audio->chunkCount())
        return {};
    return {audio->samples(), audio->samples() + audio->totalBytes() / 2};
}

TEST(DiscImage, AnImageAndAFolderOfTheSameAudioGiveOneDisc)
{
    const auto first = fixtures::spokenAudio("Good morning. Today we read the first chapter aloud.");
    const auto second = fixtures::spokenAudio("The second track is a little shorter.");
    ASSERT_FALSE(first.empty()) << "espeak-ng and sox make the spoken fixtures";
    const auto dir = test::tempHome() / "twin";
    const auto twin = fixtures::writeTwinDisc(dir, {first, second});

    const auto folder = DiscVolume::open(twin.folder);
    const auto image = DiscVolume::open(twin.cue);
    ASSERT_TRUE(folder);
    ASSERT_TRUE(image);
    // The same audio, opened from the folder or from the sheet, must give the same id.
    EXPECT_EQ(image->id, folder->id);
    EXPECT_EQ(image->title, "Audio CD");
    EXPECT_TRUE(image->isSectorSource());
    ASSERT_EQ(image->tracks.size(), 2u);
    EXPECT_EQ(image->tracks[1].title, "Track 2");
    EXPECT_EQ(image->totalBytes(), folder->totalBytes());
    // totalBytes counts 2 bytes for each 16-bit sample of the two tracks joined end to end.
    EXPECT_EQ(image->totalBytes(), static_cast<std::int64_t>(twin.stream.size() * 2));

    const auto fromFolder = cachedStream(*folder, dir / "cache-folder");
    const auto fromImage = cachedStream(*image, dir / "cache-image");
    // The size is asserted first for the folder only. fromImage is compared with the same stream,
    // so an empty result from a fill that timed out fails there too.
    ASSERT_EQ(fromFolder.size(), twin.stream.size());
    EXPECT_TRUE(fromFolder == twin.stream);
    EXPECT_TRUE(fromImage == twin.stream);
}

TEST(DiscImage, AnImageWithoutAudioIsNoVolume)
{
    const auto dir = test::tempHome() / "not-audio";
    // Twenty raw sectors of 2352 bytes are listed as a MODE1 data track. A sheet with no audio
    // track, one that does not parse, and one that does not exist all give no volume.
    fixtures::writeFile(dir / "data.bin", std::string(2352 * 20, '\0'));
    fixtures::writeFile(dir / "data.cue", "FILE \"data.bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n");
    fixtures::writeFile(dir / "broken.cue", "this is not a cue sheet\n");
    EXPECT_FALSE(DiscVolume::open(dir / "data.cue"));
    EXPECT_FALSE(DiscVolume::open(dir / "broken.cue"));
    EXPECT_FALSE(DiscVolume::open(dir / "missing.cue"));
}

// A .bin of `sectors` sectors whose samples count up from 1, and the samples.
std::vector<std::int16_t> writeBin(const std::filesystem::path &file, int sectors)
{
    // One 2352-byte sector holds 1176 16-bit samples, so 40 sectors give 47,040 samples counting
    // up from 1.
    std::vector<std::int16_t> samples(static_cast<std::size_t>(sectors) * 2352 / 2);
    std::iota(samples.begin(), samples.end(), std::int16_t{1});
    std::string bytes;
    // Each sample is written low byte first, so the .bin holds little-endian samples.
    for (const std::int16_t sample : samples) {
        bytes += static_cast<char>(static_cast<std::uint16_t>(sample) & 0xff);
        bytes += static_cast<char>(static_cast<std::uint16_t>(sample) >> 8);
    }
    fixtures::writeFile(file, bytes);
    return samples;
}

TEST(DiscImage, ASheetThatClaimsMoreThanItsDataPlaysWhatTheDataHolds)
{
    // Tracks at sectors 0, 30, 75 and 45,000 of an image that holds 40.
    const auto dir = test::tempHome() / "claims-more";
    fixtures::writeFile(dir / "image.cue", fixtures::storedInput("cue-sheet/claims-more-sectors.cue"));
    const auto samples = writeBin(dir / "image.bin", 40);

    const auto image = DiscVolume::open(dir / "image.cue");
    ASSERT_TRUE(image);
    ASSERT_EQ(image->tracks.size(), 2u);
    // The second track starts at sector 30 and the data ends at sector 40, so it is cut to 10
    // sectors of 2352 bytes. The tracks at 75 and 45,000 start past the data and are dropped,
    // which leaves two tracks.
    EXPECT_EQ(image->tracks[1].byteCount, 10 * 2352);
    // The stream read back through the cache equals all 40 sectors written: track one's 30 sectors
    // followed by track two's 10.
    EXPECT_TRUE(cachedStream(*image, dir / "cache") == samples);

    // Asked past the end, the image says no instead of waiting for a sector that never comes.
    const auto reader = cdda::openDiscReader(dir / "image.cue");
    ASSERT_TRUE(reader);
    std::array<std::byte, 4> bytes{};
    // The last 4 bytes of sector 39 still read, while a read at the first byte past the 40 sectors
    // fails.
    EXPECT_TRUE(reader->readAt(40 * 2352 - 4, bytes));
    EXPECT_FALSE(reader->readAt(40 * 2352, bytes));
}

TEST(DiscImage, AFailedReadOfTheImageIsAFailureNotTheEndOfTheProgram)
{
    // A .bin that is a folder: libcdio's reads fail, and its own log handler would exit.
    const auto dir = test::tempHome() / "bin-folder";
    fixtures::writeFile(dir / "image.cue", fixtures::storedInput("cue-sheet/two-tracks.cue"));
    std::filesystem::create_directories(dir / "image.bin");
    const auto reader = cdda::openDiscReader(dir / "image.cue");
    std::array<std::byte, 4> bytes{};
    // A null reader and a failed first read both pass; reaching this check at all shows the
    // process did not exit.
    EXPECT_FALSE(reader && reader->readAt(0, bytes));
}

TEST(DiscImage, ASheetWhoseTracksDoNotStartAtOneIsNoVolume)
{
    const auto dir = test::tempHome() / "track-98";
    // The stored sheet starts its numbering at track 98. The volume is refused even though 40
    // sectors of data are present.
    fixtures::writeFile(dir / "image.cue", fixtures::storedInput("cue-sheet/first-track-98.cue"));
    writeBin(dir / "image.bin", 40);
    EXPECT_FALSE(DiscVolume::open(dir / "image.cue"));
}

} // namespace
} // namespace harkwell
