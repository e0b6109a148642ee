#include "library/Records.h"

#include "common/Frames.h"
#include "common/TextFormat.h"

#include <limits>

namespace harkwell {

std::string_view outcomeText(Outcome outcome)
{
    switch (outcome) {
    case Outcome::listening:
        return "listening";
    case Outcome::stopped:
        return "stopped";
    case Outcome::finished:
        return "finished";
    case Outcome::ejected:
        return "ejected";
    }
    return "stopped";
}

std::optional<Outcome> outcomeFromText(std::string_view text)
{
    for (const Outcome outcome : {Outcome::listening, Outcome::stopped, Outcome::finished, Outcome::ejected}) {
        if (outcomeText(outcome) == text)
            return outcome;
    }
    return std::nullopt;
}

std::string DiscRecord::place(std::int64_t frame) const
{
    const std::size_t index = trackIndexAt(trackStarts, frame);
    // clock() shows any offset below zero as zero; the difference itself may not fit 64 bits
    // when a record holds starts out of order or below zero.
    std::int64_t offset = frame;
    if (!trackStarts.empty() && __builtin_sub_overflow(frame, trackStarts[index], &offset))
        offset = frame < trackStarts[index] ? 0 : std::numeric_limits<std::int64_t>::max();
    return "track " + std::to_string(index + 1) + ", " + clock(offset);
}

} // namespace harkwell
