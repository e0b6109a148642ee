#include "stats/StatCard.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QLineSeries>
#include <QScatterSeries>
#include <gtest/gtest.h>

namespace harkwell {
namespace {

const StatInk kInk{Qt::black, Qt::darkGray};

// 30 days up to today; `values` on the last days, in order.
StatGraphData days(const std::vector<double> &values, const char *today = "2026-03-30")
{
    std::map<std::string, double> entries;
    for (std::size_t i = 0; i < values.size(); ++i)
        entries[StatRules::dayKey(*StatRules::dayNumber(today) - static_cast<std::int64_t>(values.size() - 1 - i))] =
            values[i];
    return StatGraphData("Minutes listened", "minutes", entries, false, today);
}

QChart *chartOf(const StatChart &chart)
{
    const auto *view = chart.findChild<QChartView *>();
    return view ? view->chart() : nullptr;
}

QCategoryAxis *axis(QChart *chart, Qt::Alignment where, bool labelled)
{
    for (QAbstractAxis *a : chart->axes()) {
        if (a->alignment() == where && a->labelsVisible() == labelled)
            return static_cast<QCategoryAxis *>(a);
    }
    return nullptr;
}

TEST(StatChart, NothingYetWithoutPoints)
{
    const StatChart chart(StatGraphData("Minutes listened", "minutes", {}, false, "2026-03-30"), kInk);
    EXPECT_TRUE(chart.empty());
    EXPECT_EQ(chartOf(chart), nullptr);
}

TEST(StatChart, FadesOnlyTheUnfinishedBucketAndReddensFalls)
{
    const StatGraphData data = days({5, 3, 4, 1});
    ASSERT_TRUE(data.partial);
    StatChart chart(data, kInk);
    QChart *plot = chartOf(chart);
    ASSERT_NE(plot, nullptr);
    std::vector<std::pair<QColor, double>> lines;
    double fadedDots = 0;
    for (QAbstractSeries *series : plot->series()) {
        if (auto *line = qobject_cast<QLineSeries *>(series); line && !qobject_cast<QScatterSeries *>(series))
            lines.emplace_back(line->pen().color(), line->opacity());
        else if (auto *dots = qobject_cast<QScatterSeries *>(series); dots && dots->opacity() < 1)
            fadedDots += static_cast<double>(dots->count());
    }
    EXPECT_EQ(lines, (std::vector<std::pair<QColor, double>>{
                         {GraphInk::down(), 1}, {kInk.primary, 1}, {GraphInk::down(), 0.35}}));
    EXPECT_EQ(fadedDots, 1);

    StatGraphData over = data;
    over.partial = false;
    const StatChart finished(over, kInk);
    for (QAbstractSeries *series : chartOf(finished)->series())
        EXPECT_DOUBLE_EQ(series->opacity(), 1.0);
}

TEST(StatChart, AxesCarryTheBucketsTicksAndThinnedLabels)
{
    std::vector<double> month(30, 2);
    month[29] = 3;
    StatChart chart(days(month), kInk);
    QChart *plot = chartOf(chart);
    QCategoryAxis *labels = axis(plot, Qt::AlignBottom, true);
    QCategoryAxis *values = axis(plot, Qt::AlignLeft, true);
    ASSERT_TRUE(labels && values);
    EXPECT_DOUBLE_EQ(labels->min(), 0);
    EXPECT_DOUBLE_EQ(labels->max(), 29 * 1.07);
    EXPECT_EQ(labels->count(), 15); // every second day before the chart is measured
    EXPECT_EQ(labels->categoriesLabels().back(), "Mar 30");
    chart.resize(502, 600);
    chart.show(); // a width is measured once the chart is shown
    EXPECT_EQ(labels->count(), 30);
    EXPECT_EQ(values->categoriesLabels().front(), "2");
    EXPECT_DOUBLE_EQ(values->min(), chart.data().yMin);
    EXPECT_DOUBLE_EQ(values->max(), chart.data().yMax);

    const StatChart lone(StatGraphData("Words cleared", "words", {{"2026-03-30", 4}}, true, "2026-03-30"), kInk);
    QCategoryAxis *one = axis(chartOf(lone), Qt::AlignBottom, true);
    EXPECT_DOUBLE_EQ(one->min(), -0.5);
    EXPECT_DOUBLE_EQ(one->max(), 0.5);
}

TEST(StatCard, ShowsTheTrendOnlyWhenItChanged)
{
    EXPECT_EQ(StatCard(days({5, 5}), kInk).trend(), nullptr);
    const StatCard rising(days({2, 4.5}), kInk);
    ASSERT_NE(rising.trend(), nullptr);
    EXPECT_EQ(rising.trend()->text(), "\u2191 2.5");
    EXPECT_EQ(rising.trend()->palette().color(QPalette::WindowText), GraphInk::up());
    const StatCard falling(days({6, 3}), kInk);
    EXPECT_EQ(falling.trend()->text(), "\u2193 3");
    EXPECT_EQ(falling.trend()->palette().color(QPalette::WindowText), GraphInk::down());
}

} // namespace
} // namespace harkwell
