#pragma once

// A panel that hangs from a button in a window of its own, as a popover does: a thin edge, an
// arrow that points at the button and, where the window system composites, rounded corners and
// a soft shadow. It stays on the button's screen, moving sideways or opening above the button
// where there is no room; a click anywhere else closes it and does nothing more.

#include "ui/Controls.h"

#include <QPointer>
#include <QWidget>

namespace harkwell {

// Where a panel of `panel` size goes for a button at `anchor` on a screen whose free area is
// `screen` (all in global coordinates).
struct PopoverPlacement {
    QRect panel;
    int arrowX = 0;     // where the arrow's tip is, across
    bool above = false; // the panel opens above the button, its arrow on the button's top edge
    bool operator==(const PopoverPlacement &) const = default;
};

namespace popover {
inline constexpr int kArrowHeight = 8;
inline constexpr int kArrowHalfWidth = 9;
inline constexpr int kCornerRadius = 10;
inline constexpr int kScreenMargin = 6; // kept free between the panel and the screen's edge
} // namespace popover

// Below the button, centred on it, when it fits; moved sideways to stay on the screen, with the
// arrow still on the button where the panel's corners allow; above the button when there is
// more room there than below and the panel does not fit below.
PopoverPlacement placePopover(const QRect &anchor, const QSize &panel, const QRect &screen);

class Popover : public QWidget {
    Q_OBJECT
public:
    explicit Popover(QWidget *parent);

    // What the panel shows. Takes ownership and replaces what it showed before.
    void setContent(QWidget *content);
    QWidget *content() const { return content_; }

    // Opens the popover hanging from `anchor`.
    void showFrom(QWidget *anchor);

    // Where it went, in global coordinates, the last time it was placed.
    const PopoverPlacement &placement() const { return placement_; }
    // Whether it has rounded corners and a shadow (else a plain shape with its edge).
    bool composited() const { return composited_; }

    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Puts the window where the anchor and the content's size want it.
    void place();
    // The room around the panel: for the shadow, and for the arrow on the anchor's side.
    QMargins frame() const;
    // The panel and its arrow in the window's coordinates, drawn `inset` inside its edge.
    QPainterPath outline(double inset) const;

    QWidget *content_ = nullptr;
    QPointer<QWidget> anchor_;
    bool composited_ = false;
    bool placing_ = false;
    PopoverPlacement placement_;
    Shadow shadow_;
    QSize shadowFor_; // the window size the shadow was made for
};

} // namespace harkwell
