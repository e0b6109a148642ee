#pragma once

// In-memory discs for the player's tests: samples made by a function of the frame, and only
// the chosen one-second chunks cached.

#include "common/Frames.h"
#include "disc/DiscAudio.h"
#include "fixtures/MemoryDisc.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace harkwell::test {

using SampleOf = std::function<std::pair<std::int16_t, std::int16_t>(std::int64_t frame)>;

inline void cacheChunk(DiscAudio &audio, std::int64_t chunk, const SampleOf &sample)
{
    const std::int64_t first = chunk * kChunkFrames;
    const std::int64_t frames = std::min(kChunkFrames, audio.totalFrames() - first);
    std::vector<std::int16_t> samples(static_cast<std::size_t>(frames * 2));
    for (std::int64_t i = 0; i < frames; ++i)
        std::tie(samples[2 * i], samples[2 * i + 1]) = sample(first + i);
    audio.storeChunk(chunk, samples.data());
}

// A disc of `frames` frames with the listed chunks cached (all of them when `chunks` is empty).
inline std::shared_ptr<DiscAudio> cachedDisc(std::int64_t frames, const SampleOf &sample,
                                             std::vector<std::int64_t> chunks = {})
{
    auto audio = DiscAudio::inMemory(oneTrackVolume(frames));
    if (chunks.empty())
        for (std::int64_t c = 0; c < audio->chunkCount(); ++c)
            chunks.push_back(c);
    for (const auto chunk : chunks)
        cacheChunk(*audio, chunk, sample);
    return audio;
}

// A recognisable sample for every frame: left counts up, right counts down.
inline std::pair<std::int16_t, std::int16_t> rampSample(std::int64_t frame)
{
    const auto value = static_cast<std::int16_t>(frame % 20'000);
    return {value, static_cast<std::int16_t>(-value)};
}

} // namespace harkwell::test
