#pragma once

// The line chart of one statistics series, drawn with Qt Charts: a stroke per segment (red where
// it falls), a dot per bucket with a value, the unfinished last bucket faded, a grid line at
// every bucket and at every tick, the bucket labels thinned to stand 15 points apart, and the
// tick labels at the leading edge. "Nothing yet." when the series has no points. The grid, the
// strokes and the dots are painted by the chart's view itself (see StatChart.cpp for why).

#include "stats/StatGraph.h"

#include <QColor>
#include <QPointF>
#include <QWidget>
#include <vector>

class QChart;
class QChartView;
class QCategoryAxis;

namespace harkwell {

// The colours of the statistics.
namespace GraphInk {
QColor up();                    // a trend that is better
QColor down();                  // a falling segment; a trend that is worse
QColor grid(const QColor &ink); // the grid lines: the primary text colour at 0.1
} // namespace GraphInk

// The text colours a statistics view draws in, from the window's theme.
struct StatInk {
    QColor primary;
    QColor secondary;
};

// One stroke of a chart's line, between two neighbouring points, in chart values (bucket index,
// value).
struct StatStroke {
    QPointF from;
    QPointF to;
    QColor colour;
    double opacity = 1;
    bool operator==(const StatStroke &) const = default;
};

// The strokes of a chart's line in the order they are painted: one per segment, red where it
// falls, faded where it runs into the unfinished last bucket.
std::vector<StatStroke> statStrokes(const StatGraphData &data, const StatInk &ink);

// One dot of a chart, 6 by 6 points, at a point in chart values (bucket index, value).
struct StatDot {
    QPointF at;
    QColor colour;
    double opacity = 1;
    bool operator==(const StatDot &) const = default;
};

// The dots of a chart, one per point, painted over the strokes; the unfinished last bucket's is
// faded.
std::vector<StatDot> statDots(const StatGraphData &data, const StatInk &ink);

class StatChart final : public QWidget {
    Q_OBJECT
public:
    StatChart(const StatGraphData &data, StatInk ink, QWidget *parent = nullptr);

    const StatGraphData &data() const { return data_; }
    // The bucket indices that carry a label at the chart's present width.
    std::vector<int> shownLabelSlots() const;
    bool empty() const { return chart_ == nullptr; }
    // Where a value (bucket index, value) lies in the chart's own coordinates.
    QPointF position(QPointF value) const;

    // A third taller than wide.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void build();
    void placeLabels();

    StatGraphData data_;
    StatInk ink_;
    double width_ = 0; // as last measured; 0 before the first measurement
    QChartView *view_ = nullptr;
    QChart *chart_ = nullptr;         // owned by the view
    QCategoryAxis *labels_ = nullptr; // owned by the chart
};

} // namespace harkwell
