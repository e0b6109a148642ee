/*
 * Shows the words looked up on a disc as a column of painted, clickable rows under a caption. Each
 * HistoryRow draws an optional nesting mark, the word elided to fit, and a right-aligned date
 * fixed when the row is made. LookupHistory::setChains rebuilds every row only when the shown
 * lookups, the picked word or the current day differ from the last call. It emits chosen with a
 * row's word when that row is clicked. The widget stays hidden while it has no rows.
 */
#include "ui/LookupHistory.h"

#include "common/TextFormat.h"
#include "library/DayFormat.h"
#include "lookup/LookupPaneRules.h"
#include "lookup/LookupRules.h"
#include "ui/Theme.h"
#include "ui/Widgets.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace harkwell {

namespace {

using theme::Shade;
using theme::Weight;

constexpr int kGap = 6;        // between the mark, the word, the space and the date
constexpr int kLeastSpace = 8; // the flexible space at its narrowest
constexpr int kPadding = 4;    // above and below

const QString kMark = QStringLiteral("\u21B3");

QFont wordFont(bool onDisplay) { return theme::systemFont(13, onDisplay ? Weight::semibold : Weight::regular); }
QFont markFont() { return theme::font(theme::TextStyle::body); }
QFont dateFont() { return theme::font(theme::TextStyle::callout); }

} // namespace

HistoryRow::HistoryRow(const Lookup &lookup, int depth, bool onDisplay, TimePoint now, QWidget *parent)
    : QAbstractButton(parent), word_(lookup.word), depth_(depth), onDisplay_(onDisplay),
      date_(QString::fromStdString(monthDay(lookup.date, now)))
{
    setText(QString::fromStdString(lookup.word));
    setToolTip(historyTooltip(depth, lookup.from));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    // Rows take the full width but keep the fixed height from sizeHint.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize HistoryRow::sizeHint() const
{
    const double line = std::max({QFontMetricsF(wordFont(onDisplay_)).height(), QFontMetricsF(markFont()).height(),
                                  QFontMetricsF(dateFont()).height()});
    // The line is as tall as the tallest of the three fonts, plus 4 px above and below; 200 is
    // only a nominal width.
    return {200, static_cast<int>(std::ceil(line)) + 2 * kPadding};
}

void HistoryRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QFont word = wordFont(onDisplay_);
    const QFont date = dateFont();
    const QFontMetricsF wordMetrics(word);
    const QFontMetricsF markMetrics(markFont());
    const QFontMetricsF dateMetrics(date);
    // The items share their first baseline.
    const double baseline = kPadding + std::max({wordMetrics.ascent(), markMetrics.ascent(), dateMetrics.ascent()});

    // Nesting depth sets the indent, and only rows of depth 1 or more draw the mark.
    double x = historyIndent(depth_);
    if (depth_ >= 1) {
        painter.setFont(markFont());
        painter.setPen(theme::shade(Shade::tertiary));
        painter.drawText(QPointF(x, baseline), kMark);
        x += markMetrics.horizontalAdvance(kMark) + kGap;
    }
    const double dateWidth = dateMetrics.horizontalAdvance(date_);
    // On a 200 px row with x at 20 and a 40 px date, the word gets 200 - 20 - 40 - 12 - 8 = 120 px
    // before eliding. The result is clamped at 0.
    const double room = std::max(0.0, width() - x - dateWidth - 2 * kGap - kLeastSpace);
    painter.setFont(word);
    painter.setPen(onDisplay_ ? Color::brand() : theme::shade(Shade::primary));
    painter.drawText(QPointF(x, baseline), wordMetrics.elidedText(text(), Qt::ElideRight, room));
    painter.setFont(date);
    painter.setPen(theme::shade(Shade::tertiary));
    // The date's right edge touches the row's right edge.
    painter.drawText(QPointF(width() - dateWidth, baseline), date_);
}

LookupHistory::LookupHistory(QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    header_ = textLabel(QStringLiteral("LOOKED UP ON THIS DISC"),
                        theme::systemFont(theme::font(theme::TextStyle::caption).pixelSize(), Weight::semibold),
                        Shade::tertiary, this);
    column->addSpacing(30);
    column->addWidget(header_);
    column->addSpacing(4);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Hidden until setChains supplies at least one row.
    setVisible(false);
}

void LookupHistory::setChains(const std::vector<std::pair<Lookup, int>> &chains,
                              const std::optional<std::string> &picked, TimePoint now)
{
    // The picked word is lower-cased before it is compared with each lookup's word to mark the one
    // on display.
    const std::optional<std::string> key = picked ? std::optional(lowerCased(*picked)) : std::nullopt;
    const std::string day = dayFormat::key(now); // "today" moves at midnight
    // At most kHistoryRows lookups are shown, and the comparison below looks only at those.
    const std::size_t count = std::min(chains.size(), kHistoryRows);
    const std::vector<std::pair<Lookup, int>> shown(chains.begin(),
                                                    chains.begin() + static_cast<std::ptrdiff_t>(count));
    // Calls that would show the same thing return before the rows are deleted and remade.
    if (shown == shownChains_ && key == shownPicked_ && day == shownDay_)
        return;
    shownChains_ = shown;
    shownPicked_ = key;
    shownDay_ = day;

    for (HistoryRow *row : rows_)
        delete row;
    rows_.clear();
    for (const auto &[lookup, depth] : shown) {
        auto *row = new HistoryRow(lookup, depth, key == lookup.word, now, this);
        // The word is captured by value, so a click still emits it after `chains` is gone.
        connect(row, &QAbstractButton::clicked, this, [this, word = lookup.word] { emit chosen(word); });
        layout()->addWidget(row);
        rows_.push_back(row);
    }
    setVisible(!rows_.empty());
}

} // namespace harkwell
