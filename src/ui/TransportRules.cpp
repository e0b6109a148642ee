/*
 * Pure conversions for the transport bar, with no state. They turn frames into text, widths into a
 * fit test, and convert between a pointer's position, a fraction of the track and a frame.
 * scrubberFraction and scrubberTarget together turn a drag into a seek.
 */
#include "ui/TransportRules.h"

#include "common/Frames.h"
#include "common/TextFormat.h"
#include "disc/Disc.h"

#include <algorithm>
#include <cmath>

namespace harkwell {

TrackSpan trackSpan(const TrackInfo *track)
{
    if (!track)
        return {};
    return {track->startFrame(), track->frameCount()};
}

std::string tracksLeftText(std::size_t tracks, std::size_t trackIndex)
{
    const std::int64_t n = std::int64_t(tracks) - std::int64_t(trackIndex);
    // With 10 tracks, index 9 gives "Last track", index 8 gives "1 track to go" and index 7 gives
    // "2 tracks to go".
    if (n == 1)
        return "Last track";
    const std::int64_t m = n - 1;
    return std::to_string(m) + " track" + (m == 1 ? "" : "s") + " to go";
}

std::string discPositionText(std::int64_t frame, std::int64_t totalFrames)
{
    return clock(frame) + " of " + clock(totalFrames);
}

bool discLineFitsInFull(double width, double tracksLeftWidth, double discTextWidth)
{
    return tracksLeftWidth + kDiscLineGap + discTextWidth <= width;
}

ScrubberFractions scrubberFractions(const TrackSpan &track, std::int64_t frame, std::int64_t secondsAhead,
                                    std::optional<double> dragging)
{
    const double length = double(std::max<std::int64_t>(track.frames, 1));
    const double played = dragging ? *dragging : std::clamp(double(frame - track.start) / length, 0.0, 1.0);
    // The cached seconds are converted to frames and added as a fraction of the track's length,
    // capped at 1.
    const double buffered = std::min(played + double(secondsAhead) * double(kFramesPerSecond) / length, 1.0);
    return {played, buffered};
}

double scrubberFraction(double x, double width)
{
    // The negated test also catches a width that is NaN.
    if (!(width > 0) || std::isnan(x) || std::isinf(width))
        return 0;
    return std::clamp(x / width, 0.0, 1.0);
}

std::int64_t scrubberTarget(const TrackSpan &track, double fraction)
{
    const double f = std::isnan(fraction) ? 0 : std::clamp(fraction, 0.0, 1.0);
    // Truncates toward zero. Start 1000 with 500 frames and fraction 0.5 gives 1000 + 249 = 1249,
    // and fraction 1 gives 1499.
    return track.start + std::int64_t(double(track.frames - 1) * f); // the whole part
}

} // namespace harkwell
