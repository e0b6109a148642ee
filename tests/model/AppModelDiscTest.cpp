/*
 * Tests how the app model takes in and lets go of a disc: where playback starts on load, what
 * happens when the cache has no room, that only one audio CD is held at a time, what unloading
 * resets, how an unnamed disc gets its name, and how a disc monitor drives loading. Each test
 * builds a ModelRig of fakes, often seeds the library with a remembered record, inserts a test
 * disc and checks the model, player, media info, library and handover state. Naming answers arrive
 * later from the fake metadata service, so those tests wait for the naming state or release held
 * answers by hand.
 */
#include "ModelFakes.h"

#include "disc/DiscMonitor.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace harkwell {
namespace {

using test::ModelRig;
using test::testDisc;

// The library remembers a disc stopped at `position`, with one session ended at `stoppedOn`.
void remember(Library &library, const DiscVolume &volume, std::int64_t position, std::optional<TimePoint> stoppedOn)
{
    library.editDiscs([&](Discs &discs) {
        DiscRecord &record = discs[volume.id];
        record.id = volume.id;
        record.position = position;
        if (stoppedOn) {
            ListenSession session;
            session.end = *stoppedOn;
            session.outcome = Outcome::stopped;
            record.sessions.push_back(session);
        }
    });
}

// One load case: the stored position, the frame playback must start at, and whether a resume note
// is expected.
struct LoadCase {
    const char *name;
    std::int64_t stored;
    std::int64_t start;
    bool note;
};
// Prints only the case name, so gtest reports name the case instead of dumping its bytes.
void PrintTo(const LoadCase &c, std::ostream *os) { *os << c.name; }

class ResumeOnLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(ResumeOnLoad, StartsWhereTheRuleSays)
{
    const LoadCase &c = GetParam();
    ModelRig rig;
    const DiscVolume disc = testDisc(3, 600, "Lectures"); // 79,380,000 frames
    // The last session ended thirty hours before the rig's clock, and any note must carry that
    // date.
    const TimePoint lastEnd = rig.clock - std::chrono::hours(30);
    remember(*rig.library, disc, c.stored, lastEnd);
    rig.insert(disc);

    ASSERT_TRUE(rig.model->volume());
    EXPECT_EQ(rig.model->frame(), c.start);
    // The cache is asked to start reading at the same frame the model and player start from.
    EXPECT_EQ(rig.cacheStarts, std::vector<std::int64_t>{c.start});
    EXPECT_EQ(rig.player->playhead, c.start);
    if (c.note) {
        EXPECT_EQ(rig.model->resume(), (ResumeNote{lastEnd, c.stored}));
    } else {
        EXPECT_FALSE(rig.model->resume());
    }
    // The change of state that disc-in causes saves the start frame as the position.
    EXPECT_EQ(rig.model->record()->position, c.start);
    EXPECT_EQ(rig.model->handover().state, Handover::State(Handover::Mac{false}));
}

// At 44,100 frames a second, 220,500 frames is five seconds. At that position playback starts at
// zero with no note, and one frame more gives a note. Ten minutes in (26,460,000) starts 882,000
// frames, that is twenty seconds, earlier. A position at the disc's end starts over at zero with
// no note.
INSTANTIATE_TEST_SUITE_P(Boundaries, ResumeOnLoad,
                         ::testing::Values(LoadCase{"fiveSeconds", 220'500, 0, false},
                                           LoadCase{"justPastFive", 220'501, 0, true},
                                           LoadCase{"tenMinutes", 26'460'000, 25'578'000, true},
                                           LoadCase{"atTheEnd", 79'380'000, 0, false}));

TEST(DiscLifecycle, ANoteWithoutSessionsHasNoDate)
{
    ModelRig rig;
    const DiscVolume disc = testDisc(3, 600, "Lectures");
    // With no session to date it, the note still keeps the stored position.
    remember(*rig.library, disc, 26'460'000, std::nullopt);
    rig.insert(disc);
    EXPECT_EQ(rig.model->resume(), (ResumeNote{std::nullopt, 26'460'000}));
}

TEST(DiscLifecycle, NoRoomForTheCacheLeavesNoDiscButTheRecord)
{
    ModelRig rig;
    // Naming answers are held back, so none can arrive during the test.
    rig.roomForCache = false;
    rig.metadata->holdBack = true;
    const DiscVolume disc = testDisc();
    rig.insert(disc);

    EXPECT_FALSE(rig.model->volume());
    EXPECT_FALSE(rig.model->audio());
    EXPECT_EQ(rig.model->notice(), "Not enough room to hold this disc.");
    // The disc's record is still created even though nothing stays loaded.
    EXPECT_TRUE(rig.library->discs().contains(disc.id));
    EXPECT_EQ(rig.model->naming(), Naming::no) << "nothing loaded is left searching for a name";
    EXPECT_EQ(rig.model->handover().state, Handover::State(Handover::NoDisc{}));

    // A later load that works clears the notice.
    rig.roomForCache = true;
    rig.model->load(disc.url);
    EXPECT_TRUE(rig.model->volume());
    EXPECT_FALSE(rig.model->notice());
}

TEST(DiscLifecycle, OneDiscAtATimeAndOnlyAudioCDs)
{
    ModelRig rig;
    rig.insert(testDisc(3, 600, "Lectures", "aaaaaaaaaaaaaaaaaaaa"));
    // A second disc that arrives while one is loaded is ignored.
    rig.insert(testDisc(2, 600, "Other", "bbbbbbbbbbbbbbbbbbbb"));
    EXPECT_EQ(rig.model->volume()->id, "aaaaaaaaaaaaaaaaaaaa");
    rig.model->unload(Outcome::ejected);
    // A path that is not an audio CD loads nothing.
    rig.model->load("/media/not-a-cd");
    EXPECT_FALSE(rig.model->volume());
}

TEST(DiscLifecycle, UnloadPutsEverythingBack)
{
    ModelRig rig;
    const DiscVolume disc = testDisc(3, 600, "Lectures");
    remember(*rig.library, disc, 26'460'000, std::nullopt);
    rig.insert(disc);
    // The cache is kept here so its stop request can still be checked after the model lets go of
    // it.
    const std::shared_ptr<DiscAudio> cache = rig.model->audio();
    rig.model->send(Handover::MacPlay{});
    rig.model->setTrouble(true);
    // The spy starts after the set-up, so it counts only the change that unloading makes.
    QSignalSpy volumeSpy(rig.model.get(), &AppModel::volumeChanged);

    rig.model->unload(Outcome::ejected);
    EXPECT_FALSE(rig.model->volume());
    EXPECT_EQ(volumeSpy.count(), 1);
    EXPECT_TRUE(cache->stopRequested());
    EXPECT_FALSE(rig.player->audio);
    EXPECT_FALSE(rig.model->isPlaying());
    EXPECT_FALSE(rig.model->resume());
    EXPECT_EQ(rig.model->frame(), 0);
    EXPECT_FALSE(rig.model->trouble());
    EXPECT_EQ(rig.model->handover().state, Handover::State(Handover::NoDisc{}));
    const DiscRecord &record = rig.library->discs().at(disc.id);
    // The one session, opened by playing, is closed with the unload's outcome, and no session
    // stays open.
    ASSERT_EQ(record.sessions.size(), 1u);
    EXPECT_EQ(record.sessions[0].outcome, Outcome::ejected);
    EXPECT_FALSE(rig.model->sessionID());
    EXPECT_EQ(rig.media->state, PlaybackState::stopped);
}

TEST(DiscNaming, AsksTheServiceForAnUnnamedDisc)
{
    ModelRig rig;
    const DiscVolume disc = testDisc(2, 600);
    // The fake service answers this key with one release of two named tracks.
    rig.metadata->bodies["1+2+90150+150+45150"] =
        R"({"releases":[{"title":"Light","media":[{"tracks":[{"title":"Waves"},{"title":"Particles"}]}]}]})";
    rig.insert(disc);
    EXPECT_EQ(rig.model->naming(), Naming::searching);
    // The answer arrives asynchronously, so the test waits for naming to end.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.model->naming() == Naming::no; }, 10'000));
    EXPECT_EQ(rig.model->volume()->title, "Light");
    EXPECT_EQ(rig.model->volume()->tracks[1].title, "Particles");
    const DiscRecord &record = *rig.model->record();
    EXPECT_EQ(record.givenTitle, "Light");
    EXPECT_EQ(record.title, "Light");
    EXPECT_EQ(record.trackTitles, (std::vector<std::string>{"Waves", "Particles"}));
    EXPECT_EQ(rig.media->info->album, "Light");

    // The next time the disc comes, its given names are used without asking.
    rig.model->unload(Outcome::ejected);
    rig.insert(disc);
    EXPECT_EQ(rig.model->volume()->title, "Light");
    EXPECT_EQ(rig.model->volume()->tracks[0].title, "Waves");
    // The second load used the record's given names, so the service was asked only once.
    EXPECT_EQ(rig.metadata->asked.size(), 1u);
    EXPECT_EQ(rig.model->naming(), Naming::no);
}

TEST(DiscNaming, NothingFoundAsksTheListener)
{
    ModelRig rig;
    rig.insert(testDisc(2, 600));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.model->naming() == Naming::asking; }, 10'000));
    // A title of whitespace only is ignored. A real title is trimmed, and a track without a given
    // name falls back to a numbered one, as Track 2 shows.
    rig.model->nameDisc("  \n ", {});
    EXPECT_EQ(rig.model->naming(), Naming::asking) << "a blank title changes nothing";
    rig.model->nameDisc(" My Lectures\n", {"One"});
    EXPECT_EQ(rig.model->naming(), Naming::no);
    EXPECT_EQ(rig.model->volume()->title, "My Lectures");
    EXPECT_EQ(rig.model->record()->givenTracks, std::vector<std::string>{"One"});
    EXPECT_EQ(rig.model->volume()->tracks[1].title, "Track 2");
}

TEST(DiscNaming, ALateAnswerIsDropped)
{
    ModelRig rig;
    // Held answers wait in pending, in the order they were asked, until the test calls them.
    rig.metadata->holdBack = true;
    const DiscVolume first = testDisc(2, 600, "Audio CD", "aaaaaaaaaaaaaaaaaaaa");
    rig.insert(first);
    rig.model->declineName();
    EXPECT_TRUE(rig.model->record()->nameDeclined.value_or(false));
    // An answer that arrives after the listener declined a name leaves the title as it was.
    rig.metadata->pending.at(0)(R"({"releases":[{"title":"Late","media":[{"tracks":[{},{}]}]}]})");
    EXPECT_EQ(rig.model->volume()->title, "Audio CD");
    EXPECT_EQ(rig.model->naming(), Naming::no);

    // Another disc loaded before the answer: the answer belongs to the first.
    rig.model->unload(Outcome::ejected);
    rig.insert(testDisc(2, 600, "Audio CD", "bbbbbbbbbbbbbbbbbbbb"));
    ASSERT_EQ(rig.metadata->pending.size(), 2u);
    // The first disc's answer is ignored because another disc is loaded. Only the second disc's
    // own empty answer moves naming to asking.
    rig.metadata->pending.at(0)(std::nullopt);
    EXPECT_EQ(rig.model->naming(), Naming::searching);
    rig.metadata->pending.at(1)(std::nullopt);
    EXPECT_EQ(rig.model->naming(), Naming::asking);
}

TEST(DiscNaming, DeclinedOrNamedDiscsAreNotAskedAbout)
{
    ModelRig rig;
    const DiscVolume declined = testDisc(2, 600, "Audio CD", "aaaaaaaaaaaaaaaaaaaa");
    rig.library->editDiscs([&](Discs &discs) { discs[declined.id].nameDeclined = true; });
    rig.insert(declined);
    rig.model->unload(Outcome::ejected);
    rig.insert(testDisc(2, 600, "Lectures", "bbbbbbbbbbbbbbbbbbbb"));
    // Neither a declined disc nor one with a title of its own sends a question to the service.
    EXPECT_TRUE(rig.metadata->asked.empty());
    EXPECT_EQ(rig.model->naming(), Naming::no);
}

TEST(DiscWatch, LoadsWhatArrivesAndUnloadsWhatGoes)
{
    ModelRig rig;
    // The folder lies under the test's XDG data directory, and the rig maps its path to the test
    // disc.
    const auto folder = std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "Audio CD";
    std::filesystem::create_directories(folder);
    DiscVolume disc = testDisc(2, 600, "Lectures");
    disc.url = folder;
    rig.volumes[folder.string()] = disc;
    DiscMonitor::Sources sources;
    sources.listed = [folder] { return DiscMonitor::PathList{folder, "/media/elsewhere"}; };
    // The bus address leads nowhere, so the listed paths are the monitor's only input.
    DiscMonitor monitor(QDBusConnection::connectToBus("unix:path=/nonexistent/bus", "nobus"), sources);
    rig.model->watchDiscs(monitor);

    monitor.start();
    EXPECT_FALSE(rig.model->volume()) << "the load waits for a later turn";
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.model->volume().has_value(); }, 20'000));

    std::filesystem::remove_all(folder);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rig.model->volume().has_value(); }, 20'000));
    // The disc was never played, so unloading leaves no session behind.
    EXPECT_EQ(rig.library->discs().at(disc.id).sessions.size(), 0u);
    EXPECT_EQ(rig.model->handover().state, Handover::State(Handover::NoDisc{}));
}

} // namespace
} // namespace harkwell
