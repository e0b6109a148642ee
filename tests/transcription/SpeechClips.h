#pragma once

// The natural-speech clips of the installed engine test data, laid into a disc cache at CD
// rate with a faint noise floor between them, and the word error rate against their
// transcripts.

#include "common/Frames.h"
#include "disc/DiscAudio.h"
#include "fixtures/MemoryDisc.h"

#include <soxr.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace harkwell::test {

inline const std::filesystem::path kClipFolder = "/usr/share/pocketsphinx/test/data/librivox";

struct LaidClip {
    std::int64_t start = 0;         // first frame on the disc
    std::int64_t end = 0;           // frame after its last
    std::vector<std::string> words; // its transcript, lower case
};

struct ClipDisc {
    std::vector<std::int16_t> samples; // interleaved stereo at 44.1 kHz
    std::vector<LaidClip> clips;
    std::int64_t totalFrames() const { return static_cast<std::int64_t>(samples.size() / 2); }
};

namespace clips {

// The 16 kHz mono samples of a canonical 44-byte-header WAV file.
inline std::vector<std::int16_t> readWav(const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    if (bytes.size() < 44)
        return {};
    std::vector<std::int16_t> samples((bytes.size() - 44) / 2);
    std::memcpy(samples.data(), bytes.data() + 44, samples.size() * 2);
    return samples;
}

inline std::vector<std::int16_t> toCdRate(const std::vector<std::int16_t> &in)
{
    std::vector<std::int16_t> out(in.size() * 44'100 / 16'000 + 64);
    std::size_t done = 0;
    const soxr_io_spec_t io = soxr_io_spec(SOXR_INT16_I, SOXR_INT16_I);
    soxr_oneshot(16'000, 44'100, 1, in.data(), in.size(), nullptr, out.data(), out.size(), &done, &io, nullptr,
                 nullptr);
    out.resize(done);
    return out;
}

inline std::vector<std::pair<std::string, std::vector<std::string>>> transcripts()
{
    std::vector<std::pair<std::string, std::vector<std::string>>> out;
    std::ifstream in(kClipFolder / "transcription");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::vector<std::string> list;
        std::string word;
        std::string id;
        while (words >> word) {
            if (word.front() == '(') {
                id = word.substr(1, word.size() - 2);
                continue;
            }
            if (word != "<s>" && word != "</s>")
                list.push_back(word);
        }
        out.emplace_back(id, list);
    }
    return out;
}

} // namespace clips

// Lower case, without the punctuation the sessions add.
inline std::string bare(const std::string &word)
{
    std::string out;
    for (char c : word)
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '\'')
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Text as the word error rate counts it: lower case, hyphens and dashes between words, other
// punctuation dropped.
inline std::vector<std::string> normalisedWords(const std::string &text)
{
    std::string spaced;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool dash = text[i] == '-' || text.compare(i, 3, "\u2014") == 0 || text.compare(i, 3, "\u2013") == 0;
        spaced += dash ? ' ' : text[i];
    }
    std::vector<std::string> out;
    std::istringstream pieces(spaced);
    std::string piece;
    while (pieces >> piece)
        if (std::string word = bare(piece); !word.empty())
            out.push_back(std::move(word));
    return out;
}

// The clips in their listed order, the first at `lead` frames, each followed by `gap` frames of
// faint noise.
inline ClipDisc layClips(std::int64_t lead, std::int64_t gap)
{
    std::vector<std::vector<std::int16_t>> audio;
    ClipDisc disc;
    std::int64_t at = lead;
    for (auto &[id, words] : clips::transcripts()) {
        audio.push_back(clips::toCdRate(clips::readWav(kClipFolder / (id + ".wav"))));
        const auto length = static_cast<std::int64_t>(audio.back().size());
        disc.clips.push_back({at, at + length, words});
        at += length + gap;
    }
    disc.samples.resize(static_cast<std::size_t>(2 * at));
    std::mt19937 noise(7);
    std::uniform_int_distribution<int> faint(-12, 12);
    for (auto &s : disc.samples)
        s = static_cast<std::int16_t>(faint(noise));
    for (std::size_t i = 0; i < audio.size(); ++i)
        for (std::size_t f = 0; f < audio[i].size(); ++f) {
            const auto frame = static_cast<std::size_t>(disc.clips[i].start) + f;
            disc.samples[2 * frame] = audio[i][f];
            disc.samples[2 * frame + 1] = audio[i][f];
        }
    return disc;
}

// The samples as a one-track disc in a cache in memory, the chunks from `firstChunk` on cached.
inline std::shared_ptr<DiscAudio> cacheOf(const std::vector<std::int16_t> &samples, std::int64_t firstChunk = 0)
{
    auto audio = DiscAudio::inMemory(oneTrackVolume(static_cast<std::int64_t>(samples.size()) / 2));
    for (std::int64_t chunk = std::max<std::int64_t>(0, firstChunk); chunk < audio->chunkCount(); ++chunk)
        audio->storeChunk(chunk, samples.data() + chunk * kChunkBytes / 2);
    return audio;
}

// Edits (substitutions, insertions, deletions) over the reference's length.
inline double wordErrorRate(const std::vector<std::string> &reference, const std::vector<std::string> &hypothesis)
{
    std::vector<std::size_t> row(hypothesis.size() + 1);
    for (std::size_t j = 0; j < row.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= reference.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= hypothesis.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (reference[i - 1] == hypothesis[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return reference.empty() ? 0.0 : static_cast<double>(row.back()) / static_cast<double>(reference.size());
}

} // namespace harkwell::test
