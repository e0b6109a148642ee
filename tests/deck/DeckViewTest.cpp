/*
 * Checks DeckView, the widget that turns a DeckInputs bundle into TapeDeckCanvas pictures and
 * turns mouse input into the bundle's callbacks. It also checks deckInputs, which builds that
 * bundle from a DeckModel. The fixture's inputs record every fired key and knob set, and read the
 * knob value from a member, so a test can set the value before pressing and then compare what the
 * view called. FakeModel logs each model operation as a string, so the key table and the knob test
 * can compare whole call lists.
 */
#include "deck/DeckView.h"
#include "deck/TapeDeck.h"

#include <QSignalSpy>
#include <QTest>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace harkwell {
namespace {

// A deck at scale 1, so view points are design units.
struct ViewFixture : ::testing::Test {
    // Keys fired through onKey, in order.
    std::vector<int> keys;
    // Every setKnob call as (index, value).
    std::vector<std::pair<int, double>> knobSets;
    // Returned by knobValue for every knob.
    double volume = 0;

    DeckInputs inputs()
    {
        DeckInputs in;
        // 441'000 frames at 44'100 a second make a 10-second disc, and frame 110'250 is a quarter
        // of it, hence picture length 10 and progress 0.25.
        in.totalFrames = 441'000;
        in.loaded = true;
        in.liveFrame = [] { return 110'250.0; };
        // Levels 1.0 and 0.2; the first picture moves each needle half way up from 0, to 0.5 and
        // 0.1.
        in.liveLevels = [] { return std::pair{1.0, 0.2}; };
        in.knobLabels = {"VOLUME"};
        in.knobValue = [this](int) { return volume; };
        in.setKnob = [this](int index, double value) { knobSets.emplace_back(index, value); };
        in.onKey = [this](int key) { keys.push_back(key); };
        return in;
    }
};

TEST_F(ViewFixture, PictureCarriesTheInputs)
{
    DeckView view(inputs());
    const TapeDeckCanvas picture = view.nextPicture(7);
    EXPECT_DOUBLE_EQ(picture.length, 10);
    EXPECT_DOUBLE_EQ(picture.progress, 0.25);
    EXPECT_DOUBLE_EQ(picture.left, 0.5); // half way up on the first picture
    EXPECT_DOUBLE_EQ(picture.right, 0.1);
    EXPECT_EQ(picture.knobs, (std::vector<DeckKnob>{{"VOLUME", 0}}));
    EXPECT_DOUBLE_EQ(picture.spin, 7);

    DeckInputs none = inputs();
    none.loaded = false;
    none.totalFrames = 0;
    none.ended = true;
    view.setInputs(none);
    const TapeDeckCanvas empty = view.nextPicture(0);
    // With no frames the length is one frame, 1/44'100 s, and progress is 0.
    EXPECT_DOUBLE_EQ(empty.length, 1 / 44'100.0);
    EXPECT_DOUBLE_EQ(empty.progress, 0);
    EXPECT_FALSE(empty.ended); // only a loaded deck shows the end
}

TEST_F(ViewFixture, KeyFiresOnReleaseNearItAndShowsDownMeanwhile)
{
    DeckView view(inputs());
    // 260 × 272 is the design size, so (199,196) lies on key 3.
    view.resize(260, 272);
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(199, 196));
    EXPECT_EQ(view.nextPicture(0).pressed, 3);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(199, 207)); // 4.5 below the key
    EXPECT_EQ(keys, std::vector<int>{3});
    EXPECT_FALSE(view.nextPicture(0).pressed);

    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(199, 196));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(199, 211)); // 8.5 below
    EXPECT_EQ(keys, std::vector<int>{3});
}

TEST_F(ViewFixture, KnobFollowsTheDragInViewPoints)
{
    DeckView view(inputs());
    // At twice the design size the knob lies at twice its design position, and its travel
    // stays 90 view points.
    view.resize(520, 544);
    volume = 0.2;
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(386, 462));
    // Sent straight to the view so the move carries the held left button.
    QMouseEvent move(QEvent::MouseMove, QPointF(386, 435), QPointF(386, 435), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(&view, &move);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(386, 435));
    // The grab sets the start value 0.2, then the 27-point move up adds 27/90 = 0.3, giving 0.5;
    // the release adds no set and fires no key.
    ASSERT_EQ(knobSets.size(), 2u);
    EXPECT_EQ(knobSets[0], std::pair(0, 0.2));
    EXPECT_EQ(knobSets[1].first, 0);
    EXPECT_NEAR(knobSets[1].second, 0.5, 1e-9);
    EXPECT_TRUE(keys.empty());
}

TEST_F(ViewFixture, StopSettlesForAMomentThenPauses)
{
    DeckInputs playing = inputs();
    playing.playing = true;
    DeckView view(playing);
    // Playing animates, stopping animates until settling ends, and an ended disc animates again.
    EXPECT_TRUE(view.animating());
    DeckInputs stopped = inputs();
    view.setInputs(stopped);
    EXPECT_TRUE(view.settling());
    EXPECT_TRUE(view.animating());
    QTRY_VERIFY_WITH_TIMEOUT(!view.settling(), 10'000);
    EXPECT_FALSE(view.animating());

    stopped.ended = true;
    view.setInputs(stopped);
    EXPECT_TRUE(view.animating()); // the end of a disc keeps moving
}

class FakeModel : public DeckModel {
public:
    bool disc = true;
    std::int64_t total = 10'000'000;
    std::int64_t at = 4'000'000;
    bool playing = false;
    std::vector<std::string> calls;

    bool hasDisc() const override { return disc; }
    std::int64_t totalFrames() const override { return total; }
    std::int64_t frame() const override { return at; }
    double liveFrame() const override { return double(at); }
    bool audible() const override { return playing; }
    bool ended() const override { return false; }
    std::pair<double, double> level(double) const override { return {0.7, 0.6}; }
    double systemVolume() const override { return 0.35; }
    void setOutputVolume(double v) override { calls.push_back("output " + std::to_string(v)); }
    void setSystemVolume(double v) override { calls.push_back("model " + std::to_string(v)); }
    void trackStart() override { calls.push_back("trackStart"); }
    void seek(std::int64_t to, bool keep) override
    {
        calls.push_back("seek " + std::to_string(to) + (keep ? " keep" : ""));
    }
    void macPause() override { calls.push_back("macPause"); }
    void macPlay() override { calls.push_back("macPlay"); }
    void backSentence() override { calls.push_back("backSentence"); }
    void eject() override { calls.push_back("eject"); }
};

TEST(TapeDeckModel, KeysRunTheirModelOperations)
{
    // Each key runs one model call. Key 1 seeks to 3'338'500, which is 4'000'000 minus 661'500
    // (fifteen seconds of 44'100 frames), with no keep flag. Key 9, past key 5, also ejects.
    const std::pair<int, const char *> table[] = {
        {0, "trackStart"},   {1, "seek 3338500"}, {2, "macPause"}, {3, "macPlay"},
        {4, "backSentence"}, {5, "eject"},        {9, "eject"},
    };
    for (const auto &[key, call] : table) {
        // A fresh model per key, so each call list holds a single entry.
        FakeModel model;
        deckInputs(model).onKey(key);
        EXPECT_EQ(model.calls, std::vector<std::string>{call}) << key;
    }
}

TEST(TapeDeckModel, InputsFollowTheModel)
{
    FakeModel model;
    DeckInputs in = deckInputs(model);
    EXPECT_TRUE(in.loaded);
    EXPECT_EQ(in.counter, 3);                        // 6,000,000 frames left: 2.27 minutes, shown as 3
    EXPECT_EQ(in.liveLevels(), std::pair(0.0, 0.0)); // silent while nothing is audible
    model.playing = true;
    EXPECT_EQ(in.liveLevels(), std::pair(0.7, 0.6));
    EXPECT_DOUBLE_EQ(in.knobValue(1), 0.35);
    // Setting knob 1 sets the output volume first and then the model's system volume, both to the
    // same value.
    in.setKnob(1, 0.5);
    EXPECT_EQ(model.calls, (std::vector<std::string>{"output 0.500000", "model 0.500000"}));

    model.disc = false;
    in = deckInputs(model);
    EXPECT_FALSE(in.loaded);
    // Without a disc the total and the counter are 0, whatever total the model holds.
    EXPECT_EQ(in.totalFrames, 0);
    EXPECT_EQ(in.counter, 0);
}

} // namespace
} // namespace harkwell
