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
    if (!volume_)
        return;
    setEnded(false);
    if (remote_) {
        send(Handover::MacPause{}, target);
        return;
    }
    const std::int64_t at = clampToDisc(target, volume_->totalFrames());
    holdPlayheadAt(at);
    setFrame(at);
    setResume(std::nullopt);
    if (!keepSentence)
        startFollowing(at);
    if (const TrackInfo *current = track())
        media_->seeked(static_cast<double>(at - current->byteStart / kBytesPerFrame) /
                       static_cast<double>(kFramesPerSecond));
}

void AppModel::backSentence()
{
    const auto firstStart = [](const std::vector<Word> &words) {
        return words.empty() ? std::nullopt : std::optional<std::int64_t>(words.front().start);
    };
    const SeekTarget target = backSentenceTarget(frame_, firstStart(current_), firstStart(previous_));
    seek(target.frame, target.keepSentence);
}

void AppModel::seekTrack(std::ptrdiff_t index)
{
    if (!volume_ || index < 0 || static_cast<std::size_t>(index) >= volume_->tracks.size())
        return;
    seek(volume_->tracks[static_cast<std::size_t>(index)].byteStart / kBytesPerFrame, false);
}

void AppModel::trackStart()
{
    if (!volume_)
        return;
    std::vector<std::int64_t> starts;
    for (const TrackInfo &t : volume_->tracks)
        starts.push_back(t.byteStart / kBytesPerFrame);
    seek(starts[trackStartIndex(starts, frame_)], false);
}

void AppModel::finish()
{
    send(Handover::Ended{});
    if (!volume_)
        return;
    flushListening();
    editRecord([](DiscRecord &record) { ++record.completions; });
    closeSession(Outcome::finished);
    editRecord([](DiscRecord &record) { record.position = 0; });
    library_->save();
    seek(0, false);
    setEnded(true);
}

std::pair<double, double> AppModel::level(std::int64_t frame) const
{
    if (!audio_)
        return {0, 0};
    const MeterLevels levels = levelAt(*audio_, frame);
    return {levels.left, levels.right};
}

void AppModel::outputLost()
{
    // Only the Mac's own playing is affected; by the time this runs it may have stopped anyway.
    if (!isPlaying_)
        return;
    send(Handover::MacPause{});
    setPlaying(false);
    setNotice(std::string(kOutputStopped));
}

} // namespace harkwell
