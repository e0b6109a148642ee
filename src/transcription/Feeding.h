#pragma once

// The loop both speech sessions share: in each pass it feeds the next portion of the cached
// disc, waits for the cache or the playhead, or jumps to the playhead when it has fallen
// behind for good.

#include "transcription/CacheReader.h"
#include "transcription/Sleeper.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>

namespace harkwell {

inline constexpr std::int64_t kLeadLimit = 1'323'000; // 30 s ahead of the playhead
inline constexpr int kBehindWaits = 25;               // about 5 s of waiting for the cache, per session

struct FeedContext {
    const CacheReader &audio;
    std::int64_t from = 0;
    bool unlimited = false;
    std::function<std::int64_t()> playhead; // called once per pass, off the main thread
    std::stop_token stop;
    Sleeper &sleeper;
};

// Hands frames [position, position + count) to the engine. Returns the number of frames taken
// (count or fewer, at least 1), or nothing to close the session.
using HandOver = std::function<std::optional<std::int64_t>(std::int64_t position, std::int64_t count)>;

enum class FeedEnd {
    cancelled,      // found cancelled at the top of a pass
    sleepCancelled, // a sleep ended by the stop request
    closed,         // the engine asked to close
};

// Runs passes until cancelled or closed; portions are at most `longest` frames.
FeedEnd feedLoop(const FeedContext &context, std::int64_t longest, const HandOver &handOver);

// How many frames from `position` (at most `count`) lie in cached chunks without a gap.
std::int64_t cachedRun(const CacheReader &audio, std::int64_t position, std::int64_t count);

} // namespace harkwell
