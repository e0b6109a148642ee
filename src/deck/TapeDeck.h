#pragma once

// The tape deck of the sidebar: the one layer that knows the application model. It turns the
// model's state into the plain values of a DeckView and its keys and knob into model
// operations, through DeckModel, which the application model implements.

#include "deck/DeckView.h"

#include <cstdint>
#include <optional>
#include <utility>

namespace harkwell {

// What the deck reads from and asks of the application model.
class DeckModel {
public:
    virtual ~DeckModel() = default;

    virtual bool hasDisc() const = 0;
    virtual std::int64_t totalFrames() const = 0; // of the loaded disc
    virtual std::int64_t frame() const = 0;       // the model's playhead
    virtual double liveFrame() const = 0;
    virtual bool audible() const = 0;
    virtual bool ended() const = 0;
    virtual std::pair<double, double> level(double frame) const = 0; // left, right, 0...1
    virtual double systemVolume() const = 0;

    virtual void setOutputVolume(double value) = 0; // the system's output volume itself
    virtual void setSystemVolume(double value) = 0; // the model's copy of it
    virtual void trackStart() = 0;
    virtual void seek(std::int64_t to, bool keepSentence) = 0;
    virtual void macPause() = 0; // the pause event, without a position
    virtual void macPlay() = 0;
    virtual void backSentence() = 0;
    virtual void eject() = 0;
};

// The deck's inputs for the model's present state; the operations call back into `model`,
// which must outlive them.
DeckInputs deckInputs(DeckModel &model);

// Runs the action of key `index`: track start, back 15 s, stop, play, back a sentence,
// eject (any other index ejects too).
void runDeckKey(DeckModel &model, int index);

class TapeDeck : public DeckView {
    Q_OBJECT
public:
    explicit TapeDeck(DeckModel &model, QWidget *parent = nullptr);

    // Reads the model again; connect the model's change signals here.
    void refresh();

private:
    DeckModel &model_;
};

} // namespace harkwell
