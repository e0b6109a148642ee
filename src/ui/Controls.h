#pragma once

// Small building blocks the window's views share: labels that never read their text as
// markup, borderless text buttons, and icons drawn from the program's own glyphs.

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
QLabel *plainLabel(const QFont &font, const QColor &colour, QWidget *parent);

// Sets a label's text from UTF-8.
void setText(QLabel *label, const std::string &text);

// Sets the colour a widget draws its text in.
void setTextColour(QWidget *widget, const QColor &colour);

// A borderless text button: only its text, in its font and colour, with a pointing hand.
class PlainButton : public QAbstractButton {
    Q_OBJECT
public:
    PlainButton(const QString &text, const QFont &font, const QColor &colour, QWidget *parent = nullptr);

    void setColour(const QColor &colour);
    const QColor &colour() const { return colour_; }
    // Room after the text that also takes clicks (the only gap between buttons set side by side).
    void setTrailingPadding(int padding);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor colour_;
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
        QColor colour;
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
