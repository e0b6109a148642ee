/*
 * Tests of renderFrames, which fills the left and right float buffers from the cached disc at the
 * playhead and updates the PlayerState: it advances the frame, marks the end, sets `starving` when
 * a needed chunk is not cached, and stores in the cache's wantFrame the frame it asked for. Its
 * return value says whether the buffer it gave is silent. A case table covers the playhead
 * positions and cache holes, then separate tests cover sample scaling, recovery from starving and
 * a seek stored in the middle of a render.
 */
#include "disc/Render.h"

#include "CachedDisc.h"

#include <gtest/gtest.h>

#include <vector>

namespace harkwell {
namespace {

using test::cachedDisc;
using test::rampSample;

constexpr std::int64_t kTotal = 2 * kChunkFrames + 1'000; // three chunks, the last one short
constexpr std::int64_t kUntouched = -7;                   // a wanted frame no render sets

struct Buffers {
    // Both buffers start at 9.0 so any frame the render fails to write breaks the comparisons,
    // which expect either disc samples or zeros.
    explicit Buffers(std::size_t frames) : left(frames, 9.0f), right(frames, 9.0f) {}
    std::vector<float> left;
    std::vector<float> right;
};

TEST(Render, Cases)
{
    // `cached` lists the chunk indices the cache holds, `silent` is the expected return,
    // `frameAfter` the playhead afterwards and `wanted` the frame expected in wantFrame.
    const struct {
        const char *name;
        std::int64_t start;
        bool playing;
        std::vector<std::int64_t> cached;
        std::size_t frames;
        bool silent;
        std::int64_t frameAfter;
        std::int64_t converted; // frames that carry disc samples; the rest are zero
        bool ended;
        bool starving;
        std::int64_t wanted;
    } cases[] = {
        {"plays and advances", 1'000, true, {0, 1, 2}, 512, false, 1'512, 512, false, false, 1'000},
        {"crosses into the next chunk",
         kChunkFrames - 100,
         true,
         {0, 1},
         512,
         false,
         kChunkFrames + 412,
         512,
         false,
         false,
         kChunkFrames - 100},
        {"end of the disc inside the buffer",
         kTotal - 100,
         true,
         {2},
         512,
         false,
         kTotal,
         100,
         false,
         false,
         kTotal - 100},
        {"at the end", kTotal, true, {0, 1, 2}, 512, true, kTotal, 0, true, false, kTotal},
        {"beyond the end", kTotal + 5'000, true, {0, 1, 2}, 512, true, kTotal + 5'000, 0, true, false, kTotal + 5'000},
        {"not playing", 1'000, false, {0, 1, 2}, 512, true, 1'000, 0, false, false, kUntouched},
        {"hole in the cache",
         kChunkFrames + 10,
         true,
         {0, 2},
         512,
         true,
         kChunkFrames + 10,
         0,
         false,
         true,
         kChunkFrames + 10},
        {"buffer reaching into a hole",
         kChunkFrames - 100,
         true,
         {0, 2},
         512,
         true,
         kChunkFrames - 100,
         0,
         false,
         true,
         kChunkFrames - 100},
        {"playhead before the disc", -300, true, {0, 1, 2}, 512, true, 0, 0, false, false, kUntouched},
    };
    // Case notes: with the end inside the buffer only 100 frames carry samples, the rest is zero
    // and `ended` stays false until a render starts at the end; a buffer reaching from chunk 0
    // into the missing chunk 1 is wholly silent and leaves the playhead; a playhead of -300 moves
    // to 0 without a request to the cache.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto audio = cachedDisc(kTotal, rampSample, c.cached);
        // Preset so that cases which must not ask the cache for a frame can be told from those
        // that do.
        audio->wantFrame = kUntouched;
        PlayerState state;
        state.frame = c.start;
        state.playing = c.playing;
        Buffers out(c.frames);

        EXPECT_EQ(renderFrames(state, *audio, kTotal, c.frames, out.left.data(), out.right.data()), c.silent);
        EXPECT_EQ(state.frame.load(), c.frameAfter);
        EXPECT_EQ(state.ended.load(), c.ended);
        // `playing` is cleared only when the render marks the end.
        EXPECT_EQ(state.playing.load(), c.playing && !c.ended);
        EXPECT_EQ(state.starving.load(), c.starving);
        EXPECT_EQ(audio->wantFrame.load(), c.wanted);
        for (std::int64_t i = 0; i < static_cast<std::int64_t>(c.frames); ++i) {
            // The first `converted` frames must hold the ramp from the start frame, the rest
            // zeros.
            const auto [l, r] = i < c.converted ? rampSample(c.start + i) : std::pair<std::int16_t, std::int16_t>{0, 0};
            ASSERT_EQ(out.left[i], sampleToFloat(l)) << "frame " << i;
            ASSERT_EQ(out.right[i], sampleToFloat(r)) << "frame " << i;
        }
    }
}

TEST(Render, SampleConversion)
{
    const struct {
        std::int16_t sample;
        float value;
    } cases[] = {{-32'768, -1.0f}, {0, 0.0f}, {32'767, 0.999969482421875f}, {16'384, 0.5f}};
    for (const auto &c : cases)
        EXPECT_EQ(sampleToFloat(c.sample), c.value) << c.sample;
}

TEST(Render, StarvesOnAHoleThenPlaysOnceTheChunkIsCached)
{
    // Only chunk 0 is cached, and the playhead lies 50 frames into chunk 1.
    auto audio = cachedDisc(kTotal, rampSample, {0});
    PlayerState state;
    state.frame = kChunkFrames + 50;
    state.playing = true;
    Buffers out(256);

    EXPECT_TRUE(renderFrames(state, *audio, kTotal, 256, out.left.data(), out.right.data()));
    EXPECT_TRUE(state.starving);
    // A starving render leaves the playhead where it was.
    EXPECT_EQ(state.frame, kChunkFrames + 50);

    test::cacheChunk(*audio, 1, rampSample);
    // Once chunk 1 is cached the same call plays: 256 frames from kChunkFrames + 50 end at
    // kChunkFrames + 306.
    EXPECT_FALSE(renderFrames(state, *audio, kTotal, 256, out.left.data(), out.right.data()));
    EXPECT_FALSE(state.starving);
    EXPECT_EQ(state.frame, kChunkFrames + 306);
    EXPECT_EQ(out.left[0], sampleToFloat(rampSample(kChunkFrames + 50).first));
}

// A cache that lets the main thread seek at the worst moment: after the render read the
// playhead and while it converts.
struct SeekingCache {
    DiscAudio &audio;
    PlayerState &state;
    std::int64_t seekTo;
    // Binds to the real cache's wantFrame so requests pass through; `audio` is declared first so
    // it is bound before this initializer reads it.
    std::atomic<std::int64_t> &wantFrame = audio.wantFrame;

    bool isFilled(std::int64_t frame, std::int64_t count) const
    {
        // Every fill check stores the seek, as the main thread would between the render reading
        // the playhead and converting.
        state.frame.store(seekTo);
        return audio.isFilled(frame, count);
    }
    const std::int16_t *samples() const { return audio.samples(); }
};

TEST(Render, ASeekStoredDuringARenderWins)
{
    auto audio = cachedDisc(kTotal, rampSample);
    PlayerState state;
    state.frame = 1'000;
    state.playing = true;
    SeekingCache cache{*audio, state, 30'000};
    Buffers out(512);

    // The buffer still comes from frame 1'000, but the render must not overwrite the stored seek
    // with 1'512.
    EXPECT_FALSE(renderFrames(state, cache, kTotal, 512, out.left.data(), out.right.data()));
    EXPECT_EQ(out.left[0], sampleToFloat(rampSample(1'000).first));
    EXPECT_EQ(state.frame, 30'000);

    // The next call plays from the seek.
    cache.seekTo = 30'000;
    // With the seek already at 30'000, the next fill check stores the same value, so this render
    // starts from the seek.
    renderFrames(state, cache, kTotal, 512, out.left.data(), out.right.data());
    EXPECT_EQ(out.left[0], sampleToFloat(rampSample(30'000).first));
}

} // namespace
} // namespace harkwell
