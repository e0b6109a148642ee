/*
 * Checks the lines and exit status of runSpeechTest against a disc written by test::writeDisc and
 * scripted speech sessions. The parameterised suite starts each row from quickSetup and a two-word
 * fake session, lets the row's change override any part of the setup, then requires the exact
 * number of printed lines, each matching its regex as a whole. The second test runs a session that
 * records what runSpeechTest handed it (start frame, limit flag and two playhead readings half a
 * second apart) into mutex-guarded shared state, and checks it once the run returns.
 */
#include "diagnostics/SpeechTest.h"

#include "DiagnosticDiscs.h"

#include <gtest/gtest.h>

#include <mutex>
#include <regex>

namespace harkwell {
namespace {

using test::linesOf;
using test::tone;

// The mounted lambda captures the path by value, so it stays valid for as long as the setup is
// used.
SpeechTestSetup quickSetup(const std::filesystem::path &disc)
{
    SpeechTestSetup setup;
    setup.mounted = [disc] { return std::vector<std::filesystem::path>{disc}; };
    setup.poll = std::chrono::milliseconds(20);
    setup.length = std::chrono::milliseconds(800);
    return setup;
}

// The name becomes the test name, so it must be unique and made only of letters and digits; change
// runs last in the test body, so it can replace the session or the mount set up before it.
struct RowCase {
    std::string name;
    std::function<void(SpeechTestSetup &)> change;
    std::vector<std::string> lines; // patterns
    int status;
};

class SpeechTimingRow : public ::testing::TestWithParam<RowCase> {};

TEST_P(SpeechTimingRow, PrintsItsLinesAndStatus)
{
    // Two tracks: the run starts at the second, 3 s into a disc of 8 s.
    const auto disc = test::writeDisc("two", {tone(3), tone(5)});
    SpeechTestSetup setup = quickSetup(disc);
    // 3 * kFramesPerSecond is the first frame of the second track, just after the 3 s tone, so the
    // two words begin where the run begins.
    setup.speech = test::fakeSession({test::wordsFrom(3 * kFramesPerSecond, 2)});
    GetParam().change(setup);
    std::ostringstream out;
    EXPECT_EQ(runSpeechTest(setup, out), GetParam().status);
    const auto lines = linesOf(out.str());
    // ASSERT and not EXPECT, so the loop below never indexes past the shorter vector; the whole
    // output is printed on a mismatch.
    ASSERT_EQ(lines.size(), GetParam().lines.size()) << out.str();
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_TRUE(std::regex_match(lines[i], std::regex(GetParam().lines[i]))) << lines[i];
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SpeechTimingRow,
    ::testing::Values(
        // The disc has less than 45 s from its start track: the wait is for what is left of it.
        RowCase{"Runs",
                [](SpeechTestSetup &) {},
                {" +\\d+\\.\\d status ok", " +\\d+\\.\\d  words  2 covering   0\\.0\u2013  1\\.0 s"},
                0},
        RowCase{"NoDisc",
                [](SpeechTestSetup &s) { s.mounted = [] { return std::vector<std::filesystem::path>{}; }; },
                {"FAIL: no disc"},
                1},
        RowCase{"NoCache",
                [](SpeechTestSetup &s) { s.makeCache = [](const DiscVolume &, std::int64_t) { return nullptr; }; },
                {},
                1},
        RowCase{"DriveDoesNotDeliver",
                [](SpeechTestSetup &s) {
                    // An in-memory cache that no reader fills, so nothing arrives within the 300
                    // ms cacheWait.
                    s.makeCache = [](const DiscVolume &volume, std::int64_t) { return DiscAudio::inMemory(volume); };
                    s.cacheWait = std::chrono::milliseconds(300);
                },
                {"FAIL: the drive did not deliver"},
                1},
        RowCase{"SessionCannotStart",
                [](SpeechTestSetup &s) {
                    s.speech = &test::sessionWithoutModels;
                    s.length = std::chrono::seconds(30); // the failure ends the run early
                },
                {" +\\d+\\.\\d status Sentence display is not available for this language on this computer\\.",
                 "FAIL: the speech session could not start"},
                1},
        RowCase{"SessionStopsAfterStarting",
                [](SpeechTestSetup &s) {
                    // The session reports itself ready (nullopt) and then a failure; the row still
                    // expects status 0, so a stop after a successful start does not fail the run.
                    s.speech = [](const SpeechRun &run, std::stop_token) {
                        run.onStatus(std::nullopt);
                        run.onStatus("Sentence display could not start.");
                    };
                },
                {" +\\d+\\.\\d status ok", " +\\d+\\.\\d status Sentence display could not start\\."},
                0}),
    [](const auto &info) { return info.param.name; });

// What a session was given, seen from inside it.
struct Seen {
    // Guards every field, because the session writes from its own thread while the test reads
    // after runSpeechTest returns.
    std::mutex mutex;
    // The starting values -1 and true fail the checks below if the session never records anything.
    std::int64_t from = -1;
    bool unlimited = true;
    std::vector<std::int64_t> playheads;
};

TEST(SpeechTiming, StartsAtTheFourthTrackBehindAPlayheadMovingInRealTime)
{
    struct Case {
        int tracks;
        int startTrack; // 0-based
    };
    // Two tracks start at index 1 and six at index 3; with 2 s tracks the second case expects from
    // = 3 * 2 * kFramesPerSecond, six seconds of frames.
    for (const Case c : {Case{2, 1}, Case{6, 3}}) {
        const auto disc =
            test::writeDisc("tracks" + std::to_string(c.tracks),
                            std::vector<std::vector<std::int16_t>>(static_cast<std::size_t>(c.tracks), tone(2)));
        SpeechTestSetup setup = quickSetup(disc);
        // Three seconds leave room for both 500 ms iterations, so two playheads are recorded
        // before a stop is requested.
        setup.length = std::chrono::seconds(3);
        const auto seen = std::make_shared<Seen>();
        setup.speech = [seen](const SpeechRun &run, std::stop_token stop) {
            run.onStatus(std::nullopt);
            {
                const std::lock_guard lock(seen->mutex);
                seen->from = run.from;
                seen->unlimited = run.unlimited;
            }
            // The loop also ends early on a stop request, and then fewer than two playheads fail
            // the ASSERT below.
            for (int i = 0; i < 2 && !stop.stop_requested(); ++i) {
                const std::int64_t playhead = run.playhead();
                {
                    const std::lock_guard lock(seen->mutex);
                    seen->playheads.push_back(playhead);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
            }
        };
        std::ostringstream out;
        EXPECT_EQ(runSpeechTest(setup, out), 0);
        const std::int64_t s = c.startTrack * 2 * kFramesPerSecond;
        const std::lock_guard lock(seen->mutex);
        EXPECT_EQ(seen->from, s) << c.tracks;
        EXPECT_FALSE(seen->unlimited);
        ASSERT_EQ(seen->playheads.size(), 2u);
        EXPECT_GE(seen->playheads[0], s);
        // Half a second later the playhead has moved on by at least that much audio.
        EXPECT_GE(seen->playheads[1] - seen->playheads[0], kFramesPerSecond / 2);
    }
}

} // namespace
} // namespace harkwell
