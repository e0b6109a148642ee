/*
 * Tests how Library keeps its file. It loads the file when it is built, writes it on a writer
 * thread through save() and waitForSaves(), and sets undecodable files aside as
 * library.unreadable-* copies. It also removes leftover temporary files, keeps the old file whole
 * when a write fails, emits change signals, and merges disc volumes through upsert. Every test
 * gets a fresh folder named after the test. The LibraryDays subclass pins the time zone so that
 * seconds and lookups are filed under Berlin's local days.
 */
#include "library/Library.h"

#include "disc/Disc.h"
#include "fixtures/LibraryFixtures.h"
#include "library/AtomicFile.h"
#include "library/LibraryFile.h"
#include "support/TempHome.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <fstream>
#include <sys/resource.h>

namespace harkwell {
namespace {

namespace fs = std::filesystem;

TimePoint at(const char *text) { return *isoDateFromText(text); }

class LibraryStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto *test = ::testing::UnitTest::GetInstance()->current_test_info();
        // Each test has a folder of its own, and it is emptied first, so files left by an earlier
        // run cannot change the counts from setAside or directory_iterator.
        folder_ = test::tempHome() / "library" / test->name();
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        file_ = folder_ / "library.json";
    }

    // Writes bytes straight to the library path without Library, so tests can plant an exact or
    // damaged file.
    void write(const std::string &text) { std::ofstream(file_, std::ios::binary) << text; }
    std::string read(const fs::path &file) const
    {
        std::string bytes;
        // The result of readWholeFile is not checked, so a file that cannot be read gives back
        // whatever bytes then holds.
        readWholeFile(file, bytes);
        return bytes;
    }
    std::vector<fs::path> setAside() const
    {
        std::vector<fs::path> out;
        for (const auto &entry : fs::directory_iterator(folder_)) {
            if (entry.path().filename().string().starts_with("library.unreadable-"))
                out.push_back(entry.path());
        }
        return out;
    }

    // Fixed title and firstSeen make two records built with the same id compare equal, which the
    // signal test relies on.
    static DiscRecord disc(const std::string &id, std::vector<ListenSession> sessions = {})
    {
        DiscRecord record;
        record.id = id;
        record.title = "Disc " + id;
        record.firstSeen = at("2025-01-01T00:00:00Z");
        record.sessions = std::move(sessions);
        return record;
    }
    static ListenSession session(Outcome outcome)
    {
        ListenSession s;
        s.start = at("2025-01-02T10:00:00Z");
        s.end = at("2025-01-02T10:30:00Z");
        // A set end and endFrame let the start-up test check that stopping a session leaves both
        // as they were.
        s.endFrame = 1234;
        s.outcome = outcome;
        return s;
    }

    fs::path folder_;
    fs::path file_;
};

TEST_F(LibraryStoreTest, FirstStartIsEmptyAndTheFirstSaveWritesTheFile)
{
    Library library(file_);
    EXPECT_TRUE(library.discs().empty() && library.listened().empty() && library.lookupLog().empty());
    EXPECT_FALSE(fs::exists(file_));
    library.save();
    library.waitForSaves();
    const auto stored = decodeLibrary(read(file_));
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->discs.empty());
    EXPECT_NE(read(file_).find("\"lookupLog\": []"), std::string::npos);
}

TEST_F(LibraryStoreTest, SessionsLeftListeningAreStoppedAtStartOnly)
{
    Discs discs{
        {"a", disc("a", {session(Outcome::listening), session(Outcome::finished), session(Outcome::listening)})}};
    write(encodeLibrary(discs, {}, {}));
    const std::string before = read(file_);

    Library library(file_);
    const auto &sessions = library.discs().at("a").sessions;
    EXPECT_EQ(sessions[0].outcome, Outcome::stopped);
    EXPECT_EQ(sessions[1].outcome, Outcome::finished);
    EXPECT_EQ(sessions[2].outcome, Outcome::stopped);
    EXPECT_EQ(sessions[0].end, at("2025-01-02T10:30:00Z"));
    EXPECT_EQ(sessions[0].endFrame, 1234);
    EXPECT_EQ(read(file_), before) << "nothing is saved at start";

    library.save();
    library.waitForSaves();

    // A second wait with no save pending must return too.
    library.waitForSaves();
    EXPECT_EQ(decodeLibrary(read(file_))->discs.at("a").sessions[2].outcome, Outcome::stopped);
}

TEST_F(LibraryStoreTest, AnUndecodableFileIsKeptAsideBeforeTheFirstSave)
{
    // JSON text that the library does not accept, so the library starts empty.
    const std::string damaged = R"({"discs": {"a": {"id": "a"}}, "listened": {}})";
    write(damaged);
    Library library(file_);
    EXPECT_TRUE(library.discs().empty());
    EXPECT_EQ(read(file_), damaged) << "reading alone moves nothing";
    EXPECT_TRUE(setAside().empty());

    // The set-aside copy is made only at the first save, so a library that is only read leaves the
    // damaged file where it is.
    library.setDiscs({{"b", disc("b")}});
    library.save();
    library.waitForSaves();
    const auto kept = setAside();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(read(kept[0]), damaged);
    EXPECT_EQ(decodeLibrary(read(file_))->discs.count("b"), 1u);

    library.save(); // later saves replace only the new file
    library.waitForSaves();
    EXPECT_EQ(setAside().size(), 1u);

    // A second damaged file on the same second keeps the first one too.
    write(damaged);
    Library again(file_);
    again.save();
    again.waitForSaves();
    EXPECT_EQ(setAside().size(), 2u);
}

// Files that once crashed the start (a bare JSON value) or misled it are kept aside like any
// undecodable file.
TEST_F(LibraryStoreTest, EveryFileThatOnceMisledIsKeptAside)
{
    // The source folder comes from a build macro joined with the literal. Every file in it is
    // tried in turn.
    const fs::path folder = HARKWELL_SOURCE_DIR "/tests/fixtures/library/rejected";
    for (const auto &entry : fs::directory_iterator(folder)) {
        // Copies set aside in the previous round are cleared, so exactly one copy per file is
        // expected.
        for (const auto &kept : setAside())
            fs::remove(kept);
        const std::string bad = read(entry.path());
        write(bad);
        Library library(file_);
        EXPECT_TRUE(library.discs().empty() && library.listened().empty()) << entry.path().filename();
        library.save();
        library.waitForSaves();
        const auto kept = setAside();
        ASSERT_EQ(kept.size(), 1u) << entry.path().filename();
        EXPECT_EQ(read(kept[0]), bad) << entry.path().filename();
    }
}

// A save cut short leaves its temporary file; the next start removes it, and nothing else.
TEST_F(LibraryStoreTest, LeftoversOfSavesCutShortAreRemovedAtStart)
{
    write(encodeLibrary({{"a", disc("a")}}, {}, {}));
    // Only "library.json.tmp-" followed by one or more digits counts as a leftover. An empty or
    // non-numeric suffix, another base name and a set-aside copy are all kept.
    const std::vector<std::string> leftovers{"library.json.tmp-123456789", "library.json.tmp-7"};
    const std::vector<std::string> others{"library.json.tmp-", "library.json.tmp-12x", "other.json.tmp-5",
                                          "library.unreadable-20250101-000000.json"};
    for (const auto &name : leftovers)
        std::ofstream(folder_ / name) << "{\"discs\": {";
    for (const auto &name : others)
        std::ofstream(folder_ / name) << "x";
    // A directory with a leftover's name is kept as well, so only plain files are removed.
    fs::create_directory(folder_ / "library.json.tmp-99");

    Library library(file_);
    EXPECT_EQ(library.discs().size(), 1u);
    for (const auto &name : leftovers)
        EXPECT_FALSE(fs::exists(folder_ / name)) << name;
    for (const auto &name : others)
        EXPECT_TRUE(fs::exists(folder_ / name)) << name;
    EXPECT_TRUE(fs::is_directory(folder_ / "library.json.tmp-99"));
}

// The save copies the library at once; the text is made on the writer's thread while the main
// thread goes on changing every part of it. The file holds the library as it was at the save,
// in the very bytes the writer gives for it.
TEST_F(LibraryStoreTest, ASaveWritesTheLibraryAsItWasWhenSaved)
{
    // A large library, so that encoding on the writer's thread is still running while the edits
    // below happen.
    const LibraryStore years = fixtures::tenYearsOfListening();
    const std::string text = encodeLibrary(years.discs, years.listened, years.lookupLog);
    write(text);
    Library library(file_);
    ASSERT_EQ(library.discs(), years.discs);

    // Every edit after this call changes discs, listening and the lookup log: one position, the
    // sessions, an added disc, the last disc removed, a renamed last lookup and an appended one.
    library.save();
    const std::string someDisc = library.discs().begin()->first;
    library.editDiscs([&](Discs &discs) {
        discs.at(someDisc).position = 1;
        discs.at(someDisc).sessions.clear();
        discs["new"] = disc("new");
        discs.erase(std::prev(discs.end())->first);
    });
    library.addListening(60, someDisc, at("2025-12-31T12:00:00Z"));
    library.editLookupLog([&](LookupLog &log) {
        log.back().word = "changed";
        log.push_back({"word", someDisc, at("2025-12-31T12:00:00Z")});
    });
    library.waitForSaves();
    // The bytes must equal encodeLibrary of the original data, so the writer encodes exactly as
    // encodeLibrary does. EXPECT_TRUE keeps the large strings out of a failure message.
    EXPECT_TRUE(read(file_) == text) << "the file holds the library at the time of the save";

    library.save();
    library.waitForSaves();
    // The next save picks up every edit made above.
    EXPECT_TRUE(read(file_) == encodeLibrary(library.discs(), library.listened(), library.lookupLog()));
    EXPECT_EQ(decodeLibrary(read(file_))->discs.at(someDisc).position, 1);
}

TEST_F(LibraryStoreTest, AFailedWriteLeavesThePreviousFileWhole)
{
    Library library(file_);
    library.setDiscs({{"a", disc("a")}});
    library.save();
    library.waitForSaves();
    const std::string before = read(file_);

    DiscRecord big = disc("b");
    // 10,000 titles of 100 bytes each come to about 1 MB, far past the 4 KiB limit set below.
    big.trackTitles.assign(10'000, std::string(100, 'x'));
    library.editDiscs([&](Discs &discs) { discs["b"] = big; });

    // Files may not grow past 4 KiB for the moment: the write of the new library fails
    // half-way, as it would on a full disk (this works for root too).
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    library.save();
    library.waitForSaves();
    // The old limit is put back before the next save, which must succeed.
    setrlimit(RLIMIT_FSIZE, &old);

    EXPECT_EQ(read(file_), before);
    // Only library.json remains, so the temporary file of the failed write was removed.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator{}), 1) << "no temporary file left";
    EXPECT_EQ(library.discs().count("b"), 1u) << "the change stays in memory";
    library.save();
    library.waitForSaves();
    EXPECT_EQ(decodeLibrary(read(file_))->discs.count("b"), 1u) << "and the next save writes it";
}

TEST_F(LibraryStoreTest, TheLastSaveIsOnTheDiskWhenTheLibraryGoesAway)
{
    {
        // No test waits inside this scope. Three saves are queued, and the destructor must let the
        // last one reach the disk, so the file holds all three discs.
        Library library(file_);
        for (const char *id : {"a", "b", "c"}) {
            library.editDiscs([&](Discs &discs) { discs[id] = disc(id); });
            library.save();
        }
    }
    const auto stored = decodeLibrary(read(file_));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->discs.size(), 3u);
}

TEST_F(LibraryStoreTest, AFolderThatCannotHoldTheFileFailsQuietly)
{
    // A plain file stands where the folder should be, so the save cannot write. The data stays in
    // memory, the plain file is unchanged and nothing is thrown.
    std::ofstream(folder_ / "notAFolder") << "x";
    Library library(folder_ / "notAFolder" / "library.json");
    library.setDiscs({{"a", disc("a")}});
    library.save();
    library.waitForSaves();
    EXPECT_EQ(library.discs().size(), 1u);
    EXPECT_EQ(read(folder_ / "notAFolder"), "x");
}

TEST_F(LibraryStoreTest, AssignmentsNotifyOnlyOnRealChangeEditsAlways)
{
    Library library(file_);
    QSignalSpy discs(&library, &Library::discsChanged);
    QSignalSpy listened(&library, &Library::listenedChanged);
    QSignalSpy log(&library, &Library::lookupLogChanged);

    library.setDiscs({{"a", disc("a")}});
    // An equal value assigned again emits nothing, while editDiscs emits even when the callback
    // changes nothing.
    library.setDiscs({{"a", disc("a")}});
    EXPECT_EQ(discs.count(), 1);
    library.editDiscs([](Discs &) {});
    EXPECT_EQ(discs.count(), 2);

    library.setLookupLog({{"w", "a", at("2025-01-01T00:00:00Z")}});
    library.setLookupLog({{"w", "a", at("2025-01-01T00:00:00Z")}});
    EXPECT_EQ(log.count(), 1);

    // Zero or negative seconds are ignored and emit nothing. Clearing listening that is already
    // empty emits nothing either.
    library.addListening(0, "a", at("2025-01-01T00:00:00Z"));
    library.addListening(-4, "a", at("2025-01-01T00:00:00Z"));
    EXPECT_EQ(listened.count(), 0);
    EXPECT_TRUE(library.listened().empty());
    library.setListened({});
    EXPECT_EQ(listened.count(), 0);
}

// Track i lasts 60 + i seconds at 4 bytes per frame and 44,100 frames a second, and each track
// starts where the one before ended.
DiscVolume volume(const std::string &id, const std::string &title, const std::vector<std::string> &tracks)
{
    DiscVolume v;
    v.id = id;
    v.title = title;
    std::int64_t start = 0;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        TrackInfo track;
        track.number = static_cast<int>(i + 1);
        track.title = tracks[i];
        track.byteStart = start;
        track.byteCount = 4 * 44'100 * static_cast<std::int64_t>(60 + i);
        start += track.byteCount;
        v.tracks.push_back(track);
    }
    return v;
}

TEST_F(LibraryStoreTest, UpsertCreatesANewDiscAndSavesAtOnce)
{
    Library library(file_);
    QSignalSpy discs(&library, &Library::discsChanged);
    const auto before = std::chrono::system_clock::now();
    // upsert saves by itself, so waiting alone is enough before the file is read.
    library.upsert(volume("0123456789abcdef0123", "Audio CD", {"Track 1", "Track 2"}));
    library.waitForSaves();

    EXPECT_EQ(discs.count(), 1);
    const DiscRecord &record = library.discs().at("0123456789abcdef0123");
    EXPECT_EQ(record.id, "0123456789abcdef0123");
    EXPECT_EQ(record.title, "Audio CD");
    EXPECT_EQ(record.trackTitles, (std::vector<std::string>{"Track 1", "Track 2"}));
    // Byte offsets divided by 4 give frames: track 2 starts at 4·44,100·60 bytes, which is
    // 44,100·60 frames. The total is 44,100·(60+61), or 44,100·121.
    EXPECT_EQ(record.trackStarts, (std::vector<std::int64_t>{0, 44'100 * 60}));
    EXPECT_EQ(record.totalFrames, 44'100 * 121);
    EXPECT_GE(record.firstSeen, before);
    EXPECT_LE(record.firstSeen, std::chrono::system_clock::now());
    // A new record sets none of the optional fields and has zero position and completions.
    EXPECT_FALSE(record.lastHeard || record.givenTitle || record.givenTracks || record.nameDeclined);
    EXPECT_TRUE(record.sessions.empty() && record.lookups.empty());
    EXPECT_EQ(record.position, 0);
    EXPECT_EQ(record.completions, 0);
    const auto stored = decodeLibrary(read(file_));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->discs.count("0123456789abcdef0123"), 1u);
}

TEST_F(LibraryStoreTest, UpsertOfAKnownDiscRefreshesOnlyWhatTheVolumeShows)
{
    DiscRecord known = disc("0123456789abcdef0123", {session(Outcome::finished)});
    known.trackTitles = {"Old"};
    known.trackStarts = {0};
    known.lastHeard = at("2025-02-01T00:00:00Z");
    known.position = 777;
    known.completions = 2;
    known.lookups = {{"ethics", at("2025-02-01T00:00:00Z"), {}}};
    known.givenTitle = "Ethics";
    known.givenTracks = std::vector<std::string>{"Intro"};
    known.nameDeclined = true;
    Library library(file_);
    library.setDiscs({{known.id, known}});

    // Only title, track titles, track starts and total frames change. Starts become 0, 60 and 121
    // seconds of frames, and the total becomes 44,100·(60+61+62). Sessions, lastHeard, position,
    // completions, lookups, the given names and nameDeclined are all kept.
    library.upsert(volume(known.id, "Ethics", {"Intro", "Kant", "Hume"}));
    DiscRecord expected = known;
    expected.title = "Ethics";
    expected.trackTitles = {"Intro", "Kant", "Hume"};
    expected.trackStarts = {0, 44'100 * 60, 44'100 * 121};
    expected.totalFrames = 44'100 * 183;
    EXPECT_EQ(library.discs().at(known.id), expected);
    EXPECT_EQ(library.discs().size(), 1u);
}

// Listened seconds go to the local day of the moment they are dated, in a fixed zone.
class LibraryDays : public LibraryStoreTest {
protected:
    void SetUp() override
    {
        LibraryStoreTest::SetUp();
        // tzset makes the C library read the new TZ. TearDown sets UTC, not the earlier value, so
        // later tests run in UTC.
        setenv("TZ", "Europe/Berlin", 1);
        tzset();
    }
    void TearDown() override
    {
        setenv("TZ", "UTC", 1);
        tzset();
    }
};

TEST_F(LibraryDays, SecondsAreFiledUnderTheLocalDay)
{
    Library library(file_);
    // 23:59:59 and 00:00:00 Berlin time (UTC+1 in January).
    library.addListening(10, "a", at("2025-01-14T22:59:59Z"));
    library.addListening(5, "a", at("2025-01-14T23:00:00Z"));
    library.addListening(7, "a", at("2025-01-14T12:00:00Z"));
    library.addListening(3, "b", at("2025-01-14T12:00:00Z"));
    const Listened expected{{"2025-01-14", {{"a", 17}, {"b", 3}}}, {"2025-01-15", {{"a", 5}}}};
    EXPECT_EQ(library.listened(), expected);

    // One disc is never heard longer than a day on one day, however often its seconds are
    // filed there (a clock set back files two days under one).
    library.addListening(86'000, "a", at("2025-01-15T12:00:00Z"));
    library.addListening(86'000, "a", at("2025-01-15T12:00:00Z"));
    // 5 + 86,000 is 86,005, and the next 86,000 would pass a day, so the value stops at 86,400.
    EXPECT_EQ(library.listened().at("2025-01-15").at("a"), 86'400);
}

TEST_F(LibraryDays, DaysWithAClockChangeCountOnce)
{
    Library library(file_);
    // 2025-03-30 has 23 hours in Berlin, 2025-10-26 has 25; one lookup an hour across both.
    LookupLog log;
    // 00:00Z is 01:00 Berlin in March, so the 29th gets 23 lookups. The 23-hour day gets 23 and
    // the 31st gets 24, leaving 2 of the 72 for April 1. In October 00:00Z is 02:00, so the counts
    // are 22, then 25 for the 25-hour day, then 24, then 1.
    for (const char *first : {"2025-03-29T00:00:00Z", "2025-10-25T00:00:00Z"}) {
        for (int hour = 0; hour < 72; ++hour)
            log.push_back({"w", "a", at(first) + std::chrono::hours(hour)});
    }
    library.setLookupLog(log);
    const DayValues expected{{"2025-03-29", 23}, {"2025-03-30", 23}, {"2025-03-31", 24}, {"2025-04-01", 2},
                             {"2025-10-25", 22}, {"2025-10-26", 25}, {"2025-10-27", 24}, {"2025-10-28", 1}};
    EXPECT_EQ(library.wordsByDay(), expected);
    // Days run newest first, so index 6 is 2025-03-30 and index 5 is 2025-03-31. Each date is
    // local midnight: UTC+1 before the change and UTC+2 after it.
    const auto days = library.days();
    ASSERT_EQ(days.size(), 8u);
    EXPECT_EQ(days[0].id, "2025-10-28");
    EXPECT_EQ(days[6].date, at("2025-03-29T23:00:00Z")) << "start of the short day";
    EXPECT_EQ(days[5].date, at("2025-03-30T22:00:00Z")) << "summer time from the next day on";
}

} // namespace
} // namespace harkwell
