/*
 * Adapts a DeckModel to the deck view: deckInputs copies the model's plain state into DeckInputs
 * and wraps its queries and operations in lambdas that capture the model by reference, runDeckKey
 * maps key indices to model calls, and TapeDeck rebuilds its inputs on every refresh.
 */
#include "deck/TapeDeck.h"

#include "deck/DeckControl.h"

namespace harkwell {

namespace {
constexpr std::int64_t kBackFrames = 661'500; // 15 seconds
}

DeckInputs deckInputs(DeckModel &model)
{
    DeckInputs in;
    const bool loaded = model.hasDisc();
    in.loaded = loaded;
    in.totalFrames = loaded ? model.totalFrames() : 0;
    in.counter = loaded ? deck::minutesLeft(model.totalFrames(), model.frame()) : 0;
    in.playing = model.audible();
    in.tickle = model.frame();
    in.liveFrame = [&model] { return model.liveFrame(); };
    in.liveLevels = [&model] {
        // Levels read zero whenever the model is not audible, so stopped playback shows silence.
        return model.audible() ? model.level(model.liveFrame()) : std::pair<double, double>{0.0, 0.0};
    };
    in.knobLabels = {QStringLiteral("VOLUME")};
    in.knobValue = [&model](int) { return model.systemVolume(); };
    // The knob index is ignored because there is a single knob; turning it sets the system output
    // and the model's copy together.
    in.setKnob = [&model](int, double value) {
        model.setOutputVolume(value);
        model.setSystemVolume(value);
    };
    in.onKey = [&model](int index) { runDeckKey(model, index); };
    in.ended = model.ended();
    return in;
}

void runDeckKey(DeckModel &model, int index)
{
    switch (index) {
    case 0:
        model.trackStart();
        return;
    case 1:
        model.seek(model.frame() - kBackFrames, false);
        return;
    case 2:
        model.macPause();
        return;
    case 3:
        model.macPlay();
        return;
    case 4:
        model.backSentence();
        return;
    default:
        model.eject();
        return;
    }
}

TapeDeck::TapeDeck(DeckModel &model, QWidget *parent) : DeckView(deckInputs(model), parent), model_(model) {}

void TapeDeck::refresh()
{
    setInputs(deckInputs(model_));
    // The knob reads the model's volume while drawing, which no plain input carries: a volume
    // changed outside the application must still move it.
    update();
}

} // namespace harkwell
