/*
 * Implements CacheReader over interleaved stereo samples in memory and a filled flag per chunk,
 * all false at first. Tests write samples with setFrame or samples() and mark chunks with fill or
 * fillAll; isFilled then answers any frame range from those flags.
 */
#pragma once

// A disc cache in plain memory for tests: samples set by the test, chunks marked by hand.

#include "transcription/CacheReader.h"

#include "common/Frames.h"

#include <algorithm>
#include <vector>

namespace harkwell::test {

class FakeCache final : public CacheReader {
public:
    // There are two samples per frame, and the chunk count follows from the byte size through
    // kBytesPerFrame.
    explicit FakeCache(std::int64_t frames)
        : samples_(static_cast<std::size_t>(2 * frames)),
          filled_(static_cast<std::size_t>(chunkCount(frames * kBytesPerFrame)))
    {
    }

    std::int64_t totalFrames() const override { return static_cast<std::int64_t>(samples_.size() / 2); }
    bool isFilled(std::int64_t frame, std::int64_t count) const override
    {
        // An empty, negative or out-of-range span is never filled.
        if (count < 1 || frame < 0 || frame + count > totalFrames())
            return false;
        // Every chunk from the one holding the first frame to the one holding the last frame must
        // be marked.
        for (std::int64_t chunk = chunkOfFrame(frame); chunk <= chunkOfFrame(frame + count - 1); ++chunk)
            if (!filled_[static_cast<std::size_t>(chunk)])
                return false;
        return true;
    }
    const std::int16_t *samples() const override { return samples_.data(); }

    // Chunks from firstChunk up to but not including endChunk are marked, and any past the last
    // chunk are ignored.
    void fill(std::int64_t firstChunk, std::int64_t endChunk)
    {
        for (std::int64_t c = firstChunk; c < endChunk && c < static_cast<std::int64_t>(filled_.size()); ++c)
            filled_[static_cast<std::size_t>(c)] = true;
    }
    void fillAll() { std::fill(filled_.begin(), filled_.end(), true); }
    void setFrame(std::int64_t frame, std::int16_t left, std::int16_t right)
    {
        samples_[static_cast<std::size_t>(2 * frame)] = left;
        samples_[static_cast<std::size_t>(2 * frame + 1)] = right;
    }
    std::vector<std::int16_t> &samples() { return samples_; }

private:
    std::vector<std::int16_t> samples_;
    std::vector<bool> filled_;
};

} // namespace harkwell::test
