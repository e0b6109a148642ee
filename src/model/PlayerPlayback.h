/*
 * Declares the Playback implementation that owns its Player through a unique_ptr. Player is only
 * forward-declared here, which is why the destructor is declared here and defaulted in the .cpp,
 * where Player is complete.
 */
#pragma once

// The Mac's player as the model drives it.

#include "model/Playback.h"

#include <memory>

namespace harkwell {

class Player;

class PlayerPlayback final : public Playback {
public:
    explicit PlayerPlayback(std::unique_ptr<Player> player);
    ~PlayerPlayback() override;

    std::int64_t frame() const override;
    bool ended() const override;
    bool starving() const override;
    void load(std::shared_ptr<DiscAudio> audio, std::int64_t at) override;
    void unload() override;
    void moveTo(std::int64_t frame) override;
    bool play() override;
    void pause() override;
    void setOutputLostHandler(std::function<void()> handler) override;

    Player &player() { return *player_; }

private:
    std::unique_ptr<Player> player_;
};

} // namespace harkwell
