// The live position: where the listening is now, on the Mac or on a phone, and the moves of
// the Mac's playhead that are not seeks.

#include "model/AppModel.h"

#include "disc/DiscAudio.h"
#include "model/Playback.h"
#include "model/PlaybackRules.h"
#include "transcription/SentenceFollower.h"

namespace harkwell {

bool AppModel::audible() const { return transport_.isPlaying || (link_.remote && link_.remote->playing); }

std::int64_t AppModel::liveFrame() const
{
    if (!link_.remote)
        return parts_.player->frame();
    return phoneLiveFrame(link_.remote->frame, link_.remote->playing, parts_.now() - link_.remote->at);
}

void AppModel::moveHere(std::int64_t frame)
{
    if (!disc_.volume)
        return;
    const std::int64_t at = clampToDisc(frame, disc_.volume->totalFrames());
    holdPlayheadAt(at);
    setFrame(at);
    startFollowing(at);
}

void AppModel::holdPlayheadAt(std::int64_t frame)
{
    parts_.player->moveTo(frame);
    if (disc_.audio)
        disc_.audio->wantFrame.store(frame);
}

void AppModel::startFollowing(std::int64_t frame)
{
    if (!disc_.audio)
        return;
    setSentences({}, {}, {});
    setFollowedFrom(followFrom(frame));
    // Called from the transcription's thread: reads only the player's atomic playhead.
    parts_.follower->follow(disc_.audio, transcript_.followedFrom,
                            [player = parts_.player.get()] { return player->frame(); });
}

} // namespace harkwell
