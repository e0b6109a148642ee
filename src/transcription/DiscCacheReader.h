#pragma once

// The speech sessions' view of the whole-disc cache; holds the cache for as long as a session
// reads it, so an eject cannot unmap samples under it.

#include "transcription/CacheReader.h"

#include "disc/DiscAudio.h"

#include <memory>

namespace harkwell {

class DiscCacheReader final : public CacheReader {
public:
    explicit DiscCacheReader(std::shared_ptr<DiscAudio> audio) : audio_(std::move(audio)) {}

    std::int64_t totalFrames() const override { return audio_->totalFrames(); }
    bool isFilled(std::int64_t frame, std::int64_t count) const override
    {
        return count >= 1 && frame >= 0 && frame + count <= audio_->totalFrames() && audio_->isFilled(frame, count);
    }
    const std::int16_t *samples() const override { return audio_->samples(); }

private:
    std::shared_ptr<DiscAudio> audio_;
};

} // namespace harkwell
