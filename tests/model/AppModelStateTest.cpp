/*
 * Checks the model's observable fields, its stored settings, its live frame and its mirror of the
 * system volume. A parameterised case per field writes the field's starting value and then another
 * value twice, and a signal spy expects exactly one change signal. Settings are kept in a store
 * that outlives any one model. The fixture therefore removes the dictionary name, the stats flag
 * and the pair code first, and a second ModelRig built inside a test reads what the first one
 * wrote.
 */
#include "ModelFakes.h"

#include "common/Settings.h"
#include "disc/SystemVolume.h"
#include "model/PairCode.h"
#include "platform/audio/FakeOutputVolume.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace harkwell {
namespace {

using test::ModelRig;

class AppModelState : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings::Store store;
        for (const char *key : {settings::dictionaryName, settings::showingStats, settings::pairCode})
            store.remove(key);
    }
};

// One observable field: how to write it, the value it starts with and another value.
struct FieldCase {
    const char *name;
    void (AppModel::*changed)();
    // Writes the field's starting value when other is false and a different value when it is true.
    std::function<void(AppModel &, bool other)> write;
};
// Names each instantiated case after its field in the test output.
void PrintTo(const FieldCase &c, std::ostream *os) { *os << c.name; }

class NotifyOnChange : public AppModelState, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(NotifyOnChange, AnnouncesOnlyARealChange)
{
    ModelRig rig;
    const FieldCase &c = GetParam();
    QSignalSpy spy(rig.model.get(), c.changed);
    c.write(*rig.model, false); // the value it holds
    EXPECT_EQ(spy.count(), 0);
    c.write(*rig.model, true);
    EXPECT_EQ(spy.count(), 1);
    // Writing the same value again stays silent.
    c.write(*rig.model, true);
    EXPECT_EQ(spy.count(), 1);
}

// An empty status string counts as a value distinct from no status. showingStats is written
// negated because it starts out true.
INSTANTIATE_TEST_SUITE_P(
    Fields, NotifyOnChange,
    ::testing::Values(
        FieldCase{"frame", &AppModel::frameChanged, [](AppModel &m, bool o) { m.setFrame(o ? 5 : 0); }},
        FieldCase{"isPlaying", &AppModel::isPlayingChanged, [](AppModel &m, bool o) { m.setPlaying(o); }},
        FieldCase{"ended", &AppModel::endedChanged, [](AppModel &m, bool o) { m.setEnded(o); }},
        FieldCase{"speechStatus", &AppModel::speechStatusChanged,
                  [](AppModel &m, bool o) { m.setSpeechStatus(o ? std::optional<std::string>("x") : std::nullopt); }},
        FieldCase{"emptyStatusIsNotAbsent", &AppModel::speechStatusChanged,
                  [](AppModel &m, bool o) { m.setSpeechStatus(o ? std::optional<std::string>("") : std::nullopt); }},
        FieldCase{"resume", &AppModel::resumeChanged,
                  [](AppModel &m, bool o) {
                      m.setResume(o ? std::optional<ResumeNote>(ResumeNote{std::nullopt, 5}) : std::nullopt);
                  }},
        FieldCase{"notice", &AppModel::noticeChanged,
                  [](AppModel &m, bool o) { m.setNotice(o ? std::optional<std::string>("n") : std::nullopt); }},
        FieldCase{"readFraction", &AppModel::readFractionChanged,
                  [](AppModel &m, bool o) { m.setReadFraction(o ? 0.5 : 0); }},
        FieldCase{"secondsAhead", &AppModel::secondsAheadChanged,
                  [](AppModel &m, bool o) { m.setSecondsAhead(o ? 3 : 0); }},
        FieldCase{"starving", &AppModel::starvingChanged, [](AppModel &m, bool o) { m.setStarving(o); }},
        FieldCase{"trouble", &AppModel::troubleChanged, [](AppModel &m, bool o) { m.setTrouble(o); }},
        FieldCase{"picked", &AppModel::pickedChanged,
                  [](AppModel &m, bool o) { m.setPicked(o ? std::optional<std::string>("w") : std::nullopt); }},
        FieldCase{"sourceID", &AppModel::sourceIDChanged,
                  [](AppModel &m, bool o) { m.setSourceID(o ? "Wikipedia" : "Dictionary"); }},
        FieldCase{"dictionaryName", &AppModel::dictionaryNameChanged,
                  [](AppModel &m, bool o) { m.setDictionaryName(o ? "wn" : ""); }},
        FieldCase{"tab", &AppModel::tabChanged,
                  [](AppModel &m, bool o) { m.setTab(o ? SidebarTab::library : SidebarTab::tracks); }},
        FieldCase{"naming", &AppModel::namingChanged,
                  [](AppModel &m, bool o) { m.setNaming(o ? Naming::asking : Naming::no); }},
        FieldCase{"systemVolume", &AppModel::systemVolumeChanged,
                  [](AppModel &m, bool o) { m.setSystemVolume(o ? 0.25 : 1.0); }},
        FieldCase{"showingStats", &AppModel::showingStatsChanged, [](AppModel &m, bool o) { m.setShowingStats(!o); }},
        FieldCase{"remote", &AppModel::remoteChanged, [](AppModel &m, bool o) {
                      // A phone record holding only a device and a name already differs from no
                      // phone.
                      m.setRemote(o ? std::optional<RemoteListener>(RemoteListener{"p", "iPhone"}) : std::nullopt);
                  }}));

TEST_F(AppModelState, ANumberThatIsNotANumberAlwaysCounts)
{
    ModelRig rig;
    QSignalSpy spy(rig.model.get(), &AppModel::readFractionChanged);
    // NaN never compares equal to itself, so every write of it is taken as a change.
    rig.model->setReadFraction(std::numeric_limits<double>::quiet_NaN());
    rig.model->setReadFraction(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(spy.count(), 2);
}

TEST_F(AppModelState, InPlaceEditsOfThePhoneAlwaysAnnounce)
{
    ModelRig rig;
    QSignalSpy spy(rig.model.get(), &AppModel::remoteChanged);
    rig.model->editRemote([](RemoteListener &r) { r.playing = true; });
    EXPECT_EQ(spy.count(), 0) << "no phone, nothing to edit";
    rig.model->setRemote(RemoteListener{"p", "iPhone"});
    // An edit that changes nothing still announces, so the count is one for the set and one for
    // the edit.
    rig.model->editRemote([](RemoteListener &) {});
    EXPECT_EQ(spy.count(), 2);
}

TEST_F(AppModelState, SettingsAreStoredOnEveryWrite)
{
    ModelRig rig;
    settings::Store().setValue(settings::dictionaryName, "stale");
    QSignalSpy spy(rig.model.get(), &AppModel::dictionaryNameChanged);
    // The model already holds an empty name, so no signal is sent, yet the store's stale value is
    // still overwritten.
    rig.model->setDictionaryName("");
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(settings::Store().value(settings::dictionaryName).toString(), "");

    rig.model->setShowingStats(false);
    // A fresh rig reads the stored false.
    EXPECT_FALSE(ModelRig().model->showingStats());
}

TEST_F(AppModelState, ReadsItsSettingsAtCreation)
{
    {
        settings::Store store;
        store.setValue(settings::dictionaryName, "gcide");
        store.setValue(settings::showingStats, "sometimes");
    }
    ModelRig rig;
    EXPECT_EQ(rig.model->dictionaryName(), "gcide");
    EXPECT_TRUE(rig.model->showingStats()) << "a stored value that is not a flag gives true";
    EXPECT_EQ(rig.phone->starts, 1);
    EXPECT_TRUE(isPairCode(rig.model->pairCode()));
    // The pair code the first rig generated is stored and reused by the next one.
    EXPECT_EQ(ModelRig().model->pairCode(), rig.model->pairCode());
}

TEST_F(AppModelState, SidebarTabsByText)
{
    EXPECT_EQ(sidebarTabFromText("Library"), SidebarTab::library);
    EXPECT_EQ(sidebarTabText(SidebarTab::tracks), "Tracks");
    // Matching tab text is case-sensitive.
    EXPECT_EQ(sidebarTabFromText("library"), std::nullopt);
}

TEST_F(AppModelState, LiveFrameFollowsThePlayerOrThePhone)
{
    using namespace std::chrono_literals;
    ModelRig rig;
    rig.player->playhead = 123'456;
    EXPECT_EQ(rig.model->liveFrame(), 123'456);
    EXPECT_FALSE(rig.model->audible());

    rig.model->setRemote(RemoteListener{"p", "iPhone", 1'000'000, true, rig.clock - 2s, rig.clock});
    // The phone reported 1,000,000 while playing, and the expected live frame is 66,150 frames,
    // 1.5 s, past it.
    EXPECT_EQ(rig.model->liveFrame(), 1'066'150);
    EXPECT_TRUE(rig.model->audible()) << "the phone plays although the Mac does not";
    rig.model->editRemote([](RemoteListener &r) { r.playing = false; });
    // Once the phone is paused, the live frame is just the reported frame.
    EXPECT_EQ(rig.model->liveFrame(), 1'000'000);
    EXPECT_FALSE(rig.model->audible());
}

TEST(SystemVolumeMirror, StartsFromTheOutputAndFollowsIt)
{
    auto device = std::make_unique<audio::FakeOutputVolume>();
    audio::FakeOutputVolume *fake = device.get();
    fake->defaultId = 7;
    fake->volumes[7] = 0.4;
    // Device 8's volume cannot be read.
    fake->volumes[8] = std::nullopt;
    test::ModelRig rig(std::make_unique<SystemVolume>(std::move(device)));
    AppModel &model = *rig.model;
    EXPECT_DOUBLE_EQ(model.systemVolume(), 0.4);

    QSignalSpy spy(&model, &AppModel::systemVolumeChanged);
    // A change on the default device reaches the model and signals once.
    fake->changeVolume(7, 0.7);
    EXPECT_DOUBLE_EQ(model.systemVolume(), 0.7);
    fake->switchDefault(8); // a device whose volume cannot be read: the mirror stays
    EXPECT_DOUBLE_EQ(model.systemVolume(), 0.7);
    EXPECT_EQ(spy.count(), 1);
}

TEST(SystemVolumeMirror, WithoutAnOutputItIsFull)
{
    test::ModelRig rig;
    // With no output device the model reports full volume.
    EXPECT_DOUBLE_EQ(rig.model->systemVolume(), 1.0);
}

} // namespace
} // namespace harkwell
