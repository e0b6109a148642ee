#pragma once

// One render call of the player: the next frames of the disc from the cache into the two
// float channel buffers. Runs on the real-time audio thread: no lock, no allocation, no input
// or output.

#include "disc/PlayerState.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace harkwell {

// A signed 16-bit sample as a float from -1 to just under 1.
constexpr float sampleToFloat(std::int16_t sample) { return static_cast<float>(sample) * (1.0f / 32'768.0f); }

// Renders `frames` frames from the state's playhead and advances it, unless a seek stored a
// new frame meanwhile; `total` is the disc's length in frames. Gives true when the whole
// buffer is silence (not playing, a hole in the cache, or past the end of the disc).
// Cache is DiscAudio; it reads the cache's `wantFrame`, `isFilled` and `samples` only.
template <typename Cache>
bool renderFrames(PlayerState &state, Cache &cache, std::int64_t total, std::size_t frames, float *left, float *right)
{
    const auto silence = [&] {
        std::fill_n(left, frames, 0.0f);
        std::fill_n(right, frames, 0.0f);
        return true;
    };
    if (!state.playing.load())
        return silence();

    std::int64_t first = state.frame.load();
    if (first < 0) {
        // A playhead before the disc would read before the cache: play from the start
        // instead, unless a seek stored another frame meanwhile.
        state.frame.compare_exchange_strong(first, 0);
        return silence();
    }
    const std::int64_t count = std::min(total - first, static_cast<std::int64_t>(frames));
    cache.wantFrame.store(first);

    if (count <= 0) {
        state.ended.store(true);
        state.playing.store(false);
        return silence();
    }
    if (!cache.isFilled(first, count)) {
        state.starving.store(true);
        return silence();
    }
    state.starving.store(false);

    const std::int16_t *samples = cache.samples() + 2 * first;
    for (std::int64_t i = 0; i < count; ++i) {
        left[i] = sampleToFloat(samples[2 * i]);
        right[i] = sampleToFloat(samples[2 * i + 1]);
    }
    // A seek stored while the frames were converted wins: the next call plays from it.
    std::int64_t expected = first;
    state.frame.compare_exchange_strong(expected, first + count);

    std::fill(left + count, left + frames, 0.0f);
    std::fill(right + count, right + frames, 0.0f);
    return false;
}

} // namespace harkwell
