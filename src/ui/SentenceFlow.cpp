/*
 * Builds one WordView per word in a FlowLayout and routes the mouse through the flow itself. The
 * word views ignore the mouse, so every press, move and release reaches SentenceFlow. It hit-tests
 * the views' geometry through frames() and the rules in SentenceRules, keeping the drag in drag_.
 * showSelection pushes the dragged range to the views, the model's pickedChanged signal refreshes
 * the picked highlight, and a release hands the resulting text to model_.lookUp.
 */
#include "ui/SentenceFlow.h"

#include "lookup/WordCleaning.h"
#include "model/AppModel.h"
#include "ui/FlowLayout.h"
#include "ui/Theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace harkwell {

namespace {
// At size 22 the side padding is lround(22 * 0.13) = lround(2.86) = 3 px.
constexpr double kPaddingShare = 0.13; // of the font size, left and right of each word
constexpr int kPaddingV = 2;
constexpr double kLineSpacing = 4;

QFont wordFont(double size) { return theme::systemFont(size, theme::Weight::medium, theme::Design::serif); }
int sidePadding(double size) { return int(std::lround(size * kPaddingShare)); }
} // namespace

WordView::WordView(const Word &word, bool said, double size, QWidget *parent)
    : QWidget(parent), word_(word), text_(QString::fromStdString(word.text)), cleaned_(cleanWord(text_)), said_(said),
      size_(size)
{
    // Mouse events fall through to the SentenceFlow underneath, which does all hit testing.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFont(wordFont(size));
}

void WordView::setSelected(bool selected)
{
    if (selected_ == selected)
        return;
    selected_ = selected;
    update();
}

void WordView::setPicked(const std::optional<std::string> &picked)
{
    // The word's cleaned text is compared with the picked word, ignoring case, and only a change
    // repaints.
    const bool now = isPickedWord(cleaned_, picked);
    if (picked_ == now)
        return;
    picked_ = now;
    update();
}

void WordView::setHovered(bool hover)
{
    if (hover_ == hover)
        return;
    hover_ = hover;
    update();
}

QSize WordView::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // The text's advance plus side padding on both ends, by the font line plus vertical padding,
    // both rounded up.
    return {int(std::ceil(metrics.horizontalAdvance(text_))) + 2 * sidePadding(size_),
            int(std::ceil(metrics.height())) + 2 * kPaddingV};
}

void WordView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor brand = Color::brand();
    QColor fill;
    // Selection wins over picked, and picked over hover; with none of them, `fill` stays invalid
    // and nothing is filled.
    if (selected_)
        fill = theme::withOpacity(brand, 0.28);
    else if (picked_)
        fill = theme::withOpacity(brand, 0.16);
    else if (hover_)
        fill = theme::withOpacity(theme::shade(theme::Shade::quaternary), 0.7);
    if (fill.isValid()) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 8, 8);
        p.fillPath(shape, fill);
    }
    p.setFont(font());
    // `said_` is the flow's `main` flag: primary shade for the main flow, secondary otherwise.
    p.setPen(theme::shade(said_ ? theme::Shade::primary : theme::Shade::secondary));
    const QFontMetricsF metrics(font());
    p.drawText(QPointF(sidePadding(size_), kPaddingV + metrics.ascent()), text_);
}

SentenceFlow::SentenceFlow(AppModel &model, bool main, int sideMargin, QWidget *parent)
    : QWidget(parent), model_(model), main_(main), sideMargin_(sideMargin)
{
    layout_ = new FlowLayout(kLineSpacing, this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Mouse tracking delivers moves with no button held, which the hover highlight needs.
    setMouseTracking(true);
    // Every view re-evaluates against the model's new picked word.
    connect(&model_, &AppModel::pickedChanged, this, [this] {
        for (WordView *view : views_)
            view->setPicked(model_.picked());
    });
}

void SentenceFlow::setWords(const std::vector<Word> &words, double size)
{
    // The same words at the same size keep the existing views, along with their hover and
    // selection.
    if (words == words_ && size == size_)
        return;
    words_ = words;
    size_ = size;
    for (WordView *view : views_)
        delete view;
    views_.clear();
    // The words' side padding reaches into the stage margin: with a margin of 20 at size 22 the
    // layout margin is 20 - 3 = 17, so the glyphs themselves start at 20.
    const int edge = std::max(0, sideMargin_ - sidePadding(size));
    layout_->setContentsMargins(edge, 0, edge, 0);
    for (const Word &word : words_) {
        auto *view = new WordView(word, main_, size, this);
        // A new view starts unpicked, so it is brought up to date with the model at once.
        view->setPicked(model_.picked());
        layout_->addWidget(view);
        views_.push_back(view);
    }
    // The drag is kept by word id, so it shows again only if those words are still present.
    showSelection();
    updateGeometry();
}

int SentenceFlow::heightForWidth(int width) const { return layout_->heightForWidth(width); }

WordFrames SentenceFlow::frames() const
{
    WordFrames out;
    out.reserve(views_.size());
    // Frames follow the views' order, which is the words' order, in this widget's coordinates.
    for (const WordView *view : views_)
        out.emplace_back(view->word().id, QRectF(view->geometry()));
    return out;
}

void SentenceFlow::showSelection()
{
    // The range is inclusive at both ends; with no valid range every view is deselected.
    const auto range = draggedRange(words_, drag_);
    for (std::size_t i = 0; i < views_.size(); ++i)
        views_[i]->setSelected(range && i >= range->first && i <= range->second);
}

void SentenceFlow::hoverAt(std::optional<QPointF> point)
{
    for (WordView *view : views_)
        view->setHovered(point && QRectF(view->geometry()).contains(*point));
}

void SentenceFlow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A fresh press drops the old drag; passing the press point as both start and now anchors
    // `from` on the word under it.
    pressed_ = true;
    pressedAt_ = event->position();
    drag_ = {};
    drag_.moved(frames(), pressedAt_, pressedAt_);
    showSelection();
}

void SentenceFlow::mouseMoveEvent(QMouseEvent *event)
{
    hoverAt(event->position());
    if (!pressed_)
        return;
    drag_.moved(frames(), pressedAt_, event->position());
    showSelection();
}

void SentenceFlow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !pressed_)
        return;
    pressed_ = false;
    // The release position counts as a last move. The lookup is taken before drag_ is cleared,
    // since releaseLookup reads it.
    drag_.moved(frames(), pressedAt_, event->position());
    const std::optional<WordLookup> lookup = releaseLookup(words_, drag_);
    drag_ = {};
    showSelection();
    if (lookup)
        model_.lookUp(lookup->text, lookup->typedIn, std::nullopt, false);
}

// Clears the hover from every word.
void SentenceFlow::leaveEvent(QEvent *) { hoverAt(std::nullopt); }

} // namespace harkwell
