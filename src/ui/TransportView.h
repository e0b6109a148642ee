#pragma once

// The control strip at the foot of the stage: back to the start of the sentence, back 15
// seconds, play or pause, the number of the track under the playhead, and its times with a
// scrubber and the position on the whole disc. Dimmed and inert while no disc is loaded.

#include "ui/TransportRules.h"

#include <QAbstractButton>
#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

namespace harkwell {

class AppModel;

// A round borderless button showing one glyph; shaded while the pointer is over it.
class RoundButton : public QAbstractButton {
    Q_OBJECT
public:
    RoundButton(std::string symbol, const QString &help, QWidget *parent = nullptr);

    const std::string &symbol() const { return symbol_; }
    bool hovered() const { return hover_; }
    QSize sizeHint() const override { return {40, 40}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    std::string symbol_;
    bool hover_ = false;
};

// The play button: a white glyph on a circle in the accent colour, with a soft glow below.
class PlayButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit PlayButton(QWidget *parent = nullptr);

    // Shows pause while the Mac itself plays, else play.
    void setPlaying(bool playing);
    bool playing() const { return playing_; }
    // The circle within the widget; the rest is room for the glow.
    QRect circle() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    bool playing_ = false;
    QImage glow_;
};

// The seek bar of the current track: the track, what is cached, what is played and a knob.
// A drag moves only the knob; its release seeks. The widget reaches past the bar on the left,
// the right and above, so that the knob and its shadow show whole at either end.
class Scrubber : public QWidget {
    Q_OBJECT
public:
    explicit Scrubber(std::function<void(std::int64_t)> seek, QWidget *parent = nullptr);

    // What the bar shows; `hasTrack` off means there is no track to seek in.
    void setValues(const TrackSpan &track, bool hasTrack, std::int64_t frame, std::int64_t secondsAhead);
    ScrubberFractions fractions() const;
    const std::optional<double> &dragging() const { return dragging_; }
    // Ends a drag without seeking: the disc it was measured against has gone or changed.
    void cancelDrag();

    // The room the widget keeps around the bar for the knob.
    static QMargins knobRoom();
    // The bar, 6 high at the top of its 16-point area, in the widget's coordinates; a drag is
    // measured from its leading edge.
    QRect barRect() const;
    // Where the knob is drawn, in the widget's coordinates.
    QRectF knobRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    std::function<void(std::int64_t)> seek_;
    TrackSpan track_;
    bool hasTrack_ = false;
    std::int64_t frame_ = 0;
    std::int64_t secondsAhead_ = 0;
    std::optional<double> dragging_;
};

class TransportView : public QWidget {
    Q_OBJECT
public:
    explicit TransportView(AppModel &model, QWidget *parent = nullptr);

    // Room around the panel for its shadow: the stage's own margins are this much smaller.
    static QMargins shadowRoom();

    RoundButton *backSentenceButton() const { return backSentence_; }
    RoundButton *backButton() const { return back_; }
    PlayButton *playButton() const { return play_; }
    Scrubber *scrubber() const { return scrubber_; }

    // The texts as drawn: the track number, the two track times, and the disc line (the
    // tracks-left text, empty when only the position fits, and the position at the right).
    QString trackNumberText() const;
    std::pair<QString, QString> trackTimes() const;
    std::pair<QString, QString> discLine() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void refresh();
    void placeChildren();
    QRect panelRect() const;
    int rowHeight() const;
    QRect numberRect() const;
    QRect timesRect() const;
    bool discLineInFull() const;
    std::string tracksLeft() const; // empty without a disc

    AppModel &model_;
    RoundButton *backSentence_;
    RoundButton *back_;
    PlayButton *play_;
    Scrubber *scrubber_;
    std::string disc_; // the id of the disc the strip shows, empty without one
    QImage shadow_;
};

} // namespace harkwell
