#include "disc/Player.h"

#include "common/Trace.h"
#include "disc/DiscAudio.h"
#include "disc/Render.h"

namespace harkwell {

Player::Player(std::unique_ptr<audio::AudioOutput> output)
    : state_(std::make_shared<State>()), output_(std::move(output))
{
    output_->setInterruptHandler([this] { outputInterrupted(); });
}

Player::~Player() { unload(); }

void Player::load(std::shared_ptr<DiscAudio> audio, std::int64_t at)
{
    unload();
    if (!audio)
        return;
    state_->frame.store(at);
    state_->ended.store(false);
    const std::int64_t total = audio->totalFrames();
    // The render function owns its share of the state and the cache, so neither can go away
    // (nor the cache be unmapped) while the audio thread reads them.
    output_->setRender(
        [state = state_, cache = std::move(audio), total](float *left, float *right, std::size_t frames) {
            renderFrames(*state, *cache, total, frames, left, right);
        });
    loaded_ = true;
}

void Player::unload()
{
    state_->playing.store(false);
    output_->stop();
    if (!loaded_)
        return;
    output_->setRender({});
    loaded_ = false;
}

bool Player::play()
{
    if (!loaded_)
        return false;
    state_->ended.store(false);
    if (!output_->isRunning() && !output_->start())
        return false;
    state_->playing.store(true);
    return true;
}

void Player::pause()
{
    state_->playing.store(false);
    output_->pause();
}

void Player::flush()
{
    if (!output_->isRunning())
        return;
    output_->pause();
    if (!output_->start())
        outputLost();
}

// The output stopped by itself, as it does when the output device goes away or changes.
void Player::outputInterrupted()
{
    if (!loaded_ || !state_->playing.load())
        return;
    if (output_->start()) {
        trace("player: output restarted");
        return;
    }
    outputLost();
}

// Showing "playing" while nothing can be heard would mislead: clear it and tell the owner.
void Player::outputLost()
{
    trace("player: output lost");
    state_->playing.store(false);
    if (outputLost_)
        outputLost_();
}

} // namespace harkwell
