#include "diagnostics/SelfTest.h"

#include "DiagnosticDiscs.h"

#include "library/Library.h"

#include <gtest/gtest.h>

#include <regex>

namespace harkwell {
namespace {

using test::linesOf;
using test::tone;

// Each line of the report must match its pattern, and there must be no other line.
void expectLines(const std::string &report, const std::vector<std::string> &patterns)
{
    const auto lines = linesOf(report);
    EXPECT_EQ(lines.size(), patterns.size()) << report;
    for (std::size_t i = 0; i < std::min(lines.size(), patterns.size()); ++i)
        EXPECT_TRUE(std::regex_match(lines[i], std::regex(patterns[i])))
            << "line " << i << ": " << lines[i] << "\n  wanted: " << patterns[i];
}

std::optional<DictEntry> fakeDefine(const QString &word)
{
    if (word != QStringLiteral("values"))
        return std::nullopt;
    return DictEntry{QStringLiteral("value"),
                     QString::fromUtf8("ˈvalyo͞o"),
                     {DictEntry::Head{QStringLiteral("value"), {}}, DictEntry::Pos{}, DictEntry::Sense{}}};
}

SelfTestSetup quickSetup(const std::filesystem::path &disc)
{
    SelfTestSetup setup;
    setup.mounted = [disc] { return std::vector<std::filesystem::path>{disc}; };
    setup.define = &fakeDefine;
    setup.poll = std::chrono::milliseconds(20);
    setup.speechWait = std::chrono::milliseconds(500);
    return setup;
}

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

struct FailureCase {
    std::string name;
    std::function<void(SelfTestSetup &, const std::filesystem::path &disc)> change;
    std::vector<std::string> lines;
    int status;
};

class SelfTestFailure : public ::testing::TestWithParam<FailureCase> {};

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
    SelfTestSetup setup = quickSetup(disc);
    setup.speech = test::fakeSession({test::wordsFrom(3 * kFramesPerSecond, 2)});
    GetParam().change(setup, disc);
    std::ostringstream out;
    EXPECT_EQ(runSelfTest(setup, out), GetParam().status);
    expectLines(out.str(), GetParam().lines);
}

const std::string kNoCd = "FAIL: no audio CD in the drive";

INSTANTIATE_TEST_SUITE_P(
    Rows, SelfTestFailure,
    ::testing::Values(
        FailureCase{"NoDisc",
                    [](SelfTestSetup &s, auto &) { s.mounted = [] { return std::vector<std::filesystem::path>{}; }; },
                    {kNoCd},
                    1},
        FailureCase{"NoTracks",
                    [](SelfTestSetup &s, auto &) {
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
                              "language on this Mac\\.",
                              "dict    values -> value \\| ˈvalyo͞o \\| 3 lines", "dict    continuum -> nothing",
                              "dict    Therapy's -> nothing", "library .*"}),
                    1}),
    [](const auto &info) { return info.param.name; });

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
