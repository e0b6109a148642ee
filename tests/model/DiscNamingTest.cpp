/*
 * Checks the rules for naming a disc from an online lookup. It covers the table-of-contents text
 * that is sent, how a JSON reply is read into a title and track names, and when a lookup should be
 * made. It also covers what to do with an answer once it arrives and how names are put on tracks.
 * Small builders assemble replies as releases holding media holding tracks, and two parameterized
 * tables run each reply or decision case under its own name.
 */
#include "model/DiscNaming.h"

#include <gtest/gtest.h>

#include <array>

namespace harkwell {
namespace {

TEST(TocText, CountsSectorsWithTheLeadIn)
{
    const std::array<std::int64_t, 2> starts{0, 21'168'000};
    // The text lists the first track, the last track, the lead-out sector and then each track's
    // start sector, each counted with the 150-sector lead-in added.
    EXPECT_EQ(tocText(starts, 52'920'000), "1+2+90150+150+9150");
    // Starts that are not on a sector boundary round down.
    const std::array<std::int64_t, 1> odd{2'351};
    // Both values fall short of a full sector, so each becomes sector 0 plus 150.
    EXPECT_EQ(tocText(odd, 587), "1+1+150+150");
}

// A reply in the service's own shape: releases, each with media, each with tracks.
std::string track(const std::string &title)
{
    // Each track carries the given title. untitledTrack leaves the title member out entirely.
    return R"({"id":"t","number":"1","position":1,"length":200000,"title":")" + title +
           R"(","recording":{"id":"r","title":"x","length":200000,"video":false}})";
}
std::string untitledTrack() { return R"({"id":"t","number":"2","position":2,"length":1000})"; }
std::string medium(const std::vector<std::string> &tracks)
{
    std::string list;
    for (const auto &t : tracks)
        list += (list.empty() ? "" : ",") + t;
    // track-count follows the vector's size, and the medium's own title is empty.
    return R"({"format":"CD","position":1,"title":"","track-count":)" + std::to_string(tracks.size()) +
           R"(,"track-offset":0,"tracks":[)" + list + "]}";
}
std::string release(const std::string &titleMember, const std::vector<std::string> &media)
{
    std::string list;
    for (const auto &m : media)
        list += (list.empty() ? "" : ",") + m;
    // titleMember is spliced in whole, trailing comma included. An empty string therefore makes an
    // untitled release, and other shapes such as a number or blank text can be tried.
    return R"({"id":"rel","status":"Official","date":"2004-03-01",)" + titleMember + R"("media":[)" + list + "]}";
}
std::string reply(const std::vector<std::string> &releases)
{
    std::string list;
    for (const auto &r : releases)
        list += (list.empty() ? "" : ",") + r;
    return R"({"id":"discid","sectors":90150,"offset-count":2,"releases":[)" + list + "]}";
}

struct ReplyCase {
    const char *name;
    std::string body;
    // This is the inserted disc's track count; only a medium with exactly this many tracks can
    // match.
    std::size_t trackCount;
    std::optional<FoundName> expected;
};
// Lets gtest show a failing case by its name instead of its bytes.
void PrintTo(const ReplyCase &c, std::ostream *os) { *os << c.name; }

class NameReplies : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(NameReplies, GiveTheFirstUsableMatch)
{
    const ReplyCase &c = GetParam();
    EXPECT_EQ(readNameReply(c.body, c.trackCount), c.expected);
}

// The first release with a usable string title and a medium of the right size wins. A release with
// several media adds its medium's number to the title, even when the first medium matches. An
// untitled track keeps its place as an empty name unless it is last, and anything malformed or
// absent gives nullopt.
INSTANTIATE_TEST_SUITE_P(
    Table, NameReplies,
    ::testing::Values(
        ReplyCase{"oneMedium", reply({release(R"("title":"Lectures",)", {medium({track("A"), track("B")})})}), 2,
                  FoundName{"Lectures", {"A", "B"}}},
        ReplyCase{"secondOfTwoMedia",
                  reply({release(R"("title":"Lectures",)", {medium({track("x")}), medium({track("A"), track("B")})})}),
                  2, FoundName{"Lectures [Disc 2]", {"A", "B"}}},
        ReplyCase{"firstOfTwoMediaStillNumbered",
                  reply({release(R"("title":"Set",)", {medium({track("A")}), medium({track("B")})})}), 1,
                  FoundName{"Set [Disc 1]", {"A"}}},
        ReplyCase{"untitledReleasePassedOver",
                  reply({release("", {medium({track("x"), track("y")})}),
                         release(R"("title":"Later",)", {medium({track("A"), track("B")})})}),
                  2, FoundName{"Later", {"A", "B"}}},
        ReplyCase{"blankTitlePassedOver",
                  reply({release(R"("title":"  \n",)", {medium({track("x")})}),
                         release(R"("title":"Later",)", {medium({track("A")})})}),
                  1, FoundName{"Later", {"A"}}},
        ReplyCase{"numberTitlePassedOver", reply({release(R"("title":7,)", {medium({track("x")})})}), 1, std::nullopt},
        ReplyCase{"gapKeepsLaterTitlesInPlace",
                  reply({release(R"("title":"L",)", {medium({track("A"), untitledTrack(), track("C")})})}), 3,
                  FoundName{"L", {"A", "", "C"}}},
        ReplyCase{"trailingGapLeftOff", reply({release(R"("title":"L",)", {medium({track("A"), untitledTrack()})})}), 2,
                  FoundName{"L", {"A"}}},
        ReplyCase{"noMediumOfTheRightSize", reply({release(R"("title":"L",)", {medium({track("A")})})}), 2,
                  std::nullopt},
        ReplyCase{"noReleases", R"({"releases":[],"release-count":0})", 2, std::nullopt},
        ReplyCase{"notFound", R"({"error":"Not Found","help":"For usage, please see the docs"})", 2, std::nullopt},
        ReplyCase{"releasesNotObjects", R"({"releases":[1,2]})", 1, std::nullopt},
        ReplyCase{"mediaNotObjects", R"({"releases":[{"title":"L","media":[3]}]})", 1, std::nullopt},
        ReplyCase{"tracksNotObjects", R"({"releases":[{"title":"L","media":[{"tracks":["a"]}]}]})", 1, std::nullopt},
        ReplyCase{"topLevelArray", R"([{"releases":[]}])", 1, std::nullopt},
        ReplyCase{"notJson", "<html>Service unavailable</html>", 1, std::nullopt},
        ReplyCase{"truncatedJson", R"({"releases":[{"title":"L","media":[)", 1, std::nullopt},
        ReplyCase{"empty", "", 1, std::nullopt}));

TEST(NamingRules, TrimsUnicodeWhiteSpace)
{
    // Leading and trailing white space is removed, Unicode kinds included, while the double space
    // inside is kept.
    EXPECT_EQ(trimmedTitle(" \t\nMy Lectures\r\n"), "My Lectures");
    EXPECT_EQ(trimmedTitle("\xC2\xA0"
                           "A  B"
                           "\xE2\x80\x83"),
              "A  B"); // no-break and em spaces
    EXPECT_EQ(trimmedTitle("   "), "");
}

TEST(NamingRules, AsksOnlyForUnnamedUndeclinedDiscs)
{
    // Only the default name asks, with or without a number, and only when no name was given and
    // the search was not declined. Case matters.
    EXPECT_TRUE(shouldFindName("Audio CD", std::nullopt, false));
    EXPECT_TRUE(shouldFindName("Audio CD 2", std::nullopt, false));
    EXPECT_FALSE(shouldFindName("Audio CD", std::string("Given"), false));
    EXPECT_FALSE(shouldFindName("Audio CD", std::nullopt, true));
    EXPECT_FALSE(shouldFindName("audio cd", std::nullopt, false));
    EXPECT_FALSE(shouldFindName("Lectures", std::nullopt, false));
}

struct DecisionCase {
    const char *name;
    std::optional<std::string> loaded;
    Naming naming;
    std::optional<FoundName> found;
    NamingDecision::Kind expected;
};
void PrintTo(const DecisionCase &c, std::ostream *os) { *os << c.name; }

class NamingDecisions : public ::testing::TestWithParam<DecisionCase> {};

TEST_P(NamingDecisions, LeaveNoDiscSearchingForever)
{
    const DecisionCase &c = GetParam();
    // The search was for "disc-a". The outcome depends on whether that disc is still loaded,
    // whether it is still searching, and what was found.
    const NamingDecision decision = decideNaming(c.loaded, c.naming, "disc-a", c.found);
    EXPECT_EQ(decision.kind, c.expected);
    if (c.expected == NamingDecision::Kind::apply) {
        EXPECT_EQ(decision.name, *c.found);
    }
}

using K = NamingDecision::Kind;
const FoundName lectures{"Lectures", {"One"}};

// Apply needs the same disc, the searching state and a non-blank title. A missing or blank answer
// asks the listener. A changed or absent disc, or a naming state that moved on, drops the answer.
INSTANTIATE_TEST_SUITE_P(
    Table, NamingDecisions,
    ::testing::Values(
        DecisionCase{"applies", std::string("disc-a"), Naming::searching, lectures, K::apply},
        DecisionCase{"nothingAsks", std::string("disc-a"), Naming::searching, std::nullopt, K::ask},
        DecisionCase{"blankTitleAsks", std::string("disc-a"), Naming::searching, FoundName{" \n ", {"One"}}, K::ask},
        DecisionCase{"otherDiscDrops", std::string("disc-b"), Naming::searching, lectures, K::drop},
        DecisionCase{"noDiscDrops", std::nullopt, Naming::searching, lectures, K::drop},
        DecisionCase{"namedMeanwhileDrops", std::string("disc-a"), Naming::no, lectures, K::drop},
        DecisionCase{"askingMeanwhileDrops", std::string("disc-a"), Naming::asking, std::nullopt, K::drop}));

// A bare type with only a title is enough for applyTrackNames here.
struct Track {
    std::string title;
};

TEST(NamingRules, TrackNamesGoByIndexAndSkipGaps)
{
    std::vector<Track> tracks{{"Track 1"}, {"Track 2"}, {"Track 3"}, {"Track 4"}, {"Track 5"}};
    // Names go by position. An empty name leaves that track's title, and tracks past the list keep
    // theirs.
    applyTrackNames(tracks, {"A", "", "C"});
    EXPECT_EQ(tracks[0].title, "A");
    EXPECT_EQ(tracks[1].title, "Track 2");
    EXPECT_EQ(tracks[2].title, "C");
    EXPECT_EQ(tracks[3].title, "Track 4");

    std::vector<Track> two{{"Track 1"}, {"Track 2"}};
    // Names beyond the track count are ignored.
    applyTrackNames(two, {"A", "B", "C", "D"});
    EXPECT_EQ(two[1].title, "B");
}

} // namespace
} // namespace harkwell
