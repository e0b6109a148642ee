#pragma once

// One list of styled runs drawn as clickable words: the runs are cut into tokens (words as they
// are displayed, each with its pieces' styles), the tokens flow into lines like words in a
// paragraph with 3 points between lines and 4 points of padding after each token, and a point
// finds the token under it. A plain object that a widget lays out, paints and asks.

#include "lookup/DictEntry.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPointF>
#include <QRectF>

#include <optional>
#include <vector>

class QPainter;

namespace harkwell {

// The serif faces of one size that the runs are set in, with the colours of the text.
struct RunFonts {
    RunFonts(double size, QColor primary, QColor secondary);

    QFont regular, bold, italic;
    QFontMetricsF regularMetrics, boldMetrics, italicMetrics;
    QColor primary, secondary;
    double lineHeight = 0; // the tallest of the three faces
    double ascent = 0;
};

class ClickableText {
public:
    // `quiet` draws plain runs in the secondary colour. The fonts must outlive this text.
    ClickableText(const DictEntry::Runs &runs, const RunFonts &fonts, bool quiet = false);

    // Places the tokens for a width; returns the height they take.
    double layout(double width);
    double height() const { return height_; }
    // The baseline of the first line from the top.
    double firstBaseline() const { return fonts_->ascent; }

    void paint(QPainter &painter, QPointF origin) const;

    std::size_t tokenCount() const { return tokens_.size(); }
    // The text a click on the token looks up.
    const QString &tokenText(std::size_t token) const { return tokens_[token].text; }
    // The token's rectangle, its padding included, from the text's top-left corner.
    QRectF tokenRect(std::size_t token) const;
    // The token whose rectangle holds the point (from the text's top-left corner).
    std::optional<std::size_t> tokenAt(QPointF point) const;

private:
    struct Piece {
        QString text;
        const QFont *font;
        QColor colour;
        double x; // from the token's left edge
    };
    struct Token {
        std::vector<Piece> pieces;
        QString text;
        QSizeF size; // padding included
        QPointF at;  // where layout() put it
    };

    const RunFonts *fonts_;
    std::vector<Token> tokens_;
    double height_ = 0;
};

} // namespace harkwell
