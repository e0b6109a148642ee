/*
 * Drives a session across the cache. feedLoop moves a position from context.from toward the end
 * and hands cached portions of at most longest frames to handOver. When nothing may be fed, it
 * sleeps through the context's sleeper. cachedRun measures how much is already filled from a
 * position, one chunk at a time.
 */
#include "transcription/Feeding.h"

#include "common/Frames.h"

#include <algorithm>

namespace harkwell {

std::int64_t cachedRun(const CacheReader &audio, std::int64_t position, std::int64_t count)
{
    if (position < 0 || count < 1)
        return 0;
    std::int64_t run = 0;
    while (run < count) {
        // Up to the end of the chunk that holds position + run.
        const std::int64_t chunkEnd = (chunkOfFrame(position + run) + 1) * kChunkFrames;
        const std::int64_t step = std::min(count - run, chunkEnd - (position + run));
        // Stops at the first chunk that is not filled, so the result is the filled prefix, cut at
        // chunk boundaries.
        if (!audio.isFilled(position + run, step))
            break;
        run += step;
    }
    return run;
}

FeedEnd feedLoop(const FeedContext &context, std::int64_t longest, const HandOver &handOver)
{
    const std::int64_t total = context.audio.totalFrames();
    std::int64_t position = context.from;
    int waitsLeft = kBehindWaits;

    for (;;) {
        if (context.stop.stop_requested())
            return FeedEnd::cancelled;
        const std::int64_t remaining = total - position;
        std::int64_t portion = std::min(remaining, longest);
        const std::int64_t head = context.playhead();

        // Behind the playhead it waits kBehindWaits sleeps in all for the next chunk. After that
        // it jumps to the playhead rather than wait for audio the listener has passed.
        if (position < head) {
            const std::int64_t firstSecond = std::max<std::int64_t>(1, std::min(portion, kChunkFrames));
            const bool ready = position >= 0 && context.audio.isFilled(position, firstSecond);
            if (!ready && waitsLeft >= 1) {
                if (!context.sleeper.sleep(context.stop))
                    return FeedEnd::sleepCancelled;
                --waitsLeft;
                continue;
            }
            if (!ready) {
                position = head;
                continue;
            }
            // Behind the listener, what is cached is fed at once rather than waiting for the
            // rest of a long portion to arrive.
            portion = cachedRun(context.audio, position, portion);
        }

        // Ahead of the playhead only up to kLeadLimit frames may be fed unless unlimited. At the
        // end remaining is 0, so the loop only sleeps until it is stopped.
        const bool feeds = remaining >= 1 && (position - head < kLeadLimit + 1 || context.unlimited) && position >= 0 &&
                           portion >= 1 && position + portion <= total && context.audio.isFilled(position, portion);
        if (!feeds) {
            if (!context.sleeper.sleep(context.stop))
                return FeedEnd::sleepCancelled;
            continue;
        }
        const auto taken = handOver(position, portion);
        if (!taken)
            return FeedEnd::closed;
        // Clamping makes every handover advance at least one frame and never past the portion.
        position += std::clamp<std::int64_t>(*taken, 1, portion);
    }
}

} // namespace harkwell
