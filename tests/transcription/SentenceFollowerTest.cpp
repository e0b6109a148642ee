/*
 * Tests SentenceFollower with a scripted session function in place of a speech engine. Each
 * follow() call starts a session that receives a SessionRequest carrying a stop token and
 * onWords/onStatus callbacks, and the follower keeps the reported words, the latest status and a
 * generation count. The tests check four things: reports from a superseded session are dropped,
 * stop() clears the words but keeps the status, sessions never overlap, and sentences() trims old
 * words. The last test runs the default engine that the settings choose. waitFor pumps the Qt
 * event loop while it polls, so anything the follower delivers through that loop can arrive.
 */
#include "transcription/SentenceFollower.h"

#include "SpeechClips.h"

#include "common/Paths.h"
#include "common/Settings.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace harkwell {
namespace {

using namespace std::chrono_literals;

// Runs the event loop until `done` holds, for at most 20 s.
template <typename Condition> bool waitFor(Condition done)
{
    // On timeout the function returns false, so the caller's ASSERT_TRUE fails instead of the
    // suite hanging.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// Keeps a scripted session alive as the current one until the follower requests stop on its token.
void waitForStop(const std::stop_token &stop)
{
    while (!stop.stop_requested())
        std::this_thread::sleep_for(5ms);
}

// 882'000 zero samples of interleaved stereo make 441'000 frames, which is 10 s at 44.1 kHz, and
// every chunk is cached.
std::shared_ptr<DiscAudio> emptyDisc() { return test::cacheOf(std::vector<std::int16_t>(2 * 441'000)); }

std::vector<std::string> texts(const std::vector<Word> &words)
{
    std::vector<std::string> out;
    for (const auto &word : words)
        out.push_back(word.text);
    return out;
}

TEST(SentenceFollower, KeepsOnlyTheReportsOfTheNewestSession)
{
    std::atomic<int> started{0};
    std::atomic<bool> staleSent{false};
    SentenceFollower follower([&started, &staleSent](const SessionRequest &request) {
        // The counter tells the first session, which is about to be superseded, apart from the
        // second.
        const int number = ++started;
        if (number == 1) {
            request.onStatus("first");
            waitForStop(request.stop);
            // Late reports of a session that was already superseded.
            request.onWords({Word::make("stale", 0, 10)});
            request.onStatus("stale");
            staleSent = true;
            return;
        }
        request.onWords({Word::make("one", 0, 10)});
        request.onWords({Word::make("two.", 10, 20)});
        request.onStatus(std::nullopt);
        waitForStop(request.stop);
    });
    follower.follow(emptyDisc(), 0, [] { return std::int64_t{0}; });
    ASSERT_TRUE(waitFor([&] { return follower.status() == std::optional<std::string>("first"); }));
    // Following again from frame 100 must stop the first session and raise the generation to 2.
    follower.follow(emptyDisc(), 100, [] { return std::int64_t{0}; });
    EXPECT_EQ(follower.generation(), 2u);
    ASSERT_TRUE(waitFor([&] { return follower.words().size() == 2 && !follower.status(); }));
    // The stale reports go out only after the second session has reported. The extra processEvents
    // lets anything they queued be delivered before the checks, so a leak into the follower's
    // state would show.
    ASSERT_TRUE(waitFor([&] { return staleSent.load(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(texts(follower.words()), (std::vector<std::string>{"one", "two."}));
    EXPECT_EQ(follower.status(), std::nullopt);
}

TEST(SentenceFollower, StopForgetsWordsButKeepsTheFailureText)
{
    SentenceFollower follower([](const SessionRequest &request) {
        request.onWords({Word::make("heard", 0, 10)});
        request.onStatus("broken");
    });
    follower.follow(emptyDisc(), 0, [] { return std::int64_t{0}; });
    ASSERT_TRUE(waitFor([&] { return follower.status() == std::optional<std::string>("broken"); }));
    EXPECT_TRUE(follower.following()) << "a session that ended by itself stays the current one";
    EXPECT_EQ(follower.words().size(), 1u);
    // Stop drops the words and the current session, but the failure text and the generation of 1
    // remain.
    follower.stop();
    EXPECT_TRUE(follower.words().empty());
    EXPECT_FALSE(follower.following());
    EXPECT_EQ(follower.status(), std::optional<std::string>("broken"));
    EXPECT_EQ(follower.generation(), 1u);
}

TEST(SentenceFollower, NeverRunsTwoSessionsAtOnceAfterSeeks)
{
    std::atomic<int> running{0};
    std::atomic<int> most{0};
    std::atomic<int> runs{0};
    SentenceFollower follower([&](const SessionRequest &request) {
        const int now = ++running;
        most = std::max(most.load(), now);
        ++runs;
        waitForStop(request.stop);
        std::this_thread::sleep_for(50ms); // winding down
        --running;
    });
    // Four follows run 20 ms apart, each from a later second. Every scripted session lingers 50 ms
    // after its stop, so a session started before the previous one finished would raise running to
    // 2, and most would record that.
    for (int i = 0; i < 4; ++i) {
        follower.follow(emptyDisc(), i * 44'100, [] { return std::int64_t{0}; });
        std::this_thread::sleep_for(20ms);
    }
    // At the end, exactly the last session should still be running.
    ASSERT_TRUE(waitFor([&] { return runs >= 1 && running == 1; }));
    EXPECT_EQ(most.load(), 1);
}

TEST(SentenceFollower, SentencesForgetWordsWellBehindThePlayhead)
{
    // Five one-word sentences start at frames 0, 1'000, … 4'000. At frame 4'200 the current
    // sentence is s4 and the previous is s3. Words before the sentence two behind (s2 at 2'000)
    // are dropped from the follower, and asking again returns the same window.
    SentenceFollower follower([](const SessionRequest &request) {
        std::vector<Word> words;
        for (int k = 0; k < 5; ++k)
            words.push_back(Word::make("s" + std::to_string(k) + ".", 1'000 * k, 1'000 * k + 500));
        request.onWords(words);
        waitForStop(request.stop);
    });
    follower.follow(emptyDisc(), 0, [] { return std::int64_t{0}; });
    ASSERT_TRUE(waitFor([&] { return follower.words().size() == 5; }));
    const Sentences around = follower.sentences(4'200);
    EXPECT_EQ(texts(around.previous), std::vector<std::string>{"s3."});
    EXPECT_EQ(texts(around.current), std::vector<std::string>{"s4."});
    EXPECT_TRUE(around.next.empty());
    EXPECT_EQ(texts(follower.words()), (std::vector<std::string>{"s2.", "s3.", "s4."}));
    EXPECT_EQ(follower.sentences(4'200), around);
    EXPECT_EQ(follower.words().size(), 3u);
}

TEST(SentenceFollower, SettingsChooseTheEngineAndTheLanguage)
{
    // Each case writes an unknown locale and the engine choice, then uses a default-built
    // follower. With no model for xx_XX the session reports kNotAvailableText, and the log must
    // name the engine that ran.
    const struct {
        bool older;
        const char *logLine;
    } cases[] = {{true, "speech: older recognizer, from 2 s"}, {false, "speech: run called"}};
    for (const auto &c : cases) {
        {
            // The store lives in its own scope, so it is destroyed before the follower is built.
            settings::Store store;
            store.setValue(settings::speechLocale, QStringLiteral("xx_XX"));
            store.setValue(settings::olderSpeech, c.older);
        }
        SentenceFollower follower;
        // Frame 88'200 is 2 s at 44.1 kHz, which matches the "from 2 s" in the older engine's log
        // line.
        follower.follow(emptyDisc(), 88'200, [] { return std::int64_t{0}; });
        ASSERT_TRUE(waitFor([&] { return follower.status().has_value(); }));
        EXPECT_EQ(*follower.status(), kNotAvailableText);
        std::ifstream log(paths::stateDir() / "Harkwell.log");
        std::stringstream text;
        text << log.rdbuf();
        EXPECT_NE(text.str().find(c.logLine), std::string::npos) << c.logLine;
    }
}

} // namespace
} // namespace harkwell
