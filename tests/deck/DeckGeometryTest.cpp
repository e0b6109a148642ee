/*
 * Checks the pure geometry and rules behind the tape deck picture, all in design units. The tests
 * cover the minute counter and its text, reel pack radii and angles, the arm rollers, tangent
 * lines that lead the tape around rollers, hit areas of keys and knobs, knob dragging, meter
 * needles and their motion, and DeckPointer. DeckPointer turns a press, a drag and a release into
 * a fired key or knob values. Most tests are tables of inputs and expected outputs, including NaN
 * and out-of-range values that must be clamped.
 */
#include "deck/DeckGeometry.h"
#include "deck/DeckControl.h"
#include "deck/TapeDeckCanvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace harkwell::deck {
namespace {

// NaN inputs land at the low end in these tests: a full left pack, the needle at rest, the peak
// lamp unlit, an angle of 0.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

double deg(double radians) { return radians * 180 / kPi; }

TEST(DeckCounter, ShowsWholeMinutesLeftRoundedUp)
{
    struct Case {
        std::int64_t total, frame, minutes;
    } cases[] = {
        {10'000'000, 10'000'000 - 1, 1},         // one frame left
        {10'000'000, 10'000'000 - 2'646'000, 1}, // exactly a minute
        {10'000'000, 10'000'000 - 2'646'001, 2}, // a frame more
        {10'000'000, 10'000'000, 0},             // at the end
        {10'000'000, 12'000'000, 0},             // past the end
        {158'760'000, 0, 60},
    };
    // minutesLeft rounds the frames still to play up to whole minutes of 2'646'000 frames: exactly
    // 2'646'000 left is 1, one more frame makes 2. At or past the end it is 0.
    for (const Case &c : cases)
        EXPECT_EQ(minutesLeft(c.total, c.frame), c.minutes) << c.total << " " << c.frame;
}

TEST(DeckCounter, TextHasThreeDigitsOrDashes)
{
    // Values are padded to three digits and longer numbers are kept whole; a negative pads after
    // its sign. An unloaded deck shows three en dashes separated by spaces.
    EXPECT_EQ(counterText(true, 7), "007");
    EXPECT_EQ(counterText(true, 1234), "1234");
    EXPECT_EQ(counterText(true, -5), "-05");
    EXPECT_EQ(counterText(false, 37), QString::fromUtf8("\u2013 \u2013 \u2013"));
}

TEST(DeckReels, PackRadiiFollowTheClampedProgress)
{
    struct Case {
        double progress;
        bool loaded, ended;
        double left, right;
    } cases[] = {
        {0, true, false, 56, 24},    {1, true, false, 24, 56},    {0.5, true, false, 43.081, 43.081},
        {-0.2, true, false, 56, 24}, {1.7, true, false, 24, 56},  {nan, true, false, 56, 24},
        {0.2, true, true, 24, 56},   {0.7, false, false, 24, 24},
    };
    for (const Case &c : cases) {
        // Progress is clamped to 0..1, with NaN taken as 0, and the left pack shrinks from 56 to
        // 24 as the right grows. The squared radii sum stays 56² + 24², so at half way each is
        // sqrt(3712 / 2) = 43.081. An ended disc shows fully wound, and an unloaded deck shows two
        // bare hubs of 24.
        const ReelState s = reelState(3600, c.progress, c.loaded, c.ended, 0);
        EXPECT_NEAR(s.leftRadius, c.left, 0.001) << c.progress;
        EXPECT_NEAR(s.rightRadius, c.right, 0.001) << c.progress;
        // The two packs always hold one full pack of tape between them.
        if (c.loaded) {
            EXPECT_NEAR(s.leftRadius * s.leftRadius + s.rightRadius * s.rightRadius, 56 * 56 + 24 * 24, 1e-9);
        }
    }
}

TEST(DeckReels, AnglesTurnWithTheLengthAndSpinFreelyAfterTheEnd)
{
    // A length of 0 keeps both reels at angle 0 whatever the spin.
    const ReelState still = reelState(0, 0.4, true, false, 9);
    EXPECT_EQ(still.leftAngle, 0);
    EXPECT_EQ(still.rightAngle, 0);

    const ReelState shortDisc = reelState(1000, 0.4, true, false, 9);
    const ReelState longDisc = reelState(4000, 0.4, true, false, 9);
    EXPECT_LT(shortDisc.leftAngle, 0);
    // At equal progress the angles grow with the length: a disc four times as long has turned four
    // times as far.
    EXPECT_NEAR(longDisc.leftAngle, 4 * shortDisc.leftAngle, 1e-9);
    EXPECT_NEAR(longDisc.rightAngle, 4 * shortDisc.rightAngle, 1e-9);

    const ReelState ended = reelState(1000, 0.4, true, true, 2);
    // For this ended disc the left angle is -(56 - 24) * 47, and the right angle adds a further
    // -5.2 for each unit of the last argument.
    EXPECT_NEAR(ended.rightAngle, -(56 - 24) * 47.0 - 5.2 * 2, 1e-9);
    EXPECT_NEAR(ended.leftAngle, -(56 - 24) * 47.0, 1e-9);
}

TEST(DeckReels, ArmsSwayOnlyWhilePlaying)
{
    // A stopped arm roller rests at its fixed point, (50,165) on the left and (210,165) on the
    // right, whatever the third argument. A playing roller's height sways by a sine: at 0 it is
    // 0.9·sin 1.3 for the left and 2.3·sin 2.1 for the right.
    EXPECT_EQ(armRoller(true, false, 1.3), QPointF(50, 165));
    EXPECT_EQ(armRoller(false, false, 1.3), QPointF(210, 165));
    EXPECT_NEAR(armRoller(true, true, 0).y(), 165 + 0.9 * std::sin(1.3), 1e-12);
    EXPECT_NEAR(armRoller(false, true, 0).y(), 165 + 2.3 * std::sin(2.1), 1e-12);
}

TEST(DeckTangent, TouchesBothCirclesAtRightAngles)
{
    struct Case {
        QPointF m1;
        double r1;
        QPointF m2;
        double r2;
        bool crossing;
        QPointF preferred;
    } cases[] = {
        {{72, 76}, 56, {50, 165}, 3.6, false, {-1, 0}},  // pack to arm roller
        {{50, 165}, 3.6, {88, 155}, 6, true, {0, 1}},    // arm roller to guide roller
        {{88, 155}, 6, {106, 160}, 0, false, {0.5, -1}}, // guide roller to head
        {{188, 76}, 30, {210, 165}, 3.6, false, {1, 0}},
    };
    for (const Case &c : cases) {
        // Both touch points must lie on their circles, and the segment between them must be
        // perpendicular to each radius. A radius of 0 is a bare point, so its perpendicular check
        // is skipped. crossing selects a tangent that passes between the circles.
        const Tangent t = tangent(c.m1, c.r1, c.m2, c.r2, c.crossing, c.preferred);
        const QPointF along = t.onSecond - t.onFirst;
        EXPECT_NEAR(QLineF(c.m1, t.onFirst).length(), c.r1, 1e-9);
        EXPECT_NEAR(QLineF(c.m2, t.onSecond).length(), c.r2, 1e-9);
        EXPECT_NEAR(QPointF::dotProduct(along, t.onFirst - c.m1), 0, 1e-6);
        if (c.r2 > 0) {
            EXPECT_NEAR(QPointF::dotProduct(along, t.onSecond - c.m2), 0, 1e-6);
        }
        // The chosen candidate is the one towards the preferred side.
        EXPECT_GT(QPointF::dotProduct(t.onFirst - c.m1, c.preferred), 0);
    }
}

TEST(DeckTangent, OuterTangentOfEqualCirclesRunsParallel)
{
    // Equal radii make the outer tangent parallel to the centre line, 5 away on the preferred
    // side.
    const Tangent above = tangent({0, 0}, 5, {10, 0}, 5, false, {0, -1});
    EXPECT_NEAR(above.onFirst.x(), 0, 1e-9);
    EXPECT_NEAR(above.onFirst.y(), -5, 1e-9);
    EXPECT_NEAR(above.onSecond.x(), 10, 1e-9);
    EXPECT_NEAR(above.onSecond.y(), -5, 1e-9);
    const Tangent crossing = tangent({0, 0}, 1, {10, 0}, 1, true, {0, 1});
    EXPECT_GT(crossing.onFirst.y(), 0);
    EXPECT_LT(crossing.onSecond.y(), 0);
}

TEST(DeckKeys, PressAreasKeepNeighboursApart)
{
    struct Case {
        QPointF at;
        std::optional<int> key;
    } cases[] = {
        {{160.4, 196}, 0},
        {{199.4, 196}, 3},
        {{225.4, 196}, 5},
        {{166.9, 196}, std::nullopt}, // in the gap between keys 0 and 1
        {{154.1, 196}, 0},            // 0.3 left of key 0
        {{153.9, 196}, std::nullopt},
        {{199.4, 185.6}, 3}, // 3.9 above
        {{199.4, 185.4}, std::nullopt},
        {{199.4, 206.4}, 3}, // 3.9 below
        {{199.4, 206.6}, std::nullopt},
    };
    // A point just off a key's edge still presses it, as the cases 0.1 apart on either side of
    // each limit show; a point in the gap between keys presses none.
    for (const Case &c : cases)
        EXPECT_EQ(keyAtPress(c.at), c.key) << c.at.x() << "," << c.at.y();
}

TEST(DeckKeys, ReleaseReachesFurtherThanThePress)
{
    const double bottom = 189.5 + 13;
    // The release area reaches further than the press: 5 below the key's bottom edge at 202.5
    // still fires and 8 does not, and an unknown key index never fires.
    EXPECT_TRUE(releasesKey(3, {199.4, bottom + 5}));
    EXPECT_FALSE(releasesKey(3, {199.4, bottom + 8}));
    EXPECT_TRUE(releasesKey(3, {193.4 - 3.9, 195})); // over key 2's half of the gap
    EXPECT_FALSE(releasesKey(3, {193.4 - 4.1, 195}));
    EXPECT_FALSE(releasesKey(9, {199.4, 195}));
}

TEST(DeckKnobs, GrabWithinFifteenOfTheCentre)
{
    struct Case {
        QPointF at;
        std::size_t knobs;
        std::optional<int> knob;
    } cases[] = {
        {{193, 231}, 1, 0}, {{193 + 14.9, 231}, 1, 0}, {{193 + 15.1, 231}, 1, std::nullopt},
        {{176, 232}, 2, 0}, {{214, 240}, 2, 1},        {{193, 231}, 2, std::nullopt},
        {{214, 232}, 0, 1}, // any count but one uses the two places
    };
    // A knob is grabbed within 15 of its centre: 14.9 to the right grabs and 15.1 misses. The
    // single-knob centre hits nothing once there are two knobs.
    for (const Case &c : cases)
        EXPECT_EQ(knobAt(c.at, c.knobs), c.knob) << c.at.x() << "," << c.at.y() << " of " << c.knobs;
}

TEST(DeckKnobs, DragMovesTheValueByNinetyPointsAndClamps)
{
    struct Case {
        double start;
        QPointF translation;
        double value;
    } cases[] = {
        {0.4, {45, 45}, 0.4}, {0, {0, -90}, 1},    {0.5, {9, 0}, 0.6},
        {0.5, {0, 9}, 0.4},   {0.9, {90, -90}, 1}, {0.1, {-50, 0}, 0},
    };
    // The value moves by (dx - dy) / 90 from the start and is clamped to 0..1. For example, 0.5
    // dragged 9 right gives 0.6, and 0.1 dragged 50 left would be -0.46, so it gives 0.
    for (const Case &c : cases)
        EXPECT_NEAR(knobDragValue(c.start, c.translation), c.value, 1e-12);
}

TEST(DeckKnobs, LayoutAndPointerAngles)
{
    // Counts of 0 and 1 are special; three knobs get the same two places as two.
    EXPECT_EQ(knobLayout(1).centres, std::vector<QPointF>{QPointF(193, 231)});
    EXPECT_EQ(knobLayout(3).centres.size(), 2u);
    EXPECT_TRUE(knobLayout(0).centres.empty());
    // The pointer sweeps 270° linearly from -225° to 45°, so 0.5 is -225 + 135 = -90°.
    EXPECT_NEAR(deg(knobAngle(0)), -225, 1e-9);
    EXPECT_NEAR(deg(knobAngle(0.5)), -90, 1e-9);
    EXPECT_NEAR(deg(knobAngle(1)), 45, 1e-9);
}

TEST(DeckMeters, NeedleAngleAndPeakLamp)
{
    struct Case {
        double level, degrees;
    } cases[] = {{0, -128}, {0.5, -90}, {1, -52}, {1.6, -52}, {-0.3, -128}, {nan, -128}};
    // The needle runs from -128° to -52°, so 0.5 gives -90°; values outside 0..1 and NaN are
    // clamped.
    for (const Case &c : cases)
        EXPECT_NEAR(deg(needleAngle(c.level)), c.degrees, 1e-9) << c.level;
    // The lamp lights from a level between 0.88 and 0.89 upwards; NaN leaves it dark.
    EXPECT_FALSE(peakLit(0.88));
    EXPECT_TRUE(peakLit(0.89));
    EXPECT_FALSE(peakLit(nan));
}

TEST(DeckNeedles, RiseByHalvesAndFallByTenths)
{
    // A rising needle moves half of the gap to its target in each step: l goes 0 to 0.5 to 0.75,
    // and r goes half way to 0.5. A falling needle loses a tenth of its value each step.
    Ballistics needles;
    needles.step(1, 0.5);
    EXPECT_DOUBLE_EQ(needles.l, 0.5);
    EXPECT_DOUBLE_EQ(needles.r, 0.25);
    needles.step(1, 0.5);
    EXPECT_DOUBLE_EQ(needles.l, 0.75);

    Ballistics falling{1, 1};
    falling.step(0, 1);
    EXPECT_DOUBLE_EQ(falling.l, 0.9);
    EXPECT_DOUBLE_EQ(falling.r, 1); // level: stays
    for (int i = 1; i < 45; ++i)
        falling.step(0, 1);
    EXPECT_NEAR(falling.l, std::pow(0.9, 45), 1e-12); // about 1 % after 1.5 s at 30 a second
}

TEST(DeckPointerRules, KeyPressedAtTheStartFiresOnlyWithinItsReleaseArea)
{
    const auto noKnob = [](int) { return 0.0; };
    // Only the start point of the drag picks the key, so moving 13 to the right over key 4 keeps
    // key 3 held. Ended fires key 3 released 5 below it and clears pressed; released 8 below,
    // nothing fires.
    DeckPointer pointer;
    EXPECT_FALSE(pointer.changed({199.4, 196}, {0, 0}, 1, noKnob));
    EXPECT_EQ(pointer.pressed, 3);
    // Moving over key 4 does not change the pressed key.
    pointer.changed({199.4, 196}, {13, 0}, 1, noKnob);
    EXPECT_EQ(pointer.pressed, 3);
    EXPECT_EQ(pointer.ended({199.4, 202.5 + 5}), 3);
    EXPECT_FALSE(pointer.pressed);

    pointer.changed({199.4, 196}, {0, 0}, 1, noKnob);
    EXPECT_EQ(pointer.ended({199.4, 202.5 + 8}), std::nullopt);
}

TEST(DeckPointerRules, KnobIsGrabbedWithItsValueAndADragFromElsewhereGrabsNothing)
{
    DeckPointer pointer;
    int asked = 0;
    const auto value = [&](int index) {
        ++asked;
        return index == 0 ? 0.3 : 0.8;
    };
    // A grab reports the knob's value at once; dragging 27 up then adds 27/90 = 0.3, giving 0.6.
    // The release fires no key and lets the knob go.
    auto set = pointer.changed({193, 231}, {0, 0}, 1, value);
    ASSERT_TRUE(set);
    EXPECT_EQ(set->first, 0);
    EXPECT_NEAR(set->second, 0.3, 1e-12);
    set = pointer.changed({193, 231}, {0, -27}, 1, value);
    EXPECT_NEAR(set->second, 0.6, 1e-12);
    EXPECT_EQ(asked, 1); // the start value is read once, at the grab
    EXPECT_EQ(pointer.ended({193, 200}), std::nullopt);
    EXPECT_FALSE(pointer.knob);

    // A drag that starts between two keys presses nothing and never picks up a knob later.
    EXPECT_FALSE(pointer.changed({166.9, 196}, {0, 0}, 1, value));
    EXPECT_FALSE(pointer.changed({166.9, 196}, {26, 35}, 1, value));
    EXPECT_FALSE(pointer.pressed);
    EXPECT_FALSE(pointer.knob);
}

TEST(DeckAngles, GrowingAnglesAreReducedToOneTurn)
{
    // Results lie in [0, 2π) and keep the cosine of the input, even for large or negative angles;
    // NaN gives 0.
    for (const double a : {0.0, -1.0, 7.0, -3.6e6, 1e12}) {
        const double r = reducedAngle(a);
        EXPECT_GE(r, 0);
        EXPECT_LT(r, 2 * kPi);
        EXPECT_NEAR(std::cos(r), std::cos(a), 1e-3) << a;
    }
    EXPECT_EQ(reducedAngle(nan), 0);
}

} // namespace
} // namespace harkwell::deck
