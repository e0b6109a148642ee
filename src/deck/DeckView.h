#pragma once

// The interactive tape deck, driven only by plain values and operations: it animates at up to
// 30 pictures a second while anything moves, smooths the meter needles, and turns presses on
// its keys and drags on its knobs into operations.

#include "deck/DeckControl.h"
#include "deck/TapeDeckCanvas.h"

#include <QBasicTimer>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <utility>

namespace harkwell {

struct DeckInputs {
    std::int64_t totalFrames = 0; // 0 without a disc
    bool loaded = false;
    std::int64_t counter = 0;
    bool playing = false;
    // The playhead frame: read only to notice a move, so that a seek while paused redraws.
    std::int64_t tickle = 0;
    std::function<double()> liveFrame;
    std::function<std::pair<double, double>()> liveLevels;
    QStringList knobLabels;
    std::function<double(int)> knobValue;
    std::function<void(int, double)> setKnob;
    std::function<void(int)> onKey;
    bool ended = false;
};

class DeckView : public QWidget {
    Q_OBJECT
public:
    explicit DeckView(DeckInputs inputs, QWidget *parent = nullptr);

    // New inputs; a change of any plain value draws a new picture even while paused.
    void setInputs(DeckInputs inputs);
    const DeckInputs &inputs() const { return inputs_; }

    // The animation runs while playing, while the needles settle after a stop, and at the end
    // of a disc.
    bool animating() const { return inputs_.playing || settling_ || inputs_.ended; }
    bool settling() const { return settling_; }
    const deck::Ballistics &needles() const { return needles_; }

    // The next picture, as a paint would make it: asks for the live frame and levels and
    // moves the needles one step.
    TapeDeckCanvas nextPicture(double spin);

    // The picture clock: seconds since 1 January 2001 (UTC), wrapping every hour.
    static double spinNow();

    // Where the deck lies in the widget and its scale (view points per design unit).
    QRectF deckRect() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void dragChanged(QPointF at);
    QPointF toDesign(QPointF viewPoint) const;
    void updateAnimation();

    DeckInputs inputs_;
    deck::Ballistics needles_;
    bool settling_ = false;
    deck::DeckPointer pointer_;
    QPointF dragStart_;
    bool dragging_ = false;
    QBasicTimer animation_;
    DeckRenderer renderer_;
};

} // namespace harkwell
