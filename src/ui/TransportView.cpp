/*
 * Lays out and paints the transport strip: a rounded panel, set inside room for its shadow, that
 * holds two round step buttons, the play button, the large track number and a time column of
 * times, the scrubber and the disc line. The model's frame, playing, volume and seconds-ahead
 * signals all run refresh, which enables the strip only with a disc, hands the track and frame to
 * the scrubber, places the children and repaints. Every position derives from panelRect less its
 * padding. The number's width follows its digits, and the time column takes the rest.
 */
#include "ui/TransportView.h"

#include "common/Frames.h"
#include "common/TextFormat.h"
#include "model/AppModel.h"
#include "ui/Controls.h"
#include "ui/Theme.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <cmath>

namespace harkwell {

namespace {

// Fifteen seconds in frames, the step the back button takes from the playhead.
constexpr std::int64_t kStepBack = 15 * kFramesPerSecond;
constexpr int kRound = 40;
constexpr int kPlay = 54;
constexpr double kPlayGlyph = 22;
constexpr int kGlowLeft = 6; // the play button's extra room on its leading side
// Room for the glow above, below and after the play disc. The play button is 6 + 54 + 14 = 74 wide
// and 54 + 2 × 14 = 82 tall.
constexpr int kGlowRoom = 14;
constexpr int kBar = 6;
constexpr int kScrubberArea = 16;
constexpr int kKnob = 14;
constexpr int kGroupGap = 18;
constexpr int kButtonGap = 4;
// The track number's column is at least this wide, even for one digit.
constexpr int kNumberMin = 52;
constexpr int kLineGap = 6;
// Inside the panel: 14 above, below and leading, 22 trailing.
constexpr QMargins kPanelPadding(14, 14, 22, 14);
constexpr double kPanelRadius = 24;

QFont numberFont() { return theme::systemFont(46, theme::Weight::bold, theme::Design::serif); }
QFont timeFont() { return theme::font(theme::TextStyle::callout); }

// Paints at half strength while disabled, as the whole strip is without a disc.
void dimWhenDisabled(QPainter &p, const QWidget *widget)
{
    // The opacity stays in force for everything this painter draws afterwards.
    if (!widget->isEnabled())
        p.setOpacity(0.5);
}

} // namespace

RoundButton::RoundButton(std::string symbol, const QString &help, QWidget *parent)
    : QAbstractButton(parent), symbol_(std::move(symbol))
{
    setToolTip(help);
    setFixedSize(kRound, kRound);
    setFocusPolicy(Qt::NoFocus);
}

void RoundButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    dimWhenDisabled(p, this);
    p.setRenderHint(QPainter::Antialiasing);
    if (hover_ || isDown()) {
        QPainterPath circle;
        circle.addEllipse(QRectF(rect()));
        // A faint disc appears behind the glyph only on hover or press.
        p.fillPath(circle, theme::shade(theme::Shade::quaternary));
    }
    paintGlyph(p, symbol_, QRectF(rect()).center(), 19, theme::shade(theme::Shade::primary));
}

bool RoundButton::hitButton(const QPoint &pos) const
{
    const QPointF d = QPointF(pos) - QRectF(rect()).center();
    // Clicks count only inside the 40-pixel circle. A corner such as (0, 0), about 28 pixels from
    // the centre (20, 20), does nothing.
    return std::hypot(d.x(), d.y()) <= kRound / 2.0;
}

void RoundButton::enterEvent(QEnterEvent *)
{
    hover_ = true;
    update();
}

void RoundButton::leaveEvent(QEvent *)
{
    hover_ = false;
    update();
}

PlayButton::PlayButton(QWidget *parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(sizeHint());
    // Also sets the starting tooltip to "Play".
    setPlaying(false);
}

QSize PlayButton::sizeHint() const { return {kGlowLeft + kPlay + kGlowRoom, kPlay + 2 * kGlowRoom}; }

// The disc sits after the leading glow room and below the top one. The rest of the widget is room
// for the glow.
QRect PlayButton::circle() const { return {kGlowLeft, kGlowRoom, kPlay, kPlay}; }

void PlayButton::setPlaying(bool playing)
{
    playing_ = playing;
    setToolTip(playing ? QStringLiteral("Pause") : QStringLiteral("Play"));
    update();
}

bool PlayButton::hitButton(const QPoint &pos) const
{
    const QPointF d = QPointF(pos) - QRectF(circle()).center();
    return std::hypot(d.x(), d.y()) <= kPlay / 2.0;
}

void PlayButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    dimWhenDisabled(p, this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor brand = Color::brand();
    QPainterPath disc;
    disc.addEllipse(QRectF(circle()));
    // A glow in the brand colour at 35% opacity, 4 pixels lower than the disc and painted beneath
    // it.
    const Shadow glow = softShadow(disc, 8, QPointF(0, 4), theme::withOpacity(brand, 0.35), devicePixelRatioF());
    p.drawImage(glow.origin, glow.image);
    p.fillPath(disc, isDown() ? brand.darker(115) : brand);
    paintGlyph(p, playing_ ? "pause.fill" : "play.fill", QRectF(circle()).center(), kPlayGlyph, Qt::white);
}

Scrubber::Scrubber(std::function<void(std::int64_t)> seek, QWidget *parent) : QWidget(parent), seek_(std::move(seek))
{
    // 6 pixels of knob room above plus the 16-pixel area, 22 in all.
    setFixedHeight(knobRoom().top() + kScrubberArea + knobRoom().bottom());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Half the knob and its shadow past either end of the bar, and above it.
QMargins Scrubber::knobRoom() { return {10, 6, 10, 0}; }

QRect Scrubber::barRect() const
{
    const QMargins room = knobRoom();
    // The bar's width clamps to 0 when the widget is narrower than the 20 pixels of side room.
    return {room.left(), room.top(), std::max(0, width() - room.left() - room.right()), kBar};
}

QRectF Scrubber::knobRect() const
{
    const QRectF bar(barRect());
    // The knob is centred on the played point. Bar left 10, width 200 and played 0.25 put its left
    // edge at 10 + 50 − 7 = 53.
    return {bar.left() + bar.width() * fractions().played - kKnob / 2.0, bar.center().y() - kKnob / 2.0, kKnob, kKnob};
}

QSize Scrubber::sizeHint() const
{
    const QMargins room = knobRoom();
    return {200 + room.left() + room.right(), room.top() + kScrubberArea + room.bottom()};
}

void Scrubber::setValues(const TrackSpan &track, bool hasTrack, std::int64_t frame, std::int64_t secondsAhead)
{
    // Called on every refresh, so unchanged values skip the repaint.
    if (track == track_ && hasTrack == hasTrack_ && frame == frame_ && secondsAhead == secondsAhead_)
        return;
    track_ = track;
    hasTrack_ = hasTrack;
    frame_ = frame;
    secondsAhead_ = secondsAhead;
    update();
}

// Computed anew on each call, so a drag in progress replaces the played fraction wherever it is
// read, the knob included.
ScrubberFractions Scrubber::fractions() const { return scrubberFractions(track_, frame_, secondsAhead_, dragging_); }

void Scrubber::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    dimWhenDisabled(p, this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect bar = barRect();
    const double w = bar.width();
    const ScrubberFractions f = fractions();
    const auto capsule = [&](double length, const QColor &colour) {
        // Nothing is drawn for an empty length, such as when nothing is played yet.
        if (length <= 0)
            return;
        QPainterPath path;
        path.addRoundedRect(QRectF(bar.left(), bar.top(), length, kBar), kBar / 2.0, kBar / 2.0);
        p.fillPath(path, colour);
    };
    // Painted back to front: the whole track, then what is cached, then what is played over both.
    capsule(w, theme::shade(theme::Shade::quaternary));
    capsule(w * f.buffered, theme::shade(theme::Shade::tertiary));
    capsule(w * f.played, Color::brand());

    QPainterPath knob;
    knob.addEllipse(knobRect());
    // The knob's shadow is black at 77 of 255 alpha, about 30%.
    const Shadow shadow = softShadow(knob, 2, QPointF(0, 1), QColor(0, 0, 0, 77), devicePixelRatioF());
    p.drawImage(shadow.origin, shadow.image);
    p.fillPath(knob, Qt::white);
}

void Scrubber::mousePressEvent(QMouseEvent *event)
{
    // Only the bar itself takes the drag, not the room around it.
    const QRect bar = barRect();
    const QPointF at = event->position();
    if (event->button() != Qt::LeftButton || !QRectF(bar).contains(at))
        return;
    // The press itself already moves the knob to the point where it landed.
    dragging_ = scrubberFraction(at.x() - bar.left(), bar.width());
    update();
}

void Scrubber::mouseMoveEvent(QMouseEvent *event)
{
    // Moves matter only after a press on the bar has started a drag.
    if (!dragging_)
        return;
    dragging_ = scrubberFraction(event->position().x() - barRect().left(), barRect().width());
    update();
}

void Scrubber::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !dragging_)
        return;
    // The drag is cleared before seeking, so the bar goes back to following the model's frame.
    dragging_.reset();
    update();
    // The track is the one the bar was drawn with, not one looked up anew.
    if (hasTrack_ && seek_)
        seek_(scrubberTarget(track_, scrubberFraction(event->position().x() - barRect().left(), barRect().width())));
}

void Scrubber::cancelDrag()
{
    if (!dragging_)
        return;
    dragging_.reset();
    update();
}

void Scrubber::changeEvent(QEvent *event)
{
    // A disabled bar gets no release: the drag would otherwise hold the knob where it was.
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        cancelDrag();
    // Every change still reaches the base handler.
    QWidget::changeEvent(event);
}

TransportView::TransportView(AppModel &model, QWidget *parent) : QWidget(parent), model_(model)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    backSentence_ = new RoundButton("arrow.uturn.backward", QStringLiteral("Back to the start of the sentence"), this);
    connect(backSentence_, &RoundButton::clicked, &model_, &AppModel::backSentence);
    back_ = new RoundButton("gobackward.15", QStringLiteral("Back 15 seconds"), this);
    // Steps back from the model's current frame at the moment of the click.
    connect(back_, &RoundButton::clicked, &model_, [this] { model_.seek(model_.frame() - kStepBack, false); });
    play_ = new PlayButton(this);
    // The button follows the Mac's own playing flag, not whether a phone plays.
    connect(play_, &PlayButton::clicked, &model_, [this] {
        if (model_.isPlaying())
            model_.send(Handover::MacPause{});
        else
            model_.send(Handover::MacPlay{});
    });
    // The scrubber's releases seek the model to the frame it computes.
    scrubber_ = new Scrubber([this](std::int64_t frame) { model_.seek(frame, false); }, this);

    // Any of these four signals lays out and redraws the whole strip.
    for (const auto changed : {&AppModel::frameChanged, &AppModel::isPlayingChanged, &AppModel::volumeChanged,
                               &AppModel::secondsAheadChanged})
        connect(&model_, changed, this, &TransportView::refresh);
    refresh();
}

// Room outside the panel for its shadow, deeper below because the shadow is offset 5 pixels down.
QMargins TransportView::shadowRoom() { return {16, 12, 16, 22}; }

int TransportView::rowHeight() const
{
    const int times = 2 * QFontMetrics(timeFont()).height() + 2 * kLineGap + kScrubberArea;
    // The row is as tall as the tallest of the play disc, the number and the time column.
    return std::max({kPlay, QFontMetrics(numberFont()).height(), times});
}

QSize TransportView::sizeHint() const
{
    const QMargins room = shadowRoom();
    return {600, room.top() + kPanelPadding.top() + rowHeight() + kPanelPadding.bottom() + room.bottom()};
}

QSize TransportView::minimumSizeHint() const
{
    // The least width adds the glow, two round buttons, a gap, the disc, two group gaps, the
    // narrowest number and 120 for the times: 352 pixels in all.
    return {kGlowLeft + 2 * kRound + kButtonGap + kPlay + 2 * kGroupGap + kNumberMin + 120, sizeHint().height()};
}

QRect TransportView::panelRect() const { return rect().marginsRemoved(shadowRoom()); }

QRect TransportView::numberRect() const
{
    const QRect inner = panelRect().marginsRemoved(kPanelPadding);
    // The number begins 40 + 40 + 4 + 4 + 6 + 54 + 18 = 166 pixels into the padded panel. It
    // starts past the disc but does not count the disc's trailing glow room.
    const int left = inner.left() + 2 * kRound + 2 * kButtonGap + kGlowLeft + kPlay + kGroupGap;
    const int width = std::max(kNumberMin, QFontMetrics(numberFont()).horizontalAdvance(trackNumberText()));
    return {left, inner.top(), width, inner.height()};
}

QRect TransportView::timesRect() const
{
    const QRect inner = panelRect().marginsRemoved(kPanelPadding);
    const int left = numberRect().right() + 1 + kGroupGap;
    const int height = 2 * QFontMetrics(timeFont()).height() + 2 * kLineGap + kScrubberArea;
    // Centred vertically in the panel. Its width runs to the panel's inner right edge and clamps
    // to 0.
    return {left, inner.top() + (inner.height() - height) / 2, std::max(0, inner.right() + 1 - left), height};
}

void TransportView::placeChildren()
{
    const QRect inner = panelRect().marginsRemoved(kPanelPadding);
    const int middle = inner.center().y();
    backSentence_->move(inner.left(), middle - kRound / 2);
    back_->move(inner.left() + kRound + kButtonGap, middle - kRound / 2);
    // Places the disc's centre, not the button's top, on the row's middle.
    play_->move(inner.left() + 2 * kRound + 2 * kButtonGap, middle - play_->circle().center().y());
    const QRect times = timesRect();
    const QMargins room = Scrubber::knobRoom();
    // The knob room is added around the column-wide area, so the bar itself spans exactly the
    // width of the time column.
    scrubber_->setGeometry(
        QRect(times.left(), times.top() + QFontMetrics(timeFont()).height() + kLineGap, times.width(), kScrubberArea)
            .marginsAdded(room));
}

void TransportView::resizeEvent(QResizeEvent *)
{
    // The cached panel shadow was made for the old size, so it is dropped and paintEvent makes a
    // new one.
    shadow_ = {};
    placeChildren();
}

void TransportView::refresh()
{
    const bool loaded = model_.volume().has_value();
    // Disabling dims the strip and its children, and the scrubber drops any drag once it is
    // disabled.
    setEnabled(loaded);
    // A drag measured against one disc never seeks in another (a new title is the same disc).
    std::string disc = loaded ? model_.volume()->id : std::string();
    // Discs are compared by the volume's id, and no disc gives an empty id.
    if (disc != disc_) {
        disc_ = std::move(disc);
        scrubber_->cancelDrag();
    }
    play_->setPlaying(model_.isPlaying());
    const TrackInfo *track = model_.track();
    // Without a track the span is empty and the scrubber will not seek.
    scrubber_->setValues(trackSpan(track), track != nullptr, model_.frame(), model_.secondsAhead());
    // The track number's width may change with its digits.
    placeChildren();
    update();
}

QString TransportView::trackNumberText() const
{
    const TrackInfo *track = model_.track();
    // Shows an en dash when there is no track.
    return track ? QString::number(track->number) : QStringLiteral("\u2013");
}

std::pair<QString, QString> TransportView::trackTimes() const
{
    const TrackSpan span = trackSpan(model_.track());
    // Elapsed time is counted from the track's start, not the disc's.
    return {QString::fromStdString(clock(model_.frame() - span.start)), QString::fromStdString(clock(span.frames))};
}

bool TransportView::discLineInFull() const
{
    const QFontMetrics metrics(timeFont());
    // Without a disc the total counts as 0.
    const std::int64_t total = model_.volume() ? model_.volume()->totalFrames() : 0;
    const std::string disc = "Disc " + discPositionText(model_.frame(), total);
    const std::string left = tracksLeft();
    return discLineFitsInFull(timesRect().width(), metrics.horizontalAdvance(QString::fromStdString(left)),
                              metrics.horizontalAdvance(QString::fromStdString(disc)));
}

std::string TransportView::tracksLeft() const
{
    if (!model_.volume())
        return {};
    return tracksLeftText(model_.volume()->tracks.size(), model_.trackIndex());
}

std::pair<QString, QString> TransportView::discLine() const
{
    const std::int64_t total = model_.volume() ? model_.volume()->totalFrames() : 0;
    const QString position = QString::fromStdString(discPositionText(model_.frame(), total));
    // When the full line would not fit, the tracks-left text and the "Disc " prefix are both
    // dropped. Only the position is drawn, aligned right.
    if (!discLineInFull())
        return {QString(), position};
    return {QString::fromStdString(tracksLeft()), QStringLiteral("Disc ") + position};
}

void TransportView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    dimWhenDisabled(p, this);
    p.setRenderHint(QPainter::Antialiasing);

    // The panel: a light sheet with a soft shadow.
    const QRect panel = panelRect();
    QPainterPath shape;
    shape.addRoundedRect(QRectF(panel), kPanelRadius, kPanelRadius);
    // The shadow is made once and kept, with its origin stored as the image's offset, until a
    // resize clears it.
    if (shadow_.isNull()) {
        const Shadow made = softShadow(shape, 14, QPointF(0, 5), QColor(0, 0, 0, 36), devicePixelRatioF());
        shadow_ = made.image;
        shadow_.setOffset(made.origin);
    }
    p.drawImage(shadow_.offset(), shadow_);
    const bool dark = currentAppearance() == Appearance::dark;
    const QColor window = palette().color(QPalette::Window);
    // The sheet is a little lighter than the window: by 30% in dark and 4% otherwise.
    p.fillPath(shape, dark ? window.lighter(130) : window.lighter(104));
    p.strokePath(shape, QPen(theme::shade(theme::Shade::quaternary), 0.5));

    // The track number.
    const QRect number = numberRect();
    p.setFont(numberFont());
    // The number fades to the tertiary shade when there is no disc.
    p.setPen(theme::shade(model_.volume() ? theme::Shade::primary : theme::Shade::tertiary));
    p.drawText(number, Qt::AlignCenter, trackNumberText());

    // The time column: track times, the scrubber (a child), the disc line.
    const QRect times = timesRect();
    const QFontMetrics metrics(timeFont());
    p.setFont(timeFont());
    p.setPen(theme::shade(theme::Shade::secondary));
    const auto [elapsed, length] = trackTimes();
    const int firstBaseline = times.top() + metrics.ascent();
    p.drawText(QPointF(times.left(), firstBaseline), elapsed);
    // The length is aligned to the column's right edge. QRect's right is inclusive, hence the + 1.
    p.drawText(QPointF(times.right() + 1 - metrics.horizontalAdvance(length), firstBaseline), length);

    // The last line's descenders end at the column's bottom edge, which is also inclusive.
    const int lastBaseline = times.bottom() + 1 - metrics.descent();
    const auto [tracksLeft, disc] = discLine();
    p.drawText(QPointF(times.left(), lastBaseline), tracksLeft);
    p.drawText(QPointF(times.right() + 1 - metrics.horizontalAdvance(disc), lastBaseline), disc);
}

bool TransportView::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        // Over the number a tooltip explains it. Anywhere else on the strip, any tooltip that is
        // showing is hidden.
        if (numberRect().contains(help->pos()))
            QToolTip::showText(help->globalPos(), QStringLiteral("The track you are in"), this);
        else
            QToolTip::hideText();
        // The event is taken either way, so the base handler never shows a tooltip for the strip
        // itself.
        return true;
    }
    return QWidget::event(event);
}

} // namespace harkwell
