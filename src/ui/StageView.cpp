/*
 * Stacks three pages (statistics, the no-disc placeholder and the listening stage) above a
 * transport bar, and keeps one page visible at a time. Each show method reads the model, asks a
 * StageRules function which part applies, and toggles the matching widgets. The constructor
 * connects the model's signals to those methods, then calls each method once so the first frame
 * already matches the model. The statistics page arrives later through setStatsPage and sits in a
 * holder whose slot layout keeps its margins.
 */
#include "ui/StageView.h"

#include "library/Library.h"
#include "model/AppModel.h"
#include "ui/Controls.h"
#include "ui/SentenceFlow.h"
#include "ui/StageRules.h"
#include "ui/Theme.h"
#include "ui/TransportView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace harkwell {

namespace {

// Horizontal inset shared by the header, the text columns and the transport; the transport's
// margins subtract its shadow room from it.
constexpr int kSide = 44;
constexpr int kHeaderHeight = 22;
constexpr int kMiddleMinimum = 300;

// The placeholder for missing content: a symbol, a title and a description, centred.
class Unavailable : public QWidget {
public:
    // The layout reserves kSymbolSize + 12 points above the heading but puts nothing there.
    // paintEvent draws the glyph into that gap, so the two must stay in step.
    Unavailable(std::string symbol, const QString &title, const QString &description, QWidget *parent)
        : QWidget(parent), symbol_(std::move(symbol))
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(kSide, 0, kSide, 0);
        column->setSpacing(8);
        column->addStretch();
        column->addSpacing(kSymbolSize + 12);
        QLabel *heading = plainLabel(theme::systemFont(22, theme::Weight::bold), theme::Shade::primary, this);
        heading->setText(title);
        heading->setAlignment(Qt::AlignHCenter);
        column->addWidget(heading);
        QLabel *text = plainLabel(theme::font(theme::TextStyle::body), theme::Shade::secondary, this);
        text->setText(description);
        text->setAlignment(Qt::AlignHCenter);
        text->setWordWrap(true);
        column->addWidget(text);
        column->addStretch();
        heading_ = heading;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // Centres the glyph in the reserved gap. With the heading's top at y = 200 and a 48-point
        // symbol, the centre is 200 - 12 - 24 = 164.
        const QPointF centre(width() / 2.0, heading_->geometry().top() - 12 - kSymbolSize / 2.0);
        paintGlyph(p, symbol_, centre, kSymbolSize, theme::shade(theme::Shade::secondary));
    }

private:
    static constexpr int kSymbolSize = 48;
    std::string symbol_;
    QLabel *heading_ = nullptr;
};

QVBoxLayout *column(QWidget *widget, QMargins margins, int spacing)
{
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(margins);
    layout->setSpacing(spacing);
    return layout;
}

} // namespace

StageView::StageView(AppModel &model, QWidget *parent) : QWidget(parent), model_(model)
{
    QVBoxLayout *outer = column(this, {}, 0);

    // Statistics.
    statsHolder_ = new QWidget(this);
    statsSlot_ = column(statsHolder_, {kSide, 0, kSide, 16}, 0);
    statsPage_ = new QWidget(statsHolder_);
    statsPage_->setObjectName(QStringLiteral("statsPlaceholder"));
    statsSlot_->addWidget(statsPage_);
    // Every page gets stretch 1 and all but one are hidden, so the visible page takes the whole
    // height above the transport.
    outer->addWidget(statsHolder_, 1);

    // No disc.
    noDisc_ = new Unavailable("opticaldisc", QStringLiteral("No disc in the drive"),
                              QStringLiteral("Put an audio CD in the drive. If you have listened to it before, it "
                                             "picks up where you stopped."),
                              this);
    outer->addWidget(noDisc_, 1);

    // The listening stage.
    listening_ = new QWidget(this);
    QVBoxLayout *stage = column(listening_, {}, 0);
    auto *header = new QWidget(listening_);
    // Fixed at the 8-point top margin plus one line, so switching between the phone line, the
    // resume row or neither never moves the middle.
    header->setFixedHeight(8 + kHeaderHeight);
    QVBoxLayout *headerColumn = column(header, {kSide, 8, kSide, 0}, 0);
    phoneLine_ = new OneLine(header);
    headerColumn->addWidget(phoneLine_, 0, Qt::AlignLeft | Qt::AlignTop);
    resumeRow_ = new QWidget(header);
    auto *resume = new QHBoxLayout(resumeRow_);
    resume->setContentsMargins(0, 0, 0, 0);
    resume->setSpacing(6);
    resumeNote_ = new OneLine(resumeRow_);
    resume->addWidget(resumeNote_, 0, Qt::AlignVCenter);
    startOver_ = new PlainButton(QStringLiteral("Start the disc over"), theme::systemFont(12, theme::Weight::medium),
                                 theme::Ink::brand(), resumeRow_);
    connect(startOver_, &PlainButton::clicked, &model_, [this] { model_.seek(0, false); });
    resume->addWidget(startOver_, 0, Qt::AlignVCenter);
    resume->addStretch();
    headerColumn->addWidget(resumeRow_, 0, Qt::AlignTop);
    headerColumn->addStretch();
    stage->addWidget(header);

    // The middle sits centred in the room between the header and the transport, at least 300
    // tall; sentences taller than the room scroll rather than being cut.
    stage->addSpacing(12);
    auto *scroll = new QScrollArea(listening_);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *middle = new QWidget;
    middle->setAutoFillBackground(false);
    // Stretches above and below centre whichever of quiet, sentences or status is shown within at
    // least 300 points; taller content grows the middle, and the scroll area scrolls it.
    middle->setMinimumHeight(kMiddleMinimum);
    QVBoxLayout *middleColumn = column(middle, {}, 0);
    middleColumn->addStretch();
    quiet_ = new QWidget(middle);
    middleColumn->addWidget(quiet_);
    sentences_ = new QWidget(middle);
    QVBoxLayout *sentenceColumn = column(sentences_, {}, 24);
    // Index 1 is the current sentence, flagged by the second argument; 0 and 2 are the previous
    // and upcoming ones, as showSentences fills them.
    for (int i = 0; i < 3; ++i) {
        flows_[i] = new SentenceFlow(model_, i == 1, kSide, sentences_);
        sentenceColumn->addWidget(flows_[i]);
    }
    caution_ = plainLabel(theme::font(theme::TextStyle::callout), theme::Shade::tertiary, sentences_);
    caution_->setText(QStringLiteral("A probable transcription, made by this computer so you can look words up. "
                                     "Do not rely on it: refer to the lecture itself."));
    caution_->setWordWrap(true);
    caution_->setContentsMargins(kSide, 4, kSide, 0);
    sentenceColumn->addWidget(caution_);
    middleColumn->addWidget(sentences_);
    status_ = plainLabel(theme::systemFont(40, theme::Weight::medium, theme::Design::serif), theme::Shade::quaternary,
                         middle);
    status_->setWordWrap(true);
    status_->setContentsMargins(kSide, 0, kSide, 0);
    middleColumn->addWidget(status_);
    middleColumn->addStretch();
    scroll->setWidget(middle);
    stage->addWidget(scroll, 1);
    stage->addSpacing(12);
    outer->addWidget(listening_, 1);

    // The transport bar, in every state; its panel's shadow reaches into the stage's margins.
    auto *foot = new QHBoxLayout;
    const QMargins room = TransportView::shadowRoom();
    // Each margin is reduced by the shadow's room, so the panel itself lines up with kSide while
    // its shadow spills into the margin; 22 is the gap below the panel.
    foot->setContentsMargins(kSide - room.left(), 0, kSide - room.right(), 22 - room.bottom());
    transport_ = new TransportView(model_, this);
    foot->addWidget(transport_);
    outer->addLayout(foot);

    connect(&model_, &AppModel::showingStatsChanged, this, &StageView::showContent);
    connect(&model_, &AppModel::volumeChanged, this, &StageView::showContent);
    // volumeChanged reaches both showContent and showHeader, because a new disc changes the page
    // shown and the record the resume note reads.
    for (const auto changed :
         {&AppModel::remoteChanged, &AppModel::resumeChanged, &AppModel::volumeChanged, &AppModel::dayChanged})
        connect(&model_, changed, this, &StageView::showHeader);
    connect(&model_.library(), &Library::discsChanged, this, &StageView::showHeader);
    // Each of these methods recomputes its own widgets whole, so when one signal reaches several
    // of them, the order of the calls does not matter.
    for (const auto changed : {&AppModel::isPlayingChanged, &AppModel::remoteChanged, &AppModel::currentChanged,
                               &AppModel::speechStatusChanged})
        connect(&model_, changed, this, &StageView::showMiddle);
    for (const auto changed : {&AppModel::previousChanged, &AppModel::currentChanged, &AppModel::upcomingChanged})
        connect(&model_, changed, this, &StageView::showSentences);
    showContent();
    showHeader();
    showSentences();
    showMiddle();
}

void StageView::setStatsPage(QWidget *page)
{
    // The previous page (at first the empty placeholder) is deleted before the new one is
    // reparented into the holder; showContent then reapplies the holder's visibility.
    delete statsPage_;
    statsPage_ = page;
    page->setParent(statsHolder_);
    statsSlot_->addWidget(page);
    showContent();
}

void StageView::showContent()
{
    const StageContent content = stageContent(model_.showingStats(), model_.volume().has_value());
    statsHolder_->setVisible(content == StageContent::stats);
    noDisc_->setVisible(content == StageContent::noDisc);
    listening_->setVisible(content == StageContent::listening);
}

void StageView::showHeader()
{
    const auto &remote = model_.remote();
    const DiscRecord *record = model_.record();
    // record may be null, but stageHeader picks resume only when it is not and a resume exists, so
    // the dereferences in the resume branch always have both.
    const StageHeader header = stageHeader(remote.has_value(), model_.resume().has_value(), record != nullptr);
    phoneLine_->setVisible(header == StageHeader::phone);
    resumeRow_->setVisible(header == StageHeader::resume);
    const QFont callout = theme::font(theme::TextStyle::callout);
    // Only the visible line is refreshed; a hidden line keeps its last runs.
    if (header == StageHeader::phone) {
        // Two runs on one line: the phone's name in semibold brand ink at the callout's pixel
        // size, then the fixed tail in the secondary shade.
        phoneLine_->setRuns({{QString::fromStdString(phoneLead(remote->name)),
                              theme::systemFont(callout.pixelSize(), theme::Weight::semibold), theme::Ink::brand()},
                             {QString::fromUtf8(kPhoneTail), callout, theme::Shade::secondary}});
    } else if (header == StageHeader::resume) {
        const std::string note = resumeNoteText(*model_.resume(), *record, model_.now());
        resumeNote_->setRuns({{QString::fromStdString(note), callout, theme::Shade::secondary}});
    }
}

void StageView::showMiddle()
{
    // While audio is audible, the empty quiet area is shown; otherwise the sentences when the
    // current one has words, or else the status.
    const StageMiddle middle = stageMiddle(model_.audible(), !model_.current().empty());
    quiet_->setVisible(middle == StageMiddle::quiet);
    sentences_->setVisible(middle == StageMiddle::sentences);
    status_->setVisible(middle == StageMiddle::status);
    if (middle == StageMiddle::status)
        setText(status_, stageStatusText(model_.speechStatus()));
}

void StageView::showSentences()
{
    // The current sentence's size follows its word count (30 words draws at 34), while both
    // neighbours stay at kNeighbourSize.
    flows_[0]->setWords(model_.previous(), kNeighbourSize);
    flows_[1]->setWords(model_.current(), currentSentenceSize(model_.current().size()));
    flows_[2]->setWords(model_.upcoming(), kNeighbourSize);
}

} // namespace harkwell
