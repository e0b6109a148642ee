#include "ui/ModelDeck.h"

#include "model/ModelFakes.h"

#include <gtest/gtest.h>

namespace harkwell {
namespace {

using test::testDisc;

TEST(ModelDeck, KeysAndKnobReachTheModelAndTheSystemVolume)
{
    test::ModelRig rig;
    std::vector<double> output;
    ModelDeck deckModel(*rig.model, [&](double value) { output.push_back(value); });
    std::unique_ptr<TapeDeck> deck(makeModelTapeDeck(*rig.model, deckModel, nullptr));
    EXPECT_FALSE(deck->inputs().loaded);
    EXPECT_EQ(deck->inputs().counter, 0);

    rig.insert(testDisc(2, 300, "Lectures"));
    EXPECT_TRUE(deck->inputs().loaded);
    EXPECT_EQ(deck->inputs().totalFrames, 600 * 44'100);
    EXPECT_EQ(deck->inputs().counter, 10); // minutes left, rounded up

    deck->inputs().onKey(3); // play
    EXPECT_TRUE(rig.model->isPlaying());
    EXPECT_TRUE(deck->inputs().playing);
    deck->inputs().onKey(2); // stop
    EXPECT_FALSE(rig.model->isPlaying());

    // The knob turns the system's volume first, then the model's copy of it.
    deck->inputs().setKnob(0, 0.25);
    EXPECT_EQ(output, std::vector<double>{0.25});
    EXPECT_EQ(rig.model->systemVolume(), 0.25);
    // A change made outside the program moves the knob too.
    rig.model->setSystemVolume(0.8);
    EXPECT_EQ(deck->inputs().knobValue(0), 0.8);
}

} // namespace
} // namespace harkwell
