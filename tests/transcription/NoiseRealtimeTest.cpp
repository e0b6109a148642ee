#include "transcription/DiscCacheReader.h"
#include "transcription/Transcription.h"

#include "EndAtFirstSleep.h"
#include "SpeechClips.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <random>

namespace harkwell {
namespace {

constexpr std::int64_t kRate = 44'100;
constexpr std::int64_t kLength = 10 * kRate;

// Ten seconds of a sound in which nobody speaks, at CD rate, one channel (copied to both).
using Sound = std::vector<double>;

Sound whiteNoise(std::mt19937 &random)
{
    std::normal_distribution<double> gauss(0, 0.1);
    Sound out(kLength);
    for (auto &s : out)
        s = gauss(random);
    return out;
}

// Pink: white noise through Paul Kellet's economy filter, about -3 dB per octave.
Sound pinkNoise(std::mt19937 &random)
{
    std::normal_distribution<double> gauss(0, 0.1);
    Sound out(kLength);
    double b0 = 0, b1 = 0, b2 = 0;
    for (auto &s : out) {
        const double white = gauss(random);
        b0 = 0.99765 * b0 + white * 0.0990460;
        b1 = 0.96300 * b1 + white * 0.2965164;
        b2 = 0.57000 * b2 + white * 1.0526913;
        s = (b0 + b1 + b2 + white * 0.1848) * 0.3;
    }
    return out;
}

// Brown: integrated white noise, kept from drifting away.
Sound brownNoise(std::mt19937 &random)
{
    std::normal_distribution<double> gauss(0, 0.02);
    Sound out(kLength);
    double level = 0;
    for (auto &s : out) {
        level = 0.998 * level + gauss(random);
        s = level;
    }
    return out;
}

Sound nearSilence(std::mt19937 &random)
{
    std::uniform_real_distribution<double> faint(-0.0004, 0.0004);
    Sound out(kLength);
    for (auto &s : out)
        s = faint(random);
    return out;
}

Sound tone(std::mt19937 &)
{
    Sound out(kLength);
    for (std::int64_t i = 0; i < kLength; ++i)
        out[static_cast<std::size_t>(i)] = 0.3 * std::sin(2 * M_PI * 440.0 * static_cast<double>(i) / kRate);
    return out;
}

// Chords of three notes with harmonics, a new chord every half second, each struck and decaying.
Sound chords(std::mt19937 &random)
{
    std::uniform_int_distribution<int> root(45, 60);
    Sound out(kLength);
    const std::int64_t step = kRate / 2;
    for (std::int64_t at = 0; at < kLength; at += step) {
        const int note = root(random);
        for (int interval : {0, 4, 7}) {
            const double frequency = 440.0 * std::pow(2.0, (note + interval - 69) / 12.0);
            for (std::int64_t i = 0; i < step && at + i < kLength; ++i) {
                const double t = static_cast<double>(i) / kRate;
                double sample = 0;
                for (int harmonic = 1; harmonic <= 4; ++harmonic)
                    sample += std::sin(2 * M_PI * frequency * harmonic * t) / harmonic;
                out[static_cast<std::size_t>(at + i)] += 0.08 * sample * std::exp(-3.0 * t);
            }
        }
    }
    return out;
}

// Applause: many short claps of filtered noise at random moments, densest in the middle.
Sound applause(std::mt19937 &random)
{
    std::normal_distribution<double> gauss(0, 1);
    std::uniform_int_distribution<std::int64_t> when(0, kLength - 2'000);
    Sound out(kLength);
    for (int clap = 0; clap < 600; ++clap) {
        const std::int64_t at = when(random);
        const double loudness = 0.05 + 0.1 * std::abs(gauss(random));
        double low = 0;
        for (std::int64_t i = 0; i < 1'500; ++i) {
            low = 0.6 * low + 0.4 * gauss(random);
            out[static_cast<std::size_t>(at + i)] += loudness * low * std::exp(-static_cast<double>(i) / 300.0);
        }
    }
    return out;
}

// The session's log lines about what it heard and dropped, for a failure's message.
std::string speechLog()
{
    std::ifstream in(std::filesystem::path(std::getenv("XDG_STATE_HOME")) / "Harkwell" / "Harkwell.log");
    std::string line;
    std::string out;
    while (std::getline(in, line))
        if (line.find("speech: no speech") != std::string::npos || line.find("placed") != std::string::npos ||
            line.find(" words") != std::string::npos)
            out += line + "\n";
    return out;
}

struct Case {
    const char *name;
    Sound (*make)(std::mt19937 &);
};

class NothingSaid : public ::testing::TestWithParam<Case> {};

// The streaming session writes no words where nobody speaks: the pause finder hears no speech in
// steady noise, and what it does take for speech the recogniser holds for no speech, or its made-
// up words are not found in the audio.
TEST_P(NothingSaid, GivesNoWords)
{
    std::mt19937 random(11);
    const Sound sound = GetParam().make(random);
    std::vector<std::int16_t> samples(static_cast<std::size_t>(2 * kLength));
    for (std::size_t i = 0; i < sound.size(); ++i) {
        const auto s = static_cast<std::int16_t>(std::clamp(sound[i], -1.0, 1.0) * 32'767);
        samples[2 * i] = s;
        samples[2 * i + 1] = s;
    }
    const auto audio = std::make_shared<const DiscCacheReader>(test::cacheOf(samples));
    std::stop_source stop;
    test::EndAtFirstSleep sleeper(stop);
    const SessionControl control{stop.get_token(), sleeper};
    std::mutex lock;
    std::vector<Word> words;
    std::vector<std::optional<std::string>> statuses;
    Transcription::runAnalyzer(
        audio, 0, "en_US", true, [] { return std::int64_t{0}; },
        [&](std::optional<std::string> status) {
            const std::lock_guard guard(lock);
            statuses.push_back(std::move(status));
        },
        [&](std::vector<Word> heard) {
            const std::lock_guard guard(lock);
            words.insert(words.end(), heard.begin(), heard.end());
        },
        control);
    EXPECT_EQ(statuses, std::vector<std::optional<std::string>>{std::nullopt});
    std::string text;
    for (const Word &word : words)
        text += word.text + ' ';
    EXPECT_TRUE(words.empty()) << GetParam().name << ": " << text << "\n" << speechLog();
    std::cout << speechLog();
}

INSTANTIATE_TEST_SUITE_P(Sounds, NothingSaid,
                         ::testing::Values(Case{"white", whiteNoise}, Case{"pink", pinkNoise},
                                           Case{"brown", brownNoise}, Case{"nearSilence", nearSilence},
                                           Case{"tone", tone}, Case{"chords", chords}, Case{"applause", applause}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace harkwell
