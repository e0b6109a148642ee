#pragma once

// The arithmetic of the playhead: where a disc starts, what counts as heard, where the
// transport's steps land, and how far a phone's reported position is carried forward. Plain
// functions of frames (44,100 a second, counted from the start of the disc).

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>

namespace harkwell {

namespace frames {
inline constexpr std::int64_t resumeMinimum = 220'500;       // 5 s: a stored position nearer the start is not resumed
inline constexpr std::int64_t resumeLead = 882'000;          // 20 s: a resume starts this much earlier
inline constexpr std::int64_t heardStepMax = 88'199;         // the largest step between ticks counted as heard
inline constexpr std::int64_t phoneEndMargin = 22'050;       // 0.5 s: a phone this near the end has finished
inline constexpr std::int64_t stepBack = 661'500;            // 15 s: the keys' and media keys' step back
inline constexpr std::int64_t sentenceWindow = 66'150;       // 1.5 s into a sentence: back goes to the one before
inline constexpr std::int64_t sentenceLead = 8'820;          // 0.2 s before a sentence's first word
inline constexpr std::int64_t plainStepBack = 220'500;       // 5 s: back without a sentence to go to
inline constexpr std::int64_t trackWindow = 88'200;          // 2 s into a track: back goes to the one before
inline constexpr std::int64_t transcriptionLead = 1'102'500; // 25 s: transcription restarts this much earlier
} // namespace frames

// Where a disc starts playing, given its stored position.
struct StartPoint {
    std::int64_t frame = 0;
    bool resumes = false; // a resume note is shown
    bool operator==(const StartPoint &) const = default;
};
StartPoint resumeStart(std::int64_t storedPosition, std::int64_t totalFrames);

// A frame clamped to the disc: 0 to its last frame (0 for an empty disc).
std::int64_t clampToDisc(std::int64_t frame, std::int64_t totalFrames);

// The frames a tick credits as heard when the playhead moved from `shown` to `live`.
std::int64_t heardStep(bool audible, std::int64_t shown, std::int64_t live);

// Whole seconds out of heard frames, and the frames left over.
struct HeardCredit {
    std::int64_t seconds = 0;
    std::int64_t remainder = 0;
    bool operator==(const HeardCredit &) const = default;
};
HeardCredit creditOf(std::int64_t heardFrames);

// A seek the transport asks for.
struct SeekTarget {
    std::int64_t frame = 0;
    bool keepSentence = false;
    bool operator==(const SeekTarget &) const = default;
};

// Back to the start of the sentence on display, or of the one before when the playhead is just
// past the start; without sentences, a plain step back. The arguments are the first frames of
// the current and previous sentences, when there are such sentences.
SeekTarget backSentenceTarget(std::int64_t frame, std::optional<std::int64_t> currentStart,
                              std::optional<std::int64_t> previousStart);

// The track to go to for "start of track": the current one, or the one before when the playhead
// is within two seconds of the current track's start.
std::size_t trackStartIndex(std::span<const std::int64_t> trackStartFrames, std::int64_t frame);

// Where a phone's listening is now: its reported frame, carried forward by the time since the
// report (at most 1.5 s) while it plays. A clock that went back gives an earlier frame.
std::int64_t phoneLiveFrame(std::int64_t reportedFrame, bool playing, std::chrono::duration<double> sinceReport);

// What the tick makes of a phone's silence.
enum class PhoneSilence { fine, quiet, lost };
PhoneSilence phoneSilence(std::chrono::duration<double> sinceLastSeen, bool playing);

// The frame from which the transcription restarts for a playhead at `frame`.
std::int64_t followFrom(std::int64_t frame);

} // namespace harkwell
