/*
 * Adapts an owned Player to the Playback interface the model drives. Most calls forward to the
 * player unchanged, while frame, ended and starving are read from atomics in the player's state
 * object. moveTo is the one call that writes that state directly, and it does so before flushing
 * the device.
 */
#include "model/PlayerPlayback.h"

#include "disc/Player.h"

namespace harkwell {

PlayerPlayback::PlayerPlayback(std::unique_ptr<Player> player) : player_(std::move(player)) {}

PlayerPlayback::~PlayerPlayback() = default;

std::int64_t PlayerPlayback::frame() const { return player_->state().frame.load(); }
bool PlayerPlayback::ended() const { return player_->state().ended.load(); }
bool PlayerPlayback::starving() const { return player_->state().starving.load(); }

void PlayerPlayback::load(std::shared_ptr<DiscAudio> audio, std::int64_t at) { player_->load(std::move(audio), at); }
void PlayerPlayback::unload() { player_->unload(); }

void PlayerPlayback::moveTo(std::int64_t frame)
{
    // The new position is stored before flush(), so when the flush drops the device's stale audio,
    // the new position is already in place.
    player_->state().frame.store(frame);
    player_->state().ended.store(false);
    // What the device still holds is from before the jump.
    player_->flush();
}

bool PlayerPlayback::play() { return player_->play(); }
void PlayerPlayback::pause() { player_->pause(); }
void PlayerPlayback::setOutputLostHandler(std::function<void()> handler)
{
    player_->setOutputLostHandler(std::move(handler));
}

} // namespace harkwell
