#pragma once

// Discs and fake speech sessions for the tests of the self-test and the speech timing test.

#include "diagnostics/SpeechRun.h"
#include "fixtures/DiscFixtures.h"
#include "support/TempHome.h"

#include "common/Frames.h"

#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace harkwell::test {

// One track of a 441 Hz square wave swinging between -amplitude and +amplitude.
inline std::vector<std::int16_t> tone(double seconds, std::int16_t amplitude = 8000)
{
    const auto frames = static_cast<std::size_t>(seconds * kFramesPerSecond);
    std::vector<std::int16_t> samples(2 * frames);
    for (std::size_t f = 0; f < frames; ++f) {
        const std::int16_t v = (f / 50) % 2 ? static_cast<std::int16_t>(-amplitude) : amplitude;
        samples[2 * f] = v;
        samples[2 * f + 1] = v;
    }
    return samples;
}

// A folder of track files, as a mounted audio CD, named `name` in the test's private home.
inline std::filesystem::path writeDisc(const std::string &name, const std::vector<std::vector<std::int16_t>> &tracks)
{
    const std::filesystem::path dir = tempHome() / "discs" / name;
    std::filesystem::create_directories(dir);
    return fixtures::writeTwinDisc(dir, tracks).folder;
}

// A session that reports a cleared status and then `batches`, and runs until cancelled.
inline SpeechRunner fakeSession(std::vector<std::vector<Word>> batches)
{
    return [batches](const SpeechRun &run, std::stop_token stop) {
        run.onStatus(std::nullopt);
        for (const auto &batch : batches)
            run.onWords(batch);
        while (!stop.stop_requested())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    };
}

// `count` words of half a second each from `from`, named w0, w1, ...
inline std::vector<Word> wordsFrom(std::int64_t from, int count)
{
    std::vector<Word> words;
    for (int i = 0; i < count; ++i)
        words.push_back(Word::make("w" + std::to_string(i), from + i * kFramesPerSecond / 2,
                                   from + (i + 1) * kFramesPerSecond / 2));
    return words;
}

// The real engine with no models installed: it reports that speech is not available.
inline void sessionWithoutModels(const SpeechRun &run, std::stop_token stop)
{
    runSpeech(run, std::move(stop), tempHome() / "no-models");
}

inline std::vector<std::string> linesOf(const std::string &text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

} // namespace harkwell::test
