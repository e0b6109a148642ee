#pragma once

// A lecture spoken by espeak-ng in this process, at CD rate over a faint noise floor, with the
// start of every word as the synthesiser placed it: the reference for word times.

#include "common/Frames.h"

#include <espeak-ng/speak_lib.h>
#include <soxr.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace harkwell::bench {

struct SpokenWord {
    std::string text;
    std::int64_t start = 0; // disc frame
};

struct Lecture {
    std::vector<std::int16_t> samples; // interleaved stereo, 44.1 kHz
    std::vector<SpokenWord> words;
    double seconds() const { return static_cast<double>(samples.size()) / 2 / 44'100.0; }
};

// The texts of the demo disc's three lectures.
inline const std::vector<std::string> kLectureTexts = {
    "Good morning. Today we listen to how a river shapes its valley. Water that moves slowly drops the sand it "
    "carries, and the bank grows. Water that moves quickly cuts into the bank on the outside of every bend. Over many "
    "years the bends wander across the plain. When two bends meet, the river takes the shorter path, and the old loop "
    "is left behind as a quiet lake. Geographers call such a lake an oxbow. If you look at a map of any wide valley, "
    "you will find them everywhere, each one a record of where the river used to run.",
    "Let us turn to the second question: why do some words stay in the memory and others vanish by the evening? One "
    "answer is attention. A word that you stop to look up costs you a moment, and that moment is what the memory "
    "keeps. Another answer is repetition at growing intervals. Meet a word today, again tomorrow, and again next "
    "week, and it becomes your own. Listening closely is not passive. It is a small act of work, repeated many times.",
    "To close, a short summary. Rivers build and cut at once, and their old paths remain as lakes. Words stay when we "
    "attend to them and meet them again. In both cases, the present shape is a record of many small changes. Thank "
    "you for listening. Next time we will read the second chapter together.",
};

namespace detail {

struct Synthesis {
    std::vector<std::int16_t> samples;      // mono at the synthesiser's rate
    std::vector<std::pair<int, int>> words; // (text position from 1, length) and
    std::vector<int> startsMs;              // the word's start in the output
};

inline int collect(short *wav, int count, espeak_EVENT *events)
{
    auto *synthesis = static_cast<Synthesis *>(events->user_data);
    if (wav != nullptr && count > 0)
        synthesis->samples.insert(synthesis->samples.end(), wav, wav + count);
    for (espeak_EVENT *event = events; event->type != espeakEVENT_LIST_TERMINATED; ++event)
        if (event->type == espeakEVENT_WORD) {
            synthesis->words.emplace_back(event->text_position, event->length);
            synthesis->startsMs.push_back(event->audio_position);
        }
    return 0;
}

} // namespace detail

// The texts spoken in turn, as the demo disc speaks them (US English, 145 words a minute, a word
// gap of 60 ms), each with 0.6 s of quiet before and 1.2 s after, until at least `seconds`.
inline Lecture speakLecture(double seconds)
{
    const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 500, nullptr, 0);
    espeak_SetSynthCallback(detail::collect);
    espeak_SetVoiceByName("en-us");
    espeak_SetParameter(espeakRATE, 145, 0);
    espeak_SetParameter(espeakWORDGAP, 6, 0);
    Lecture lecture;
    std::vector<std::int16_t> mono;
    for (std::size_t turn = 0; static_cast<double>(mono.size()) < seconds * 44'100.0; ++turn) {
        const std::string &text = kLectureTexts[turn % kLectureTexts.size()];
        detail::Synthesis synthesis;
        espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, &synthesis);
        espeak_Synchronize();
        std::vector<std::int16_t> resampled(synthesis.samples.size() * 44'100 / static_cast<std::size_t>(rate) + 64);
        std::size_t done = 0;
        const soxr_io_spec_t io = soxr_io_spec(SOXR_INT16_I, SOXR_INT16_I);
        soxr_oneshot(rate, 44'100, 1, synthesis.samples.data(), synthesis.samples.size(), nullptr, resampled.data(),
                     resampled.size(), &done, &io, nullptr, nullptr);
        resampled.resize(done);
        const auto offset = static_cast<std::int64_t>(mono.size()) + 44'100 * 6 / 10;
        for (std::size_t i = 0; i < synthesis.words.size(); ++i) {
            const auto [position, length] = synthesis.words[i];
            lecture.words.push_back(
                {text.substr(static_cast<std::size_t>(position - 1), static_cast<std::size_t>(length)),
                 offset + static_cast<std::int64_t>(synthesis.startsMs[i]) * 441 / 10});
        }
        mono.insert(mono.end(), 44'100 * 6 / 10, 0);
        mono.insert(mono.end(), resampled.begin(), resampled.end());
        mono.insert(mono.end(), 44'100 * 12 / 10, 0);
    }
    espeak_Terminate();
    std::mt19937 random(3);
    std::uniform_int_distribution<int> floor(-65, 65);
    lecture.samples.resize(2 * mono.size());
    for (std::size_t i = 0; i < mono.size(); ++i) {
        const auto s = static_cast<std::int16_t>(std::clamp(mono[i] + floor(random), -32'768, 32'767));
        lecture.samples[2 * i] = s;
        lecture.samples[2 * i + 1] = s;
    }
    return lecture;
}

} // namespace harkwell::bench
