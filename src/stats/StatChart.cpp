#include "stats/StatChart.h"

#include "stats/ChartRules.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QLineSeries>
#include <QPainter>
#include <QPainterPath>
#include <QScatterSeries>

#include <cmath>
#include <memory>

namespace harkwell {

namespace GraphInk {
QColor up() { return QColor::fromRgbF(46 / 255.f, 139 / 255.f, 87 / 255.f); }
QColor down() { return QColor::fromRgbF(214 / 255.f, 69 / 255.f, 69 / 255.f); }
QColor grid(const QColor &ink)
{
    QColor colour = ink;
    colour.setAlphaF(ink.alphaF() * 0.1f);
    return colour;
}
} // namespace GraphInk

namespace {

constexpr double kFaded = 0.35;
constexpr double kAspect = 0.75; // width to height

QFont sized(QFont font, int pixels)
{
    font.setPixelSize(pixels);
    return font;
}

QPen gridPen(const QColor &ink)
{
    QPen pen(GraphInk::grid(ink), 1);
    pen.setMiterLimit(10);
    return pen;
}

// An axis that draws only what it is told to: no line, no labels, no grid unless switched on.
QCategoryAxis *bareAxis()
{
    auto *axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setLineVisible(false);
    axis->setGridLineVisible(false);
    axis->setMinorGridLineVisible(false);
    axis->setLabelsVisible(false);
    axis->setTruncateLabels(false);
    axis->setShadesVisible(false);
    return axis;
}

// The chart's view, which draws the grid itself, under the marks: a line at every bucket and at
// every tick. Qt Charts' category axes draw a grid line at each end of their range as well (the
// top of the plot is no tick), and one with a hidden label per bucket doubles the time a chart
// takes to lay out and to be deleted; a value axis would add bucket lines in the room right of
// the newest bucket.
class GridChartView final : public QChartView {
public:
    GridChartView(QChart *chart, int buckets, std::vector<double> ticks, QPen pen, QWidget *parent)
        : QChartView(chart, parent), buckets_(buckets), ticks_(std::move(ticks)), pen_(std::move(pen))
    {
    }

protected:
    void drawBackground(QPainter *painter, const QRectF &rect) override
    {
        QChartView::drawBackground(painter, rect);
        QAbstractSeries *series = chart()->series().value(0);
        const auto at = [&](double x, double y) { return chart()->mapToScene(chart()->mapToPosition({x, y}, series)); };
        const QRectF plot = chart()->mapRectToScene(chart()->plotArea());
        QPainterPath lines;
        for (int i = 0; i < buckets_; ++i) {
            lines.moveTo(at(i, 0).x(), plot.top());
            lines.lineTo(at(i, 0).x(), plot.bottom());
        }
        for (const double tick : ticks_) {
            lines.moveTo(plot.left(), at(0, tick).y());
            lines.lineTo(plot.right(), at(0, tick).y());
        }
        painter->strokePath(lines, pen_);
    }

private:
    int buckets_;
    std::vector<double> ticks_;
    QPen pen_;
};

} // namespace

StatChart::StatChart(const StatGraphData &data, StatInk ink, QWidget *parent)
    : QWidget(parent), data_(data), ink_(std::move(ink))
{
    if (!data_.points.empty())
        build();
}

void StatChart::build()
{
    const int n = static_cast<int>(data_.labels.size());
    chart_ = new QChart;
    chart_->legend()->hide();
    chart_->setBackgroundVisible(false);
    chart_->setPlotAreaBackgroundVisible(false);
    // Room above the plot for half of the top tick's label.
    chart_->setMargins(QMargins(0, 8, 0, 0));
    chart_->layout()->setContentsMargins(0, 0, 0, 0);
    chart_->setBackgroundRoundness(0);

    // Horizontal: the labels at their slots. The grid is the view's (above).
    const double right = n >= 2 ? (n - 1) * 1.07 : 0.5;
    const double left = n >= 2 ? 0 : -0.5;
    labels_ = bareAxis();
    labels_->setLabelsVisible(true);
    labels_->setLabelsAngle(-90);
    labels_->setLabelsFont(sized(font(), 10));
    labels_->setLabelsBrush(ink_.secondary);
    labels_->setRange(left, right);
    labels_->setStartValue(left);
    chart_->addAxis(labels_, Qt::AlignBottom);

    // Vertical: a label at every tick, at the leading edge.
    auto *values = bareAxis();
    values->setLabelsVisible(true);
    values->setLabelsFont(sized(font(), 11));
    values->setLabelsBrush(ink_.secondary);
    values->setRange(data_.yMin, data_.yMax);
    values->setStartValue(data_.yMin);
    const auto texts = tickLabels(data_.ticks);
    for (std::size_t i = 0; i < data_.ticks.size(); ++i)
        values->append(QString::fromStdString(texts[i]), data_.ticks[i]);
    chart_->addAxis(values, Qt::AlignLeft);

    const auto faded = [&](int lastIndex) { return data_.partial && lastIndex == n - 1; };
    for (const StatGraphData::Segment &segment : data_.segments) {
        auto *line = new QLineSeries;
        line->setName(QStringLiteral("Segment %1").arg(segment.id));
        line->append(segment.x0, segment.y0);
        line->append(segment.x1, segment.y1);
        QPen pen(segment.down ? GraphInk::down() : ink_.primary, 2.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        line->setPen(pen);
        if (faded(segment.x1))
            line->setOpacity(kFaded);
        chart_->addSeries(line);
        line->attachAxis(labels_);
        line->attachAxis(values);
    }
    // The dots, and apart from them the faded dot of the unfinished bucket, when there is one.
    std::unique_ptr<QScatterSeries> dotSeries[2];
    for (const StatGraphData::Point &point : data_.points) {
        auto &series = dotSeries[faded(point.id) ? 1 : 0];
        if (!series) {
            series = std::make_unique<QScatterSeries>();
            series->setMarkerShape(QScatterSeries::MarkerShapeCircle);
            series->setMarkerSize(6);
            series->setColor(ink_.primary);
            series->setBorderColor(Qt::transparent);
        }
        series->append(point.id, point.value);
    }
    if (dotSeries[1])
        dotSeries[1]->setOpacity(kFaded);
    for (auto &series : dotSeries) {
        if (!series)
            continue;
        QScatterSeries *dots = series.release(); // the chart owns its series
        chart_->addSeries(dots);
        dots->attachAxis(labels_);
        dots->attachAxis(values);
    }

    view_ = new GridChartView(chart_, n, data_.ticks, gridPen(ink_.primary), this);
    view_->setRenderHint(QPainter::Antialiasing);
    view_->setFrameShape(QFrame::NoFrame);
    view_->setBackgroundBrush(Qt::NoBrush);
    view_->viewport()->setAutoFillBackground(false);
    view_->setAttribute(Qt::WA_TranslucentBackground);
    // Placed by hand, not by a layout: a layout's height would stand in for the chart's own.
    view_->setGeometry(rect());
    placeLabels();
}

std::vector<int> StatChart::shownLabelSlots() const
{
    return labelSlots(static_cast<int>(data_.labels.size()), width_);
}

void StatChart::placeLabels()
{
    for (const QString &label : labels_->categoriesLabels())
        labels_->remove(label);
    for (const int slot : shownLabelSlots())
        labels_->append(QString::fromStdString(data_.labels[static_cast<std::size_t>(slot)]), slot);
}

int StatChart::heightForWidth(int width) const { return static_cast<int>(std::lround(width / kAspect)); }

QSize StatChart::sizeHint() const { return {300, heightForWidth(300)}; }

void StatChart::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const auto before = shownLabelSlots();
    width_ = width();
    if (!chart_)
        return;
    view_->setGeometry(rect());
    if (shownLabelSlots() != before)
        placeLabels();
}

void StatChart::paintEvent(QPaintEvent *)
{
    if (chart_)
        return;
    QPainter painter(this);
    painter.setPen(ink_.secondary);
    painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("Nothing yet."));
}

} // namespace harkwell
