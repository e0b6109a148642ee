/*
 * Tests the library file's reader and writer. decodeLibrary and encodeLibrary must round-trip
 * every field and write one fixed text form: sorted keys, two-blank indentation, whole-second
 * dates and optionals left out when absent. The reader must accept missing or null optionals and
 * unknown keys, and refuse the whole file for any single bad or out-of-range value. fullStore
 * builds the reference store, and decodeEdited parses its encoding as JSON so that a case can
 * change one value before decoding.
 */
#include "library/LibraryFile.h"

#include "library/AtomicFile.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace harkwell {
namespace {

using nlohmann::json;

// Dereferences the parsed date directly, so it is only given texts that parse.
TimePoint at(const char *text) { return *isoDateFromText(text); }

// A small library that uses every field, optional ones present.
LibraryStore fullStore()
{
    ListenSession session;
    // Written in upper case; the writer keeps that form, as the id check in the layout test
    // expects.
    session.id = *Uuid::parse("0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9");
    session.start = at("2025-03-14T09:26:53Z");
    session.end = at("2025-03-14T10:00:00Z");
    session.startFrame = 0;
    session.endFrame = 88'200'000;
    session.outcome = Outcome::finished;
    session.lookups = 2;
    session.device = "Anna's iPhone";

    DiscRecord disc;
    disc.id = "00112233445566778899";
    // The non-ASCII letters in the title carry UTF-8 text through the writer and the reader.
    disc.title = "Lectures on Ethics — Ü";
    disc.trackTitles = {"One", "Two"};
    disc.trackStarts = {0, 1'000'000};
    // The largest signed 64-bit value, the edge that still reads; one more is among the values
    // that refuse the file.
    disc.totalFrames = 9'223'372'036'854'775'807;
    disc.firstSeen = at("2025-03-01T08:00:00Z");
    disc.lastHeard = at("2025-03-14T10:00:00Z");
    disc.position = 0;
    disc.completions = 1;
    disc.sessions = {session};
    // Listed later-first, so the round trip must keep the order as given rather than sort by date.
    disc.lookups = {{"virtue", at("2025-03-14T09:40:00Z"), "ethics"}, {"ethics", at("2025-03-14T09:30:00Z"), {}}};
    disc.givenTitle = "Ethics";
    disc.givenTracks = std::vector<std::string>{"Intro", "Kant"};
    // Present and false, which the reader must keep apart from absent.
    disc.nameDeclined = false;

    LibraryStore store;
    store.discs[disc.id] = disc;
    // Day key, then disc id, then the seconds heard that day.
    store.listened["2025-03-14"][disc.id] = 2'000;
    store.lookupLog = {{"ethics", disc.id, at("2025-03-14T09:30:00Z")},
                       {"virtue", disc.id, at("2025-03-14T09:40:00Z")}};
    return store;
}

std::string encode(const LibraryStore &store) { return encodeLibrary(store.discs, store.listened, store.lookupLog); }

TEST(LibraryFile, RoundTripsEveryField)
{
    const auto store = fullStore();
    const auto decoded = decodeLibrary(encode(store));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, store);
}

TEST(LibraryFile, WritesSortedKeysWholeSecondsAndNoNulls)
{
    // The cleared optionals and the 750 ms must never reach the text. The second disc is copied
    // after the resets, so it lacks them too; its id sorts after the existing one, and its day key
    // sorts before the existing day.
    auto store = fullStore();
    auto &disc = store.discs.begin()->second;
    disc.lastHeard.reset();
    disc.givenTitle.reset();
    disc.givenTracks.reset();
    disc.nameDeclined.reset();
    disc.sessions[0].device.reset();
    disc.lookups[0].from.reset();
    disc.firstSeen += std::chrono::milliseconds(750);
    store.lookupLog.clear();
    store.discs["ffffffffffffffffffff"] = disc;
    store.discs["ffffffffffffffffffff"].id = "ffffffffffffffffffff";
    store.listened["2025-03-02"]["ffffffffffffffffffff"] = 5;

    const std::string text = encode(store);
    // No optional is written as null; an absent one is left out.
    EXPECT_EQ(text.find("null"), std::string::npos);
    for (const char *key : {"lastHeard", "givenTitle", "givenTracks", "nameDeclined", "device", "from"})
        EXPECT_EQ(text.find(key), std::string::npos) << key;
    // The 750 ms are dropped when the date is written.
    EXPECT_NE(text.find("\"firstSeen\": \"2025-03-01T08:00:00Z\""), std::string::npos);
    EXPECT_NE(text.find("\"id\": \"0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9\""), std::string::npos);
    // An empty lookup log is still written, as a top-level member indented by two blanks.
    EXPECT_NE(text.find("\n  \"lookupLog\": []"), std::string::npos) << "one member per line, log always written";
    // Keys sorted at every level, day keys and disc ids included.
    EXPECT_LT(text.find("\"discs\""), text.find("\"listened\""));
    EXPECT_LT(text.find("\"00112233445566778899\": {"), text.find("\"ffffffffffffffffffff\": {"));
    EXPECT_LT(text.find("\"2025-03-02\""), text.find("\"2025-03-14\""));
    EXPECT_LT(text.find("\"completions\""), text.find("\"firstSeen\""));
    EXPECT_LT(text.find("\"endFrame\""), text.find("\"startFrame\""));
    // The fraction of a second is not kept: read back, the record is no longer equal.
    const auto decoded = decodeLibrary(text);
    ASSERT_TRUE(decoded);
    // The record read back is compared with the edited record, which still holds the fraction of a
    // second.
    EXPECT_NE(decoded->discs.begin()->second, disc);
    EXPECT_EQ(decoded->discs.begin()->second.firstSeen, at("2025-03-01T08:00:00Z"));
}

// The text is what a standard JSON library prints for the same document with sorted keys and
// two-blank indentation, strings with quotes, control characters and non-ASCII letters included.
TEST(LibraryFile, MatchesAStandardPrettyPrint)
{
    auto store = fullStore();
    // Tab, quotes, backslash, the control bytes 0x01 and 0x7f, accented letters, CJK and an emoji
    // in one title, so that every escaping rule is exercised.
    store.discs.begin()->second.trackTitles.push_back("tab\there \"quoted\" back\\slash \x01 \x7f été 日本 🎧");
    // A default record and an empty day check that empty values are printed the way the library
    // prints them.
    store.discs["0000000000000000000a"] = DiscRecord{};
    store.listened["2025-03-01"] = {};
    const std::string text = encode(store);
    // nlohmann's dump with its default settings escapes control characters and writes non-ASCII as
    // raw UTF-8; the writer must make the same choices byte for byte and end with exactly one
    // newline.
    EXPECT_EQ(text, json::parse(text).dump(2) + "\n");
    EXPECT_EQ(decodeLibrary(text)->discs, store.discs);
}

TEST(LibraryFile, InvalidUtf8IsReplacedNotFatal)
{
    auto store = fullStore();
    // A lone 0xff, a lead byte 0xc3 cut short by '(', and the three bytes of an encoded surrogate.
    store.discs.begin()->second.title = "ab\xff\xc3(\xed\xa0\x80z";
    const auto decoded = decodeLibrary(encode(store));
    ASSERT_TRUE(decoded);
    // Each bad sequence becomes U+FFFD: one for 0xff, one for the cut-short 0xc3 and one for each
    // byte of the surrogate. The rest of the title survives and the file still reads.
    EXPECT_EQ(decoded->discs.begin()->second.title, "ab\uFFFD\uFFFD(\uFFFD\uFFFD\uFFFDz");
}

// The full store as JSON, changed by `edit`, then decoded.
std::optional<LibraryStore> decodeEdited(const std::function<void(json &)> &edit)
{
    // dump without indentation writes compact text, so the reader must also accept JSON that is
    // not in its own layout.
    json document = json::parse(encode(fullStore()));
    edit(document);
    return decodeLibrary(document.dump());
}

// Both helpers reach the one disc of fullStore and its first session by their keys in the parsed
// document.
json &theDisc(json &document) { return document["discs"]["00112233445566778899"]; }
json &theSession(json &document) { return theDisc(document)["sessions"][0]; }

TEST(LibraryFile, ReadsMissingAndNullOptionalsAsAbsent)
{
    const struct {
        const char *name;
        std::function<void(json &)> edit;
        std::function<bool(const LibraryStore &)> check;
    } cases[] = {
        {"no lookupLog", [](json &d) { d.erase("lookupLog"); },
         [](const LibraryStore &s) { return s.lookupLog.empty(); }},
        {"null lookupLog", [](json &d) { d["lookupLog"] = nullptr; },
         [](const LibraryStore &s) { return s.lookupLog.empty(); }},
        {"disc optionals missing",
         [](json &d) {
             for (const char *key : {"lastHeard", "givenTitle", "givenTracks", "nameDeclined"})
                 theDisc(d).erase(key);
         },
         [](const LibraryStore &s) {
             const auto &disc = s.discs.begin()->second;
             return !disc.lastHeard && !disc.givenTitle && !disc.givenTracks && !disc.nameDeclined;
         }},
        {"disc optionals null",
         [](json &d) {
             for (const char *key : {"lastHeard", "givenTitle", "givenTracks", "nameDeclined"})
                 theDisc(d)[key] = nullptr;
         },
         [](const LibraryStore &s) {
             const auto &disc = s.discs.begin()->second;
             return !disc.lastHeard && !disc.givenTitle && !disc.givenTracks && !disc.nameDeclined;
         }},
        {"nameDeclined false stays present", [](json &) {},
         [](const LibraryStore &s) { return s.discs.begin()->second.nameDeclined == false; }},
        {"no device", [](json &d) { theSession(d).erase("device"); },
         [](const LibraryStore &s) { return !s.discs.begin()->second.sessions[0].device; }},
        {"no from", [](json &d) { theDisc(d)["lookups"][0]["from"] = nullptr; },
         [](const LibraryStore &s) { return !s.discs.begin()->second.lookups[0].from; }},
        {"lower-case UUID", [](json &d) { theSession(d)["id"] = "0a1b2c3d-4e5f-4061-8293-a4b5c6d7e8f9"; },
         [](const LibraryStore &s) {
             return s.discs.begin()->second.sessions[0] == fullStore().discs.begin()->second.sessions[0];
         }},
        {"unknown keys at every level",
         [](json &d) {
             d["version"] = 3;
             theDisc(d)["colour"] = "red";
             theSession(d)["extra"] = json::array({1, 2});
             theDisc(d)["nested"] = json::parse(R"({"sessions": [null, {"id": 1}], "x": {"y": [[], {}]}, "f": 1.5})");
             d["lookupLog"][0]["x"] = nullptr;
         },
         [](const LibraryStore &s) { return s == fullStore(); }},
    };
    for (const auto &c : cases) {
        const auto store = decodeEdited(c.edit);
        // ASSERT stops the whole test at the first case that fails to read.
        ASSERT_TRUE(store) << c.name;
        EXPECT_TRUE(c.check(*store)) << c.name;
    }
}

// A single wrong value, missing required member or wrong type anywhere makes decodeLibrary fail as
// a whole, rather than drop only the record that holds it.
TEST(LibraryFile, RejectsTheWholeFileForOneBadValue)
{
    const struct {
        const char *name;
        std::function<void(json &)> edit;
    } cases[] = {
        {"no discs", [](json &d) { d.erase("discs"); }},
        {"no listened", [](json &d) { d.erase("listened"); }},
        {"session without lookups", [](json &d) { theSession(d).erase("lookups"); }},
        {"disc without sessions", [](json &d) { theDisc(d).erase("sessions"); }},
        {"lookup without date", [](json &d) { theDisc(d)["lookups"][1].erase("date"); }},
        {"event without disc", [](json &d) { d["lookupLog"][1].erase("disc"); }},
        {"required key null", [](json &d) { theDisc(d)["title"] = nullptr; }},
        {"bad outcome", [](json &d) { theSession(d)["outcome"] = "paused"; }},
        {"bad UUID", [](json &d) { theSession(d)["id"] = "0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8FG"; }},
        {"UUID without hyphens", [](json &d) { theSession(d)["id"] = "0A1B2C3D4E5F40618293A4B5C6D7E8F9"; }},
        {"integer beyond 64 bits", [](json &d) { theDisc(d)["totalFrames"] = 9'223'372'036'854'775'808ULL; }},
        {"integer far beyond 64 bits", [](json &d) { theDisc(d)["position"] = 1e30; }},
        {"fractional number", [](json &d) { theSession(d)["endFrame"] = 1.5; }},
        {"fraction of a second", [](json &d) { theDisc(d)["firstSeen"] = "2025-03-01T08:00:00.250Z"; }},
        {"date with an offset", [](json &d) { theDisc(d)["lastHeard"] = "2025-03-01T08:00:00+01:00"; }},
        {"impossible date", [](json &d) { theSession(d)["start"] = "2025-02-30T08:00:00Z"; }},
        {"number as text", [](json &d) { theDisc(d)["completions"] = "1"; }},
        {"flag as number", [](json &d) { theDisc(d)["nameDeclined"] = 1; }},
        {"seconds as text", [](json &d) { d["listened"]["2025-03-14"]["00112233445566778899"] = "2000"; }},
        {"track title not text", [](json &d) { theDisc(d)["trackTitles"][1] = 2; }},
        {"top level an array", [](json &d) { d = json::array({d}); }},
        {"session null", [](json &d) { theDisc(d)["sessions"][0] = nullptr; }},
        {"disc a number", [](json &d) { d["discs"]["x"] = 5; }},
        {"day seconds null", [](json &d) { d["listened"]["2025-03-14"]["00112233445566778899"] = nullptr; }},
        {"day a list", [](json &d) { d["listened"]["2025-03-14"] = json::array(); }},
        {"log an object", [](json &d) { d["lookupLog"] = json::object(); }},
        {"sessions an object", [](json &d) { theDisc(d)["sessions"] = json::object(); }},
        {"track start text", [](json &d) { theDisc(d)["trackStarts"][0] = "0"; }},
    };
    // Every edit above must make decodeLibrary return nullopt; any store it reads fails the
    // comparison.
    for (const auto &c : cases)
        EXPECT_EQ(decodeEdited(c.edit), std::nullopt) << c.name;
    // Text cut off before its closing brace, and an empty text, are refused too.
    EXPECT_EQ(decodeLibrary("{\"discs\": {}, \"listened\": {}"), std::nullopt) << "cut short";
    EXPECT_EQ(decodeLibrary(""), std::nullopt);
}

// Values that the records or the statistics cannot hold fail the file like any other bad value,
// right past the edges of their ranges; the edges themselves read and are written back as read.
TEST(LibraryFile, ValuesOutsideTheirRangesFailTheFile)
{
    // The day of fullStore's listening record.
    const auto day = [](json &d) -> json & { return d["listened"]["2025-03-14"]; };
    const struct {
        const char *name;
        std::function<void(json &)> edit;
        // Whether the edited file must read; a file that reads must also be written back
        // unchanged.
        bool reads;
    } cases[] = {
        {"first whole year", [](json &d) { theDisc(d)["firstSeen"] = "1678-01-01T00:00:00Z"; }, true},
        {"last whole year", [](json &d) { theSession(d)["end"] = "2261-12-31T23:59:59Z"; }, true},
        {"year before", [](json &d) { theDisc(d)["firstSeen"] = "1677-12-31T23:59:59Z"; }, false},
        {"year after", [](json &d) { d["lookupLog"][0]["date"] = "2262-01-01T00:00:00Z"; }, false},
        {"no seconds", [&](json &d) { day(d)["00112233445566778899"] = 0; }, true},
        {"a whole day", [&](json &d) { day(d)["00112233445566778899"] = 86'400; }, true},
        {"more than a day", [&](json &d) { day(d)["00112233445566778899"] = 86'401; }, false},
        {"seconds below zero", [&](json &d) { day(d)["00112233445566778899"] = -1; }, false},
        {"last day key", [](json &d) { d["listened"]["2261-12-31"] = json::object(); }, true},
        {"day key after", [](json &d) { d["listened"]["2262-01-01"] = json::object(); }, false},
        {"day key not a day", [](json &d) { d["listened"]["2025-02-30"] = json::object(); }, false},
        {"day key not in form", [](json &d) { d["listened"]["2025-3-14"] = json::object(); }, false},
        {"tracks starting together",
         [](json &d) {
             // Equal starts read, so trackStarts only has to be non-decreasing; a negative start,
             // or a drop such as 100 then 99, fails the file.
             theDisc(d)["trackStarts"] = {0, 0, 100};
         },
         true},
        {"start below zero",
         [](json &d) {
             theDisc(d)["trackStarts"] = {-1, 100};
         },
         false},
        {"starts out of order",
         [](json &d) {
             theDisc(d)["trackStarts"] = {0, 100, 99};
         },
         false},
    };
    for (const auto &c : cases) {
        json document = json::parse(encode(fullStore()));
        c.edit(document);
        // Dumped in the writer's own layout, with two blanks and a trailing newline, so that a
        // readable case can be compared text for text with encode.
        const std::string text = document.dump(2) + "\n";
        const auto store = decodeLibrary(text);
        EXPECT_EQ(store.has_value(), c.reads) << c.name;
        if (store) {
            EXPECT_EQ(encode(*store), text) << c.name;
        }
    }
}

// Inputs that once crashed the reader, overflowed the statistics or the track places, or were
// written back changed; each fails the whole file now.
TEST(LibraryFile, RejectsTheFilesThatOnceMisled)
{
    // The adjacent literals join the source directory and the fixture folder; ASSERT fails the
    // test if the folder is missing.
    const std::filesystem::path folder = HARKWELL_SOURCE_DIR "/tests/fixtures/library/rejected";
    ASSERT_TRUE(std::filesystem::is_directory(folder));
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        std::string bytes;
        // readWholeFile must load each file, and every file in the folder is expected to fail to
        // decode.
        ASSERT_TRUE(readWholeFile(entry.path(), bytes));
        EXPECT_EQ(decodeLibrary(bytes), std::nullopt) << entry.path().filename();
    }
}

TEST(LibraryFile, DatesAreWholeSecondsInUtc)
{
    // Dates are cut down to the second: 23:59:59.999 gives 23:59:59, and one millisecond before
    // the epoch gives 1969-12-31T23:59:59Z, not the epoch itself.
    EXPECT_EQ(isoDateText(at("1999-12-31T23:59:59Z") + std::chrono::milliseconds(999)), "1999-12-31T23:59:59Z");
    EXPECT_EQ(isoDateText(TimePoint{} - std::chrono::milliseconds(1)), "1969-12-31T23:59:59Z");
    EXPECT_EQ(isoDateText(at("2024-02-29T00:00:00Z")), "2024-02-29T00:00:00Z");
    // The reader needs the T separator, the Z suffix, hours below 24 and two-digit months.
    for (const char *bad :
         {"2025-03-14 09:26:53Z", "2025-03-14T09:26:53", "2025-03-14T24:00:00Z", "2025-3-14T09:26:53Z"})
        EXPECT_EQ(isoDateFromText(bad), std::nullopt) << bad;
}

} // namespace
} // namespace harkwell
