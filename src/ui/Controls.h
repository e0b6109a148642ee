#pragma once

// Small building blocks the window's views share: labels that never read their text as
// markup, borderless text buttons, and icons drawn from the program's own glyphs. Their colours
// are inks, so they follow the appearance when the desktop changes between light and dark.

#include "ui/Theme.h"

#include <QAbstractButton>
#include <QColor>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPainterPath>

#include <string>
#include <string_view>
#include <vector>

namespace harkwell {

// A label in a font and colour whose text is always plain: titles from the metadata service
// or the listener, phone names and transcribed words must show as they are, never as markup.
QLabel *plainLabel(const QFont &font, const theme::Ink &ink, QWidget *parent);

// Sets a label's text from UTF-8.
void setText(QLabel *label, const std::string &text);

// Sets the colour a widget draws its text in, in the appearance of the moment and every later
// one; a later call replaces the ink.
void setTextColour(QWidget *widget, const theme::Ink &ink);

// A label of plain text that wraps at blanks and, where one word is wider than the label, inside
// that word, so that no text makes it wider than the room it is given. Each line is aligned by
// the label's horizontal alignment.
class WrappingLabel : public QLabel {
    Q_OBJECT
public:
    WrappingLabel(const QFont &font, const theme::Ink &ink, QWidget *parent = nullptr);

    // The text of each line as laid out in the label's present width.
    QStringList lines() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A borderless text button: only its text, in its font and colour, with a pointing hand.
class PlainButton : public QAbstractButton {
    Q_OBJECT
public:
    PlainButton(const QString &text, const QFont &font, const theme::Ink &ink, QWidget *parent = nullptr);

    void setColour(const theme::Ink &ink);
    QColor colour() const { return ink_.resolve(); } // as drawn now
    // Room after the text that also takes clicks (the only gap between buttons set side by side).
    void setTrailingPadding(int padding);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    theme::Ink ink_;
    int trailingPadding_ = 0;
};

// One line of text made of runs in their own fonts and colours, cut with an ellipsis where it
// does not fit: it never wraps onto a second line.
class OneLine : public QWidget {
    Q_OBJECT
public:
    struct Run {
        QString text;
        QFont font;
        theme::Ink colour;
        bool operator==(const Run &) const = default;
    };

    explicit OneLine(QWidget *parent = nullptr);

    void setRuns(std::vector<Run> runs);
    const std::vector<Run> &runs() const { return runs_; }
    // The whole text, as it would read uncut.
    QString text() const;
    // The runs as drawn in the present width: cut, and ending in an ellipsis, when too long.
    std::vector<Run> shownRuns() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::vector<Run> runs_;
};

// The soft shadow a shape casts: `shape` filled in `colour`, blurred by `radius` and moved by
// `offset`, as an image whose top-left corner lies at `origin` (in the shape's coordinates).
struct Shadow {
    QImage image;
    QPoint origin;
};
Shadow softShadow(const QPainterPath &shape, double radius, QPointF offset, const QColor &colour, qreal pixelRatio);

// A glyph by its symbol name, filled in `colour`, `size` pixels high (an empty icon for a
// name the glyph module does not know).
QIcon glyphIcon(std::string_view symbol, const QColor &colour, int size);

// Fills a glyph by its symbol name centred on `centre`, scaled to `size` (the font size it
// stands in for).
void paintGlyph(QPainter &p, std::string_view symbol, QPointF centre, double size, const QColor &colour);

} // namespace harkwell
