#pragma once

// The transport bar's pure rules: the track span under the playhead, its times, the disc line,
// and the scrubber's fractions and seek target.

#include <cstdint>
#include <optional>
#include <string>

namespace harkwell {

struct TrackInfo;

// The track under the playhead in frames; a bar without a track has start 0 and length 0.
struct TrackSpan {
    std::int64_t start = 0;
    std::int64_t frames = 0;
    bool operator==(const TrackSpan &) const = default;
};
TrackSpan trackSpan(const TrackInfo *track);

// "Last track", "1 track to go", "N tracks to go".
std::string tracksLeftText(std::size_t tracks, std::size_t trackIndex);

// "<playhead> of <disc length>".
std::string discPositionText(std::int64_t frame, std::int64_t totalFrames);

// The disc line shows the tracks-left text and "Disc " with the position when all of it fits
// the width without being squeezed; else only the position, at the right.
inline constexpr double kDiscLineGap = 12;
bool discLineFitsInFull(double width, double tracksLeftWidth, double discTextWidth);

struct ScrubberFractions {
    double played = 0;   // 0...1
    double buffered = 0; // played plus what is cached ahead, at most 1
    bool operator==(const ScrubberFractions &) const = default;
};

// What the bar draws: the played part (the drag's position while dragging) and the cached part
// ahead of it. A track shorter than one frame counts as one frame long.
ScrubberFractions scrubberFractions(const TrackSpan &track, std::int64_t frame, std::int64_t secondsAhead,
                                    std::optional<double> dragging);

// A pointer position across a bar `width` wide as a fraction 0...1; a bar of no width, or a
// position or width that is not a number, gives 0.
double scrubberFraction(double x, double width);

// The frame a released drag seeks to: the track's start plus the whole part of (length - 1) ×
// the fraction, so the far right is the track's last frame.
std::int64_t scrubberTarget(const TrackSpan &track, double fraction);

} // namespace harkwell
