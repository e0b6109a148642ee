/*
 * Checks that wireReply turns a WireState, WireTake or WireStats into JSON text whose keys come in
 * a fixed order, compared byte for byte. Fields left unset in a WireState are dropped, while a set
 * but empty list or a false flag is still written, and text that is not UTF-8 is repaired rather
 * than lost.
 */
#include "phone/Wire.h"

#include <gtest/gtest.h>

namespace harkwell {
namespace {

TEST(Wire, StateWithoutADiscHasOnlyTheAlwaysWrittenKeysInOrder)
{
    WireState state;
    state.listener = "mac";
    state.frame = 42;
    state.levelsFrom = 42;
    // With disc, listenerName, note, next, lookups and ended left unset, none of their keys
    // appear, and previous, current, levels and history come out as empty arrays.
    EXPECT_EQ(wireReply(state).body, R"({"listener":"mac","frame":42,"playing":false,"previous":[],"current":[],)"
                                     R"("levels":[],"levelsFrom":42,"history":[]})");
    // Setting note adds its key between current and levels; every other key keeps its place.
    state.note = "Listening ahead";
    EXPECT_EQ(wireReply(state).body, R"({"listener":"mac","frame":42,"playing":false,"previous":[],"current":[],)"
                                     R"("note":"Listening ahead","levels":[],"levelsFrom":42,"history":[]})");
}

TEST(Wire, StateWithEveryFieldInFieldOrder)
{
    WireState state;
    state.disc = WireDisc{"0123456789abcdef0123", "Lectures", 900, {{1, "One", 0, 900}}, 2};
    state.listener = "phone-1";
    state.listenerName = "Ann's iPhone";
    state.frame = 5;
    state.playing = true;
    state.previous = {{"Hello.", 1, 2}};
    // next is set to an empty container here, so it is written as "next":[], unlike the first test
    // where it is left out altogether.
    state.next = std::vector<WireWord>{};
    state.current = {{"There", 3, 4}};
    state.levels = {255, 0};
    state.levelsFrom = 5;
    state.history = {{"A-B", "●", "Today, 10:00", "Heard to the end", false}};
    state.lookups = std::vector<WireLookup>{{"word", 1}};
    // ended set to false is still written, as false.
    state.ended = false;
    const Reply reply = wireReply(state);
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.type, "application/json");
    EXPECT_EQ(reply.body,
              R"({"disc":{"id":"0123456789abcdef0123","title":"Lectures","totalFrames":900,)"
              R"("tracks":[{"number":1,"title":"One","start":0,"frames":900}],"completions":2},)"
              R"("listener":"phone-1","listenerName":"Ann's iPhone","frame":5,"playing":true,)"
              R"("previous":[{"t":"Hello.","s":1,"e":2}],"next":[],"current":[{"t":"There","s":3,"e":4}],)"
              R"("levels":[255,0],"levelsFrom":5,)"
              R"("history":[{"id":"A-B","glyph":"●","title":"Today, 10:00","detail":"Heard to the end","live":false}],)"
              R"("lookups":[{"word":"word","depth":1}],"ended":false})");
}

TEST(Wire, NameThatIsNotUtf8IsRepairedNotTurnedIntoAnEmptyObject)
{
    WireState state;
    state.listener = "id";
    // The byte 0xFF never appears in UTF-8; the check expects it replaced by EF BF BD, the UTF-8
    // form of U+FFFD, with the rest of the name kept.
    state.listenerName = "Pad\xFF";
    EXPECT_NE(wireReply(state).body.find("\"listenerName\":\"Pad\xEF\xBF\xBD\""), std::string::npos)
        << wireReply(state).body;
}

TEST(Wire, TakeAndStats)
{
    EXPECT_EQ(wireReply(WireTake{1'323'000}).body, R"({"frame":1323000})");
    // Counts left at their defaults (week, all, words, streak) are written as 0.
    WireStats stats;
    stats.today = 60;
    stats.days = {{"2025-03-07", 60, 1, {{"Lectures", 60}}}};
    stats.discs = {{"id", "Lectures", 60, 1, 2, 3}};
    // Whole values in these maps are written without a fraction (1.0 as 1, while 2.5 stays 2.5),
    // keys come out in the map's sorted order, and the empty cleared map still appears as {}.
    stats.minutes = std::map<std::string, double>{{"2025-03-07", 1.0}, {"2025-03-08", 2.5}};
    stats.completed = std::map<std::string, double>{{"2025-03-07", 1}};
    stats.cleared = std::map<std::string, double>{};
    EXPECT_EQ(wireReply(stats).body,
              R"({"today":60,"week":0,"all":0,"words":0,"streak":0,)"
              R"("days":[{"id":"2025-03-07","seconds":60,"words":1,"discs":[{"title":"Lectures","seconds":60}]}],)"
              R"("discs":[{"id":"id","title":"Lectures","seconds":60,"completions":1,"sittings":2,"words":3}],)"
              R"("minutes":{"2025-03-07":1,"2025-03-08":2.5},"completed":{"2025-03-07":1},"cleared":{}})");
}

} // namespace
} // namespace harkwell
