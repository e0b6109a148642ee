// How long after play the listener hears the disc, and how long until the playhead the window
// shows moves: the model on the program's real parts plays a disc of a quiet tone (sound from its
// very first frame) through the default output, while a second client records the monitor of the
// sound server's default sink. Each round plays, waits for both, pauses and lets a second of
// silence pass; the first round also opens the output stream. Figures, in milliseconds from the
// call that plays:
// - heard: when the first samples that are not silence were read from the monitor (late by the
//   monitor's own few milliseconds);
// - shown: the first change of AppModel::frame, which moves at once by what the output's buffer
//   takes;
// - moving: when the playhead went on steadily (it had gone a quarter of a second, less that
//   quarter of a second);
// - held: how long the call itself held the main thread.
// Target: heard within about 200 ms.
//
// It needs a sound server; run it as the tests run (tests/harness/run-tests starts a private
// pulseaudio whose default sink is a null sink) or in a desktop session.

#include "app/Application.h"
#include "common/Frames.h"
#include "disc/SystemVolume.h"
#include "fixtures/DiscFixtures.h"
#include "library/Library.h"
#include "model/AppModel.h"
#include "model/Playback.h"
#include "platform/desktop/KeepAwake.h"
#include "platform/desktop/MediaControls.h"
#include "platform/network/MetadataService.h"
#include "transcription/SentenceFollower.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <pulse/simple.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

using namespace harkwell;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const fs::path &home()
{
    static const fs::path folder = fs::temp_directory_path() / ("harkwell-bench-" + std::to_string(getpid()));
    return folder;
}

// A minute of a 440 Hz tone at a tenth of full scale, in two tracks.
fs::path toneDisc()
{
    std::vector<std::int16_t> second(2 * kFramesPerSecond);
    for (std::int64_t i = 0; i < kFramesPerSecond; ++i) {
        const auto sample = static_cast<std::int16_t>(3'000 * std::sin(2 * M_PI * 440.0 * double(i) / 44'100.0));
        second[2 * i] = second[2 * i + 1] = sample;
    }
    return fixtures::writeLongDisc(home() / "disc", second, 60 * kFramesPerSecond, 2).folder;
}

// Records the default sink's monitor in 5 ms pieces and notes when sound first comes after
// each `arm()`.
class MonitorListener {
public:
    MonitorListener()
    {
        const pa_sample_spec spec{PA_SAMPLE_S16LE, 44'100, 2};
        pa_buffer_attr attr{};
        attr.maxlength = std::uint32_t(-1);
        attr.fragsize = kPiece * 4;
        int error = 0;
        stream_ = pa_simple_new(nullptr, "harkwell-bench", PA_STREAM_RECORD, "@DEFAULT_MONITOR@", "play start", &spec,
                                nullptr, &attr, &error);
        if (!stream_)
            return;
        waitForThePresent();
        thread_ = std::thread([this] { run(); });
    }
    ~MonitorListener()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        if (stream_)
            pa_simple_free(stream_);
    }
    bool ok() const { return stream_ != nullptr; }

    void arm(Clock::time_point from)
    {
        from_ = from.time_since_epoch().count();
        heard_ = 0;
    }
    // When sound came after the arming, if it did.
    std::optional<Clock::time_point> heard() const
    {
        const auto at = heard_.load();
        return at ? std::optional(Clock::time_point(Clock::duration(at))) : std::nullopt;
    }

private:
    static constexpr std::size_t kPiece = 220;

    // A sink that nobody listened to may have rendered silence well ahead of the clock (a null
    // sink does so in blocks of up to 2 s) and cannot take it back once a listener asks for a
    // short latency: a stream started before that silence has played out waits behind it, which
    // would be counted against the first round. The monitor's latency shows that lead; reading
    // until it is short starts every round on a sink that plays what it gets at once.
    void waitForThePresent()
    {
        std::vector<std::int16_t> piece(kPiece * 2);
        const Clock::time_point until = Clock::now() + std::chrono::seconds(5);
        int error = 0;
        do {
            if (pa_simple_read(stream_, piece.data(), piece.size() * 2, &error) < 0)
                return;
        } while (Clock::now() < until && pa_simple_get_latency(stream_, &error) > 50'000);
    }

    void run()
    {
        std::vector<std::int16_t> piece(kPiece * 2);
        while (!stop_) {
            int error = 0;
            if (pa_simple_read(stream_, piece.data(), piece.size() * 2, &error) < 0)
                return;
            const Clock::time_point read = Clock::now();
            if (heard_.load() || !from_.load())
                continue;
            const auto loud =
                std::find_if(piece.begin(), piece.end(), [](std::int16_t s) { return std::abs(s) > 100; });
            if (loud == piece.end())
                continue;
            const auto after = std::chrono::microseconds((piece.end() - loud) / 2 * 1'000'000 / 44'100);
            const Clock::time_point at = read - after;
            if (at.time_since_epoch().count() >= from_.load())
                heard_ = at.time_since_epoch().count();
        }
    }

    pa_simple *stream_ = nullptr;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<Clock::rep> from_{0};
    std::atomic<Clock::rep> heard_{0};
};

void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double msBetween(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

void PlayToSound(benchmark::State &state)
{
    const fs::path disc = toneDisc();
    MonitorListener listener;
    if (!listener.ok()) {
        state.SkipWithError("cannot record the default sink's monitor: no sound server?");
        return;
    }
    AppModel model(realParts());
    model.start();
    model.load(disc);
    runFor(1'000); // the cache fills from the folder

    std::vector<double> heard, shown, moving, held;
    double firstHeard = 0, firstShown = 0, firstMoving = 0;
    for (auto _ : state) {
        const std::int64_t from = model.frame();
        std::optional<Clock::time_point> moved, quarter;
        const QMetaObject::Connection watch = QObject::connect(&model, &AppModel::frameChanged, [&] {
            if (!moved && model.frame() != from)
                moved = Clock::now();
            if (!quarter && model.frame() >= from + kFramesPerSecond / 4)
                quarter = Clock::now();
        });
        const Clock::time_point play = Clock::now();
        listener.arm(play);
        model.send(Handover::MacPlay{});
        held.push_back(msBetween(play, Clock::now()));
        if (!model.isPlaying()) {
            state.SkipWithError("the disc does not play");
            return;
        }
        for (int i = 0; i < 100 && (!quarter || !listener.heard()); ++i)
            runFor(50);
        QObject::disconnect(watch);
        heard.push_back(listener.heard() ? msBetween(play, *listener.heard()) : 5'000);
        shown.push_back(moved ? msBetween(play, *moved) : 5'000);
        moving.push_back(quarter ? msBetween(play, *quarter) - 250 : 5'000);
        if (heard.size() == 1) {
            firstHeard = heard.back();
            firstShown = shown.back();
            firstMoving = moving.back();
        }
        runFor(500);
        model.send(Handover::MacPause{});
        runFor(1'000);
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    state.counters["heard_first_ms"] = firstHeard;
    state.counters["shown_first_ms"] = firstShown;
    state.counters["heard_ms"] = median(heard);
    state.counters["heard_max_ms"] = *std::max_element(heard.begin(), heard.end());
    state.counters["shown_ms"] = median(shown);
    state.counters["moving_first_ms"] = firstMoving;
    state.counters["moving_ms"] = median(moving);
    state.counters["held_ms"] = median(held);
    state.counters["held_max_ms"] = *std::max_element(held.begin(), held.end());
    model.unload(Outcome::stopped);
}
BENCHMARK(PlayToSound)->Iterations(8)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    // A private home, so that the run touches none of the user's files.
    for (const char *name : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME"}) {
        fs::create_directories(home() / name);
        setenv(name, (home() / name).c_str(), 1);
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(home(), ignored);
    return 0;
}
