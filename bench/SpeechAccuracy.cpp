// Both speech sessions side by side on what a listener hears: the LibriVox clips of the engine
// test data, and a ten-minute lecture spoken by espeak-ng, whose own word positions are the
// reference for word times. Reports the word error rate (lower case, punctuation dropped), the
// share of word starts within 50 ms of the reference, the CPU time over the audio's length and
// the peak memory of the process. Run on one core: `taskset -c 0 build/bench/bench_SpeechAccuracy`.

#include "transcription/DiscCacheReader.h"
#include "transcription/Transcription.h"

#include "EspeakLecture.h"
#include "transcription/EndAtFirstSleep.h"
#include "transcription/SpeechClips.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>

namespace harkwell {
namespace {

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The whole disc, fed as fast as the session takes it; the session ends at the end of the disc.
std::vector<Word> transcribe(bool streaming, const std::shared_ptr<const CacheReader> &audio)
{
    std::stop_source stop;
    test::EndAtFirstSleep sleeper(stop);
    const SessionControl control{stop.get_token(), sleeper};
    std::vector<Word> heard;
    const auto onStatus = [](std::optional<std::string>) {};
    const auto onWords = [&heard](std::vector<Word> words) { heard.insert(heard.end(), words.begin(), words.end()); };
    const auto playhead = [] { return std::int64_t{0}; };
    if (streaming)
        Transcription::runAnalyzer(audio, 0, "en_US", true, playhead, onStatus, onWords, control);
    else
        Transcription::runRecognizer(audio, 0, "en_US", true, playhead, onStatus, onWords, control);
    return heard;
}

struct TimedRun {
    std::vector<Word> words;
    double cpuSeconds = 0;
};

TimedRun transcribeTimed(bool streaming, const std::shared_ptr<const CacheReader> &audio)
{
    const double before = cpuSeconds();
    std::vector<Word> words = transcribe(streaming, audio);
    return {std::move(words), cpuSeconds() - before};
}

// One normalised word with the start of the written word it came from.
struct TimedToken {
    std::string text;
    std::int64_t start = 0;
};

template <class Source, class Text, class Start>
std::vector<TimedToken> tokens(const std::vector<Source> &words, Text text, Start start)
{
    std::vector<TimedToken> out;
    for (const auto &word : words)
        for (auto &token : test::normalisedWords(text(word)))
            out.push_back({std::move(token), start(word)});
    return out;
}

struct StartErrors {
    double within50ms = 0;  // share of paired words
    double medianMs = 0;    // heard minus reference, signed
    double ninetiethMs = 0; // of the distance
};

// How far the heard words start from the reference words that the longest common subsequence
// of the two texts pairs them with.
StartErrors startErrors(const std::vector<TimedToken> &reference, const std::vector<TimedToken> &heard)
{
    const std::size_t n = reference.size();
    const std::size_t m = heard.size();
    std::vector<std::vector<std::uint16_t>> common(n + 1, std::vector<std::uint16_t>(m + 1));
    for (std::size_t i = n; i-- > 0;)
        for (std::size_t j = m; j-- > 0;)
            common[i][j] = reference[i].text == heard[j].text ? static_cast<std::uint16_t>(common[i + 1][j + 1] + 1)
                                                              : std::max(common[i + 1][j], common[i][j + 1]);
    std::vector<double> signedMs;
    for (std::size_t i = 0, j = 0; i < n && j < m;) {
        if (reference[i].text == heard[j].text) {
            signedMs.push_back(static_cast<double>(heard[j].start - reference[i].start) / 44.1);
            ++i;
            ++j;
        } else if (common[i + 1][j] >= common[i][j + 1]) {
            ++i;
        } else {
            ++j;
        }
    }
    if (signedMs.empty())
        return {};
    std::vector<double> distance;
    for (double ms : signedMs)
        distance.push_back(std::abs(ms));
    std::ranges::sort(signedMs);
    std::ranges::sort(distance);
    const auto close = std::ranges::count_if(distance, [](double ms) { return ms <= 50.0; });
    return {static_cast<double>(close) / static_cast<double>(distance.size()), signedMs[signedMs.size() / 2],
            distance[distance.size() * 9 / 10]};
}

std::vector<TimedToken> wordTokens(const std::vector<Word> &words)
{
    return tokens(
        words, [](const Word &w) { return w.text; }, [](const Word &w) { return w.start; });
}

std::vector<std::string> texts(const std::vector<TimedToken> &list)
{
    std::vector<std::string> out;
    for (const auto &token : list)
        out.push_back(token.text);
    return out;
}

void report(benchmark::State &state, bool streaming, double wer, double seconds, double cpu)
{
    state.counters["wer"] = wer;
    state.counters["cpuRtf"] = cpu / seconds;
    state.counters["audioSeconds"] = seconds;
    state.counters["peakMB"] = peakMegabytes();
    state.SetLabel(streaming ? "streaming (recogniser + aligner)" : "portions (PocketSphinx)");
}

void librivoxClips(benchmark::State &state)
{
    const bool streaming = state.range(0) == 0;
    static const test::ClipDisc disc = test::layClips(2 * 44'100, 44'100);
    static const auto audio = std::make_shared<const DiscCacheReader>(test::cacheOf(disc.samples));
    std::vector<std::string> reference;
    for (const auto &clip : disc.clips)
        reference.insert(reference.end(), clip.words.begin(), clip.words.end());
    for (auto _ : state) {
        const TimedRun run = transcribeTimed(streaming, audio);
        const auto heardTokens = wordTokens(run.words);
        report(state, streaming, test::wordErrorRate(reference, texts(heardTokens)),
               static_cast<double>(disc.totalFrames()) / 44'100.0, run.cpuSeconds);
    }
}

void espeakLecture(benchmark::State &state)
{
    const bool streaming = state.range(0) == 0;
    static const bench::Lecture lecture = bench::speakLecture(600);
    static const auto audio = std::make_shared<const DiscCacheReader>(test::cacheOf(lecture.samples));
    const auto reference = tokens(
        lecture.words, [](const bench::SpokenWord &w) { return w.text; },
        [](const bench::SpokenWord &w) { return w.start; });
    for (auto _ : state) {
        const TimedRun run = transcribeTimed(streaming, audio);
        const auto heardTokens = wordTokens(run.words);
        report(state, streaming, test::wordErrorRate(texts(reference), texts(heardTokens)), lecture.seconds(),
               run.cpuSeconds);
        const StartErrors starts = startErrors(reference, heardTokens);
        state.counters["startsWithin50ms"] = starts.within50ms;
        state.counters["startMedianMs"] = starts.medianMs;
        state.counters["start90thMs"] = starts.ninetiethMs;
    }
}

BENCHMARK(librivoxClips)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(espeakLecture)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
} // namespace harkwell

BENCHMARK_MAIN();
