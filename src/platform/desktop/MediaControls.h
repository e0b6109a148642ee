#pragma once

// The desktop's media keys and now-playing display: what the model publishes about the disc it
// plays, and the commands the desktop sends back.

#include <functional>
#include <optional>
#include <string>

namespace harkwell {

enum class MediaCommand {
    play,
    pause,
    togglePlayPause,
    previousTrack, // goes back 15 s: the disc has no "previous" of its own
    skipBackward,  // the same 15 s step back
};

enum class PlaybackState { playing, paused, stopped };

// What is playing, as the desktop shows it.
struct NowPlaying {
    std::string title;          // the current track's title (the disc's without a track)
    std::string album;          // the disc's title
    int trackNumber = 0;        // 0 without a current track
    double durationSeconds = 0; // the current track's length
    double elapsedSeconds = 0;  // seconds into the current track
    double rate = 0;            // 1 while playing, else 0
    bool operator==(const NowPlaying &) const = default;
};

class MediaControls {
public:
    struct Handlers {
        // A command from the desktop; called on the main thread.
        std::function<void(MediaCommand)> command;
        // Seconds into the current track at this moment, for a desktop that asks.
        std::function<double()> elapsedSeconds;
    };

    virtual ~MediaControls() = default;

    // Installs the handlers (once, at start-up).
    virtual void claim(Handlers handlers) = 0;

    // Publishes what plays. Without `info` nothing is shown and the commands are refused: no
    // disc, or a phone holds the listening.
    virtual void publish(const std::optional<NowPlaying> &info, PlaybackState state) = 0;

    // The playhead jumped to this many seconds into the current track.
    virtual void seeked(double elapsedSeconds) = 0;
};

} // namespace harkwell
