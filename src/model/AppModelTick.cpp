// The tick: ten times a second with a disc loaded, a flat list of steps. Cache figures every
// 5th tick; saving, the now-playing refresh and the presence check every 50th.

#include "model/AppModel.h"

#include "disc/DiscAudio.h"
#include "model/Playback.h"
#include "model/PlaybackRules.h"
#include "transcription/SentenceFollower.h"

#include <chrono>

namespace harkwell {

void AppModel::tick()
{
    if (!volume_ || !audio_)
        return;
    const std::shared_ptr<DiscAudio> audio = audio_;
    const std::int64_t total = volume_->totalFrames();

    // A phone's report or a clock that went back must not put the playhead before the disc.
    const std::int64_t live = std::clamp<std::int64_t>(liveFrame(), 0, total);

    if (remote_)
        followRemote(live);

    heardFrames_ += heardStep(audible(), frame_, live);
    setFrame(live);

    Sentences sentences = follower_->sentences(live);
    setSentences(std::move(sentences.previous), std::move(sentences.next), std::move(sentences.current));
    setSpeechStatus(follower_->status());

    const bool playerEnded = player_->ended();
    if (playerEnded && isPlaying_)
        finish();
    else if (remote_ && live >= total - frames::phoneEndMargin)
        finish();

    ++ticks_;
    if (ticks_ % 5 == 0) {
        setReadFraction(static_cast<double>(audio->filledCount.load()) / static_cast<double>(audio->chunkCount()));
        setSecondsAhead(audio->secondsAhead(live));
        setStarving(isPlaying_ && player_->starving());
        setTrouble(audio->trouble.load());
    }
    if (ticks_ % 50 == 0) {
        if (audible())
            persist();
        updateNowPlaying();
        if (volume_ && !present_(*volume_))
            unload(Outcome::ejected);
    }
}

void AppModel::followRemote(std::int64_t frame)
{
    if (!remote_)
        return;
    holdPlayheadAt(volume_ ? clampToDisc(frame, volume_->totalFrames()) : frame);
    const TimePoint now = now_();
    switch (phoneSilence(now - remote_->lastSeen, remote_->playing)) {
    case PhoneSilence::lost:
        send(Handover::Lost{remote_->id}, frame);
        return;
    case PhoneSilence::quiet:
        editRemote([&](RemoteListener &r) {
            r.frame = frame;
            r.at = now;
        });
        send(Handover::Quiet{remote_->id});
        return;
    case PhoneSilence::fine:
        return;
    }
}

} // namespace harkwell
