#pragma once

// What the model needs of the Mac's player: its playhead and flags (atomics shared with the
// audio thread) and starting and stopping the output. The player of the disc subsystem stands
// behind it in the program; tests put a fake there.

#include <cstdint>
#include <functional>
#include <memory>

namespace harkwell {

class DiscAudio;

class Playback {
public:
    virtual ~Playback() = default;

    virtual std::int64_t frame() const = 0; // the frame the audio thread plays next
    virtual bool ended() const = 0;         // the playhead reached the end of the disc while playing
    virtual bool starving() const = 0;      // the last render met an uncached second

    // Takes a disc's cache and the frame to start at, output stopped.
    virtual void load(std::shared_ptr<DiscAudio> audio, std::int64_t at) = 0;
    // Stops the output and lets go of the cache.
    virtual void unload() = 0;
    // Puts the playhead at `frame` and clears `ended`; wins over the audio thread's advance.
    virtual void moveTo(std::int64_t frame) = 0;
    // Starts the output; false when nothing is loaded or the output cannot start.
    virtual bool play() = 0;
    // Clears the playing flag and pauses the output.
    virtual void pause() = 0;
    // Called when the output stopped by itself while playing and could not start again (the
    // playing flag is clear by then); on any thread, the audio thread's included.
    virtual void setOutputLostHandler(std::function<void()> handler) = 0;
};

} // namespace harkwell
