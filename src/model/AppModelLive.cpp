// The live position: where the listening is now, on the Mac or on a phone.

#include "model/AppModel.h"

#include "model/PlaybackRules.h"
#include "model/Playback.h"

namespace harkwell {

bool AppModel::audible() const { return isPlaying_ || (remote_ && remote_->playing); }

std::int64_t AppModel::liveFrame() const
{
    if (!remote_)
        return player_->frame();
    return phoneLiveFrame(remote_->frame, remote_->playing, now_() - remote_->at);
}

} // namespace harkwell
