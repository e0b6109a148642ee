#include "stats/StatChart.h"

#include "stats/ChartRules.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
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
constexpr double kDotSize = 6;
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

// Qt's raster engine hands every fill of more than about a hundred spans to its thread pool and
// waits for the pool to finish. A thin line makes a span of a pixel or two on every row, so each
// grid line would cost a round trip through the pool's threads: 10 ms a chart, and more on a busy
// machine. Painted through horizontal bands of this many device rows, each fill stays below that
// size; the pixels are the same.
constexpr int kBandRows = 40;

// Calls `paint` once for every band of kBandRows device rows across `area` (in the painter's
// coordinates), with the painter clipped to that band as well.
template <class Paint> void inBands(QPainter *painter, const QRectF &area, const Paint &paint)
{
    const QTransform toDevice = painter->deviceTransform();
    const QTransform fromDevice = toDevice.inverted();
    const QRectF device = toDevice.mapRect(area);
    for (double top = std::floor(device.top()); top < device.bottom(); top += kBandRows) {
        const QRectF band = fromDevice.mapRect(QRectF(device.left(), top, device.width(), kBandRows));
        painter->save();
        painter->setClipRect(band, Qt::IntersectClip);
        paint();
        painter->restore();
    }
}

// The chart's view, which paints the grid and the marks itself: a grid line at every bucket and
// at every tick, then the strokes, then the dots. Qt Charts' category axes draw a grid line at
// each end of their range as well (the top of the plot is no tick), and one with a hidden label
// per bucket doubles the time a chart takes to lay out and to be deleted; a value axis would add
// bucket lines in the room right of the newest bucket. A line series for each stroke (one colour
// and opacity per series) took a third of the time the page needs to be built, painted and let
// go of. Qt Charts also clips its series to the plot area, which cuts in half every mark on its
// edges: the zeros at the bottom, the oldest bucket at the leading edge. The marks are therefore
// painted whole, over the edges.
class MarksChartView final : public QChartView {
public:
    MarksChartView(QChart *chart, int buckets, std::vector<double> ticks, QPen gridPen, std::vector<StatStroke> strokes,
                   std::vector<StatDot> dots, QWidget *parent)
        : QChartView(chart, parent), buckets_(buckets), ticks_(std::move(ticks)), gridPen_(std::move(gridPen)),
          strokes_(std::move(strokes)), dots_(std::move(dots))
    {
    }

    // Where a value lies in the scene.
    QPointF at(QPointF value) const
    {
        return chart()->mapToScene(chart()->mapToPosition(value, chart()->series().value(0)));
    }

protected:
    void drawBackground(QPainter *painter, const QRectF &rect) override
    {
        QChartView::drawBackground(painter, rect);
        const QRectF plot = chart()->mapRectToScene(chart()->plotArea());
        paintGrid(painter, plot);
        paintStrokes(painter);
    }

    // Over the chart's items (the axes' labels), as the marks come last.
    void drawForeground(QPainter *painter, const QRectF &rect) override
    {
        QChartView::drawForeground(painter, rect);
        paintDots(painter);
    }

private:
    void paintGrid(QPainter *painter, const QRectF &plot) const
    {
        QPainterPath lines;
        for (int i = 0; i < buckets_; ++i) {
            lines.moveTo(at({double(i), 0}).x(), plot.top());
            lines.lineTo(at({double(i), 0}).x(), plot.bottom());
        }
        for (const double tick : ticks_) {
            lines.moveTo(plot.left(), at({0, tick}).y());
            lines.lineTo(plot.right(), at({0, tick}).y());
        }
        inBands(painter, plot.adjusted(-1, -1, 1, 1), [&] { painter->strokePath(lines, gridPen_); });
    }

    void paintStrokes(QPainter *painter) const
    {
        painter->save();
        for (const StatStroke &stroke : strokes_) {
            QPen pen(stroke.colour, 2.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
            pen.setMiterLimit(10);
            painter->setPen(pen);
            painter->setOpacity(stroke.opacity);
            painter->drawLine(at(stroke.from), at(stroke.to));
        }
        painter->restore();
    }

    void paintDots(QPainter *painter) const
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        for (const StatDot &dot : dots_) {
            painter->setBrush(dot.colour);
            painter->setOpacity(dot.opacity);
            painter->drawEllipse(at(dot.at), kDotSize / 2, kDotSize / 2);
        }
        painter->restore();
    }

    int buckets_;
    std::vector<double> ticks_;
    QPen gridPen_;
    std::vector<StatStroke> strokes_;
    std::vector<StatDot> dots_;
};

bool fadedAt(const StatGraphData &data, int bucket)
{
    return data.partial && bucket == static_cast<int>(data.labels.size()) - 1;
}

} // namespace

std::vector<StatStroke> statStrokes(const StatGraphData &data, const StatInk &ink)
{
    std::vector<StatStroke> strokes;
    strokes.reserve(data.segments.size());
    for (const StatGraphData::Segment &segment : data.segments)
        strokes.push_back({QPointF(segment.x0, segment.y0), QPointF(segment.x1, segment.y1),
                           segment.down ? GraphInk::down() : ink.primary, fadedAt(data, segment.x1) ? kFaded : 1});
    return strokes;
}

std::vector<StatDot> statDots(const StatGraphData &data, const StatInk &ink)
{
    std::vector<StatDot> dots;
    dots.reserve(data.points.size());
    for (const StatGraphData::Point &point : data.points)
        dots.push_back({QPointF(point.id, point.value), ink.primary, fadedAt(data, point.id) ? kFaded : 1});
    return dots;
}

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

    // A series with no points of its own: the two axes' ranges, through which the view places
    // the marks it paints.
    auto *range = new QScatterSeries; // the chart owns its series
    chart_->addSeries(range);
    range->attachAxis(labels_);
    range->attachAxis(values);

    view_ = new MarksChartView(chart_, n, data_.ticks, gridPen(ink_.primary), statStrokes(data_, ink_),
                               statDots(data_, ink_), this);
    view_->setRenderHint(QPainter::Antialiasing);
    view_->setFrameShape(QFrame::NoFrame);
    view_->setBackgroundBrush(Qt::NoBrush);
    view_->viewport()->setAutoFillBackground(false);
    view_->setAttribute(Qt::WA_TranslucentBackground);
    // Placed by hand, not by a layout: a layout's height would stand in for the chart's own.
    view_->setGeometry(rect());
    placeLabels();
}

QPointF StatChart::position(QPointF value) const
{
    if (!view_)
        return {};
    return view_->viewport()->mapTo(this,
                                    view_->viewportTransform().map(static_cast<MarksChartView *>(view_)->at(value)));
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
