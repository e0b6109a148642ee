// The transport: seeks, track starts, the end of the disc, and the level meter.

#include "model/AppModel.h"

#include "common/Frames.h"

#include "disc/DiscAudio.h"
#include "library/Library.h"
#include "model/Meter.h"
#include "model/Playback.h"
#include "model/PlaybackRules.h"
#include "platform/desktop/MediaControls.h"

namespace harkwell {

namespace {
constexpr const char *kOutputStopped = "The sound output stopped.";
} // namespace

void AppModel::seek(std::int64_t target, bool keepSentence)
{
    if (!disc_.volume)
        return;
    setEnded(false);
    // While a phone holds the listening, a seek on the Mac takes the listening back, paused at the
    // target, instead of moving the phone.
    if (link_.remote) {
        send(Handover::MacPause{}, target);
        return;
    }
    const std::int64_t at = clampToDisc(target, disc_.volume->totalFrames());
    holdPlayheadAt(at);
    setFrame(at);
    setResume(std::nullopt);
    // keepSentence leaves the transcription running, as backSentence asks for when it jumps within
    // the followed text.
    if (!keepSentence)
        startFollowing(at);
    // The media controls get the position inside the current track in seconds: (at minus the
    // track's start frame) divided by kFramesPerSecond.
    if (const TrackInfo *current = track())
        parts_.media->seeked(static_cast<double>(at - current->startFrame()) / static_cast<double>(kFramesPerSecond));
}

void AppModel::backSentence()
{
    // Gives the start of a sentence's first word, or nothing for an empty sentence.
    const auto firstStart = [](const std::vector<Word> &words) {
        return words.empty() ? std::nullopt : std::optional<std::int64_t>(words.front().start);
    };
    const SeekTarget target =
        backSentenceTarget(transport_.frame, firstStart(transcript_.current), firstStart(transcript_.previous));
    seek(target.frame, target.keepSentence);
}

void AppModel::seekTrack(std::ptrdiff_t index)
{
    // Indexes outside the track list do nothing.
    if (!disc_.volume || index < 0 || static_cast<std::size_t>(index) >= disc_.volume->tracks.size())
        return;
    seek(disc_.volume->tracks[static_cast<std::size_t>(index)].startFrame(), false);
}

void AppModel::trackStart()
{
    if (!disc_.volume)
        return;
    const std::vector<std::int64_t> starts = disc_.volume->trackStarts();
    seek(starts[trackStartIndex(starts, transport_.frame)], false);
}

void AppModel::finish()
{
    // The handover hears of the end even without a disc. It stops the Mac if it was playing, or
    // brings a phone's listening home.
    send(Handover::Ended{});
    if (!disc_.volume)
        return;
    // Heard time is flushed and the completion counted before the session closes as finished. Only
    // after that does the position go back to 0, and seek(0) restarts following from the start.
    flushListening();
    editRecord([](DiscRecord &record) { ++record.completions; });
    closeSession(Outcome::finished);
    editRecord([](DiscRecord &record) { record.position = 0; });
    parts_.library->save();
    seek(0, false);
    setEnded(true);
}

std::pair<double, double> AppModel::level(std::int64_t frame) const
{
    if (!disc_.audio)
        return {0, 0};
    const MeterLevels levels = levelAt(*disc_.audio, frame);
    return {levels.left, levels.right};
}

void AppModel::outputLost()
{
    // Only the Mac's own playing is affected; by the time this runs it may have stopped anyway.
    if (!transport_.isPlaying)
        return;
    // The handover stops the Mac's playing. The playing flag is also cleared here, and the
    // listener is told why.
    send(Handover::MacPause{});
    setPlaying(false);
    setNotice(std::string(kOutputStopped));
}

} // namespace harkwell
