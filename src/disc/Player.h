#pragma once

// The player: plays the loaded disc on the default output device straight from the
// whole-disc cache. Its playhead and flags live in a shared State that the audio thread
// advances and the rest of the program reads and seeks through.

#include "disc/PlayerState.h"
#include "platform/audio/AudioOutput.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace harkwell {

class DiscAudio;

class Player {
public:
    using State = PlayerState;

    explicit Player(std::unique_ptr<audio::AudioOutput> output);
    ~Player();
    Player(const Player &) = delete;
    Player &operator=(const Player &) = delete;

    // Created with the player and never replaced.
    State &state() { return *state_; }
    const State &state() const { return *state_; }

    // Takes a disc's cache and the frame to start at; replaces any loaded disc and leaves the
    // output stopped.
    void load(std::shared_ptr<DiscAudio> audio, std::int64_t at);
    // Stops the output and lets go of the cache; the playhead and flags keep their values.
    void unload();
    // Starts playing; false when nothing is loaded or the output cannot start.
    bool play();
    // Stops playing at once: clears `playing` and pauses the output, dropping what the device
    // still holds.
    void pause();
    // After a seek: drops what the device still holds, so what is heard next starts at the
    // stored frame.
    void flush();

    bool isLoaded() const { return loaded_; }

    // Called when the output stopped by itself while playing and could not be started again;
    // `playing` is clear by then.
    void setOutputLostHandler(std::function<void()> handler) { outputLost_ = std::move(handler); }

private:
    void outputInterrupted();
    void outputLost();

    std::shared_ptr<State> state_; // shared with the render function on the audio thread
    std::unique_ptr<audio::AudioOutput> output_;
    bool loaded_ = false;
    std::function<void()> outputLost_;
};

} // namespace harkwell
