#include "ModelFakes.h"

#include <QTest>
#include <gtest/gtest.h>

namespace harkwell {
namespace {

using test::ModelRig;
using test::testDisc;

constexpr const char *kBusy = "The disc is busy and could not be ejected.";

TEST(Eject, NothingLoadedNothingDone)
{
    ModelRig rig;
    rig.model->eject();
    rig.model.reset();
    EXPECT_EQ(rig.ejectAttempts.load(), 0);
}

TEST(Eject, PausesStopsTheReaderAndAsksOnce)
{
    ModelRig rig;
    rig.insert(testDisc());
    rig.model->send(Handover::MacPlay{});
    rig.model->eject();
    EXPECT_FALSE(rig.model->isPlaying());
    EXPECT_TRUE(rig.model->audio()->stopRequested());
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.ejectAttempts.load() == 1; }, 20'000));
    EXPECT_EQ(rig.ejectedUrl, rig.model->volume()->url.string());
    EXPECT_TRUE(rig.model->volume()) << "the unmount news unloads it, not the eject";
    rig.model.reset(); // ends the attempts
    EXPECT_EQ(rig.ejectAttempts.load(), 1);
}

TEST(Eject, APhoneLosesTheListeningFirst)
{
    ModelRig rig;
    rig.insert(testDisc());
    rig.model->send(Handover::Take{"p", "iPhone"});
    rig.model->eject();
    EXPECT_FALSE(rig.model->remote());
    EXPECT_EQ(rig.phone->phoneStreams.epoch.load(), 1);
}

// The attempts call the system through the parts, which go with the model: once the model is
// gone, no attempt may be left running, not even one waiting to try again.
TEST(Eject, NoAttemptOutlivesTheModel)
{
    ModelRig rig;
    rig.driveBusy = true;
    rig.insert(testDisc());
    rig.model->eject();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.ejectAttempts.load() >= 1; }, 20'000));
    rig.model.reset();
    EXPECT_EQ(rig.ejectInUse.use_count(), 1) << "an attempt still holds the system's eject";
    const int attempts = rig.ejectAttempts.load();
    QTest::qWait(400); // longer than the rig's wait between attempts
    EXPECT_EQ(rig.ejectAttempts.load(), attempts);
}

TEST(Eject, ABusyDriveIsTriedThreeTimesThenTheListenerIsTold)
{
    ModelRig rig;
    rig.driveBusy = true;
    rig.realReaders = true;
    rig.insert(testDisc());
    rig.model->eject();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rig.model->audio()->isReading(); }, 20'000)) << "the drive is freed";
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.model->notice() == std::optional<std::string>(kBusy); }, 20'000));
    EXPECT_EQ(rig.ejectAttempts.load(), 3);
    EXPECT_TRUE(rig.model->audio()->isReading()) << "the reader goes on";
    rig.model->unload(Outcome::stopped);
}

TEST(Eject, AFailureRestartsNoReaderOfADiscThatWentMeanwhile)
{
    ModelRig rig;
    rig.driveBusy = true;
    rig.realReaders = true;
    const DiscVolume disc = testDisc();
    rig.insert(disc);
    const std::shared_ptr<DiscAudio> first = rig.model->audio();
    rig.model->eject();
    // The disc goes and comes back while the attempts run: it has a cache of its own now.
    rig.model->unload(Outcome::ejected);
    rig.insert(disc);
    const std::shared_ptr<DiscAudio> second = rig.model->audio();
    second->stopReading();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !first->isReading() && !second->isReading(); }, 20'000));

    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.model->notice().has_value(); }, 20'000));
    EXPECT_FALSE(first->isReading()) << "the cache of the disc that went reads no drive";
    EXPECT_FALSE(second->isReading()) << "the new cache is not this eject's to restart";
    rig.model->unload(Outcome::stopped);
}

} // namespace
} // namespace harkwell
