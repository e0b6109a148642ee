/*
 * Shows the library's discs as painted header lines, plus one widget-based detail under the open
 * header. Entries are keyed by disc id in entries_; order_ points into that map, and headers_
 * mirrors order_. refresh syncs entries with the library and rebuilds the order only when a date
 * changed or a disc came or went. followPlayhead updates only the disc in the drive. Header
 * positions come from a fixed line height, with every header after the open one pushed down by the
 * detail's height. place() must run after any change to order_, open_ or the detail so that
 * openIndex_ and the geometry stay in step.
 */
#include "ui/LibraryList.h"

#include "library/Library.h"
#include "model/AppModel.h"
#include "ui/Controls.h"
#include "ui/ListRules.h"
#include "ui/Theme.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace harkwell {

namespace {
constexpr int kPadV = 6;
constexpr int kGap = 10;
constexpr int kMinSpace = 6;

QFont dateFont() { return theme::systemFont(13); }
QFont statusFont() { return theme::font(theme::TextStyle::callout); }
// Every header line has this same height, and headerRect and firstHeaderFrom compute positions
// from it by multiplication.
int lineHeight() { return kPadV * 2 + QFontMetrics(dateFont()).height(); }

// One header in its rectangle: the date, the title, a flexible space and the status; the
// status is never cut, the title gives way.
void paintHeader(QPainter &p, const LibraryHeader &header, const QRect &line)
{
    const QColor brand = Color::brand();
    const QFont date = dateFont();
    const QFont title = theme::systemFont(13, header.inDrive() ? theme::Weight::semibold : theme::Weight::medium);
    const QFont status = statusFont();
    // The date, title and status all share one baseline taken from the date font's ascent.
    const int baseline = line.top() + kPadV + QFontMetrics(date).ascent();

    p.setFont(date);
    p.setPen(header.inDrive() ? brand : theme::shade(theme::Shade::tertiary));
    p.drawText(QPointF(line.left(), baseline), header.date());
    const int left = line.left() + QFontMetrics(date).horizontalAdvance(header.date()) + kGap;

    const int statusWidth = QFontMetrics(status).horizontalAdvance(header.status());
    p.setFont(status);
    p.setPen(theme::shade(theme::Shade::secondary));
    // line.right() + 1 is the first pixel past the line, so the status ends flush with the right
    // edge.
    p.drawText(QPointF(line.right() + 1 - statusWidth, baseline), header.status());

    p.setFont(title);
    p.setPen(header.inDrive() ? brand : theme::shade(theme::Shade::primary));
    // With a line spanning 0 to 299, a 60 px status and left at 50, the title gets 300 - 60 - 6 -
    // 50 = 184 px before eliding. The result is clamped at 0.
    const int room = std::max(0, line.right() + 1 - statusWidth - kMinSpace - left);
    p.drawText(QPointF(left, baseline), QFontMetrics(title).elidedText(header.title(), Qt::ElideRight, room));
}
} // namespace

LibraryList::LibraryList(AppModel &model, QWidget *parent) : QWidget(parent), model_(model)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Turning on height-for-width makes parent layouts call heightForWidth, which accounts for the
    // open detail's wrapped lines.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    empty_ = plainLabel(theme::font(theme::TextStyle::callout), theme::Shade::secondary, this);
    empty_->setText(QStringLiteral("Discs you listen to are remembered here."));
    empty_->setWordWrap(true);
    empty_->setContentsMargins(0, 6, 0, 6);

    connect(&model_.library(), &Library::discsChanged, this, &LibraryList::refresh);
    connect(&model_.library(), &Library::listenedChanged, this, &LibraryList::refreshDetail);
    connect(&model_, &AppModel::volumeChanged, this, &LibraryList::refresh);
    connect(&model_, &AppModel::frameChanged, this, &LibraryList::followPlayhead);
    refresh();
}

LibraryList::~LibraryList() = default;

void LibraryList::refresh()
{
    const Discs &discs = model_.library().discs();
    // Each disc found in this pass is stamped with the pass number; entries left with an older
    // stamp belong to discs no longer in the library.
    const unsigned pass = ++refreshes_;
    bool reorder = false;
    for (const auto &[id, record] : discs) {
        auto [at, fresh] = entries_.try_emplace(id);
        Entry &entry = at->second;
        if (fresh)
            entry.id = id;
        entry.seen = pass;
        // refreshEntry is called first so it runs for every disc even after reorder is already
        // true. A fresh entry always reports a new date, so new discs force a reorder.
        reorder = refreshEntry(entry, record, fresh) || reorder;
    }
    // After the loop every disc has an entry, so a size mismatch can only mean stale entries
    // remain to be erased.
    if (entries_.size() != discs.size()) {
        std::erase_if(entries_, [pass](const auto &item) { return item.second.seen != pass; });
        reorder = true;
    }
    if (reorder) {
        std::vector<Entry *> order;
        order.reserve(discs.size());
        for (const DiscRecord *record : libraryOrder(discs))
            order.push_back(&entries_.at(record->id));
        // Comparing pointer sequences skips the rebuild when only dates moved without changing the
        // order. pressed_ is cleared because its index may now name a different header.
        if (order != order_) {
            order_ = std::move(order);
            headers_.clear();
            headers_.reserve(order_.size());
            for (std::size_t i = 0; i < order_.size(); ++i) {
                // The index is written back so refreshEntry and place can find an entry's line
                // without searching order_.
                order_[i]->index = i;
                headers_.push_back(&order_[i]->header);
            }
            empty_->setVisible(order_.empty());
            setCursor(order_.empty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
            pressed_.reset();
            place();
            update();
        }
    }
    // Run on every refresh because a changed record can change the open detail's summary line.
    refreshDetail();
}

bool LibraryList::refreshEntry(Entry &entry, const DiscRecord &record, bool fresh)
{
    LibraryHeader &header = entry.header;
    // The disc in the drive shows the live frame rather than its stored position, so its status
    // moves while it plays.
    const bool inDrive = model_.volume() && model_.volume()->id == record.id;
    const std::int64_t position = inDrive ? model_.frame() : record.position;
    // A fresh entry is not repainted here; refresh repaints the whole list when it rebuilds the
    // order.
    bool changed = fresh || inDrive != header.inDrive_;
    header.inDrive_ = inDrive;
    if (fresh || position != entry.position || record.totalFrames != entry.totalFrames ||
        record.completions != entry.completions) {
        entry.position = position;
        entry.totalFrames = record.totalFrames;
        entry.completions = record.completions;
        const QString status = QString::fromStdString(libraryStatus(position, record.totalFrames, record.completions));
        changed = changed || status != header.status_;
        header.status_ = status;
    }
    if (fresh || record.title != entry.title) {
        entry.title = record.title;
        header.title_ = QString::fromStdString(record.title);
        changed = true;
    }
    const TimePoint date = libraryDate(record);
    const bool redated = fresh || date != entry.date;
    if (redated) {
        entry.date = date;
        header.date_ = QString::fromStdString(monthAndDay(date));
        changed = true;
    }
    // The index check skips entries that do not yet have a line in order_. Only this header's
    // rectangle is repainted.
    if (changed && !fresh && entry.index < order_.size())
        update(headerRect(entry.index));
    // Only the date decides the order, so a changed title or status never triggers a reorder.
    return redated;
}

void LibraryList::followPlayhead()
{
    const DiscRecord *record = model_.record();
    if (!record)
        return;
    // Runs on every frame change and touches only the current disc's entry. The result is dropped,
    // so the order is not recomputed here.
    if (const auto at = entries_.find(record->id); at != entries_.end())
        refreshEntry(at->second, *record, false);
}

void LibraryList::toggle(const std::string &discId)
{
    // Toggling the open disc closes it; any other id replaces it, so at most one detail is open.
    if (open_ == discId)
        open_.reset();
    else
        open_ = discId;
    // Only the detail is made anew.
    if (detail_) {
        detail_->hide();
        // The old detail is hidden at once and deleted later by the event loop. Its labels are its
        // children, so only the pointers are dropped.
        detail_->deleteLater();
        detail_ = nullptr;
        detailLabels_.clear();
    }
    if (open_) {
        detail_ = new QWidget(this);
        detail_->setCursor(Qt::ArrowCursor);
        auto *lines = new QVBoxLayout(detail_);
        lines->setContentsMargins(4, 0, 0, 8);
        lines->setSpacing(3);
        // The labels are filled before the detail is shown, so it never appears empty.
        refreshDetail();
        detail_->show();
    }
    place();
    update();
}

void LibraryList::refreshDetail()
{
    if (!detail_)
        return;
    std::vector<std::string> lines;
    const Discs &discs = model_.library().discs();
    // If the open disc has left the library, lines stays empty and every label below is removed.
    if (const auto found = discs.find(*open_); found != discs.end()) {
        lines.push_back(librarySummary(found->second));
        for (std::string &line : libraryDayLines(found->second, model_.library().listened()))
            lines.push_back(std::move(line));
    }
    // Labels are reused by position, and only the count is adjusted. With 3 labels and 5 lines,
    // two are added; with 5 labels and 3 lines, two are deleted.
    while (detailLabels_.size() > lines.size()) {
        delete detailLabels_.back();
        detailLabels_.pop_back();
    }
    while (detailLabels_.size() < lines.size()) {
        QLabel *label = plainLabel(theme::font(theme::TextStyle::callout), theme::Shade::secondary, detail_);
        label->setWordWrap(true);
        detail_->layout()->addWidget(label);
        detailLabels_.push_back(label);
    }
    bool changed = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const QString text = QString::fromStdString(lines[i]);
        if (detailLabels_[i]->text() != text) {
            detailLabels_[i]->setText(text);
            changed = true;
        }
    }
    if (changed)
        place();
}

int LibraryList::detailHeight() const
{
    // 0 both when no detail exists and when the open disc has no header in the order.
    return detail_ && openIndex_ ? detail_->heightForWidth(contentsRect().width()) : 0;
}

QRect LibraryList::headerRect(std::size_t index) const
{
    const QRect area = contentsRect();
    const int line = lineHeight();
    // Headers after the open one sit below the detail. With a 24 px line, the open index at 2 and
    // a 60 px detail, header 3 starts at 3 × 24 + 60 = 132 from the top.
    const int below = openIndex_ && index > *openIndex_ ? detailHeight() : 0;
    return {area.left(), area.top() + int(index) * line + below, area.width(), line};
}

// This is the inverse of headerRect. Using the numbers above, y = 100 falls past the open header's
// end at 72. Subtracting 60 leaves 40, which is under 72, so the point lies on the detail and the
// result is 3. y = 140 gives 80 / 24 = 3.
std::size_t LibraryList::firstHeaderFrom(int y) const
{
    const int line = lineHeight();
    int down = y - contentsRect().top();
    if (down <= 0)
        return 0;
    if (openIndex_ && down >= int(*openIndex_ + 1) * line) {
        down -= detailHeight();
        if (down < int(*openIndex_ + 1) * line)
            return *openIndex_ + 1; // on the open detail
    }
    return std::size_t(down / line);
}

std::optional<std::size_t> LibraryList::headerAt(QPoint point) const
{
    const std::size_t index = firstHeaderFrom(point.y());
    // The rectangle test rejects points on the open detail, for which firstHeaderFrom returns the
    // header below.
    if (index >= order_.size() || !headerRect(index).contains(point))
        return std::nullopt;
    return index;
}

int LibraryList::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    const int inner = std::max(0, width - margins.left() - margins.right());
    int height = 0;
    // An empty library takes the height of the wrapped empty-state label instead of any lines.
    if (order_.empty())
        height = empty_->heightForWidth(inner);
    else
        height = int(order_.size()) * lineHeight() + (detail_ && openIndex_ ? detail_->heightForWidth(inner) : 0);
    return margins.top() + height + margins.bottom();
}

QSize LibraryList::sizeHint() const { return {240, heightForWidth(240)}; }

void LibraryList::place()
{
    // openIndex_ is recomputed each time from open_ and the entry's stored index, and stays empty
    // while the open disc has no line.
    openIndex_.reset();
    if (open_) {
        if (const auto found = entries_.find(*open_); found != entries_.end() && found->second.index < order_.size())
            openIndex_ = found->second.index;
    }
    const QRect area = contentsRect();
    if (order_.empty())
        empty_->setGeometry(area.left(), area.top(), area.width(), empty_->heightForWidth(area.width()));
    if (detail_) {
        detail_->setVisible(openIndex_.has_value());
        if (openIndex_)
            detail_->setGeometry(area.left(), headerRect(*openIndex_).bottom() + 1, area.width(), detailHeight());
    }
    // updateGeometry is requested only when the height actually changes.
    const int height = heightForWidth(width());
    if (height != placedHeight_) {
        placedHeight_ = height;
        updateGeometry();
    }
}

bool LibraryList::event(QEvent *event)
{
    // The detail's lines changed their size: the detail and what lies under it move.
    if (event->type() == QEvent::LayoutRequest) {
        // Headers below the detail have moved, so the whole widget is repainted, not only the
        // detail.
        place();
        update();
    }
    return QWidget::event(event);
}

void LibraryList::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    // Painting starts at the first header reaching the dirty area's top and stops once a header
    // begins below its bottom, so off-screen lines cost nothing.
    for (std::size_t index = firstHeaderFrom(event->rect().top()); index < order_.size(); ++index) {
        const QRect line = headerRect(index);
        if (line.top() > event->rect().bottom())
            break;
        paintHeader(p, order_[index]->header, line);
    }
}

void LibraryList::resizeEvent(QResizeEvent *) { place(); }

void LibraryList::mousePressEvent(QMouseEvent *event)
{
    // Cleared first so a non-left press, or a press off any header, leaves nothing pending.
    pressed_.reset();
    if (event->button() == Qt::LeftButton)
        pressed_ = headerAt(event->position().toPoint());
}

void LibraryList::mouseReleaseEvent(QMouseEvent *event)
{
    // A click is a press and a release on one header.
    const std::optional<std::size_t> pressed = std::exchange(pressed_, std::nullopt);
    if (event->button() != Qt::LeftButton || !pressed || headerAt(event->position().toPoint()) != pressed)
        return;
    // The index is still valid, because a refresh that changes the order clears pressed_ and makes
    // the check above return.
    toggle(order_[*pressed]->id);
}

QStringList LibraryList::detailLines() const
{
    QStringList lines;
    for (const QLabel *label : detailLabels_)
        lines << label->text();
    return lines;
}

} // namespace harkwell
