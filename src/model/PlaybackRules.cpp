/*
 * Plain frame arithmetic for starting a disc, crediting listening, stepping back and following a
 * phone, each a direct reading of its inputs against the frames constants.
 */
#include "model/PlaybackRules.h"

#include "common/Frames.h"

#include <algorithm>

namespace harkwell {

StartPoint resumeStart(std::int64_t storedPosition, std::int64_t totalFrames)
{
    // A stored 30 s (1,323,000) resumes at 10 s; a stored 10 s resumes at 0, still with the note.
    if (storedPosition <= frames::resumeMinimum || storedPosition >= totalFrames)
        return {0, false};
    return {std::max<std::int64_t>(0, storedPosition - frames::resumeLead), true};
}

std::int64_t clampToDisc(std::int64_t frame, std::int64_t totalFrames)
{
    // The outer max keeps the upper bound at least 0, which std::clamp needs for an empty disc.
    return std::clamp<std::int64_t>(frame, 0, std::max<std::int64_t>(0, totalFrames - 1));
}

std::int64_t heardStep(bool audible, std::int64_t shown, std::int64_t live)
{
    // Backward moves and jumps of 2 s or more, such as seeks, credit nothing.
    if (!audible || live <= shown || live - shown > frames::heardStepMax)
        return 0;
    return live - shown;
}

HeardCredit creditOf(std::int64_t heardFrames)
{
    return {heardFrames / kFramesPerSecond, heardFrames % kFramesPerSecond};
}

SeekTarget backSentenceTarget(std::int64_t frame, std::optional<std::int64_t> currentStart,
                              std::optional<std::int64_t> previousStart)
{
    if (!currentStart)
        return {frame - frames::plainStepBack, false};
    // More than 1.5 s in, back replays this sentence; within that window it goes to the previous
    // one, or 5 s before this one when there is none.
    if (frame - *currentStart > frames::sentenceWindow)
        return {*currentStart - frames::sentenceLead, true};
    if (previousStart)
        return {*previousStart - frames::sentenceLead, true};
    return {*currentStart - frames::plainStepBack, false};
}

std::size_t trackStartIndex(std::span<const std::int64_t> trackStartFrames, std::int64_t frame)
{
    const std::size_t i = trackIndexAt(trackStartFrames, frame);
    if (i > 0 && frame - trackStartFrames[i] < frames::trackWindow)
        return i - 1;
    return i;
}

std::int64_t phoneLiveFrame(std::int64_t reportedFrame, bool playing, std::chrono::duration<double> sinceReport)
{
    if (!playing)
        return reportedFrame;
    // 2 s since a report still adds only 1.5 s, 66,150 frames.
    const double carried = std::min(sinceReport.count(), 1.5);
    return reportedFrame + static_cast<std::int64_t>(carried * static_cast<double>(kFramesPerSecond));
}

PhoneSilence phoneSilence(std::chrono::duration<double> sinceLastSeen, bool playing)
{
    using namespace std::chrono_literals;
    // Tested first, so a paused phone silent over 30 s is lost, never quiet.
    if (sinceLastSeen > 30s)
        return PhoneSilence::lost;
    if (playing && sinceLastSeen > 6s)
        return PhoneSilence::quiet;
    return PhoneSilence::fine;
}

std::int64_t followFrom(std::int64_t frame) { return std::max<std::int64_t>(0, frame - frames::transcriptionLead); }

} // namespace harkwell
