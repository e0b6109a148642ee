/*
 * Holds the pure steps of the speech sessions. quietCut shortens a full portion to the middle of
 * its quietest tenth of a second near the end. words turns timed text runs into words in disc
 * frames. recognize feeds 16 kHz audio to a decoder in one-second steps and converts its words to
 * frames.
 */
#include "transcription/Transcription.h"

#include "common/Frames.h"
#include "transcription/TextPieces.h"

#include <algorithm>
#include <cstdlib>

namespace harkwell {
namespace {

constexpr std::int64_t kCutSpan = 176'400; // the last 4 s of a portion
constexpr std::int64_t kCutWindow = 4'410; // 0.1 s
constexpr int kCutWindows = 40;

std::int64_t frameAt(double seconds) { return static_cast<std::int64_t>(seconds * 44'100.0); }

} // namespace

std::int64_t Transcription::quietCut(const CacheReader &audio, std::int64_t from, std::int64_t count)
{
    const std::int16_t *samples = audio.samples();
    int quietest = 0;
    std::int64_t quietestSum = 0;
    for (int k = 0; k < kCutWindows; ++k) {
        // For count 882000, window 0 starts at 705600 and window 39 at 877590, ending exactly at
        // count. With a shorter count, windows that would start before 0 are skipped.
        const std::int64_t start = count - kCutSpan + kCutWindow * k;
        if (start < 0 || start + kCutWindow > count)
            continue;
        std::int64_t sum = 0;
        // Samples are interleaved stereo, so 2 * frame is the left channel. Every fourth frame is
        // summed, which gives 1103 samples per window.
        for (std::int64_t offset = 0; offset < kCutWindow; offset += 4) {
            const std::int16_t left = samples[2 * (from + start + offset)];
            // Negating through int32 lets -32768 become 32768, which still fits in uint16.
            sum += static_cast<std::uint16_t>(left < 0 ? -static_cast<std::int32_t>(left) : left);
        }
        // The strict less-than keeps the earliest window on a tie.
        if (k == 0 || sum < quietestSum) {
            quietest = k;
            quietestSum = sum;
        }
    }
    // For example, if window 10 of a 882000-frame portion is quietest, the length is 705600 +
    // 44100 + 2205 = 751905.
    return count - kCutSpan + kCutWindow * quietest + kCutWindow / 2;
}

std::vector<Word> Transcription::words(const std::vector<TimedRun> &runs, std::int64_t base)
{
    std::vector<Word> out;
    for (const TimedRun &run : runs) {
        if (!run.range)
            continue;
        const std::vector<std::string> parts = whiteSpacePieces(run.text);
        if (parts.empty())
            continue;
        const double start = run.range->start;
        // The run's time is shared equally among its pieces. For a run starting at 2.0 s lasting
        // 1.0 s with three pieces, piece 1 spans 2.333 to 2.667 s, which is frames 102900 to
        // 117600 before `base`.
        const double step = run.range->duration / static_cast<double>(parts.size());
        for (std::size_t i = 0; i < parts.size(); ++i) {
            // A punctuation piece is appended without a space to the word before it and keeps that
            // word's times. When there is no earlier word yet, it becomes a word of its own.
            if (hasLetterOrNumber(parts[i]) || out.empty()) {
                const auto index = static_cast<double>(i);
                out.push_back(Word::make(parts[i], frameAt(index * step + start) + base,
                                         frameAt((index + 1) * step + start) + base));
            } else {
                out.back().text += parts[i];
            }
        }
    }
    return out;
}

std::vector<Word> Transcription::recognize(std::span<const std::int16_t> audio16k, speech::SpeechDecoder &decoder,
                                           std::int64_t base, speech::Punctuator &punctuator,
                                           const std::stop_token &stop, std::int64_t quietAfter)
{
    if (!decoder.startUtterance())
        return {};
    constexpr std::size_t step = speech::kRecognizerRate;
    for (std::size_t at = 0; at < audio16k.size(); at += step) {
        if (stop.stop_requested()) {
            // On a stop or a failed feed, the utterance is still ended so the decoder is closed
            // out, and its words are discarded.
            decoder.endUtterance();
            return {};
        }
        if (!decoder.feed(audio16k.subspan(at, std::min(step, audio16k.size() - at)))) {
            decoder.endUtterance();
            return {};
        }
    }
    std::vector<speech::DecodedWord> decoded = decoder.endUtterance();
    // The punctuator is given the utterance length plus the known quiet after it, in recogniser
    // samples.
    punctuator.apply(decoded, static_cast<std::int64_t>(audio16k.size()) + quietAfter);
    std::vector<Word> out;
    out.reserve(decoded.size());
    for (auto &word : decoded)
        out.push_back(Word::make(std::move(word.text), speech::framesOfRecognizerSamples(word.startSample) + base,
                                 speech::framesOfRecognizerSamples(word.endSample) + base));
    return out;
}

} // namespace harkwell
