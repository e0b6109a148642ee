#pragma once

// The application model as the tape deck sees it: the deck's small seam filled from AppModel,
// and a deck kept up to date with the model's changes.

#include "deck/TapeDeck.h"

#include <functional>

namespace harkwell {

class AppModel;

class ModelDeck final : public DeckModel {
public:
    // `setOutput` sets the system's output volume itself (nothing when there is none).
    ModelDeck(AppModel &model, std::function<void(double)> setOutput);

    bool hasDisc() const override;
    std::int64_t totalFrames() const override;
    std::int64_t frame() const override;
    double liveFrame() const override;
    bool audible() const override;
    bool ended() const override;
    std::pair<double, double> level(double frame) const override;
    double systemVolume() const override;

    void setOutputVolume(double value) override;
    void setSystemVolume(double value) override;
    void trackStart() override;
    void seek(std::int64_t to, bool keepSentence) override;
    void macPause() override;
    void macPlay() override;
    void backSentence() override;
    void eject() override;

private:
    AppModel &model_;
    std::function<void(double)> setOutput_;
};

// A tape deck over `deckModel` (which must outlive it) that reads the model again whenever
// something it shows changes.
TapeDeck *makeModelTapeDeck(AppModel &model, ModelDeck &deckModel, QWidget *parent);

} // namespace harkwell
