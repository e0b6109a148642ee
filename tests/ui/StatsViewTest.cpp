/*
 * Tests the stats page against a library kept in a temporary home. The fixture writes listening
 * seconds per day through `editListened`, opens a shown page, and checks whether it shows the
 * three chart cards or the note. The page is expected to follow library edits after one turn of
 * the event loop (`qWait(0)`). It also rebuilds its cards when the desktop appearance changes, and
 * keeps the daily or weekly choice in the settings store across page instances. With a clock it is
 * given, it redraws its dates and charts on `newDay`.
 */
#include "ui/StatsView.h"

#include "common/Settings.h"
#include "library/Library.h"
#include "library/LibraryFile.h"
#include "stats/StatCard.h"
#include "support/TempHome.h"
#include "ui/Controls.h"
#include "ui/Desktop.h"
#include "ui/RowList.h"
#include "ui/Theme.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace harkwell {
namespace {

using namespace std::chrono;

class StatsPage : public ::testing::Test {
protected:
    // The weekly choice outlives a page in the settings store, as the restart test shows, so it is
    // cleared here to make each test start daily.
    StatsPage() { settings::Store().remove(settings::statsWeekly); }

    // Listening on the `count` days before today, `seconds` on each.
    void listenOnDays(int count, std::int64_t seconds = 600)
    {
        // Days run from 1, so today gets no listening: listenOnDays(3) writes yesterday, two days
        // ago and three days ago.
        library.editListened([&](Listened &listened) {
            for (int day = 1; day <= count; ++day)
                listened[dayKey(day)]["disc"] = seconds;
        });
    }
    static std::string dayKey(int daysAgo)
    {
        // The key is counted back from today's day number, so dayKey(1) is yesterday in the same
        // key form the library uses.
        const auto today = StatRules::dayNumber(StatGraphData::today());
        return StatRules::dayKey(*today - daysAgo);
    }
    std::unique_ptr<StatsView> openPage()
    {
        auto page = std::make_unique<StatsView>(library);
        page->resize(900, 1200);
        page->show();
        return page;
    }
    static bool chartsShown(const StatsView &page)
    {
        // The charts count as shown only when the daily button is visible, there are exactly three
        // cards and the first of them is visible.
        return page.dailyButton()->isVisibleTo(&page) && page.cards().size() == 3 &&
               page.cards()[0]->isVisibleTo(&page);
    }

    Library library{test::tempHome() / "stats-page-never-written.json"};
};

TEST_F(StatsPage, ChartsNeedThreeDaysOfListening)
{
    listenOnDays(2);
    // Two seconds is 2 / 60 = 0.03 minutes, which shows as 0.0. With only the two days from
    // listenOnDays(2) beside it, the page still keeps the note.
    library.editListened([](Listened &listened) { listened[dayKey(5)]["disc"] = 2; }); // 0.0 minutes
    auto page = openPage();
    EXPECT_TRUE(page->note()->isVisibleTo(page.get()));
    EXPECT_EQ(page->note()->text(), "You need to listen for at least three days before we can show the stats.");
    EXPECT_FALSE(chartsShown(*page));

    // The page follows the library by itself.
    listenOnDays(3);
    // listenOnDays(3) rewrites days 1 and 2 and adds day 3. One event-loop turn must be enough for
    // the open page to notice and switch to the charts.
    QTest::qWait(0);
    EXPECT_FALSE(page->note()->isVisibleTo(page.get()));
    ASSERT_TRUE(chartsShown(*page));
    std::vector<std::string> titles;
    for (const StatCard *card : page->cards())
        titles.push_back(card->chart()->data().title);
    // The cards come in this fixed order, each titled from its chart data.
    EXPECT_EQ(titles, (std::vector<std::string>{"Minutes listened", "Discs completed", "Words cleared"}));
}

// The cards take their colours as they are made: a change between light and dark makes them
// again in the new appearance's.
TEST_F(StatsPage, TheCardsFollowTheAppearance)
{
    test::Desktop desktop;
    test::Desktop::switchTo(Appearance::light);
    listenOnDays(3);
    auto page = openPage();
    ASSERT_TRUE(chartsShown(*page));
    // The test starts light, so going to dark and then back to light checks both directions on the
    // same page.
    for (const Appearance appearance : {Appearance::dark, Appearance::light}) {
        SCOPED_TRACE(appearance == Appearance::dark ? "dark" : "light");
        test::Desktop::switchTo(appearance);
        ASSERT_EQ(page->cards().size(), 3u);
        for (const StatCard *card : page->cards()) {
            const QString title = QString::fromStdString(card->chart()->data().title);
            const QLabel *shown = nullptr;
            // The cards are made again on each switch, so the title label is looked up afresh by
            // its text rather than kept from before.
            for (const QLabel *label : card->findChildren<QLabel *>())
                if (label->text() == title)
                    shown = label;
            ASSERT_NE(shown, nullptr) << title.toStdString();
            EXPECT_EQ(shown->palette().color(QPalette::WindowText), theme::shade(theme::Shade::primary, appearance))
                << title.toStdString();
        }
    }
}

TEST_F(StatsPage, TheDailyOrWeeklyChoiceIsKeptAcrossARestart)
{
    listenOnDays(3);
    // This is true for an empty card list, which is why the card count is asserted separately
    // after the click.
    const auto weeklyCards = [](const StatsView &page) {
        bool all = true;
        for (const StatCard *card : page.cards())
            all = all && card->chart()->data().weekly;
        return all;
    };
    {
        auto page = openPage();
        // The selected button is drawn in the primary shade and the other in the tertiary shade.
        EXPECT_EQ(page->dailyButton()->colour(), theme::shade(theme::Shade::primary));
        EXPECT_EQ(page->weeklyButton()->colour(), theme::shade(theme::Shade::tertiary));
        EXPECT_FALSE(weeklyCards(*page));
        EXPECT_FALSE(page->weekly());

        QTest::mouseClick(page->weeklyButton(), Qt::LeftButton);
        EXPECT_EQ(page->dailyButton()->colour(), theme::shade(theme::Shade::tertiary));
        EXPECT_EQ(page->weeklyButton()->colour(), theme::shade(theme::Shade::primary));
        EXPECT_TRUE(weeklyCards(*page));
        ASSERT_EQ(page->cards().size(), 3u);
    }
    auto again = openPage();
    EXPECT_TRUE(again->weekly());
    EXPECT_TRUE(weeklyCards(*again));
    EXPECT_EQ(again->weeklyButton()->colour(), theme::shade(theme::Shade::primary));
}

TEST_F(StatsPage, ListsDiscsByTimeHeardAndWordsByLookups)
{
    auto page = openPage();
    // Before any discs or lookups, both lists are empty and the no-words label is shown.
    EXPECT_TRUE(page->noWords()->isVisibleTo(page.get()));
    EXPECT_EQ(page->discs()->rowCount(), 0u);
    EXPECT_EQ(page->words()->rowCount(), 0u);

    Discs discs;
    for (const auto &[id, title] : {std::pair{"a", "One hour"}, {"b", "Two hours"}}) {
        discs[id].id = id;
        discs[id].title = title;
    }
    library.setDiscs(discs);
    // 3,600 s is 1 h and 7,260 s is 2 h 1 min. "Two hours" must therefore come first, and its
    // detail starts with "2 h 1 min".
    library.setListened({{dayKey(1), {{"a", 3'600}, {"b", 7'260}}}});
    const TimePoint now = system_clock::now();
    // "tea" is looked up twice, most recently now, and "ink" once. So "tea" leads with "2 times ·
    // last Today" and the second row reads "once".
    library.setLookupLog({{"tea", "a", now - hours{1}}, {"ink", "a", now - hours{2}}, {"tea", "b", now}});
    QTest::qWait(0);

    ASSERT_EQ(page->discs()->rowCount(), 2u);
    EXPECT_EQ(page->discs()->name(0), "Two hours");
    EXPECT_TRUE(page->discs()->detail(0).startsWith("2 h 1 min"));
    EXPECT_EQ(page->discs()->name(1), "One hour");
    ASSERT_EQ(page->words()->rowCount(), 2u);
    EXPECT_EQ(page->words()->name(0), "tea");
    EXPECT_TRUE(page->words()->detail(0).startsWith("2 times \u00B7 last Today"));
    EXPECT_TRUE(page->words()->detail(1).startsWith("once \u00B7 last"));
    EXPECT_FALSE(page->noWords()->isVisibleTo(page.get()));
}

TEST_F(StatsPage, DatesAndChartsFollowTheDateAcrossMidnight)
{
    // Wednesday 15 January 2025, 20:00 (UTC), with listening on that day and the two before.
    TimePoint clock = *isoDateFromText("2025-01-15T20:00:00Z");
    Discs discs;
    discs["a"].id = "a";
    discs["a"].title = "Lectures";
    discs["a"].lastHeard = clock - hours{1};
    library.setDiscs(discs);
    library.setListened({{"2025-01-13", {{"a", 600}}}, {"2025-01-14", {{"a", 600}}}, {"2025-01-15", {{"a", 600}}}});
    library.setLookupLog({{"tea", "a", clock - hours{2}}});
    // The clock is captured by reference, so moving `clock` forward moves the page's idea of now.
    StatsView page(library, [&] { return clock; });
    page.resize(900, 1200);
    page.show();
    const auto lastLabel = [&] {
        // An empty string when there are no cards makes the comparison fail instead of indexing an
        // empty list.
        return page.cards().empty() ? std::string() : page.cards()[0]->chart()->data().labels.back();
    };
    const auto expectedLabel = [&](const char *day) {
        // The expected label comes from the same chart data built daily (false) for the given day,
        // so the test does not depend on the label's format.
        return StatGraphData("Minutes listened", "minutes", library.minutesByDay(), false, day).labels.back();
    };
    const auto shows = [&](const char *last) {
        return page.discs()->detail(0).contains(last) && page.words()->detail(0).contains(last);
    };
    EXPECT_TRUE(shows("last Today, "));
    EXPECT_EQ(lastLabel(), expectedLabel("2025-01-15"));

    // 20:00 plus 5 h is 01:00 on the 16th. The disc heard at 19:00 and the lookup at 18:00 on the
    // 15th now read "Yesterday".
    clock += hours{5};
    page.newDay();
    QTest::qWait(0);
    EXPECT_TRUE(shows("last Yesterday, ")) << page.discs()->detail(0).toStdString();
    EXPECT_EQ(lastLabel(), expectedLabel("2025-01-16"));

    // A day passes while the page is hidden: it is up to date once shown again.
    page.hide();
    // Another 24 h makes it 01:00 on the 17th. Two days back is shown by weekday and date, and no
    // event-loop wait is needed after `show`.
    clock += hours{24};
    page.newDay();
    page.show();
    EXPECT_TRUE(shows("last Wednesday, Jan 15")) << page.discs()->detail(0).toStdString();
    EXPECT_EQ(lastLabel(), expectedLabel("2025-01-17"));
}

} // namespace
} // namespace harkwell
