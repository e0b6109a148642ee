/*
 * Shows a dictionary entry as a flat list of items made from its lines, each either wrapping plain
 * text or clickable runs with an optional mark in a frame before them. arrange lays the items out
 * for one width and caches the result, placing the Open button below the last item; painting,
 * hit-testing, wordRect and heightForWidth all call it first, so each sees positions for the width
 * at hand. A click counts only when press and release land on the same token. Fonts and colours
 * are resolved into a Fonts object, which an appearance change replaces before building the items
 * again from the stored entry.
 */
#include "ui/EntryView.h"

#include "lookup/WordAddress.h"
#include "ui/AppearanceWatch.h"
#include "ui/Controls.h"
#include "ui/Theme.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace harkwell {

namespace {

using theme::Shade;
using theme::Weight;

constexpr int kSpacing = 8;       // between the items of the entry
constexpr double kMarkWidth = 16; // the frame of a sense number or a bullet
constexpr double kMarkGap = 8;

} // namespace

// Colours are resolved when this is made, so an appearance change makes a new one rather than
// updating it.
struct EntryView::Fonts {
    QColor primary = theme::shade(Shade::primary);
    QColor secondary = theme::shade(Shade::secondary);
    QColor tertiary = theme::shade(Shade::tertiary);
    QFont head = theme::systemFont(32, Weight::bold, theme::Design::serif);
    QFont furtherHead = theme::systemFont(26, Weight::bold, theme::Design::serif);
    QFont body = theme::font(theme::TextStyle::body);
    // The number and label fonts take the pixel sizes of the callout and caption styles, in
    // semibold.
    QFont number = theme::systemFont(theme::font(theme::TextStyle::callout).pixelSize(), Weight::semibold);
    QFont label = theme::systemFont(theme::font(theme::TextStyle::caption).pixelSize(), Weight::semibold);
    RunFonts large{16, primary, secondary};
    RunFonts small{15, primary, secondary};
};

// One item of the entry's column: a plain text, or clickable runs with a mark before them.
struct EntryView::Item {
    int top = 0;        // padding above
    int bottom = 0;     // padding below
    double leading = 0; // padding before

    QString text; // a plain text item: wraps at the width
    QFont font;
    QColor colour;

    // An item is a runs item exactly when this holds a value; text, font and colour then go
    // unused.
    std::optional<ClickableText> runs;
    std::optional<QString> mark; // a sense number or a bullet, in a frame before the runs
    QFont markFont;
    QColor markColour;

    // Laid out: the item's top and height, and the offsets of its runs and mark within it.
    double y = 0;
    double height = 0;
    QPointF runsAt;
    double markTop = 0;

    // Example: a sense with no leading starts its runs at 0 + 16 + 8 = 24, a bullet with leading
    // 12 at 36; a plain text item starts at its leading.
    double runsLeft() const { return leading + (mark ? kMarkWidth + kMarkGap : 0); }
};

EntryView::EntryView(QWidget *parent) : QWidget(parent), fonts_(std::make_unique<Fonts>())
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    QFont buttonFont = theme::font(theme::TextStyle::callout);
    buttonFont.setWeight(QFont::Medium);
    open_ = new PlainButton(QStringLiteral("Open in Dictionary"), buttonFont, theme::Ink::brand(), this);
    connect(open_, &QAbstractButton::clicked, this, &EntryView::openInDictionary);
    // The entry's colours are chosen as its items are made.
    onAppearanceChange(this, [this] {
        fonts_ = std::make_unique<Fonts>();
        // No items means no entry has been set, so there is nothing to rebuild.
        if (!items_.empty())
            setEntry(DictEntry(entry_));
    });
}

EntryView::~EntryView() = default;

void EntryView::setEntry(const DictEntry &entry)
{
    entry_ = entry;
    items_.clear();
    // A pending press indexes the old items, so it is dropped.
    pressed_.reset();
    const Fonts &f = *fonts_;
    const auto text = [&](const QString &content, const QFont &font, const QColor &colour, int top = 0,
                          int bottom = 0) {
        Item item;
        item.text = content;
        item.font = font;
        item.colour = colour;
        item.top = top;
        item.bottom = bottom;
        items_.push_back(std::move(item));
    };
    const auto pronunciation = [&](const std::optional<QString> &pron) {
        if (pron)
            text(QStringLiteral("| ") + *pron + QStringLiteral(" |"), f.body, f.secondary, 0, 6);
    };
    const auto runs = [&](const DictEntry::Runs &content, const RunFonts &fonts, int top = 0, double leading = 0,
                          std::optional<QString> mark = {}, QFont markFont = {}, QColor markColour = {}) {
        Item item;
        item.runs.emplace(content, fonts);
        item.top = top;
        item.leading = leading;
        item.mark = std::move(mark);
        item.markFont = std::move(markFont);
        item.markColour = markColour;
        items_.push_back(std::move(item));
    };

    text(entry.head, f.head, f.primary);
    pronunciation(entry.pronunciation);
    for (const DictEntry::Line &line : entry.lines) {
        // Each line kind gets its own font and spacing: further heads 22 above, parts of speech
        // 14, senses a brand-coloured number, bullets a 12 indent and a tertiary bullet, labels
        // 14, phrases 6; the remaining kind is running text, indented 24 when flagged.
        std::visit(
            [&](const auto &l) {
                using T = std::decay_t<decltype(l)>;
                if constexpr (std::is_same_v<T, DictEntry::Head>) {
                    text(l.text, f.furtherHead, f.primary, 22);
                    pronunciation(l.pronunciation);
                } else if constexpr (std::is_same_v<T, DictEntry::Pos>) {
                    runs(l.runs, f.large, 14);
                } else if constexpr (std::is_same_v<T, DictEntry::Sense>) {
                    runs(l.runs, f.small, 0, 0, l.number, f.number, Color::brand());
                } else if constexpr (std::is_same_v<T, DictEntry::Bullet>) {
                    runs(l.runs, f.small, 0, 12, QStringLiteral("\u2022"), f.body, f.tertiary);
                } else if constexpr (std::is_same_v<T, DictEntry::Label>) {
                    text(l.text, f.label, f.tertiary, 14);
                } else if constexpr (std::is_same_v<T, DictEntry::Phrase>) {
                    runs(l.runs, f.large, 6);
                } else {
                    runs(l.runs, f.small, 0, l.indented ? 24 : 0);
                }
            },
            line);
    }
    // Invalidates the cache, which would otherwise return the old items' height at an unchanged
    // width.
    arrangedWidth_ = -1;
    updateGeometry();
    // Arranging now places the button before the first paint.
    arrange(width());
    update();
}

int EntryView::arrange(int width) const
{
    // Items, heights and the button's place depend on the width alone, so a repeated width reuses
    // them.
    if (width == arrangedWidth_)
        return arrangedHeight_;
    double y = 0;
    // Example: two items 40 and 20 high, the second with 14 above: the first sits at 0, the second
    // at 40 + 8 + 14 = 62, ending at 82; then 8 and 10 more put the button at 100.
    for (std::size_t i = 0; i < items_.size(); ++i) {
        Item &item = items_[i];
        if (i > 0)
            y += kSpacing;
        y += item.top;
        item.y = y;
        // At least one point, so a narrow view still lays out.
        const double room = std::max(1.0, width - item.runsLeft());
        if (!item.runs) {
            // Plain text measures its word-wrapped height in a box with practically no height
            // limit.
            item.height =
                QFontMetricsF(item.font).boundingRect(QRectF(0, 0, room, 1e6), Qt::TextWordWrap, item.text).height();
        } else if (!item.mark) {
            item.height = item.runs->layout(room);
            item.runsAt = QPointF(item.runsLeft(), 0);
        } else {
            // The mark and the first line of the runs share a baseline.
            const QFontMetricsF mark(item.markFont);
            const double runsHeight = item.runs->layout(room);
            const double baseline = std::max(mark.ascent(), item.runs->firstBaseline());
            item.runsAt = QPointF(item.runsLeft(), baseline - item.runs->firstBaseline());
            // Example: mark ascent 14 and runs' first baseline 12 give a shared baseline at 14;
            // the runs move down 2 and the mark stays at 0.
            item.markTop = baseline - mark.ascent();
            // The item is tall enough for both the runs and the mark.
            item.height = std::max(item.runsAt.y() + runsHeight, item.markTop + mark.height());
        }
        y += item.height + item.bottom;
    }
    if (!items_.empty())
        y += kSpacing;
    y += 10; // above the button
    const QSize button = open_->sizeHint();
    open_->setGeometry(0, static_cast<int>(std::lround(y)), button.width(), button.height());
    arrangedWidth_ = width;
    // Rounded up so the last fraction of a point is never cut off.
    arrangedHeight_ = static_cast<int>(std::ceil(y)) + button.height();
    return arrangedHeight_;
}

int EntryView::heightForWidth(int width) const { return arrange(width); }

// A preferred width of 400 and the height the entry takes at it.
QSize EntryView::sizeHint() const { return {400, heightForWidth(400)}; }

void EntryView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Arranging on resize moves the button before the next paint.
    arrange(width());
}

void EntryView::paintEvent(QPaintEvent *event)
{
    arrange(width());
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF exposed = event->rect();
    for (const Item &item : items_) {
        // Items run down the page, so once one starts below the exposed area every later one does.
        if (item.y > exposed.bottom())
            break;
        if (item.y + item.height < exposed.top())
            continue;
        if (!item.runs) {
            painter.setFont(item.font);
            painter.setPen(item.colour);
            painter.drawText(QRectF(item.leading, item.y, width() - item.leading, item.height), Qt::TextWordWrap,
                             item.text);
            continue;
        }
        if (item.mark) {
            painter.setFont(item.markFont);
            painter.setPen(item.markColour);
            // The mark is right-aligned in its 16-point frame, after the item's leading.
            painter.drawText(QRectF(item.leading, item.y + item.markTop, kMarkWidth, item.height - item.markTop),
                             Qt::AlignRight | Qt::AlignTop, *item.mark);
        }
        item.runs->paint(painter, QPointF(0, item.y) + item.runsAt);
    }
}

std::optional<EntryView::Hit> EntryView::hitAt(QPointF point) const
{
    arrange(width());
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const Item &item = items_[i];
        // Only runs items can be hit; each item's band includes its top but not its foot.
        if (!item.runs || point.y() < item.y || point.y() >= item.y + item.height)
            continue;
        if (const auto token = item.runs->tokenAt(point - QPointF(0, item.y) - item.runsAt))
            return Hit{i, *token};
    }
    return std::nullopt;
}

void EntryView::mousePressEvent(QMouseEvent *event)
{
    // Only a left press records a token; any other button, or a press between words, records none.
    pressed_ = event->button() == Qt::LeftButton ? hitAt(event->position()) : std::nullopt;
}

void EntryView::mouseReleaseEvent(QMouseEvent *event)
{
    const auto pressed = std::exchange(pressed_, std::nullopt);
    // The release must fall on the very item and token that were pressed, or no word is emitted.
    if (event->button() != Qt::LeftButton || !pressed || hitAt(event->position()) != pressed)
        return;
    emit wordClicked(items_[pressed->item].runs->tokenText(pressed->token));
}

std::optional<QRect> EntryView::wordRect(const QString &text) const
{
    arrange(width());
    for (const Item &item : items_) {
        if (!item.runs)
            continue;
        for (std::size_t t = 0; t < item.runs->tokenCount(); ++t) {
            // Words are searched in item order, so the first one that spells the text wins.
            if (item.runs->tokenText(t) == text)
                return item.runs->tokenRect(t).translated(QPointF(0, item.y) + item.runsAt).toAlignedRect();
        }
    }
    return std::nullopt;
}

void EntryView::openInDictionary() const
{
    const QUrl address = dictionaryAddress(entry_.head);
    // An invalid address opens nothing.
    if (address.isValid())
        QDesktopServices::openUrl(address);
}

} // namespace harkwell
