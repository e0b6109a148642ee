#pragma once

// The window's trailing column: where words are looked up (the dictionaries or one of the
// websites, as tabs, with "+" to add a website), a search field, and the pane of the chosen
// source: the entry of the word on display with the disc's lookup history under it, or the
// website's page for the word. It records and defines nothing itself: every lookup goes through
// the model.

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QMenu;
class QScrollArea;
class QStackedWidget;
class QToolButton;

namespace harkwell {

class AddWebsiteForm;
class AppModel;
class EntryView;
class LookupHistory;
class SearchField;
class PlainButton;
class WebView;

class InspectorView final : public QWidget {
    Q_OBJECT
public:
    // `dictionaryNames` gives the names of the active dictionaries for the dictionary menu, or
    // nothing while they are still being found; it must not wait for them.
    using DictionaryNames = std::function<std::optional<QStringList>()>;
    InspectorView(AppModel &model, DictionaryNames dictionaryNames, QWidget *parent = nullptr);

    // Decides the dictionary menu again: call once the dictionaries have settled.
    void refreshDictionaries();

    // The parts, for tests and the window's checks.
    PlainButton *tab(const QString &name) const;
    QStringList tabNames() const;
    PlainButton *plusButton() const { return plus_; }
    AddWebsiteForm *addForm() const { return addForm_; }
    SearchField *search() const { return search_; }
    QToolButton *dictionaryMenu() const { return dictionaryMenu_; }
    EntryView *entryView() const { return entry_; }
    QLabel *notFound() const { return notFound_; }
    QLabel *prompt() const { return prompt_; }
    LookupHistory *history() const { return history_; }
    QLabel *hint() const { return hint_; }
    // The website pane's web view; there only while a website's page is on display.
    WebView *webView() const { return web_; }
    // What the pane shows now: the dictionary pane, the hint, or the web view.
    QWidget *pane() const;

    // The menu that a right click on a tab opens; nothing for a tab with no items.
    std::unique_ptr<QMenu> tabMenu(const QString &name);

private:
    void refreshTabs();
    void refreshPane();
    void dropWebView();
    void refreshEntry();
    void refreshHistory();
    void refreshMenu();

    AppModel &model_;
    DictionaryNames dictionaryNames_;

    QWidget *tabs_ = nullptr;
    std::vector<PlainButton *> tabButtons_;
    PlainButton *plus_ = nullptr;
    AddWebsiteForm *addForm_ = nullptr;
    SearchField *search_ = nullptr;
    QStackedWidget *panes_ = nullptr;
    QScrollArea *dictionaryPane_ = nullptr;
    QWidget *dictionaryMenuRow_ = nullptr; // the menu with the room under it
    QToolButton *dictionaryMenu_ = nullptr;
    EntryView *entry_ = nullptr;
    QWidget *notFoundBox_ = nullptr;
    QLabel *notFoundWord_ = nullptr;
    QLabel *notFound_ = nullptr;
    QLabel *prompt_ = nullptr;
    LookupHistory *history_ = nullptr;
    QLabel *hint_ = nullptr;
    WebView *web_ = nullptr;
};

} // namespace harkwell
