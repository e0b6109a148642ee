// The live position: where the listening is now, on the Mac or on a phone, and the moves of
// the Mac's playhead that are not seeks.

#include "model/AppModel.h"

#include "disc/DiscAudio.h"
#include "model/Playback.h"
#include "model/PlaybackRules.h"
#include "transcription/SentenceFollower.h"

namespace harkwell {

bool AppModel::audible() const { return isPlaying_ || (remote_ && remote_->playing); }

std::int64_t AppModel::liveFrame() const
{
    if (!remote_)
        return player_->frame();
    return phoneLiveFrame(remote_->frame, remote_->playing, now_() - remote_->at);
}

void AppModel::moveHere(std::int64_t frame)
{
    if (!volume_)
        return;
    const std::int64_t at = clampToDisc(frame, volume_->totalFrames());
    holdPlayheadAt(at);
    setFrame(at);
    startFollowing(at);
}

void AppModel::holdPlayheadAt(std::int64_t frame)
{
    player_->moveTo(frame);
    if (audio_)
        audio_->wantFrame.store(frame);
}

void AppModel::startFollowing(std::int64_t frame)
{
    if (!audio_)
        return;
    setSentences({}, {}, {});
    setFollowedFrom(followFrom(frame));
    // Called from the transcription's thread: reads only the player's atomic playhead.
    follower_->follow(audio_, followedFrom_, [player = player_.get()] { return player->frame(); });
}

} // namespace harkwell
