// Now playing, the desktop's media keys and the application's keys.

#include "model/AppModel.h"

#include "common/Frames.h"

#include "model/KeyMonitor.h"
#include "model/NowPlayingInfo.h"
#include "model/PlaybackRules.h"
#include "platform/desktop/MediaControls.h"

#include <QPointer>
#include <QTimer>

namespace harkwell {

void AppModel::updateNowPlaying()
{
    NowPlayingInput input;
    input.discLoaded = disc_.volume.has_value();
    // Any phone record counts as the phone holding the listening, whether or not it plays.
    input.phoneHolds = link_.remote.has_value();
    input.frame = transport_.frame;
    input.playing = transport_.isPlaying;
    if (disc_.volume) {
        input.discTitle = disc_.volume->title;
        if (const TrackInfo *t = track())
            input.track = PlayingTrack{t->number, t->title, t->startFrame(), t->frameCount()};
    }
    const NowPlayingState shown = nowPlayingOf(input);
    parts_.media->publish(shown.info, shown.state);
}

bool AppModel::mediaKeysAllowed() const { return disc_.volume.has_value() && !link_.remote; }

void AppModel::claimMediaKeys()
{
    MediaControls::Handlers handlers;
    handlers.command = [this](MediaCommand command) { mediaCommand(command); };
    // Asked for by the desktop when it needs it, from the live frame; a frame five seconds of
    // frames past the track's start gives 5.0, and without a track it counts from the disc's
    // start.
    handlers.elapsedSeconds = [this] {
        const TrackInfo *t = track();
        const std::int64_t start = t ? t->startFrame() : 0;
        return static_cast<double>(liveFrame() - start) / static_cast<double>(kFramesPerSecond);
    };
    parts_.media->claim(std::move(handlers));
}

void AppModel::mediaCommand(MediaCommand command)
{
    if (!mediaKeysAllowed())
        return; // refused
    // Answer the desktop at once; act in a later turn, and only if no phone took over meanwhile.
    QTimer::singleShot(0, this, [this, command] {
        // A phone may have taken the listening between the refusal check and this turn, so it is
        // checked again.
        if (link_.remote)
            return;
        switch (command) {
        case MediaCommand::play:
            send(Handover::MacPlay{});
            return;
        case MediaCommand::pause:
            send(Handover::MacPause{});
            return;
        case MediaCommand::togglePlayPause:
            playOrPause();
            return;
        case MediaCommand::previousTrack:
        case MediaCommand::skipBackward:
            stepBack();
            return;
        }
    });
}

void AppModel::keyAction(KeyAction action)
{
    switch (action) {
    case KeyAction::playPause:
        playOrPause();
        return;
    case KeyAction::stepBack:
        stepBack();
        return;
    case KeyAction::pass:
        return;
    }
}

void AppModel::playOrPause()
{
    // Chosen by the Mac's own playing flag, not by audible(): while a phone plays, this still asks
    // the Mac to play.
    if (transport_.isPlaying)
        send(Handover::MacPause{});
    else
        send(Handover::MacPlay{});
}

// Steps back a fixed amount from the Mac's playhead, giving up the current sentence.
void AppModel::stepBack() { seek(transport_.frame - frames::stepBack, false); }

} // namespace harkwell
