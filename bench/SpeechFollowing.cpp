// The follower over ten minutes of speech with a playhead moving at 1× (pass --speed=N to
// compress the run): after the first 30 s the sentences around the playhead must always be
// ready, that is, the held words reach at least 5 s past the playhead. Reports the ticks that
// found them missing and the smallest lead seen. Run on one core, e.g. `taskset -c 0`.

#include "transcription/SentenceFollower.h"

#include "transcription/SpeechClips.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace harkwell {
namespace {

double gSpeed = 1.0;
constexpr std::int64_t kSecond = 44'100;

// The clips laid end to end again and again until ten minutes of disc are filled, all cached.
std::shared_ptr<DiscAudio> tenMinutes(std::int64_t &speechEnd)
{
    const auto clips = test::layClips(0, kSecond);
    const std::int64_t period = clips.totalFrames();
    const std::int64_t total = 600 * kSecond;
    std::vector<std::int16_t> samples(static_cast<std::size_t>(2 * total));
    for (std::int64_t f = 0; f < total; ++f) {
        const auto from = static_cast<std::size_t>(2 * (f % period));
        samples[static_cast<std::size_t>(2 * f)] = clips.samples[from];
        samples[static_cast<std::size_t>(2 * f + 1)] = clips.samples[from + 1];
    }
    speechEnd = total - period + clips.clips.back().start; // the last full lap's last clip
    return test::cacheOf(samples);
}

void followAtPlaySpeed(benchmark::State &state)
{
    std::int64_t speechEnd = 0;
    const auto cache = tenMinutes(speechEnd);
    for (auto _ : state) {
        std::atomic<std::int64_t> head{0};
        SentenceFollower follower;
        follower.follow(cache, 0, [&head] { return head.load(); });
        const auto start = std::chrono::steady_clock::now();
        int missed = 0;
        int ticks = 0;
        double smallestLead = 1e9;
        for (;;) {
            QCoreApplication::processEvents();
            const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            const auto now = static_cast<std::int64_t>(elapsed * gSpeed * kSecond);
            if (now >= speechEnd - 10 * kSecond)
                break;
            head = now;
            follower.sentences(now);
            if (now >= 30 * kSecond) {
                ++ticks;
                std::int64_t reach = 0;
                for (const Word &word : follower.words())
                    reach = std::max(reach, word.end);
                const double lead = static_cast<double>(reach - now) / kSecond;
                smallestLead = std::min(smallestLead, lead);
                missed += lead < 5.0;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        state.counters["ticks"] = ticks;
        state.counters["missedTicks"] = missed;
        state.counters["smallestLeadSeconds"] = smallestLead;
    }
    state.counters["speed"] = gSpeed;
}

BENCHMARK(followAtPlaySpeed)->Unit(benchmark::kSecond)->Iterations(1);

// A seek into cached audio restarts the follower 25 s before the new playhead, as the model does.
// Reports how long the first sentence takes to come, and how long until the sentence under the
// playhead is there, over seeks to five places of the disc.
void sentenceAfterSeek(benchmark::State &state)
{
    std::int64_t speechEnd = 0;
    const auto cache = tenMinutes(speechEnd);
    for (auto _ : state) {
        double firstWorst = 0;
        double firstSum = 0;
        double underWorst = 0;
        double underSum = 0;
        const std::int64_t targets[] = {95, 210, 333, 421, 505};
        for (const std::int64_t seconds : targets) {
            const std::int64_t head = seconds * kSecond;
            SentenceFollower follower;
            const auto start = std::chrono::steady_clock::now();
            follower.follow(cache, head - 25 * kSecond, [head] { return head; });
            double first = -1;
            double under = -1;
            while (under < 0) {
                QCoreApplication::processEvents();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                const auto &words = follower.words();
                if (first < 0 && !words.empty())
                    first = elapsed;
                if (std::ranges::any_of(words, [head](const Word &word) { return word.end >= head; }))
                    under = elapsed;
                if (elapsed > 60)
                    break;
            }
            follower.stop();
            firstWorst = std::max(firstWorst, first);
            firstSum += first;
            underWorst = std::max(underWorst, under);
            underSum += under;
        }
        state.counters["firstSentenceMeanSeconds"] = firstSum / std::size(targets);
        state.counters["firstSentenceWorstSeconds"] = firstWorst;
        state.counters["sentenceAtPlayheadMeanSeconds"] = underSum / std::size(targets);
        state.counters["sentenceAtPlayheadWorstSeconds"] = underWorst;
    }
}

BENCHMARK(sentenceAfterSeek)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
} // namespace harkwell

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--speed=", 8) == 0)
            harkwell::gSpeed = std::atof(argv[i] + 8);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
