/*
 * Builds the inspector column and keeps it in step with the model. The constructor lays out, top
 * to bottom, the source tabs with "+", the search field, and a stacked pane. The pane holds the
 * scrolling dictionary page (menu, entry, not-found box, prompt, history) and the website hint
 * page; the web view is added to it later. Each model signal is routed to the refresh methods that
 * depend on it, and each of those rebuilds one part from the model's current state. User actions
 * such as clicking a tab, searching, clicking a word, choosing a history row or menu item, or
 * adding or removing a website only call the model; its signals then bring the refreshes back
 * round.
 */
#include "ui/LookupPane.h"

#include "library/Library.h"
#include "lookup/LookupPaneRules.h"
#include "lookup/WordAddress.h"
#include "model/AppModel.h"
#include "ui/AddWebsiteForm.h"
#include "ui/Controls.h"
#include "ui/EntryView.h"
#include "ui/FlowLayout.h"
#include "ui/LookupHistory.h"
#include "ui/SearchField.h"
#include "ui/Theme.h"
#include "ui/WebView.h"
#include "ui/Widgets.h"

#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace harkwell {

namespace {

using theme::Shade;
using theme::Weight;

// Label and first menu item for the empty dictionary name: refreshMenu shows this text when the
// model's name is empty and gives this item an empty value.
const QString kAllDictionaries = QStringLiteral("All dictionaries");

// The callout style's pixel size at semibold weight, shared by "+" and every tab, so tabs rebuilt
// later in refreshTabs match it.
QFont tabFont() { return theme::systemFont(theme::font(theme::TextStyle::callout).pixelSize(), Weight::semibold); }

// A word-wrapped, body-size label in the secondary shade, used for the not-found text, the prompt
// and the website hint.
QLabel *secondaryText(const QString &text, QWidget *parent)
{
    QLabel *label = textLabel(text, theme::font(theme::TextStyle::body), Shade::secondary, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

InspectorView::InspectorView(AppModel &model, DictionaryNames dictionaryNames, QWidget *parent)
    : QWidget(parent), model_(model), dictionaryNames_(std::move(dictionaryNames))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // 1. The source tabs and "+".
    tabs_ = new QWidget(this);
    auto *flow = new FlowLayout(8, tabs_);
    flow->setContentsMargins(22, 16, 22, 12);
    plus_ = new PlainButton(QStringLiteral("+"), tabFont(), Shade::tertiary, tabs_);
    plus_->setToolTip(QStringLiteral("Add a website to look words up on"));
    // The form hands the typed name and address straight to the model; the tab itself appears only
    // when customSourcesChanged fires and refreshTabs rebuilds the row.
    addForm_ = new AddWebsiteForm(
        [this](const QString &name, const QString &address) { model_.addSource(name, address); }, this);
    connect(plus_, &QAbstractButton::clicked, this, [this] { addForm_->openBelow(plus_); });
    column->addWidget(tabs_);

    // 2. The search field.
    auto *searchRow = new QWidget(this);
    auto *searchMargins = new QVBoxLayout(searchRow);
    searchMargins->setContentsMargins(18, 0, 18, 18);
    // Typed text goes to lookUp with no previous word and the second flag set, unlike the
    // entry-click and history paths below, which clear it.
    search_ =
        new SearchField([this](const QString &typed) { model_.lookUp(typed, true, std::nullopt, false); }, searchRow);
    searchMargins->addWidget(search_);
    column->addWidget(searchRow);

    // 3. The pane: the dictionary's, the hint, or the web view (made when first needed).
    panes_ = new QStackedWidget(this);
    column->addWidget(panes_, 1);

    dictionaryPane_ = new QScrollArea(panes_);
    dictionaryPane_->setFrameShape(QFrame::NoFrame);
    // With the widget resizable and no horizontal bar, the content column takes the scroll area's
    // width, so the entry and labels wrap to it instead of scrolling sideways.
    dictionaryPane_->setWidgetResizable(true);
    dictionaryPane_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dictionaryPane_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *content = new QWidget;
    auto *stack = new QVBoxLayout(content);
    stack->setContentsMargins(22, 0, 22, 20);
    stack->setSpacing(0);

    // The 14 points under the menu belong to it and go when it is hidden.
    dictionaryMenuRow_ = new QWidget(content);
    auto *menuRow = new QVBoxLayout(dictionaryMenuRow_);
    menuRow->setContentsMargins(0, 0, 0, 14);
    menuRow->setSpacing(0);
    dictionaryMenu_ = new QToolButton(dictionaryMenuRow_);
    dictionaryMenu_->setAutoRaise(true);
    // InstantPopup opens the menu on any click on the button, not only on a separate arrow.
    dictionaryMenu_->setPopupMode(QToolButton::InstantPopup);
    dictionaryMenu_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    dictionaryMenu_->setToolTip(QStringLiteral("Choose which dictionary to read from"));
    setTextColour(dictionaryMenu_, Shade::secondary);
    dictionaryMenu_->setMenu(new QMenu(dictionaryMenu_));
    menuRow->addWidget(dictionaryMenu_, 0, Qt::AlignLeft);
    stack->addWidget(dictionaryMenuRow_);

    entry_ = new EntryView(content);
    // A word clicked inside the entry is looked up with the word on display passed as the third
    // argument, or nothing when no word is picked.
    connect(entry_, &EntryView::wordClicked, this, [this](const QString &word) {
        const auto &picked = model_.picked();
        model_.lookUp(word, false, picked ? std::optional(QString::fromStdString(*picked)) : std::nullopt, false);
    });
    stack->addWidget(entry_);

    notFoundBox_ = new QWidget(content);
    auto *notFoundColumn = new QVBoxLayout(notFoundBox_);
    notFoundColumn->setContentsMargins(0, 0, 0, 0);
    notFoundColumn->setSpacing(8);
    notFoundWord_ =
        textLabel({}, theme::systemFont(30, Weight::bold, theme::Design::serif), Shade::primary, notFoundBox_);
    notFoundWord_->setWordWrap(true);
    notFoundColumn->addWidget(notFoundWord_);
    notFound_ = secondaryText(
        QStringLiteral("Not in the dictionaries turned on in the Dictionary app. Try one of the websites above."),
        notFoundBox_);
    notFoundColumn->addWidget(notFound_);
    stack->addWidget(notFoundBox_);

    prompt_ = secondaryText(QStringLiteral("Click a word in the sentence to see its definition."), content);
    stack->addWidget(prompt_);

    history_ = new LookupHistory(content);
    // A history row looks its word up again with only the last flag set, which no other lookup
    // path in this class does.
    connect(history_, &LookupHistory::chosen, this, [this](const std::string &word) {
        model_.lookUp(QString::fromStdString(word), false, std::nullopt, true);
    });
    stack->addWidget(history_);
    stack->addStretch(1);
    dictionaryPane_->setWidget(content);
    panes_->addWidget(dictionaryPane_);

    // refreshPane finds this page again as hint_->parentWidget(), so the hint must stay a direct
    // child of it.
    auto *hintBox = new QWidget(panes_);
    auto *hintColumn = new QVBoxLayout(hintBox);
    hintColumn->setContentsMargins(22, 0, 22, 0);
    hint_ = secondaryText({}, hintBox);
    hintColumn->addWidget(hint_);
    hintColumn->addStretch(1);
    panes_->addWidget(hintBox);

    connect(&model_, &AppModel::customSourcesChanged, this, [this] {
        refreshTabs();
        refreshPane();
    });
    connect(&model_, &AppModel::sourceIDChanged, this, [this] {
        refreshTabs();
        refreshPane();
    });
    // The picked word feeds all three: the website address in refreshPane, the entry or not-found
    // word, and the highlighted row in the history.
    connect(&model_, &AppModel::pickedChanged, this, [this] {
        refreshPane();
        refreshEntry();
        refreshHistory();
    });
    connect(&model_, &AppModel::entryChanged, this, &InspectorView::refreshEntry);
    connect(&model_, &AppModel::dictionaryNameChanged, this, &InspectorView::refreshMenu);
    connect(&model_, &AppModel::volumeChanged, this, &InspectorView::refreshHistory);
    connect(&model_, &AppModel::dayChanged, this, &InspectorView::refreshHistory); // "today" moves
    connect(&model_.library(), &Library::discsChanged, this, &InspectorView::refreshHistory);

    // The signals above fire only on later changes, so every part is filled once here.
    refreshTabs();
    // The dictionaries' names are known once their servers have answered; until then the menu
    // is hidden, and it is decided again when they settle (refreshDictionaries()).
    refreshMenu();
    refreshEntry();
    refreshHistory();
    refreshPane();
}

PlainButton *InspectorView::tab(const QString &name) const
{
    // First button whose label matches, or nullptr when none does.
    for (PlainButton *button : tabButtons_) {
        if (button->text() == name)
            return button;
    }
    return nullptr;
}

QStringList InspectorView::tabNames() const
{
    QStringList names;
    for (const PlainButton *button : tabButtons_)
        names << button->text();
    return names;
}

QWidget *InspectorView::pane() const { return panes_->currentWidget(); }

std::unique_ptr<QMenu> InspectorView::tabMenu(const QString &name)
{
    // Only custom sources, matched by name, get a menu; built-in tabs return nullptr, so a right
    // click on them opens nothing.
    const auto &custom = model_.customSources();
    if (std::none_of(custom.begin(), custom.end(), [&](const WebSource &source) { return source.name == name; }))
        return nullptr;
    auto menu = std::make_unique<QMenu>();
    // The name is captured by value because the menu outlives this call; the caller owns the
    // returned menu.
    menu->addAction(QStringLiteral("Remove ") + name, this, [this, name] { model_.removeSource(name); });
    return menu;
}

void InspectorView::refreshTabs()
{
    const QStringList names = sourceTabs(model_.customSources());
    const QString chosen = QString::fromStdString(model_.sourceID());
    // Buttons are rebuilt only when the list of names changes, order included; a change of source
    // ID alone just recolours them below.
    if (names != tabNames()) {
        for (PlainButton *button : tabButtons_)
            delete button;
        tabButtons_.clear();
        auto *flow = static_cast<FlowLayout *>(tabs_->layout());
        // "+" is taken out and added back after the new buttons, so it always stays last in the
        // flow.
        flow->removeWidget(plus_);
        for (const QString &name : names) {
            auto *button = new PlainButton(name, tabFont(), theme::Shade::tertiary, tabs_);
            button->setTrailingPadding(16);
            button->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(button, &QAbstractButton::clicked, this, [this, name] { model_.setSourceID(name.toStdString()); });
            // tabMenu may return nothing; otherwise the menu runs modally at the click, mapped
            // from button to screen coordinates, and is freed when the lambda ends.
            connect(button, &QWidget::customContextMenuRequested, this, [this, button, name](const QPoint &at) {
                if (const auto menu = tabMenu(name))
                    menu->exec(button->mapToGlobal(at));
            });
            flow->addWidget(button);
            tabButtons_.push_back(button);
        }
        flow->addWidget(plus_);
    }
    // Runs on every call. For example, with the names unchanged and the source ID going from "A"
    // to "B", nothing is rebuilt: "A" turns tertiary and "B" turns to the brand colour.
    for (PlainButton *button : tabButtons_)
        button->setColour(button->text() == chosen ? theme::Ink::brand() : Shade::tertiary);
}

void InspectorView::refreshPane()
{
    // Three outcomes: no website chosen shows the dictionary page; a website with no picked word,
    // or with no address for it, shows the hint; otherwise the web view loads the word's address.
    // The web view is dropped in the first two cases.
    const auto website = chosenWebsite(model_.sourceID(), model_.customSources());
    if (!website) {
        panes_->setCurrentWidget(dictionaryPane_);
        dropWebView();
        return;
    }
    const auto &picked = model_.picked();
    const auto address =
        picked ? websiteAddress(website->urlTemplate, QString::fromStdString(*picked)) : std::optional<QUrl>();
    if (!address) {
        hint_->setText(QStringLiteral("Click a word in the sentence to open it on ") + website->name +
                       QStringLiteral("."));
        panes_->setCurrentWidget(hint_->parentWidget());
        dropWebView();
        return;
    }
    // Made on first need and reused while it stays on display; setAddress runs on every refresh,
    // so a new picked word reloads it.
    if (!web_) {
        web_ = new WebView(panes_);
        panes_->addWidget(web_);
    }
    web_->setAddress(*address);
    panes_->setCurrentWidget(web_);
}

// The web view lives only while it is on display, so that coming back to a website shows the
// word's page afresh, not wherever the listener had followed links to.
void InspectorView::dropWebView()
{
    if (!web_)
        return;
    // The view is taken out of the stack first, so pane() can no longer return it. It is hidden at
    // once and deleted later, from the event loop. Clearing web_ makes the next refreshPane build
    // a fresh one.
    panes_->removeWidget(web_);
    web_->hide();
    web_->deleteLater();
    web_ = nullptr;
}

void InspectorView::refreshEntry()
{
    const auto &picked = model_.picked();
    const auto &entry = model_.entry();
    // Exactly one of the entry, the not-found box and the prompt is visible for any combination of
    // picked and entry.
    entry_->setVisible(picked && entry);
    notFoundBox_->setVisible(picked && !entry);
    prompt_->setVisible(!picked);
    // The entry is only filled when it is shown, so a missing entry never reaches setEntry.
    if (picked && entry)
        entry_->setEntry(*entry);
    if (picked && !entry)
        notFoundWord_->setText(QString::fromStdString(*picked));
}

// The time is passed in so the history can word its dates relative to the model's "now".
void InspectorView::refreshHistory() { history_->setChains(model_.lookupChains(), model_.picked(), model_.now()); }

void InspectorView::refreshDictionaries() { refreshMenu(); }

void InspectorView::refreshMenu()
{
    // The names are empty when no callback was given or when it has nothing yet. With fewer than
    // two names the whole row, its gap included, is hidden.
    const QStringList names = dictionaryNames_ ? dictionaryNames_().value_or(QStringList()) : QStringList();
    dictionaryMenuRow_->setVisible(names.size() >= 2);
    const QString chosen = QString::fromStdString(model_.dictionaryName());
    dictionaryMenu_->setText(chosen.isEmpty() ? kAllDictionaries : chosen);

    QMenu *menu = dictionaryMenu_->menu();
    // The menu is rebuilt on every call. The action group makes the items exclusive, and the item
    // whose value equals the chosen name is checked. For example, with names {"A", "B"} and an
    // empty chosen name, the button reads "All dictionaries" and that first item is checked.
    menu->clear();
    auto *group = new QActionGroup(menu);
    const auto item = [&](const QString &text, const QString &value) {
        // Choosing an item only sets the model's name; dictionaryNameChanged then calls this
        // method again to relabel the button and move the check.
        QAction *action = menu->addAction(text, this, [this, value] { model_.setDictionaryName(value.toStdString()); });
        action->setCheckable(true);
        action->setChecked(value == chosen);
        group->addAction(action);
    };
    item(kAllDictionaries, {});
    for (const QString &name : names)
        item(name, name);
}

} // namespace harkwell
