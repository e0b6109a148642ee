#include "stats/StatCard.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QImage>
#include <QLabel>
#include <algorithm>
#include <cmath>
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

// The chart at 400 by 533 points, painted over white.
QImage rendered(StatChart &chart)
{
    chart.resize(400, 533);
    chart.show();
    QImage image(chart.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    chart.render(&image);
    return image;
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
    std::vector<std::pair<QColor, double>> strokes;
    for (const StatStroke &stroke : statStrokes(data, kInk))
        strokes.emplace_back(stroke.colour, stroke.opacity);
    EXPECT_EQ(strokes, (std::vector<std::pair<QColor, double>>{
                           {GraphInk::down(), 1}, {kInk.primary, 1}, {GraphInk::down(), 0.35}}));
    const std::vector<StatDot> dots = statDots(data, kInk);
    ASSERT_EQ(dots.size(), data.points.size());
    EXPECT_EQ(std::count_if(dots.begin(), dots.end(), [](const StatDot &dot) { return dot.opacity < 1; }), 1);
    EXPECT_DOUBLE_EQ(dots.back().opacity, 0.35);
    EXPECT_EQ(dots.back().at, QPointF(data.points.back().id, data.points.back().value));

    StatGraphData over = data;
    over.partial = false;
    for (const StatStroke &stroke : statStrokes(over, kInk))
        EXPECT_DOUBLE_EQ(stroke.opacity, 1.0);
    for (const StatDot &dot : statDots(over, kInk))
        EXPECT_DOUBLE_EQ(dot.opacity, 1.0);
}

// Marks on the plot's edges are whole: the zeros along the bottom, the oldest bucket at the
// leading edge, and a run of zeros.
TEST(StatChart, MarksOnThePlotsEdgesAreWhole)
{
    std::vector<double> month(30, 0);
    month[10] = 4;
    month[20] = 2;
    StatGraphData data = days(month);
    data.partial = false;
    ASSERT_DOUBLE_EQ(data.yMin, 0);
    StatChart chart(data, kInk);
    const QImage image = rendered(chart);
    // The pixel that holds the point.
    const auto dark = [&](QPointF at) {
        return qGray(image.pixel(int(std::floor(at.x())), int(std::floor(at.y())))) < 100;
    };

    // The half of a dot (6 wide) below the bottom edge and left of the leading edge.
    const QPointF oldest = chart.position({0, 0});
    EXPECT_TRUE(dark(oldest + QPointF(0, 1.5))) << "below the oldest dot";
    EXPECT_TRUE(dark(oldest + QPointF(-1.5, 0))) << "left of the oldest dot";
    const QPointF zero = chart.position({25, 0});
    EXPECT_TRUE(dark(zero + QPointF(0, 1.5))) << "below a zero's dot";
    // A run of zeros: the stroke (2.5 wide) along the bottom edge has as much ink below its middle
    // as above it, in the rows of one column.
    const QPointF run = chart.position({26.5, 0});
    const auto ink = [&](int row) { return (255 - qGray(image.pixel(int(run.x()), row))) / 255.0; };
    const int middleRow = int(std::floor(run.y()));
    const double split = run.y() - middleRow;
    double above = split * ink(middleRow);
    double below = (1 - split) * ink(middleRow);
    for (int i = 1; i <= 3; ++i) {
        above += ink(middleRow - i);
        below += ink(middleRow + i);
    }
    EXPECT_GT(above, 1);
    EXPECT_NEAR(below, above, 0.3) << "the stroke along the bottom";
}

TEST(StatChart, PaintsEveryStrokeInItsColour)
{
    const StatGraphData data = days({5, 3, 4, 1});
    StatChart chart(data, kInk);
    const QImage image = rendered(chart);
    for (const StatStroke &stroke : statStrokes(data, kInk)) {
        // The middle of a stroke, away from the dots: its colour over white, at its opacity.
        const QPoint middle = chart.position((stroke.from + stroke.to) / 2).toPoint();
        const QColor seen = image.pixelColor(middle);
        const auto over = [&](int ink) { return stroke.opacity * ink + (1 - stroke.opacity) * 255; };
        EXPECT_NEAR(seen.red(), over(stroke.colour.red()), 40) << middle.x() << "," << middle.y();
        EXPECT_NEAR(seen.green(), over(stroke.colour.green()), 40) << middle.x() << "," << middle.y();
        EXPECT_NEAR(seen.blue(), over(stroke.colour.blue()), 40) << middle.x() << "," << middle.y();
    }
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
