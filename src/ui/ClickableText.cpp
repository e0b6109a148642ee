/*
 * RunFonts picks three serif faces and takes the tallest line height and ascent among them.
 * ClickableText measures each token once when it is built, laying its pieces side by side. layout
 * stores each token's position and must run before paint, tokenRect or tokenAt are useful; until
 * then every token sits at (0,0). All tokens share one height and baseline, so lines stay even
 * whatever faces they mix.
 */
#include "ui/ClickableText.h"

#include "lookup/EntryTokens.h"
#include "ui/FlowLayout.h"
#include "ui/Theme.h"

#include <QPainter>

#include <algorithm>

namespace harkwell {

namespace {

constexpr double kTokenPadding = 4; // after each token: the only gap between words
constexpr double kLineSpacing = 3;

QFont styled(double size, theme::Weight weight, bool italic)
{
    QFont font = theme::systemFont(size, weight, theme::Design::serif);
    font.setItalic(italic);
    return font;
}

} // namespace

RunFonts::RunFonts(double size, QColor primaryColour, QColor secondaryColour)
    : regular(styled(size, theme::Weight::regular, false)), bold(styled(size, theme::Weight::bold, false)),
      italic(styled(size, theme::Weight::regular, true)), regularMetrics(regular), boldMetrics(bold),
      italicMetrics(italic), primary(primaryColour), secondary(secondaryColour)
{
    for (const QFontMetricsF *metrics : {&regularMetrics, &boldMetrics, &italicMetrics}) {
        lineHeight = std::max(lineHeight, metrics->height());
        ascent = std::max(ascent, metrics->ascent());
    }
}

ClickableText::ClickableText(const DictEntry::Runs &runs, const RunFonts &fonts, bool quiet) : fonts_(&fonts)
{
    for (const EntryToken &pieces : entryTokens(runs)) {
        Token token;
        double x = 0;
        for (const DictEntry::Run &run : pieces) {
            const QFont *font = &fonts.regular;
            const QFontMetricsF *metrics = &fonts.regularMetrics;
            // A bold run stays primary even in quiet text, and examples and labels are always
            // secondary italic.
            QColor colour = quiet ? fonts.secondary : fonts.primary;
            switch (run.style) {
            case DictEntry::Style::plain:
                break;
            case DictEntry::Style::bold:
                font = &fonts.bold;
                metrics = &fonts.boldMetrics;
                colour = fonts.primary;
                break;
            case DictEntry::Style::example:
            case DictEntry::Style::label:
                font = &fonts.italic;
                metrics = &fonts.italicMetrics;
                colour = fonts.secondary;
                break;
            }
            // Pieces point into the RunFonts, which is why the fonts must outlive the text; x
            // advances by each piece's width in its own face.
            token.pieces.push_back({run.text, font, colour, x});
            x += metrics->horizontalAdvance(run.text);
        }
        token.text = harkwell::tokenText(pieces);
        // Every token is one line tall, and its width includes the trailing padding that serves as
        // the gap between words.
        token.size = QSizeF(x + kTokenPadding, fonts.lineHeight);
        tokens_.push_back(std::move(token));
    }
}

double ClickableText::layout(double width)
{
    std::vector<QSizeF> sizes;
    sizes.reserve(tokens_.size());
    for (const Token &token : tokens_)
        sizes.push_back(token.size);
    const FlowArrangement arrangement = arrangeFlow(width, sizes, kLineSpacing);
    for (std::size_t i = 0; i < tokens_.size(); ++i)
        tokens_[i].at = arrangement.points[i];
    height_ = arrangement.size.height();
    return height_;
}

void ClickableText::paint(QPainter &painter, QPointF origin) const
{
    for (const Token &token : tokens_) {
        // Token positions are top-left corners; adding the shared ascent gives the baseline that
        // drawText expects.
        const QPointF baseline = origin + token.at + QPointF(0, fonts_->ascent);
        for (const Piece &piece : token.pieces) {
            painter.setFont(*piece.font);
            painter.setPen(piece.colour);
            painter.drawText(baseline + QPointF(piece.x, 0), piece.text);
        }
    }
}

QRectF ClickableText::tokenRect(std::size_t token) const { return {tokens_[token].at, tokens_[token].size}; }

// A linear scan that gives the first hit. Because the rectangles include the padding, a click in
// the gap after a word picks that word, and a point between lines picks none.
std::optional<std::size_t> ClickableText::tokenAt(QPointF point) const
{
    for (std::size_t i = 0; i < tokens_.size(); ++i) {
        if (tokenRect(i).contains(point))
            return i;
    }
    return std::nullopt;
}

} // namespace harkwell
