/*
 * Drives feedLoop with a FakeCache, a playhead the test moves, and a sleeper that never waits;
 * each run records every portion fed and how many sleeps came before it. The tests cover the lead
 * limit ahead of the playhead, waiting behind an uncached second, jumping to the playhead, feeding
 * partial runs and the short last portion, and ending on cancel or when the engine closes.
 * cachedRun is checked on its own.
 */
#include "transcription/Feeding.h"

#include "FakeCache.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace harkwell {
namespace {

// Positions are in frames at 44,100 per second; a recogniser portion is 20 seconds.
constexpr std::int64_t kSecond = 44'100;
constexpr std::int64_t kAnalyzerPortion = kSecond;
constexpr std::int64_t kRecognizerPortion = 882'000;

// Sleeps without waiting; lets the test act on every sleep and ends the run after a number of
// them, as a cancellation during that sleep.
struct CountingSleeper final : Sleeper {
    int count = 0;
    int stopAfter = 1'000;
    std::function<void(int)> onSleep;
    std::stop_source *source = nullptr;
    // The sleep with the number stopAfter requests the stop and so reports itself as cancelled, as
    // a cancellation arriving during that sleep would.
    bool sleep(std::stop_token stop) override
    {
        ++count;
        if (onSleep)
            onSleep(count);
        if (count >= stopAfter)
            source->request_stop();
        return !stop.stop_requested();
    }
};

// One run's state: the playhead is read through a lambda, so a test can move it between sleeps.
struct LoopRun {
    test::FakeCache cache;
    std::int64_t head = 0;
    std::stop_source stop;
    CountingSleeper sleeper;
    std::vector<std::pair<std::int64_t, std::int64_t>> fed;
    std::vector<int> sleepsAtFeed; // sleeps taken before each portion

    explicit LoopRun(std::int64_t frames) : cache(frames) { sleeper.source = &stop; }

    FeedEnd go(std::int64_t from, std::int64_t longest, bool unlimited = false, int stopAfterSleeps = 3)
    {
        sleeper.stopAfter = stopAfterSleeps;
        const FeedContext context{cache, from, unlimited, [this] { return head; }, stop.get_token(), sleeper};
        // The feed callback takes the whole portion by returning its count; returning nullopt
        // would end the loop as closed.
        return feedLoop(context, longest, [this](std::int64_t position, std::int64_t count) {
            fed.emplace_back(position, count);
            sleepsAtFeed.push_back(sleeper.count);
            return std::optional<std::int64_t>(count);
        });
    }
};

TEST(FeedLoop, KeepsAtMostThirtySecondsAheadOfThePlayhead)
{
    // With the playhead at 15 s, one-second portions go from 25 s to 45 s, which is 21 portions.
    // The next portion would pass the limit, so the loop sleeps, and the third sleep cancels it.
    LoopRun run(120 * kSecond);
    run.cache.fillAll();
    run.head = 15 * kSecond;
    EXPECT_EQ(run.go(25 * kSecond, kAnalyzerPortion), FeedEnd::sleepCancelled);
    ASSERT_EQ(run.fed.size(), 21u);
    EXPECT_EQ(run.fed.front().first, 25 * kSecond);
    EXPECT_EQ(run.fed.back().first, run.head + kLeadLimit);
    EXPECT_EQ(run.sleeper.count, 3);
}

TEST(FeedLoop, LeadLimitIsInclusiveAndLiftedWhenUnlimited)
{
    // Starting exactly kLeadLimit ahead still feeds at once, while one frame more needs a sleep
    // first unless unlimited.
    const struct {
        std::int64_t lead;
        bool unlimited;
        bool feeds;
    } cases[] = {
        {kLeadLimit, false, true},
        {kLeadLimit + 1, false, false},
        {kLeadLimit + 1, true, true},
    };
    for (const auto &c : cases) {
        LoopRun run(120 * kSecond);
        run.cache.fillAll();
        run.head = 10 * kSecond;
        run.go(run.head + c.lead, kAnalyzerPortion, c.unlimited, 1);
        EXPECT_EQ(!run.fed.empty() && run.sleepsAtFeed.front() == 0, c.feeds) << c.lead << " " << c.unlimited;
    }
}

TEST(FeedLoop, BehindAnUncachedSecondWaitsTwentyFiveTimesThenJumps)
{
    // In this cache one chunk holds one second. The run starts at 0, behind the playhead and
    // uncached: it sleeps 25 times, then jumps to 60 s and feeds 60, 61 and 62 s. At 63 s it is
    // ahead and sleeps; that 26th sleep moves the playhead to 100 s.
    LoopRun run(120 * kSecond);
    run.cache.fill(60, 63);
    run.cache.fill(100, 110);
    run.head = 60 * kSecond;
    // Caught up at 63 s, where the cache ends: the listener moves on to 100 s meanwhile.
    run.sleeper.onSleep = [&run](int count) {
        if (count == 26)
            run.head = 100 * kSecond;
    };
    run.go(0, kAnalyzerPortion, false, 27);
    ASSERT_GE(run.fed.size(), 4u);
    EXPECT_EQ(run.fed[0].first, 60 * kSecond);
    EXPECT_EQ(run.sleepsAtFeed[0], 25);
    // The waits are spent: falling behind again jumps without sleeping.
    EXPECT_EQ(run.fed[3].first, 100 * kSecond);
    EXPECT_EQ(run.sleepsAtFeed[3], 26);
}

TEST(FeedLoop, BehindFeedsWhatIsCachedInsteadOfWaitingForAWholePortion)
{
    LoopRun run(120 * kSecond);
    // Only 0 to 5 s is cached and the playhead is at 30 s, so the loop feeds those 5 seconds at
    // once rather than waiting for a full 20-second portion.
    run.cache.fill(0, 5);
    run.head = 30 * kSecond;
    run.go(0, kRecognizerPortion, false, 1);
    ASSERT_FALSE(run.fed.empty());
    EXPECT_EQ(run.fed.front(), std::make_pair(std::int64_t{0}, 5 * kSecond));
    EXPECT_EQ(run.sleepsAtFeed.front(), 0);
}

TEST(FeedLoop, BehindWithItsNextSecondCachedCatchesUpWithoutWaiting)
{
    LoopRun run(120 * kSecond);
    run.cache.fillAll();
    run.head = 40 * kSecond;
    // Everything is cached and the playhead is at 40 s, so after 0 and 20 s the portion at 40 s
    // follows without any sleep.
    run.go(0, kRecognizerPortion, false, 1);
    ASSERT_GE(run.fed.size(), 3u);
    EXPECT_EQ(run.fed[2], std::make_pair(40 * kSecond, kRecognizerPortion));
    EXPECT_EQ(run.sleepsAtFeed[2], 0);
}

TEST(FeedLoop, FeedsTheShortLastPortionThenIdlesAtTheEnd)
{
    // 50.5 seconds make two 20-second portions and a last one of 10.5 seconds. After that the loop
    // sleeps at the end, and the second sleep cancels it.
    const std::int64_t total = 50 * kSecond + kSecond / 2;
    LoopRun run(total);
    run.cache.fillAll();
    EXPECT_EQ(run.go(0, kRecognizerPortion, true, 2), FeedEnd::sleepCancelled);
    ASSERT_EQ(run.fed.size(), 3u);
    EXPECT_EQ(run.fed[2], std::make_pair(2 * kRecognizerPortion, total - 2 * kRecognizerPortion));
    EXPECT_EQ(run.sleeper.count, 2);
}

TEST(FeedLoop, NegativeStartNeverFeedsUntilItJumpsToThePlayhead)
{
    LoopRun run(60 * kSecond);
    run.cache.fillAll();
    run.head = 0;
    // Nothing is fed at -10 s; after the 25 waits the loop jumps to the playhead at 0.
    run.go(-10 * kSecond, kAnalyzerPortion, false, 26);
    ASSERT_FALSE(run.fed.empty());
    EXPECT_EQ(run.fed.front().first, 0);
    EXPECT_EQ(run.sleepsAtFeed.front(), 25);
}

TEST(FeedLoop, EndsOnCancelAndWhenTheEngineCloses)
{
    LoopRun cancelled(60 * kSecond);
    cancelled.cache.fillAll();
    // A stop requested before the loop starts ends it with neither a feed nor a sleep.
    cancelled.stop.request_stop();
    EXPECT_EQ(cancelled.go(0, kAnalyzerPortion), FeedEnd::cancelled);
    EXPECT_TRUE(cancelled.fed.empty());
    EXPECT_EQ(cancelled.sleeper.count, 0);

    LoopRun closing(60 * kSecond);
    closing.cache.fillAll();
    CountingSleeper sleeper;
    // A feed callback that returns nullopt ends the loop as closed.
    const FeedContext context{closing.cache, 0, false, [] { return std::int64_t{0}; }, closing.stop.get_token(),
                              sleeper};
    EXPECT_EQ(
        feedLoop(context, kAnalyzerPortion, [](std::int64_t, std::int64_t) { return std::optional<std::int64_t>(); }),
        FeedEnd::closed);
}

TEST(CachedRun, StopsAtTheFirstGap)
{
    test::FakeCache cache(10 * kSecond);
    cache.fill(0, 3);
    cache.fill(4, 10);
    // The run counts cached frames from the start position up to the requested length. From 0.5 s
    // it stops at the gap at 3 s, giving 2.5 s. Starting inside the gap or at a negative frame
    // gives 0.
    EXPECT_EQ(cachedRun(cache, kSecond / 2, 9 * kSecond), 3 * kSecond - kSecond / 2);
    EXPECT_EQ(cachedRun(cache, 3 * kSecond, kSecond), 0);
    EXPECT_EQ(cachedRun(cache, 4 * kSecond, 2 * kSecond), 2 * kSecond);
    EXPECT_EQ(cachedRun(cache, -1, kSecond), 0);
}

} // namespace
} // namespace harkwell
