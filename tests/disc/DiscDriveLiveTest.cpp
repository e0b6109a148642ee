// Needs a drive with an audio CD in it; skipped everywhere else.

#include "disc/Disc.h"
#include "disc/DiscAudio.h"
#include "disc/DiscSources.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <thread>

namespace harkwell {
namespace {

using namespace std::chrono_literals;

TEST(Drive, AnAudioCdOpensAndItsFirstSecondsFill)
{
    // Only the first drive that reports an audio CD is tried; with none, the test is skipped
    // rather than failed.
    const auto drives = disc::drivesWithAudioCd();
    if (drives.empty())
        GTEST_SKIP() << "no drive holds an audio CD";
    const auto volume = DiscVolume::open(drives.front());
    ASSERT_TRUE(volume);
    EXPECT_EQ(volume->title, "Audio CD");
    // A disc id is 20 characters long, the same length the folder and image tests expect.
    EXPECT_EQ(volume->id.size(), 20u);
    EXPECT_TRUE(disc::sourcePresent(*volume));

    DiscAudioEnvironment env;
    env.cacheDir = test::tempHome() / "drive-cache";
    std::filesystem::create_directories(env.cacheDir);
    const auto audio = DiscAudio::create(*volume, 0, env);
    ASSERT_TRUE(audio);
    // Polls every 50 ms for up to 120 seconds and stops early once five seconds lie ahead of
    // position 0. The check after the loop asks only for min(5, chunkCount()), so a disc whose
    // chunkCount() is 3 passes at 3.
    const auto until = std::chrono::steady_clock::now() + 120s;
    while (audio->secondsAhead(0) < 5 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(50ms);
    EXPECT_GE(audio->secondsAhead(0), std::min<std::int64_t>(5, audio->chunkCount()));
}

} // namespace
} // namespace harkwell
