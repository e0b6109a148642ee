#include "ui/SidebarView.h"

#include "library/Library.h"
#include "model/AppModel.h"
#include "ui/Controls.h"
#include "ui/LibraryList.h"
#include "ui/ListRules.h"
#include "ui/ModelDeck.h"
#include "ui/NameDiscField.h"
#include "ui/Theme.h"
#include "ui/TrackList.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace harkwell {

namespace {

constexpr int kDeckMaxWidth = 560;

// Holds the deck centred at most 560 wide, as tall as the deck is for its width.
class DeckSlot : public QWidget {
public:
    DeckSlot(QWidget *deck, QWidget *parent) : QWidget(parent), deck_(deck)
    {
        deck_->setParent(this);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return deck_->heightForWidth(std::min(width, kDeckMaxWidth)); }
    QSize sizeHint() const override { return {260, heightForWidth(260)}; }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        const int w = std::min(width(), kDeckMaxWidth);
        deck_->setGeometry((width() - w) / 2, 0, w, deck_->heightForWidth(w));
        // The scroll area does not ask for the height for each width; the slot says it itself.
        if (height() != heightForWidth(width()))
            setFixedHeight(heightForWidth(width()));
    }

private:
    QWidget *deck_;
};

void addGap(QVBoxLayout *layout, int points) { layout->addSpacing(points); }

} // namespace

SidebarView::SidebarView(AppModel &model, std::function<void(double)> setOutputVolume, QWidget *parent)
    : QScrollArea(parent), model_(model), deckModel_(std::make_unique<ModelDeck>(model, std::move(setOutputVolume)))
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMinimumWidth(0);

    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    // The lists' rows reach 8 points past the texts on either side; everything else is set in
    // by another 8.
    auto *outer = new QVBoxLayout(content);
    outer->setContentsMargins(8, 0, 8, 16);
    outer->setSpacing(0);
    auto *top = new QVBoxLayout;
    top->setContentsMargins(8, 0, 8, 0);
    top->setSpacing(0);
    outer->addLayout(top);

    addGap(top, 2);
    deck_ = makeModelTapeDeck(model_, *deckModel_, nullptr);
    top->addWidget(new DeckSlot(deck_, content));

    const QFont titleFont = theme::systemFont(18, theme::Weight::bold, theme::Design::serif);
    addGap(top, 10);
    // A title wraps line by line, each line centred; a word too long for the column (a folder
    // name, say) breaks inside the word rather than widening the sidebar.
    title_ = new WrappingLabel(titleFont, theme::Shade::primary, content);
    title_->setAlignment(Qt::AlignHCenter);
    top->addWidget(title_);
    addGap(top, 14);
    counts_ = new WrappingLabel(theme::font(theme::TextStyle::callout), theme::Shade::secondary, content);
    counts_->setAlignment(Qt::AlignHCenter);
    top->addWidget(counts_);
    namingSlot_ = new QVBoxLayout;
    namingSlot_->setContentsMargins(0, 0, 0, 0);
    namingSlot_->setSpacing(0);
    searching_ = plainLabel(theme::font(theme::TextStyle::callout), theme::Shade::tertiary, content);
    searching_->setText(QStringLiteral("Looking this disc up\u2026"));
    searching_->setAlignment(Qt::AlignHCenter);
    searching_->setContentsMargins(0, 18, 0, 0);
    namingSlot_->addWidget(searching_);
    top->addLayout(namingSlot_);

    addGap(top, 22);
    auto *tabRow = new QHBoxLayout;
    tabRow->setSpacing(16);
    const QFont tabFont = theme::systemFont(12, theme::Weight::semibold);
    const char *names[] = {"Tracks", "Library"};
    for (int i = 0; i < 2; ++i) {
        tabs_[i] = new PlainButton(QString::fromLatin1(names[i]), tabFont, theme::Shade::tertiary, content);
        const SidebarTab tab = i == 0 ? SidebarTab::tracks : SidebarTab::library;
        connect(tabs_[i], &PlainButton::clicked, this, [this, tab] {
            if (model_.tab() != tab)
                model_.setTab(tab);
        });
        tabRow->addWidget(tabs_[i]);
    }
    tabRow->addStretch();
    top->addLayout(tabRow);
    addGap(top, 8);

    listSlot_ = new QVBoxLayout;
    listSlot_->setContentsMargins(0, 0, 0, 0);
    listSlot_->setSpacing(0);
    outer->addLayout(listSlot_);
    outer->addStretch();
    setWidget(content);

    connect(&model_, &AppModel::volumeChanged, this, &SidebarView::showHeader);
    connect(&model_, &AppModel::namingChanged, this, &SidebarView::showHeader);
    connect(&model_.library(), &Library::discsChanged, this, &SidebarView::showHeader);
    connect(&model_, &AppModel::tabChanged, this, &SidebarView::showTab);
    showHeader();
    showTab();
}

SidebarView::~SidebarView() = default;

void SidebarView::showHeader()
{
    const DiscRecord *record = model_.record();
    const bool known = model_.volume() && record;
    if (known) {
        setText(title_, model_.volume()->title);
        setText(counts_, harkwell::countsLine(model_.volume()->tracks.size(), model_.volume()->totalFrames(),
                                              record->completions));
    } else {
        title_->setText(QStringLiteral("No disc"));
        counts_->setText(QStringLiteral("Place an audio CD in the drive."));
    }
    const Naming naming = known ? model_.naming() : Naming::no;
    searching_->setVisible(naming == Naming::searching);
    if (naming == Naming::asking && !nameField_) {
        nameField_ = new NameDiscField(model_, widget());
        nameField_->setContentsMargins(0, 20, 0, 0);
        namingSlot_->addWidget(nameField_);
    } else if (naming != Naming::asking && nameField_) {
        // The typed text goes with the field. The field may itself be handling the Return that
        // named the disc, or the click that declined: it is deleted once that is done.
        nameField_->hide();
        nameField_->deleteLater();
        nameField_ = nullptr;
    }
}

void SidebarView::showTab()
{
    const bool library = model_.tab() == SidebarTab::library;
    tabs_[0]->setColour(library ? theme::Shade::tertiary : theme::Shade::primary);
    tabs_[1]->setColour(library ? theme::Shade::primary : theme::Shade::tertiary);
    if (library && !libraryList_) {
        delete trackList_;
        trackList_ = nullptr;
        libraryList_ = new LibraryList(model_, widget());
        libraryList_->setContentsMargins(8, 0, 8, 0);
        listSlot_->addWidget(libraryList_);
    } else if (!library && !trackList_) {
        // A library list that leaves the view forgets which disc was open.
        delete libraryList_;
        libraryList_ = nullptr;
        trackList_ = new TrackList(model_, widget());
        listSlot_->addWidget(trackList_);
    }
}

} // namespace harkwell
