#include "disc/Player.h"

#include "CachedDisc.h"
#include "SoundServer.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <optional>

namespace harkwell {
namespace {

using namespace std::chrono_literals;
using test::waitFor;

constexpr std::int64_t kDiscFrames = 30 * kFramesPerSecond;
constexpr double kLeftHz = 441.0;  // 100 frames a cycle
constexpr double kRightHz = 882.0; // 50 frames a cycle
constexpr double kAmplitude = 16'000;

std::pair<std::int16_t, std::int16_t> tone(std::int64_t frame)
{
    const double t = static_cast<double>(frame) / kFramesPerSecond;
    return {static_cast<std::int16_t>(std::lround(kAmplitude * std::sin(2 * std::numbers::pi * kLeftHz * t))),
            static_cast<std::int16_t>(std::lround(kAmplitude * std::sin(2 * std::numbers::pi * kRightHz * t)))};
}

struct Channel {
    double hz = 0;
    int peak = 0;
};

// The pitch (by zero crossings) and peak of one channel of a recording: the median over
// quarter-second windows of its loud part, so that one glitch of a busy machine cannot decide.
Channel measure(const std::vector<std::int16_t> &samples, int channel)
{
    std::vector<std::int16_t> loud;
    for (std::size_t i = channel; i < samples.size(); i += 2)
        loud.push_back(samples[i]);
    // The null sink records silence until the stream reaches it, and again after the pause.
    const auto isLoud = [](std::int16_t s) { return std::abs(s) > 1'000; };
    loud.erase(std::find_if(loud.rbegin(), loud.rend(), isLoud).base(), loud.end());
    loud.erase(loud.begin(), std::find_if(loud.begin(), loud.end(), isLoud));

    constexpr std::size_t window = kFramesPerSecond / 4;
    std::vector<double> pitches;
    std::vector<int> peaks;
    for (std::size_t from = 0; from + window <= loud.size(); from += window) {
        int crossings = 0;
        int peak = 0;
        for (std::size_t i = from + 1; i < from + window; ++i) {
            crossings += (loud[i - 1] < 0) != (loud[i] < 0);
            peak = std::max(peak, std::abs(static_cast<int>(loud[i])));
        }
        pitches.push_back(crossings * 2.0); // crossings / 2 per quarter second
        peaks.push_back(peak);
    }
    Channel result;
    if (pitches.size() < 4)
        return result;
    std::nth_element(pitches.begin(), pitches.begin() + pitches.size() / 2, pitches.end());
    std::nth_element(peaks.begin(), peaks.begin() + peaks.size() / 2, peaks.end());
    result.hz = pitches[pitches.size() / 2];
    result.peak = peaks[peaks.size() / 2];
    return result;
}

// Records a sink's monitor into a file while it lives.
class Recording {
public:
    Recording(const QString &sink, std::filesystem::path file) : file_(std::move(file))
    {
        recorder_.setStandardOutputFile(QString::fromStdString(file_.string()));
        recorder_.start("parec", {"-d", sink + ".monitor", "--raw", "--format=s16le", "--rate=44100", "--channels=2",
                                  "--latency-msec=50"});
    }
    bool started() { return recorder_.waitForStarted(10'000); }
    // Ends the recording and gives its samples, left and right in turn.
    std::vector<std::int16_t> samples()
    {
        recorder_.terminate();
        recorder_.waitForFinished(10'000);
        std::ifstream in(file_, std::ios::binary);
        std::vector<std::int16_t> samples(std::filesystem::file_size(file_) / 2);
        in.read(reinterpret_cast<char *>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
        return samples;
    }

private:
    std::filesystem::path file_;
    QProcess recorder_;
};

// A player of the test tone, playing from the start, that counts the reports of a lost output.
struct TonePlayer {
    TonePlayer() : player(audio::makeDefaultOutput())
    {
        player.setOutputLostHandler([this] { ++lost; });
        player.load(test::cachedDisc(kDiscFrames, tone), 0);
    }
    ~TonePlayer() { player.unload(); }
    // Starts it and waits until a second has been played.
    bool play()
    {
        return player.play() && waitFor([&] { return player.state().frame > kFramesPerSecond; }, 15s);
    }

    Player player;
    int lost = 0;
};

TEST(PlayerRealtime, PlaysTheCachedToneAtRealTimeAndStopsOnPause)
{
    // A sink of its own, so that tests switching the default sink do not move this stream.
    setenv("PULSE_SINK", "harkwell_play", 1);
    Recording recording("harkwell_play", harkwell::test::tempHome() / "monitor.raw");
    ASSERT_TRUE(recording.started());

    Player player(audio::makeDefaultOutput());
    player.load(test::cachedDisc(kDiscFrames, tone), 0);
    ASSERT_TRUE(player.play());
    auto &state = player.state();

    // The first buffers are rendered at once, then the null sink may stall about 2 s before
    // it pulls more: measure from the first second of steady playing.
    ASSERT_TRUE(waitFor([&] { return state.frame > kFramesPerSecond; }, 15s));
    const auto from = std::chrono::steady_clock::now();
    const std::int64_t firstFrame = state.frame;
    waitFor([&] { return std::chrono::steady_clock::now() - from > 4s; }, 10s);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
    const double rate = static_cast<double>(state.frame - firstFrame) / seconds;
    EXPECT_NEAR(rate, kFramesPerSecond, 0.2 * kFramesPerSecond)
        << "from frame " << firstFrame << " over " << seconds << " s";
    EXPECT_TRUE(state.playing);
    EXPECT_FALSE(state.starving);

    player.pause();
    const std::int64_t pausedAt = state.frame;
    const auto pausedTime = std::chrono::steady_clock::now();
    waitFor([&] { return std::chrono::steady_clock::now() - pausedTime > 500ms; });
    EXPECT_EQ(state.frame, pausedAt);

    const auto samples = recording.samples();
    const auto left = measure(samples, 0);
    const auto right = measure(samples, 1);
    EXPECT_NEAR(left.hz, kLeftHz, 5);
    EXPECT_NEAR(right.hz, kRightHz, 5);
    EXPECT_NEAR(left.peak, kAmplitude, 0.05 * kAmplitude);
    EXPECT_NEAR(right.peak, kAmplitude, 0.05 * kAmplitude);
    player.unload();
}

// The output device goes away while playing: the player plays on on the next server; when no
// server is left it shows itself paused and says so, rather than "playing" in silence.
TEST(PlayerRealtime, RestartsOnTheNextServerAndReportsWhenNoneIsLeft)
{
    const QString home = QString::fromStdString(harkwell::test::tempHome().string());
    test::PrivateSoundServer first(home + "/first");
    test::PrivateSoundServer second(home + "/second");
    ASSERT_TRUE(first.running());
    ASSERT_TRUE(second.running());
    // libpulse tries the servers in this order, for the first stream and again on restart.
    setenv("PULSE_SERVER", (first.address() + " " + second.address()).toUtf8().constData(), 1);

    TonePlayer playing;
    ASSERT_TRUE(playing.play());
    const auto &state = playing.player.state();

    first.stop();
    const std::int64_t atLoss = state.frame;
    EXPECT_TRUE(waitFor([&] { return state.frame > atLoss + 2 * kFramesPerSecond; }, 20s));
    EXPECT_TRUE(state.playing);
    EXPECT_EQ(playing.lost, 0);

    second.stop();
    EXPECT_TRUE(waitFor([&] { return playing.lost == 1; }, 20s));
    EXPECT_FALSE(state.playing);
    unsetenv("PULSE_SERVER");
}

// The sound server restarts while the disc plays: the output plays on on the new server without
// being reported lost, though the new server comes up only a second after the old one died.
TEST(PlayerRealtime, PlaysOnWhenTheSoundServerRestarts)
{
    const QString folder = QString::fromStdString((harkwell::test::tempHome() / "restarting").string());
    std::optional<test::PrivateSoundServer> server(std::in_place, folder);
    ASSERT_TRUE(server->running());
    setenv("PULSE_SERVER", server->address().toUtf8().constData(), 1);

    TonePlayer playing;
    ASSERT_TRUE(playing.play());
    const auto &state = playing.player.state();

    server.reset(); // killed, as a crash would; the new one comes a moment later
    const auto killedAt = std::chrono::steady_clock::now();
    waitFor([&] { return std::chrono::steady_clock::now() - killedAt > 1s; });
    server.emplace(folder);
    ASSERT_TRUE(server->running());
    ASSERT_TRUE(waitFor([] { return !test::runTool("pactl", {"info"}).isEmpty(); }, 20s));
    Recording recording("harkwell_private", harkwell::test::tempHome() / "restarted.raw");
    ASSERT_TRUE(recording.started());
    const std::int64_t atRestart = state.frame;
    EXPECT_TRUE(waitFor([&] { return state.frame > atRestart + 3 * kFramesPerSecond; }, 30s));
    EXPECT_TRUE(state.playing);
    EXPECT_EQ(playing.lost, 0);
    EXPECT_NEAR(measure(recording.samples(), 0).hz, kLeftHz, 5) << "the tone reaches the new server";
    unsetenv("PULSE_SERVER");
}

} // namespace
} // namespace harkwell
