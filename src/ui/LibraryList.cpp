#include "ui/LibraryList.h"

#include "library/Library.h"
#include "model/AppModel.h"
#include "ui/Controls.h"
#include "ui/ListRules.h"
#include "ui/Theme.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace harkwell {

namespace {
constexpr int kPadV = 6;
constexpr int kGap = 10;
constexpr int kMinSpace = 6;

QFont dateFont() { return theme::systemFont(13); }
QFont statusFont() { return theme::font(theme::TextStyle::callout); }
} // namespace

LibraryHeader::LibraryHeader(QString date, QString title, bool inDrive, QWidget *parent)
    : QWidget(parent), date_(std::move(date)), title_(std::move(title)), inDrive_(inDrive)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

void LibraryHeader::setStatus(const QString &status)
{
    if (status == status_)
        return;
    status_ = status;
    update();
}

QSize LibraryHeader::sizeHint() const { return {240, kPadV * 2 + QFontMetrics(dateFont()).height()}; }

QSize LibraryHeader::minimumSizeHint() const
{
    const int fixed = QFontMetrics(dateFont()).horizontalAdvance(date_) + kGap + kMinSpace +
                      QFontMetrics(statusFont()).horizontalAdvance(status_);
    return {fixed + 20, sizeHint().height()};
}

void LibraryHeader::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QColor brand = Color::brand();
    const QFont date = dateFont();
    const QFont title = theme::systemFont(13, inDrive_ ? theme::Weight::semibold : theme::Weight::medium);
    const int baseline = kPadV + QFontMetrics(date).ascent();

    p.setFont(date);
    p.setPen(inDrive_ ? brand : theme::shade(theme::Shade::tertiary));
    p.drawText(QPointF(0, baseline), date_);
    const int left = QFontMetrics(date).horizontalAdvance(date_) + kGap;

    // The status is never cut; the title gives way.
    const QFont status = statusFont();
    const int statusWidth = QFontMetrics(status).horizontalAdvance(status_);
    p.setFont(status);
    p.setPen(theme::shade(theme::Shade::secondary));
    p.drawText(QPointF(width() - statusWidth, baseline), status_);

    p.setFont(title);
    p.setPen(inDrive_ ? brand : theme::shade(theme::Shade::primary));
    const int room = std::max(0, width() - statusWidth - kMinSpace - left);
    p.drawText(QPointF(left, baseline), QFontMetrics(title).elidedText(title_, Qt::ElideRight, room));
}

void LibraryHeader::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

LibraryList::LibraryList(AppModel &model, QWidget *parent) : QWidget(parent), model_(model)
{
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    empty_ = plainLabel(theme::font(theme::TextStyle::callout), theme::shade(theme::Shade::secondary), this);
    empty_->setText(QStringLiteral("Discs you listen to are remembered here."));
    empty_->setWordWrap(true);
    empty_->setContentsMargins(0, 6, 0, 6);
    layout_->addWidget(empty_);

    connect(&model_.library(), &Library::discsChanged, this, &LibraryList::rebuild);
    connect(&model_.library(), &Library::listenedChanged, this, &LibraryList::rebuild);
    connect(&model_, &AppModel::volumeChanged, this, &LibraryList::rebuild);
    connect(&model_, &AppModel::frameChanged, this, &LibraryList::followPlayhead);
    rebuild();
}

QString LibraryList::statusOf(const DiscRecord &record) const
{
    const bool inDrive = model_.volume() && model_.volume()->id == record.id;
    const std::int64_t position = inDrive ? model_.frame() : record.position;
    return QString::fromStdString(libraryStatus(position, record.totalFrames, record.completions));
}

void LibraryList::rebuild()
{
    // A click on an entry's header rebuilds the list: the old entries go once the click has
    // been handled.
    for (QWidget *entry : entries_) {
        entry->hide();
        entry->deleteLater();
    }
    entries_.clear();
    headers_.clear();
    detail_.clear();
    inDrive_ = nullptr;

    const std::vector<const DiscRecord *> order = libraryOrder(model_.library().discs());
    empty_->setVisible(order.empty());
    for (const DiscRecord *record : order) {
        const bool inDrive = model_.volume() && model_.volume()->id == record->id;
        auto *entry = new QWidget(this);
        auto *column = new QVBoxLayout(entry);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto *header = new LibraryHeader(QString::fromStdString(monthAndDay(libraryDate(*record))),
                                         QString::fromStdString(record->title), inDrive, entry);
        header->setStatus(statusOf(*record));
        connect(header, &LibraryHeader::clicked, this, [this, id = record->id] { toggle(id); });
        column->addWidget(header);
        if (open_ == record->id) {
            auto *detail = new QVBoxLayout;
            detail->setContentsMargins(4, 0, 0, 8);
            detail->setSpacing(3);
            std::vector<std::string> lines = {librarySummary(*record)};
            for (std::string &line : libraryDayLines(*record, model_.library().listened()))
                lines.push_back(std::move(line));
            for (const std::string &line : lines) {
                QLabel *label =
                    plainLabel(theme::font(theme::TextStyle::callout), theme::shade(theme::Shade::secondary), entry);
                label->setWordWrap(true);
                setText(label, line);
                detail->addWidget(label);
                detail_.push_back(label);
            }
            column->addLayout(detail);
        }
        layout_->addWidget(entry);
        entries_.push_back(entry);
        headers_.push_back(header);
        if (inDrive)
            inDrive_ = header;
    }
}

void LibraryList::followPlayhead()
{
    if (!inDrive_ || !model_.record())
        return;
    inDrive_->setStatus(statusOf(*model_.record()));
}

void LibraryList::toggle(const std::string &discId)
{
    if (open_ == discId)
        open_.reset();
    else
        open_ = discId;
    rebuild();
}

QStringList LibraryList::detailLines() const
{
    QStringList lines;
    for (const QLabel *label : detail_)
        lines << label->text();
    return lines;
}

} // namespace harkwell
