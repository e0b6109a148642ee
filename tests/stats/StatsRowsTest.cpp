/*
 * Tests the rows of the statistics page. discRows sums each disc's seconds over all days and
 * orders the discs by them, and discDetail writes one disc's summary line. wordSummaries groups a
 * lookup log by exact word and caps the list, and wordDetail describes one word. A fixed kNow is
 * passed to every call, so relative dates do not depend on the clock.
 */
#include "stats/StatsRows.h"

#include "common/TextFormat.h"

#include <gtest/gtest.h>

namespace harkwell {
namespace {

using namespace std::chrono;

const TimePoint kNow = sys_days{year{2026} / 3 / 7} + hours{15};

// Expected relative dates come from the same friendly function, so the tests do not depend on its
// wording.
std::string friendlyOf(TimePoint date) { return friendly(date, kNow); }

DiscRecord disc(const char *id, const char *title)
{
    DiscRecord record;
    record.id = id;
    record.title = title;
    return record;
}

TEST(DiscRows, MostHeardFirstAlsoDiscsNeverHeard)
{
    Discs discs;
    for (const auto &[id, title] : {std::pair{"a", "Never"}, {"b", "Short"}, {"c", "Long"}})
        discs.emplace(id, disc(id, title));
    // Long gets 3600 + 3660 = 7260 and Short gets 1800 + 1800 = 3600. Never still appears with 0,
    // and "gone", which is not in the library, gives no row.
    const Listened listened{{"2026-03-01", {{"b", 1'800}, {"c", 3'600}}},
                            {"2026-03-02", {{"b", 1'800}, {"c", 3'660}}},
                            {"2026-03-03", {{"gone", 99'999}}}};
    std::vector<std::pair<std::string, std::int64_t>> rows;
    for (const DiscRow &row : discRows(discs, listened))
        rows.emplace_back(row.title, row.seconds);
    EXPECT_EQ(rows,
              (std::vector<std::pair<std::string, std::int64_t>>{{"Long", 7'260}, {"Short", 3'600}, {"Never", 0}}));
}

TEST(DiscRows, DetailNamesWhatApplies)
{
    // The detail of the one disc of a library, heard for `seconds`.
    const auto detailOf = [](const DiscRecord &record, std::int64_t seconds) {
        // The lambda builds a library of one disc, heard on one day for `seconds`.
        const auto rows = discRows({{record.id, record}}, {{"2026-03-07", {{record.id, seconds}}}});
        return discDetail(rows.at(0), kNow);
    };
    EXPECT_EQ(detailOf(disc("a", "Seen"), 0), "0 min \u00B7 0 sittings");

    DiscRecord heard = disc("b", "Heard");
    heard.completions = 1;
    heard.sessions.resize(1);
    heard.lastHeard = kNow - minutes{5};
    // 42 seconds read as "under a minute". A count of 1 is written singular, and the "last" part
    // appears only while lastHeard is set.
    EXPECT_EQ(detailOf(heard, 42), "under a minute \u00B7 heard in full 1\u00D7 \u00B7 1 sitting \u00B7 last " +
                                       friendlyOf(*heard.lastHeard));

    heard.lookups.push_back({"tea", kNow, std::nullopt});
    heard.sessions.resize(3);
    heard.lastHeard.reset();
    // 3600 seconds give "1 h 0 min". The words part counts the disc's lookups and is shown once
    // there are any, and the "last" part is gone once lastHeard is reset.
    EXPECT_EQ(detailOf(heard, 3'600), "1 h 0 min \u00B7 heard in full 1\u00D7 \u00B7 3 sittings \u00B7 1 words");
}

TEST(WordRows, MostLookedUpThenNewestFirstAtMostTwoHundred)
{
    LookupLog log;
    // Each lookup is one minute later than the one before, so later calls are newer.
    const auto look = [&](const std::string &word, int minute) { log.push_back({word, "d", kNow + minutes{minute}}); };
    look("thrice", 1);
    look("once-old", 2);
    look("thrice", 3);
    look("twice", 4);
    look("once-new", 5);
    look("twice", 6);
    look("thrice", 7);
    look("Thrice", 8); // words are compared exactly
    std::vector<std::pair<std::string, std::int64_t>> rows;
    for (const WordSummary &s : wordSummaries(log))
        rows.emplace_back(s.word, s.times);
    // Rows with equal counts are ordered by their newest lookup: Thrice at minute 8, once-new at
    // 5, once-old at 2.
    EXPECT_EQ(rows, (std::vector<std::pair<std::string, std::int64_t>>{
                        {"thrice", 3}, {"twice", 2}, {"Thrice", 1}, {"once-new", 1}, {"once-old", 1}}));
    EXPECT_EQ(wordSummaries(log).front().last, kNow + minutes{7});
    EXPECT_EQ(wordRowCount(log), 5u);
    // 250 more distinct words take the number of words past the cap of 200.
    for (int i = 0; i < 250; ++i)
        look("w" + std::to_string(i), 100 + i);
    const auto many = wordSummaries(log);
    ASSERT_EQ(many.size(), 200u);
    EXPECT_EQ(wordRowCount(log), 200u);
    EXPECT_EQ(many[2].word, "w249"); // after the two repeated words, the newest
}

TEST(WordRows, DetailSaysHowOftenAndWhenLast)
{
    // One lookup reads as "once", while more read as "N times".
    EXPECT_EQ(wordDetail({"tea", 1, kNow}, kNow), "once \u00B7 last " + friendlyOf(kNow));
    EXPECT_EQ(wordDetail({"tea", 3, kNow}, kNow), "3 times \u00B7 last " + friendlyOf(kNow));
}

} // namespace
} // namespace harkwell
