/*
 * Times a live transcription the way playback drives it, printing a stamped line for each status
 * and each batch of words. It fills at least 45 s of cache from the fourth track, or the one
 * startTrack picks. It then starts a limited session whose playhead advances in real time from the
 * track start. LineWriter serialises the lines written by the session's callbacks and by the main
 * loop. The main loop waits out setup.length, and fails early only when the session returns
 * without ever having started.
 */
#include "diagnostics/SpeechTest.h"

#include "diagnostics/ModeThread.h"

#include "common/Frames.h"
#include "transcription/DiscCacheReader.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

namespace harkwell {
namespace {

constexpr std::size_t kPreferredStart = 3; // the fourth track
constexpr std::int64_t kWantedSeconds = 45;

// Whole lines, in the order the session's callbacks write them.
class LineWriter {
public:
    explicit LineWriter(std::ostream &out) : out_(out) {}
    // std::endl flushes each line, so the stamps appear as they happen.
    void write(const std::string &line)
    {
        const std::lock_guard lock(mutex_);
        out_ << line << std::endl;
    }

private:
    std::mutex mutex_;
    std::ostream &out_;
};

} // namespace

int runSpeechTest(const SpeechTestSetup &setup, std::ostream &out)
{
    const std::optional<DiscVolume> volume = firstDisc(setup.mounted);
    if (!volume) {
        out << "FAIL: no disc" << std::endl;
        return 1;
    }
    const TrackInfo &track = volume->tracks[startTrack(*volume, kPreferredStart)];
    const std::int64_t s = track.startFrame();
    const std::shared_ptr<DiscAudio> audio = setup.makeCache(*volume, s);
    if (!audio)
        return 1;
    // A start track close to the end of the disc waits for what is left of it, and a drive
    // that stops delivering ends the test instead of leaving it waiting for ever.
    const std::int64_t wanted = reachableSeconds(*audio, s, kWantedSeconds);
    // waitForCache returns how much it got, so a timeout shows up as a shortfall rather than an
    // endless wait.
    if (waitForCache(*audio, s, wanted, setup.cacheWait, setup.poll) < wanted) {
        out << "FAIL: the drive did not deliver" << std::endl;
        audio->stopReading();
        return 1;
    }

    const auto lines = std::make_shared<LineWriter>(out);
    // Set once the session has started (cleared its status) or given words.
    const auto started = std::make_shared<std::atomic<bool>>(false);
    const auto t0 = std::chrono::steady_clock::now();
    SpeechRun run;
    run.audio = std::make_shared<const DiscCacheReader>(audio);
    run.from = s;
    run.unlimited = false;
    // The playhead is s plus the elapsed time in frames: 2.5 s after t0, that is s + 110,250 at
    // 44,100 frames per second.
    run.playhead = [s, t0] {
        return s + static_cast<std::int64_t>(secondsSince(t0) * static_cast<double>(kFramesPerSecond));
    };
    // A cleared status (nullopt) counts as the start and prints as "ok".
    run.onStatus = [lines, started, t0](std::optional<std::string> status) {
        if (!status)
            started->store(true);
        lines->write(formatted("%5.1f status ", secondsSince(t0)) + status.value_or("ok"));
    };
    run.onWords = [lines, started, t0, s](std::vector<Word> batch) {
        started->store(true);
        // The covered span runs from the batch's first word start to its last word end, in seconds
        // from the track start.
        const double from = static_cast<double>(batch.front().start - s) / kFramesPerSecond;
        const double to = static_cast<double>(batch.back().end - s) / kFramesPerSecond;
        lines->write(formatted("%5.1f  words %2d covering %5.1f\u2013%5.1f s", secondsSince(t0),
                               static_cast<int>(batch.size()), from, to));
    };
    SpeechTask task(setup.speech, std::move(run));
    while (std::chrono::steady_clock::now() - t0 < setup.length) {
        // A session that has started and then returned does not fail the test; the loop simply
        // runs on to the full length.
        if (task.finished() && !started->load()) {
            lines->write("FAIL: the speech session could not start");
            audio->stopReading();
            return 1;
        }
        std::this_thread::sleep_for(setup.poll);
    }
    // The test passes whether or not any words came, as long as the session started.
    task.cancel();
    audio->stopReading();
    return 0;
}

[[noreturn]] void speechTest(int argc, char **argv)
{
    runMode(argc, argv, [] { return runSpeechTest(SpeechTestSetup{}, std::cout); });
}

} // namespace harkwell
