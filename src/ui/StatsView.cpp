/*
 * Shows listening statistics from the library as a scrolling page: three chart cards in a grid
 * once there are enough days, a list of discs, and a list of looked-up words. Library signals only
 * mark the page stale through outdated, which queues one rebuild for the next event-loop turn
 * while the page is visible; showEvent rebuilds a page that went stale while hidden. rebuild
 * copies the per-day maps and hands the row lists generators. showCards remakes the cards from
 * those copied maps, so the daily/weekly switch and appearance changes redraw the cards without
 * reading the library again.
 */
#include "ui/StatsView.h"

#include "common/Settings.h"
#include "library/Library.h"
#include "stats/ChartRules.h"
#include "stats/StatCard.h"
#include "stats/StatsRows.h"
#include "ui/AppearanceWatch.h"
#include "ui/Controls.h"
#include "ui/RowList.h"
#include "ui/Theme.h"
#include "ui/Widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace harkwell {

using theme::Shade;
using theme::Weight;

// The cards in as many columns as fit (cardColumns), rows 16 apart, at the leading edge.
class CardGrid final : public QWidget {
public:
    using QWidget::QWidget;

    void setCards(const std::vector<StatCard *> &cards)
    {
        cards_ = cards;
        // updateGeometry tells the enclosing layout that the height for a width has changed before
        // the cards are placed.
        updateGeometry();
        place();
    }

    bool hasHeightForWidth() const override { return true; }
    // Measures without moving cards, so the layout can ask for any width.
    int heightForWidth(int width) const override { return arrange(width, false); }
    QSize sizeHint() const override { return {300, heightForWidth(300)}; }

protected:
    void resizeEvent(QResizeEvent *) override { place(); }

private:
    void place() { arrange(width(), true); }

    // The grid's height at this width; places the cards when asked to.
    int arrange(int width, bool placing) const
    {
        constexpr int gap = 16;
        // The card width is floored, so a fractional column width never rounds up past its share.
        const CardColumns columns = cardColumns(width);
        const int cardWidth = static_cast<int>(std::floor(columns.width));
        int y = 0;
        // Each row is as tall as its tallest card and rows are gap apart. For example, five cards
        // in two columns with heights 100,120 / 90,90 / 80 give 120 + 16 + 90 + 16 + 80 = 322.
        for (std::size_t first = 0; first < cards_.size(); first += static_cast<std::size_t>(columns.count)) {
            int rowHeight = 0;
            for (std::size_t i = first; i < std::min(cards_.size(), first + columns.count); ++i) {
                const int height = cards_[i]->heightForWidth(cardWidth);
                rowHeight = std::max(rowHeight, height);
                if (placing)
                    cards_[i]->setGeometry(static_cast<int>(i - first) * (cardWidth + gap), y, cardWidth, height);
            }
            y += rowHeight + gap;
        }
        // Drops the trailing gap; an empty grid is 0 tall rather than -16.
        return cards_.empty() ? 0 : y - gap;
    }

    std::vector<StatCard *> cards_;
};

namespace {

QWidget *heading(const QString &title, QWidget *parent)
{
    QLabel *label = textLabel(title.toUpper(), theme::systemFont(10, Weight::semibold), Shade::tertiary);
    return padded(label, QMargins(0, 30, 0, 8), parent);
}

QLabel *secondaryText(const QString &text, QWidget *parent = nullptr)
{
    QLabel *label = textLabel(text, theme::font(theme::TextStyle::body), Shade::secondary, parent);
    label->setWordWrap(true);
    return label;
}

RowList *rowList(int padding, QWidget *parent)
{
    return new RowList(
        {theme::systemFont(13, Weight::medium), theme::systemFont(13), Shade::primary, Shade::secondary, padding},
        parent);
}

} // namespace

StatsView::StatsView(Library &library, std::function<TimePoint()> now, QWidget *parent)
    : QScrollArea(parent), library_(library), now_(std::move(now))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    viewport()->setAutoFillBackground(false);

    auto *page = new QWidget;
    page->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    column->addSpacing(14);
    column->addWidget(textLabel(QStringLiteral("Listening"), theme::systemFont(30, Weight::bold, theme::Design::serif),
                                Shade::primary, page));

    switchRow_ = new QWidget(page);
    auto *switches = new QHBoxLayout(switchRow_);
    switches->setContentsMargins(0, 14, 0, 12);
    switches->setSpacing(18);
    const QFont switchFont = theme::systemFont(13, Weight::semibold);
    daily_ = new PlainButton(QStringLiteral("Daily"), switchFont, Shade::primary, switchRow_);
    weeklyButton_ = new PlainButton(QStringLiteral("Weekly"), switchFont, Shade::tertiary, switchRow_);
    switches->addWidget(daily_, 0, Qt::AlignVCenter);
    switches->addWidget(weeklyButton_, 0, Qt::AlignVCenter);
    switches->addStretch(1);
    connect(daily_, &QAbstractButton::clicked, this, [this] { choose(false); });
    connect(weeklyButton_, &QAbstractButton::clicked, this, [this] { choose(true); });
    column->addWidget(switchRow_);

    grid_ = new CardGrid(page);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    grid_->setSizePolicy(policy);
    column->addWidget(grid_);

    note_ = secondaryText(QStringLiteral("You need to listen for at least three days before we can show the stats."));
    noteBox_ = padded(note_, QMargins(0, 14, 0, 14), page);
    column->addWidget(noteBox_);

    column->addWidget(heading(QStringLiteral("Disc by disc"), page));
    discs_ = rowList(6, page);
    column->addWidget(discs_);

    column->addWidget(heading(QStringLiteral("Words opened in the dictionary"), page));
    noWords_ = textLabel(QStringLiteral("None yet."), theme::font(theme::TextStyle::body), Shade::secondary, page);
    column->addWidget(noWords_);
    words_ = rowList(4, page);
    column->addWidget(words_);
    column->addStretch(1);
    setWidget(page);

    connect(&library_, &Library::discsChanged, this, &StatsView::outdated);
    connect(&library_, &Library::listenedChanged, this, &StatsView::outdated);
    connect(&library_, &Library::lookupLogChanged, this, &StatsView::outdated);
    // The cards take their colours as they are made.
    onAppearanceChange(this, [this] { showCards(); });
    rebuild();
}

// Read from settings on each call, so the choice persists between runs; choose writes it.
bool StatsView::weekly() const { return settings::Store().value(settings::statsWeekly, false).toBool(); }

void StatsView::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    // A page that went stale while hidden rebuilds as it is shown.
    if (stale_)
        rebuild();
}

void StatsView::newDay() { outdated(); }

void StatsView::outdated()
{
    stale_ = true;
    // One build for the several changes of one save, and none while the page is not shown.
    if (rebuildQueued_ || !isVisible())
        return;
    rebuildQueued_ = true;
    // Runs after the current event handling ends. It checks stale_ and visibility again, because
    // the page may have been rebuilt or hidden in the meantime.
    QTimer::singleShot(0, this, [this] {
        rebuildQueued_ = false;
        if (stale_ && isVisible())
            rebuild();
    });
}

void StatsView::rebuild()
{
    // Cleared first, so a queued rebuild that fires after this one does nothing.
    stale_ = false;
    minutes_ = library_.minutesByDay();
    completions_ = library_.completionsByDay();
    wordsByDay_ = library_.wordsByDay();
    showCards();

    const TimePoint now = now_();
    // The rows are shared with the generator, so the list can make row text on demand after
    // rebuild returns; now is fixed here, so details are relative to it until the next rebuild.
    auto rows = std::make_shared<std::vector<DiscRow>>(discRows(library_.discs(), library_.listened()));
    discs_->setRows(rows->size(), [rows, now](std::size_t i) {
        const DiscRow &row = (*rows)[i];
        return RowList::Row{QString::fromStdString(row.title), QString::fromStdString(discDetail(row, now))};
    });

    // The words come last on the page, below every disc: they are counted now and summed up only
    // when their rows are first drawn. Should the log change before the page is built again, rows
    // past the new summaries stay blank until then.
    auto words = std::make_shared<std::optional<std::vector<WordSummary>>>();
    words_->setRows(wordRowCount(library_.lookupLog()), [this, words, now](std::size_t i) {
        if (!*words)
            *words = wordSummaries(library_.lookupLog());
        if (i >= (*words)->size())
            return RowList::Row{};
        const WordSummary &word = (**words)[i];
        return RowList::Row{QString::fromStdString(word.word), QString::fromStdString(wordDetail(word, now))};
    });
    noWords_->setVisible(library_.lookupLog().empty());
}

void StatsView::showCards()
{
    // Below kDaysForCharts days with minutes, the switch and grid are hidden and the note is shown
    // instead.
    const bool enough = minutes_.size() >= kDaysForCharts;
    switchRow_->setVisible(enough);
    grid_->setVisible(enough);
    noteBox_->setVisible(!enough);
    // Old cards are deleted every time, because their data and colours were fixed when they were
    // made.
    for (StatCard *card : cards_)
        delete card;
    cards_.clear();
    if (enough) {
        const bool byWeek = weekly();
        daily_->setColour(byWeek ? Shade::tertiary : Shade::primary);
        weeklyButton_->setColour(byWeek ? Shade::primary : Shade::tertiary);
        // Computed once and passed to all three cards, so they agree on the current day.
        const std::string today = StatGraphData::today(now_());
        const StatInk ink{theme::shade(Shade::primary), theme::shade(Shade::secondary)};
        // The table refers to the member maps rather than copying them.
        const struct {
            const char *title;
            const char *unit;
            const std::map<std::string, double> &entries;
        } cards[] = {
            {"Minutes listened", "minutes", minutes_},
            {"Discs completed", "discs heard to the end", completions_},
            {"Words cleared", "words opened in a dictionary", wordsByDay_},
        };
        for (const auto &card : cards) {
            auto *widget = new StatCard(StatGraphData(card.title, card.unit, card.entries, byWeek, today), ink, grid_);
            widget->show();
            cards_.push_back(widget);
        }
    }
    // Called even when there are no cards, so the grid drops its pointers to the deleted ones and
    // reports a height of 0.
    grid_->setCards(cards_);
}

void StatsView::choose(bool weekly)
{
    // Saved before redrawing, because showCards reads the choice back through weekly().
    settings::Store().setValue(settings::statsWeekly, weekly);
    showCards();
}

} // namespace harkwell
