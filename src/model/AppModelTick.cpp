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
    if (!disc_.volume || !disc_.audio)
        return;
    const std::shared_ptr<DiscAudio> audio = disc_.audio;
    const std::int64_t total = disc_.volume->totalFrames();

    // A phone's report or a clock that went back must not put the playhead before the disc.
    const std::int64_t live = std::clamp<std::int64_t>(liveFrame(), 0, total);

    if (link_.remote)
        followRemote(live);

    listening_.heardFrames += heardStep(audible(), transport_.frame, live);
    setFrame(live);

    Sentences sentences = parts_.follower->sentences(live);
    setSentences(std::move(sentences.previous), std::move(sentences.next), std::move(sentences.current));
    setSpeechStatus(parts_.follower->status());

    const bool playerEnded = parts_.player->ended();
    if (playerEnded && transport_.isPlaying)
        finish();
    else if (link_.remote && live >= total - frames::phoneEndMargin)
        finish();

    ++listening_.ticks;
    if (listening_.ticks % 5 == 0) {
        setReadFraction(static_cast<double>(audio->filledCount.load()) / static_cast<double>(audio->chunkCount()));
        setSecondsAhead(audio->secondsAhead(live));
        setStarving(transport_.isPlaying && parts_.player->starving());
        setTrouble(audio->trouble.load());
    }
    if (listening_.ticks % 50 == 0) {
        if (audible())
            persist();
        updateNowPlaying();
        if (disc_.volume && !parts_.present(*disc_.volume))
            unload(Outcome::ejected);
    }
}

void AppModel::followRemote(std::int64_t frame)
{
    if (!link_.remote)
        return;
    holdPlayheadAt(disc_.volume ? clampToDisc(frame, disc_.volume->totalFrames()) : frame);
    const TimePoint now = parts_.now();
    switch (phoneSilence(now - link_.remote->lastSeen, link_.remote->playing)) {
    case PhoneSilence::lost:
        send(Handover::Lost{link_.remote->id}, frame);
        return;
    case PhoneSilence::quiet:
        editRemote([&](RemoteListener &r) {
            r.frame = frame;
            r.at = now;
        });
        send(Handover::Quiet{link_.remote->id});
        return;
    case PhoneSilence::fine:
        return;
    }
}

} // namespace harkwell
