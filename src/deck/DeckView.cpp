/*
 * A widget that shows the deck at the design aspect ratio and animates it. Each paint reads the
 * live frame, levels and knob values through the callbacks in its inputs, moves the needles one
 * step, fills a TapeDeckCanvas and has the renderer draw it at device resolution. setInputs
 * repaints only when a compared field changes, and starts a settling period when playback stops.
 * updateAnimation runs the frame timer only while animating() holds and the widget is visible.
 * Presses, drags and releases go through pointer_, which reports knob changes to setKnob and key
 * presses to onKey.
 */
#include "deck/DeckView.h"

#include "deck/DeckGeometry.h"

#include <QDateTime>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <cmath>

namespace harkwell {

namespace {
// Integer division gives 33 ms, about 30.3 frames per second.
constexpr int kFrameMs = 1000 / 30;
constexpr int kSettleMs = 1500;
constexpr qint64 kReferenceDate = 978'307'200; // 2001-01-01T00:00:00Z in Unix seconds
} // namespace

DeckView::DeckView(DeckInputs inputs, QWidget *parent) : QWidget(parent), inputs_(std::move(inputs))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void DeckView::setInputs(DeckInputs inputs)
{
    // Only a change from playing to not playing counts as a stop.
    const bool stopped = inputs_.playing && !inputs.playing;
    // The callback members are not compared, so changing only those does not repaint here. The
    // animation timer redraws while animating.
    const bool changed = inputs.totalFrames != inputs_.totalFrames || inputs.loaded != inputs_.loaded ||
                         inputs.counter != inputs_.counter || inputs.playing != inputs_.playing ||
                         inputs.tickle != inputs_.tickle || inputs.knobLabels != inputs_.knobLabels ||
                         inputs.ended != inputs_.ended;
    inputs_ = std::move(inputs);
    if (stopped) {
        // Each stop lets the needles fall for its own 1.5 s; a later stop does not extend an
        // earlier one's timer.
        settling_ = true;
        // With this as the context object, the timer is dropped if the widget is destroyed first.
        QTimer::singleShot(kSettleMs, this, [this] {
            settling_ = false;
            updateAnimation();
        });
    }
    updateAnimation();
    if (changed)
        update();
}

double DeckView::spinNow()
{
    const qint64 ms = QDateTime::currentMSecsSinceEpoch() - kReferenceDate * 1000;
    // The double modulo keeps the result in 0 to 3600 seconds even for a clock before the
    // reference. For example, ms = 3,600,500 gives 0.5.
    return double(((ms % 3'600'000) + 3'600'000) % 3'600'000) / 1000.0;
}

TapeDeckCanvas DeckView::nextPicture(double spin)
{
    // Clamping to at least 1 keeps the progress division finite when nothing is loaded.
    const double total = inputs_.totalFrames < 1 ? 1.0 : double(inputs_.totalFrames);
    const double position = inputs_.loaded && inputs_.liveFrame ? inputs_.liveFrame() : 0.0;
    const auto [targetLeft, targetRight] =
        inputs_.liveLevels ? inputs_.liveLevels() : std::pair<double, double>{0.0, 0.0};
    needles_.step(targetLeft, targetRight);

    TapeDeckCanvas canvas;
    canvas.length = total / 44'100.0;
    canvas.progress = position / total;
    canvas.left = needles_.l;
    canvas.right = needles_.r;
    canvas.playing = inputs_.playing;
    canvas.loaded = inputs_.loaded;
    canvas.counter = inputs_.counter;
    canvas.pressed = pointer_.pressed;
    // The end picture shows only while loaded and stopped.
    canvas.ended = inputs_.ended && inputs_.loaded && !inputs_.playing;
    canvas.spin = spin;
    for (int i = 0; i < inputs_.knobLabels.size(); ++i)
        canvas.knobs.push_back({inputs_.knobLabels[i], inputs_.knobValue ? inputs_.knobValue(i) : 0.0});
    return canvas;
}

QRectF DeckView::deckRect() const
{
    // The largest rectangle with the design's proportions that fits the widget, centred, with the
    // spare space split evenly on both sides.
    const double w = std::min(double(width()), double(height()) * deck::kDesignWidth / deck::kDesignHeight);
    const double h = w * deck::kDesignHeight / deck::kDesignWidth;
    return QRectF((width() - w) / 2, (height() - h) / 2, w, h);
}

int DeckView::heightForWidth(int width) const
{
    return int(std::lround(width * deck::kDesignHeight / deck::kDesignWidth));
}

QSize DeckView::sizeHint() const { return {260, 272}; }

void DeckView::paintEvent(QPaintEvent *)
{
    const TapeDeckCanvas canvas = nextPicture(spinNow());
    const QRectF rect = deckRect();
    const double dpr = devicePixelRatioF();
    // The renderer wants whole device pixels for its layers: draw into an image of the deck's
    // size, then place that.
    const QSize pixels(int(std::lround(rect.width() * dpr)), int(std::lround(rect.height() * dpr)));
    // The size is empty when the widget collapses to nothing.
    if (pixels.isEmpty())
        return;
    QImage picture = renderer_.render(canvas, pixels);
    picture.setDevicePixelRatio(dpr);
    QPainter p(this);
    p.drawImage(rect.topLeft(), picture);
}

QPointF DeckView::toDesign(QPointF viewPoint) const
{
    const QRectF rect = deckRect();
    // One scale serves both axes, since deckRect keeps the design's proportions.
    const double s = rect.width() / deck::kDesignWidth;
    return (viewPoint - rect.topLeft()) / s;
}

void DeckView::dragChanged(QPointF at)
{
    // The press point is given in design units, while the offset stays in view units from the
    // press.
    const auto knob =
        pointer_.changed(toDesign(dragStart_), at - dragStart_, std::size_t(inputs_.knobLabels.size()),
                         [this](int index) { return inputs_.knobValue ? inputs_.knobValue(index) : 0.0; });
    if (knob && inputs_.setKnob)
        inputs_.setKnob(knob->first, knob->second);
    update();
}

void DeckView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    dragging_ = true;
    dragStart_ = event->position();
    // A press also counts as a drag with zero offset, so a knob can react straight away.
    dragChanged(event->position());
}

void DeckView::mouseMoveEvent(QMouseEvent *event)
{
    if (dragging_)
        dragChanged(event->position());
}

void DeckView::mouseReleaseEvent(QMouseEvent *event)
{
    // A release that does not end a left-button drag is ignored.
    if (!dragging_ || event->button() != Qt::LeftButton)
        return;
    dragging_ = false;
    const auto key = pointer_.ended(toDesign(event->position()));
    update();
    if (key && inputs_.onKey)
        inputs_.onKey(*key);
}

void DeckView::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == animation_.timerId())
        update();
}

void DeckView::showEvent(QShowEvent *) { updateAnimation(); }

void DeckView::hideEvent(QHideEvent *) { animation_.stop(); }

void DeckView::updateAnimation()
{
    // The timer is started only if it is not already active, so repeated calls keep its phase.
    if (animating() && isVisible()) {
        if (!animation_.isActive())
            animation_.start(kFrameMs, Qt::PreciseTimer, this);
    } else {
        animation_.stop();
    }
}

} // namespace harkwell
