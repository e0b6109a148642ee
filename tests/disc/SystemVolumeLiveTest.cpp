#include "disc/SystemVolume.h"

#include "SoundServer.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <optional>

namespace harkwell {
namespace {

using test::runTool;
using test::sinkPercents;
using test::waitFor;
using namespace std::chrono_literals;

// One test, because switching the server's default sink would disturb a second one running
// beside it.
TEST(SystemVolumeLive, SetsTheDefaultSinkAndFollowsItToANewDefault)
{
    runTool("pactl", {"set-default-sink", "harkwell_one"});
    runTool("pactl", {"set-sink-volume", "harkwell_two", "40%"});
    SystemVolume volume(audio::makePulseVolume());

    const struct {
        double requested;
        int percent;
    } cases[] = {{1.7, 100}, {-0.2, 0}, {std::numeric_limits<double>::quiet_NaN(), 0}, {0.5, 50}};
    for (const auto &c : cases) {
        volume.set(c.requested);
        EXPECT_EQ(sinkPercents("harkwell_one"), (std::vector<int>{c.percent, c.percent})) << c.requested;
        ASSERT_TRUE(volume.level().has_value());
        EXPECT_NEAR(*volume.level(), c.percent / 100.0, 0.001) << c.requested;
    }

    runTool("pactl", {"set-sink-volume", "harkwell_one", "150%"});
    EXPECT_EQ(volume.level(), 1.0);

    std::vector<double> seen;
    volume.watch([&] {
        if (const auto level = volume.level())
            seen.push_back(*level);
    });
    runTool("pactl", {"set-default-sink", "harkwell_two"});
    ASSERT_TRUE(waitFor([&] { return !seen.empty(); }));
    EXPECT_NEAR(seen.back(), 0.4, 0.001);

    // The new default's own volume is followed too.
    runTool("pactl", {"set-sink-volume", "harkwell_two", "60%"});
    ASSERT_TRUE(waitFor([&] { return seen.size() >= 2 && std::abs(seen.back() - 0.6) < 0.001; }));

    runTool("pactl", {"set-default-sink", "harkwell_one"});
    runTool("pactl", {"set-sink-volume", "harkwell_one", "100%"});
}

// A hung sound server must not hang the window: the volume reads as unknown instead.
TEST(SystemVolumeLive, AFrozenServerGivesNoLevelInsteadOfHanging)
{
    test::PrivateSoundServer server(QString::fromStdString((harkwell::test::tempHome() / "frozen").string()));
    ASSERT_TRUE(server.running());
    setenv("PULSE_SERVER", server.address().toUtf8().constData(), 1);
    SystemVolume volume(audio::makePulseVolume());
    // A server just started may not have taken the connection yet on a busy machine.
    ASSERT_TRUE(waitFor([&] { return volume.level() == 1.0; }));

    server.freeze();
    EXPECT_EQ(volume.level(), std::nullopt);
    volume.set(0.2); // returns without an answer, too
    server.thaw();
    unsetenv("PULSE_SERVER");
}

// The sound server restarts (an update, a change of devices): the volume reads again from the new
// server, the watcher hears of the new server's volume and follows it from then on.
TEST(SystemVolumeLive, ReadsAndFollowsTheVolumeAgainAfterTheServerRestarts)
{
    const QString folder = QString::fromStdString((harkwell::test::tempHome() / "restarting").string());
    std::optional<test::PrivateSoundServer> server(std::in_place, folder);
    ASSERT_TRUE(server->running());
    setenv("PULSE_SERVER", server->address().toUtf8().constData(), 1);
    runTool("pactl", {"set-sink-volume", "harkwell_private", "70%"});
    SystemVolume volume(audio::makePulseVolume());
    std::vector<double> seen;
    volume.watch([&] {
        if (const auto level = volume.level())
            seen.push_back(*level);
    });
    ASSERT_TRUE(volume.level().has_value());
    EXPECT_NEAR(*volume.level(), 0.7, 0.001);

    server.reset(); // killed, as a crash would
    server.emplace(folder);
    ASSERT_TRUE(server->running());
    // The new server starts at full volume.
    EXPECT_TRUE(waitFor([&] { return volume.level() == 1.0; }, 20s)) << "the volume reads again";
    EXPECT_TRUE(waitFor([&] { return !seen.empty() && seen.back() == 1.0; }, 20s)) << "the watcher hears of it";

    runTool("pactl", {"set-sink-volume", "harkwell_private", "30%"});
    EXPECT_TRUE(waitFor([&] { return !seen.empty() && std::abs(seen.back() - 0.3) < 0.001; }, 20s))
        << "and follows the new server";
    unsetenv("PULSE_SERVER");
}

} // namespace
} // namespace harkwell
