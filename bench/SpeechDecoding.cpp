// PocketSphinx's decoder settings against speed and accuracy: the portion session, which decodes
// with them, over the engine's natural-speech clips laid into a cached disc (the streaming
// session's engines are measured in bench/SpeechAccuracy.cpp). Reports the real-time factor (decoding time over the
// clips' own length; run on one core, e.g. `taskset -c 0`) and the word error rate beside it.

#include "transcription/DiscCacheReader.h"
#include "transcription/Transcription.h"

#include "transcription/EndAtFirstSleep.h"
#include "transcription/SpeechClips.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <sys/resource.h>

namespace harkwell {
namespace {

struct Setting {
    const char *name;
    speech::DecoderSettings decoder;
};

const Setting kSettings[] = {
    {"wide", {1e-48, 7e-29, 4, 1, true, true}},
    {"chosen", {}},
    {"three gaussians", {1e-48, 7e-29, 3, 1, false, false}},
    {"narrow", {1e-30, 1e-20, 2, 1, false, false}},
    {"downsampled", {1e-40, 1e-30, 2, 2, false, false}},
};

void transcribeClips(benchmark::State &state)
{
    const Setting &setting = kSettings[state.range(0)];
    static const test::ClipDisc disc = test::layClips(2 * 44'100, 44'100);
    static const auto audio = std::make_shared<const DiscCacheReader>(test::cacheOf(disc.samples));
    std::vector<std::string> reference;
    double speechSeconds = 0;
    for (const auto &clip : disc.clips) {
        reference.insert(reference.end(), clip.words.begin(), clip.words.end());
        speechSeconds += static_cast<double>(clip.end - clip.start) / 44'100.0;
    }
    double wer = 0;
    double seconds = 0;
    for (auto _ : state) {
        std::vector<std::string> heard;
        std::stop_source stop;
        test::EndAtFirstSleep sleeper(stop);
        SessionControl control{stop.get_token(), sleeper};
        control.decoder = setting.decoder;
        const auto onStatus = [](std::optional<std::string>) {};
        const auto onWords = [&heard](std::vector<Word> words) {
            for (const auto &word : words)
                heard.push_back(test::bare(word.text));
        };
        const auto playhead = [] { return std::int64_t{0}; };
        const auto start = std::chrono::steady_clock::now();
        Transcription::runRecognizer(audio, 0, "en_US", true, playhead, onStatus, onWords, control);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        wer = test::wordErrorRate(reference, heard);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["rtf"] = seconds / static_cast<double>(state.iterations()) / speechSeconds;
    state.counters["wer"] = wer;
    state.counters["maxRssMB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.SetLabel(setting.name);
}

BENCHMARK(transcribeClips)->DenseRange(0, 4)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
} // namespace harkwell

BENCHMARK_MAIN();
