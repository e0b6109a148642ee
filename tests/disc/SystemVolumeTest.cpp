/*
 * Tests of SystemVolume over a FakeOutputVolume whose devices 7 and 8 have volumes 0.5 and 0.25,
 * device 9 has none that can be read, and 7 is the default. They check that set clamps its value
 * and writes it to the default device, that level caps a louder setting at one, that nothing is
 * read, written or watched without a readable default, and that watch keeps one listener per
 * device across switches of the default.
 */
#include "disc/SystemVolume.h"

#include "platform/audio/FakeOutputVolume.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace harkwell {
namespace {

using audio::FakeOutputVolume;

// The system volume over a fake server; `device` stays valid while the volume lives.
struct Fixture {
    Fixture()
    {
        auto owned = std::make_unique<FakeOutputVolume>();
        device = owned.get();
        // Device 9 has no readable volume, standing for a default that cannot be used.
        device->volumes = {{7, 0.5}, {8, 0.25}, {9, std::nullopt}};
        device->defaultId = 7;
        volume = std::make_unique<SystemVolume>(std::move(owned));
    }
    FakeOutputVolume *device = nullptr;
    std::unique_ptr<SystemVolume> volume;
};

TEST(SystemVolume, SetClampsToTheDevicesRangeAndTreatsNotANumberAsSilence)
{
    const struct {
        double requested;
        double written;
    } cases[] = {
        {1.7, 1.0},
        {-0.2, 0.0},
        {std::numeric_limits<double>::quiet_NaN(), 0.0},
        {std::numeric_limits<double>::infinity(), 1.0},
        {0.5, 0.5},
    };
    for (const auto &c : cases) {
        // A fresh fixture per case, so `writes` holds only this case's write: NaN is written as 0
        // and infinity as 1.
        Fixture f;
        f.volume->set(c.requested);
        ASSERT_EQ(f.device->writes.size(), 1u) << c.requested;
        EXPECT_EQ(f.device->writes[0].first, 7u);
        EXPECT_DOUBLE_EQ(f.device->writes[0].second, c.written) << c.requested;
    }
}

TEST(SystemVolume, LevelReadsTheDefaultDeviceAndCapsALouderSettingAtOne)
{
    Fixture f;
    EXPECT_EQ(f.volume->level(), 0.5);
    // A setting above full volume reads back as exactly 1.0.
    f.device->volumes[7] = 1.5;
    EXPECT_EQ(f.volume->level(), 1.0);
}

TEST(SystemVolume, WithoutAReadableDefaultDeviceNothingIsReadOrWritten)
{
    // Both no default at all and a default whose volume is unreadable.
    for (const std::optional<audio::DeviceId> id :
         {std::optional<audio::DeviceId>{}, std::optional<audio::DeviceId>{9}}) {
        Fixture f;
        f.device->defaultId = id;
        EXPECT_EQ(f.volume->level(), std::nullopt);
        f.volume->set(0.3);
        EXPECT_TRUE(f.device->writes.empty());
        int calls = 0;
        f.volume->watch([&] { ++calls; });
        // Watching must not add a listener to the unreadable device.
        EXPECT_EQ(f.device->listenerCount(9), 0u);
    }
}

TEST(SystemVolume, WatchFollowsEachDefaultDeviceOnceAndCallsBackOnEverySwitch)
{
    Fixture f;
    std::vector<std::optional<double>> seen;
    f.volume->watch([&] { seen.push_back(f.volume->level()); });
    EXPECT_EQ(f.device->listenerCount(7), 1u);
    // Watching alone does not call back.
    EXPECT_TRUE(seen.empty());

    f.device->switchDefault(8);
    f.device->switchDefault(7);
    f.device->switchDefault(8);
    // Going back to device 7 does not add a second listener to it.
    EXPECT_EQ(f.device->listenerCount(7), 1u);
    EXPECT_EQ(f.device->listenerCount(8), 1u);
    EXPECT_EQ(seen, (std::vector<std::optional<double>>{0.25, 0.5, 0.25}));

    // A change of the current device's volume from outside reaches the callback once.
    seen.clear();
    // Device 8 is the default after the last switch, so its change reaches the callback.
    f.device->changeVolume(8, 0.75);
    EXPECT_EQ(seen, (std::vector<std::optional<double>>{0.75}));
}

} // namespace
} // namespace harkwell
