/*
 * Adapts AppModel to the DeckModel interface that the tape deck reads. Each query and command
 * forwards to the model with small conversions, except the output volume, which goes to a
 * separately supplied callback. makeModelTapeDeck connects the model's change signals to the
 * deck's refresh, so the deck reads again through this adapter.
 */
#include "ui/ModelDeck.h"

#include "model/AppModel.h"

#include <cmath>

namespace harkwell {

ModelDeck::ModelDeck(AppModel &model, std::function<void(double)> setOutput)
    : model_(model), setOutput_(std::move(setOutput))
{
}

bool ModelDeck::hasDisc() const { return model_.volume().has_value(); }
// With no volume loaded the length is zero.
std::int64_t ModelDeck::totalFrames() const { return model_.volume() ? model_.volume()->totalFrames() : 0; }
std::int64_t ModelDeck::frame() const { return model_.frame(); }
double ModelDeck::liveFrame() const { return double(model_.liveFrame()); }
bool ModelDeck::audible() const { return model_.audible(); }
bool ModelDeck::ended() const { return model_.ended(); }
// The deck's fractional position is floored to a whole frame: 41.7 reads frame 41 and -0.5 reads
// frame -1.
std::pair<double, double> ModelDeck::level(double frame) const { return model_.level(std::int64_t(std::floor(frame))); }
double ModelDeck::systemVolume() const { return model_.systemVolume(); }

void ModelDeck::setOutputVolume(double value)
{
    // An empty callback makes this a no-op.
    if (setOutput_)
        setOutput_(value);
}
void ModelDeck::setSystemVolume(double value) { model_.setSystemVolume(value); }
void ModelDeck::trackStart() { model_.trackStart(); }
void ModelDeck::seek(std::int64_t to, bool keepSentence) { model_.seek(to, keepSentence); }
void ModelDeck::macPause() { model_.send(Handover::MacPause{}); }
void ModelDeck::macPlay() { model_.send(Handover::MacPlay{}); }
void ModelDeck::backSentence() { model_.backSentence(); }
void ModelDeck::eject() { model_.eject(); }

TapeDeck *makeModelTapeDeck(AppModel &model, ModelDeck &deckModel, QWidget *parent)
{
    auto *deck = new TapeDeck(deckModel, parent);
    // Any of these six model signals makes the deck refresh.
    for (const auto changed : {&AppModel::volumeChanged, &AppModel::frameChanged, &AppModel::isPlayingChanged,
                               &AppModel::remoteChanged, &AppModel::endedChanged, &AppModel::systemVolumeChanged})
        QObject::connect(&model, changed, deck, &TapeDeck::refresh);
    return deck;
}

} // namespace harkwell
