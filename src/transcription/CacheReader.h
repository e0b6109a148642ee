#pragma once

// What a speech session reads of the disc cache: its length, its fill marks and its samples.
// Sessions only read; a chunk's samples are read only after its mark was seen set.

#include <cstdint>

namespace harkwell {

class CacheReader {
public:
    virtual ~CacheReader() = default;
    virtual std::int64_t totalFrames() const = 0;
    // count ≥ 1, the frames lie inside the disc and every chunk they touch is cached.
    virtual bool isFilled(std::int64_t frame, std::int64_t count) const = 0;
    // Interleaved left, right; frame f at 2f and 2f + 1.
    virtual const std::int16_t *samples() const = 0;
};

} // namespace harkwell
