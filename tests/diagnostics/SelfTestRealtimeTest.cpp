// The self-test's rows that end or wait on a speech session within a short time.

#include "diagnostics/SelfTest.h"

#include "DiagnosticDiscs.h"
#include "SelfTestRig.h"

#include <gtest/gtest.h>

namespace harkwell {
namespace {

using test::expectLines;
using test::quickSetup;
using test::tone;

// One named row: change edits the quick setup (given the disc folder) before the run, lines are
// the regex patterns the report must match one for one, and status is runSelfTest's expected
// return.
struct FailureCase {
    std::string name;
    std::function<void(SelfTestSetup &, const std::filesystem::path &disc)> change;
    std::vector<std::string> lines;
    int status;
};

class SelfTestFailure : public ::testing::TestWithParam<FailureCase> {};

// The report head for the two-track disc, 3 s plus 5 s for 0:08 in all, with an id of 20 hex
// digits.
const std::vector<std::string> kTwoTrackHead = {"disc    Twin Disc", "id      [0-9a-f]{20}   tracks 2   length 0:08",
                                                "        1\\. .*  0:03  offset \\d+ le=false",
                                                "        2\\. .*  0:05  offset \\d+ le=false"};

std::vector<std::string> headThen(std::vector<std::string> rest)
{
    std::vector<std::string> lines = kTwoTrackHead;
    lines.insert(lines.end(), rest.begin(), rest.end());
    return lines;
}

TEST_P(SelfTestFailure, PrintsItsLinesAndStatus)
{
    // The start track is the second and last; it begins 3 s before the end of a 8 s disc.
    const auto disc = test::writeDisc("two", {tone(3), tone(5, 777)});
    // The fake session reports two half-second words starting at 3 s, which is where track 2
    // starts, so they print as 0.00–0.50 and 0.50–1.00, timed from that track.
    SelfTestSetup setup = quickSetup(disc);
    setup.speech = test::fakeSession({test::wordsFrom(3 * kFramesPerSecond, 2)});
    // The row's change runs after the default speech session is set, so a row may replace the
    // session, the mount list or the cache.
    GetParam().change(setup, disc);
    std::ostringstream out;
    EXPECT_EQ(runSelfTest(setup, out), GetParam().status);
    expectLines(out.str(), GetParam().lines);
}

// Both an empty mount list and a mounted folder without tracks give this one line and status 1.
const std::string kNoCd = "FAIL: no audio CD in the drive";

// The last lambda names each instance after its row, for example
// Rows/SelfTestFailure.PrintsItsLinesAndStatus/NoCache.
INSTANTIATE_TEST_SUITE_P(
    Rows, SelfTestFailure,
    ::testing::Values(
        FailureCase{"NoDisc",
                    [](SelfTestSetup &s, auto &) { s.mounted = [] { return std::vector<std::filesystem::path>{}; }; },
                    {kNoCd},
                    1},
        FailureCase{"NoTracks",
                    [](SelfTestSetup &s, auto &) {
                        // An empty folder under the private home, offered as the only mounted
                        // volume.
                        const auto empty = test::tempHome() / "empty-volume";
                        std::filesystem::create_directories(empty);
                        s.mounted = [empty] { return std::vector<std::filesystem::path>{empty}; };
                    },
                    {kNoCd},
                    1},
        FailureCase{
            "NoCache",
            [](SelfTestSetup &s, auto &) { s.makeCache = [](const DiscVolume &, std::int64_t) { return nullptr; }; },
            headThen({"FAIL: no memory"}), 1},
        FailureCase{
            "DriveDoesNotDeliver",
            [](SelfTestSetup &s, auto &) {
                // With this cache in place of the default one and a 300 ms drive wait, the report
                // shows 0 s read, then the drive failure.
                s.makeCache = [](const DiscVolume &volume, std::int64_t) { return DiscAudio::inMemory(volume); };
                s.driveWait = std::chrono::milliseconds(300);
            },
            headThen({"read    0 s of audio from track 2 in \\d+\\.\\d s", "FAIL: the drive did not deliver"}), 1},
        // The whole disc reachable from the start track is less than 30 s: the wait is for
        // those seconds only (the default two-minute limit would show a drive failure).
        FailureCase{"ShortDiscWaitsForWhatIsLeft", [](SelfTestSetup &, auto &) {},
                    headThen({"read    5 s of audio from track 2 in \\d+\\.\\d s",
                              "peak    777 of 32767 in the first 10 s \\(0 would mean silence or a wrong read\\)",
                              "speech  2 words in \\d+\\.\\d s", "          0\\.00\u2013  0\\.50  w0",
                              "          0\\.50\u2013  1\\.00  w1", "dict    values -> value \\| ˈvalyo͞o \\| 3 lines",
                              "dict    continuum -> nothing", "dict    Therapy's -> nothing", "library .*"}),
                    0},
        FailureCase{"NoWords", [](SelfTestSetup &s, auto &) { s.speech = &test::sessionWithoutModels; },
                    headThen({"read    5 s of audio from track 2 in \\d+\\.\\d s", "peak    777 of .*",
                              "speech  0 words in \\d+\\.\\d s  status: Sentence display is not available for this "
                              "language on this computer\\.",
                              "dict    values -> value \\| ˈvalyo͞o \\| 3 lines", "dict    continuum -> nothing",
                              "dict    Therapy's -> nothing", "library .*"}),
                    1}),
    [](const auto &info) { return info.param.name; });

} // namespace
} // namespace harkwell
