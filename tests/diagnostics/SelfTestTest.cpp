#include "diagnostics/SelfTest.h"

#include "DiagnosticDiscs.h"
#include "SelfTestRig.h"

#include "library/Library.h"

#include <gtest/gtest.h>

namespace harkwell {
namespace {

using test::expectLines;
using test::quickSetup;
using test::tone;

TEST(SelfTest, ReportsEveryLinkOfTheChainOnATenTrackDisc)
{
    std::vector<std::vector<std::int16_t>> tracks(7, tone(2));
    tracks.insert(tracks.end(), 3, tone(12, 12'345));
    const auto disc = test::writeDisc("ten", tracks);
    SelfTestSetup setup = quickSetup(disc);
    const std::int64_t s = 7 * 2 * kFramesPerSecond;
    // More than 24 words at once end the wait; only ten are listed, in seconds from the start track.
    setup.speech = test::fakeSession({test::wordsFrom(s, 20), test::wordsFrom(s + 10 * kFramesPerSecond, 10)});
    setup.speechWait = std::chrono::seconds(60);

    std::ostringstream out;
    EXPECT_EQ(runSelfTest(setup, out), 0);
    std::vector<std::string> wanted = {
        "disc    Twin Disc",
        "id      [0-9a-f]{20}   tracks 10   length 0:50",
        "        1\\. .*  0:02  offset \\d+ le=false",
        "        2\\. .*  0:02  offset \\d+ le=false",
        "        3\\. .*  0:02  offset \\d+ le=false",
        "read    3[0-6] s of audio from track 8 in \\d+\\.\\d s",
        "peak    12345 of 32767 in the first 10 s \\(0 would mean silence or a wrong read\\)",
        "speech  30 words in [1-5]?\\d\\.\\d s", // well before the minute is up
    };
    for (int i = 0; i < 10; ++i)
        wanted.push_back(formatted("        %6.2f\u2013%6.2f  w%d", i * 0.5, i * 0.5 + 0.5, i));
    wanted.insert(wanted.end(), {"dict    values -> value \\| ˈvalyo͞o \\| 3 lines", "dict    continuum -> nothing",
                                 "dict    Therapy's -> nothing", "library " + Library::file().string()});
    expectLines(out.str(), wanted);
}

TEST(SelfTestPeak, LargestMagnitudeInTheWindow)
{
    struct Case {
        std::vector<std::int16_t> samples; // interleaved
        std::int64_t from, count;
        int peak;
    };
    const std::vector<Case> cases = {
        {{0, 0, 0, 0}, 0, 2, 0},                  // digital silence
        {{5, -32'768, 100, 0}, 0, 2, 32'767},     // the most negative sample counts as the largest positive one
        {{9, -7, 20'000, 3}, 0, 1, 9},            // the window ends before the loud frame
        {{30'000, 0, 12, -13}, 1, 1'000'000, 13}, // a window past the end of the disc stops there
    };
    for (const Case &c : cases) {
        DiscVolume volume;
        volume.url = "/peak";
        volume.tracks.push_back(
            TrackInfo{1, "", "/peak/1", 0, static_cast<std::int64_t>(c.samples.size() * 2), 0, false});
        const auto audio = DiscAudio::inMemory(volume);
        audio->storeChunk(0, c.samples.data());
        EXPECT_EQ(peak(*audio, c.from, c.count), c.peak) << c.from << "+" << c.count;
    }
}

} // namespace
} // namespace harkwell
