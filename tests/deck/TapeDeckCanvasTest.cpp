#include "deck/TapeDeckCanvas.h"

#include "deck/DeckParts.h"

#include <gtest/gtest.h>

namespace harkwell {
namespace {

constexpr double kScale = 2;

TapeDeckCanvas playingDeck()
{
    TapeDeckCanvas deck;
    deck.length = 3600;
    deck.progress = 0.3;
    deck.left = 0.5;
    deck.right = 0.4;
    deck.playing = true;
    deck.loaded = true;
    deck.counter = 37;
    deck.spin = 12.5;
    deck.knobs = {{"VOLUME", 0.6}};
    return deck;
}

QImage draw(const TapeDeckCanvas &deck)
{
    DeckRenderer renderer;
    return renderer.render(deck, QSize(int(260 * kScale), int(272 * kScale)));
}

// The colour at a design point.
QColor at(const QImage &image, double x, double y) { return image.pixelColor(int(x * kScale), int(y * kScale)); }

TEST(TapeDeckPicture, EqualInputsDrawEqualPixels)
{
    TapeDeckCanvas ended = playingDeck();
    ended.playing = false;
    ended.ended = true;
    ended.pressed = 1;
    for (const TapeDeckCanvas &deck : {playingDeck(), ended}) {
        const QImage fresh = draw(deck);
        // A renderer that has drawn other pictures (and cached layers for them) draws the
        // same pixels as a fresh one.
        DeckRenderer used;
        TapeDeckCanvas other = deck;
        other.progress = 0.9;
        other.playing = !deck.playing;
        other.knobs = {{"A", 0.1}, {"B", 0.2}};
        used.render(other, fresh.size());
        EXPECT_EQ(used.render(deck, fresh.size()), fresh);
        EXPECT_EQ(draw(deck), fresh);
    }
}

TEST(TapeDeckPicture, PlayLampAndPlayKeyShowPlaying)
{
    TapeDeckCanvas stopped = playingDeck();
    stopped.playing = false;
    const QImage lit = draw(playingDeck());
    const QImage dark = draw(stopped);
    EXPECT_GT(at(lit, 199.4, 184.6).green(), 230);
    EXPECT_LT(at(dark, 199.4, 184.6).green(), 100);

    // Key 3's top strip: the key's bright face when up; the darker well shows there when the
    // key is sunk, whether latched by playing or held by the pointer.
    TapeDeckCanvas held = stopped;
    held.pressed = 3;
    EXPECT_GT(at(dark, 199.4, 189.9).lightness(), 200);
    EXPECT_LT(at(lit, 199.4, 189.9).lightness(), 130);
    EXPECT_LT(at(draw(held), 199.4, 189.9).lightness(), 130);
    // The neighbour stays up.
    EXPECT_GT(at(draw(held), 186.4, 189.9).lightness(), 200);
}

TEST(TapeDeckPicture, PacksAppearAtTheirRadius)
{
    // 50 units above the left reel's centre, clear of the flange windows at angle 0: tape
    // while the left pack is full, next to nothing (over the transparent ground) once the
    // tape has moved to the right reel.
    TapeDeckCanvas start = playingDeck();
    start.progress = 0;
    TapeDeckCanvas end = playingDeck();
    end.progress = 1;
    const QColor full = at(draw(start), 72, 26);
    const QColor empty = at(draw(end), 72, 26);
    EXPECT_EQ(full.alpha(), 255);
    EXPECT_GT(full.red() - full.blue(), 25) << "brown tape";
    EXPECT_LT(empty.alpha(), 140);
    // The right reel mirrors it.
    EXPECT_LT(at(draw(start), 188, 26).alpha(), 140);
    EXPECT_EQ(at(draw(end), 188, 26).alpha(), 255);
}

TEST(TapeDeckPicture, WindingsStopInsideThePack)
{
    std::size_t fewer = 0;
    for (const double pack : {24.5, 26.0, 30.0, 43.08, 55.5, 56.0}) {
        SCOPED_TRACE(pack);
        const std::vector<deck::Ring> rings = deck::windingRings(pack);
        for (const deck::Ring &ring : rings) {
            const bool fine = ring.width == 0.55;
            // A coarse band ends a unit short of the edge; a fine winding just inside it.
            EXPECT_LT(ring.radius, fine ? pack : pack - 1) << ring.radius << " " << ring.width;
        }
        EXPECT_GE(rings.size(), fewer);
        fewer = rings.size();
    }
    EXPECT_TRUE(deck::windingRings(24.4).empty());
    EXPECT_EQ(deck::windingRings(25).size(), 1u); // the first fine winding alone
}

TEST(TapeDeckPicture, PeakLampLightsOnlyAboveTheMark)
{
    TapeDeckCanvas at88 = playingDeck();
    at88.left = 0.88;
    TapeDeckCanvas at89 = playingDeck();
    at89.left = 0.89;
    EXPECT_LT(at(draw(at88), 60, 185.6).red(), 130);
    EXPECT_GT(at(draw(at89), 60, 185.6).red(), 230);
}

TEST(TapeDeckPicture, BareSpindlesWithoutADisc)
{
    TapeDeckCanvas empty = playingDeck();
    empty.loaded = false;
    empty.playing = false;
    // 10 units below each centre: the dark spindle well without a disc, the light hub with one.
    for (const double x : {72.0, 188.0}) {
        EXPECT_LT(at(draw(empty), x, 86).lightness(), 80);
        EXPECT_GT(at(draw(playingDeck()), x, 86).lightness(), 150);
    }
}

} // namespace
} // namespace harkwell
