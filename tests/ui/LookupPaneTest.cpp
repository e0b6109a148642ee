/*
 * Tests the inspector pane end to end on a model rig with a fake clock, library and dictionary
 * entries. The fixture clears the saved custom websites, stores a "grammar" entry, and builds the
 * view through open(), which takes a provider of dictionary names. Tests insert a disc when
 * history must be recorded, then drive the tabs, the add-website form, the search field, entry
 * words, history rows and the dictionary menu with QTest, and check what the model and the library
 * logged.
 */
#include "ui/LookupPane.h"

#include "model/ModelFakes.h"
#include "ui/AddWebsiteForm.h"
#include "ui/Controls.h"
#include "ui/EntryView.h"
#include "ui/LookupHistory.h"
#include "ui/SearchField.h"
#include "ui/Theme.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace harkwell {
namespace {

using namespace std::chrono_literals;
using Style = DictEntry::Style;

class Inspector : public ::testing::Test {
protected:
    Inspector()
    {
        // Websites saved earlier would otherwise become tabs and change tabNames() in every test.
        WebSource::saveCustom({});
        rig.model->setCustomSources({});
        DictEntry grammar;
        grammar.head = "grammar";
        grammar.lines.push_back(DictEntry::Sense{
            "1",
            {{"words ", Style::plain}, {"in ", Style::plain}, {"apposition", Style::bold}, {", to", Style::plain}}});
        // Looking up "grammar" finds this entry; other words come from the rig's own rules.
        rig.entries["grammar"] = grammar;
    }

    InspectorView &open(QStringList names = {})
    {
        // The lambda is what the view asks for the dictionaries' names.
        view = std::make_unique<InspectorView>(*rig.model, [names] { return names; });
        view->resize(708, 1400);
        view->show();
        QTest::qWait(0); // the dictionaries' names are asked for once the event loop runs
        return *view;
    }
    void insert() { rig.insert(test::testDisc(3, 600, "Lectures", "cccccccccccccccccccc")); }
    void lookUp(const QString &word, std::optional<QString> from = std::nullopt)
    {
        // Each lookup is one second later than the last, so lookups never share a time.
        rig.clock += 1s;
        rig.model->lookUp(word, false, from, false);
    }
    // Checks visibility relative to the window, so the answer does not depend on the window itself
    // being mapped.
    static bool shows(const QWidget *w) { return w->isVisibleTo(w->window()); }

    test::ModelRig rig;
    std::unique_ptr<InspectorView> view;
};

TEST_F(Inspector, TabsChooseTheSourceAndColourTheChosenOne)
{
    rig.model->setCustomSources({{"Wiktionary", "https://en.wiktionary.org/wiki/{word}"}});
    InspectorView &inspector = open();
    // The three built-in tabs come first, followed by custom websites in the order they were set.
    EXPECT_EQ(inspector.tabNames(), (QStringList{"Dictionary", "Etymonline", "DuckDuckGo", "Wiktionary"}));
    EXPECT_EQ(inspector.tab("Dictionary")->colour(), Color::brand());
    EXPECT_EQ(inspector.tab("Etymonline")->colour(), theme::shade(theme::Shade::tertiary));

    // A website without a word on display: the hint, not an empty page; no menu, no history.
    QTest::mouseClick(inspector.tab("Wiktionary"), Qt::LeftButton);
    EXPECT_EQ(rig.model->sourceID(), "Wiktionary");
    EXPECT_EQ(inspector.tab("Wiktionary")->colour(), Color::brand());
    EXPECT_EQ(inspector.pane(), inspector.hint()->parentWidget());
    EXPECT_EQ(inspector.hint()->text(), "Click a word in the sentence to open it on Wiktionary.");
    EXPECT_TRUE(shows(inspector.search()));
    // No word is on display yet, so no web view is made at all.
    EXPECT_EQ(inspector.webView(), nullptr);

    // Only the listener's own websites can be removed; removing the one on display goes back to
    // the dictionary.
    EXPECT_EQ(inspector.tabMenu("Dictionary"), nullptr);
    EXPECT_EQ(inspector.tabMenu("Etymonline"), nullptr);
    const auto menu = inspector.tabMenu("Wiktionary");
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), "Remove Wiktionary");
    // Removing the website on display also switches the source back to "Dictionary".
    menu->actions()[0]->trigger();
    EXPECT_EQ(inspector.tabNames(), (QStringList{"Dictionary", "Etymonline", "DuckDuckGo"}));
    EXPECT_EQ(rig.model->sourceID(), "Dictionary");
}

TEST_F(Inspector, ThePlusFormAddsAWebsiteAndStartsAfresh)
{
    InspectorView &inspector = open();
    AddWebsiteForm *form = inspector.addForm();
    EXPECT_FALSE(form->isVisible());
    QTest::mouseClick(inspector.plusButton(), Qt::LeftButton);
    ASSERT_TRUE(form->isVisible());
    // The address is prefilled, and Add stays off until both fields are acceptable.
    EXPECT_EQ(form->addressField()->text(), "https://");
    EXPECT_FALSE(form->addButton()->isEnabled());

    QTest::keyClicks(form->nameField(), "  ");
    QTest::keyClicks(form->addressField(), "en.wiktionary.org/wiki/{word}");
    // The name is trimmed before the check, so two spaces count as no name.
    EXPECT_FALSE(form->addButton()->isEnabled()); // a name of blanks
    QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    // Cancel hides the form but keeps what was typed, so the next open starts from the same text.
    EXPECT_EQ(form->addressField()->text(), "https://en.wiktionary.org/wiki/{word}"); // kept

    QTest::mouseClick(inspector.plusButton(), Qt::LeftButton);
    QTest::keyClicks(form->nameField(), "Wiktionary");
    ASSERT_TRUE(form->addButton()->isEnabled());
    // Return in the address field adds, like the button, when Add is enabled. The name typed here
    // joins the address kept from before.
    QTest::keyClick(form->addressField(), Qt::Key_Return);
    EXPECT_FALSE(form->isVisible());
    ASSERT_EQ(rig.model->customSources().size(), 1u);
    EXPECT_EQ(rig.model->customSources()[0], (WebSource{"Wiktionary", "https://en.wiktionary.org/wiki/{word}"}));
    EXPECT_EQ(rig.model->sourceID(), "Wiktionary");
    EXPECT_TRUE(inspector.tabNames().contains("Wiktionary"));
    EXPECT_EQ(form->nameField()->text(), "");
    // After a successful add, both fields are reset to their starting text.
    EXPECT_EQ(form->addressField()->text(), "https://");

    // An address that is no web page keeps "Add" disabled, so Return neither closes the form nor
    // loses what was typed.
    QTest::mouseClick(inspector.plusButton(), Qt::LeftButton);
    QTest::keyClicks(form->nameField(), "Files");
    form->addressField()->setText("file:///usr/share/dict/{word}");
    // Only a web address enables Add; a file URL does not.
    EXPECT_FALSE(form->addButton()->isEnabled());
    QTest::keyClick(form->addressField(), Qt::Key_Return);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->addressField()->text(), "file:///usr/share/dict/{word}");
    form->addressField()->setText("https://files.example.org/{word}");
    EXPECT_TRUE(form->addButton()->isEnabled());
    QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
    form->nameField()->clear();
    // Cancel keeps text, so the fields are reset by hand before the next case.
    form->addressField()->setText("https://");

    // A name the model refuses closes the form all the same, adding nothing.
    QTest::mouseClick(inspector.plusButton(), Qt::LeftButton);
    // "Dictionary" is already the built-in tab's name, so the model adds nothing.
    QTest::keyClicks(form->nameField(), "Dictionary");
    QTest::keyClicks(form->addressField(), "example.org/{word}");
    QTest::mouseClick(form->addButton(), Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(rig.model->customSources().size(), 1u);
}

TEST_F(Inspector, TheSearchFieldLooksUpWhatWasTypedAndEmptiesItself)
{
    insert();
    InspectorView &inspector = open();
    EXPECT_TRUE(shows(inspector.prompt()));
    QLineEdit *field = inspector.search()->field();
    // Spaces on both sides are trimmed, but case and the comma are kept in what gets picked.
    QTest::keyClicks(field, "  Grammar, ");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(rig.model->picked(), std::optional<std::string>("Grammar,"));
    EXPECT_EQ(field->text(), "");
    EXPECT_FALSE(shows(inspector.prompt()));

    QTest::keyClicks(field, "   ");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(rig.model->picked(), std::optional<std::string>("Grammar,"));
    EXPECT_EQ(field->text(), "");
    // Blank input empties the field but looks nothing up, so the log still holds one entry.
    EXPECT_EQ(rig.library->lookupLog().size(), 1u);
}

TEST_F(Inspector, AWordOfTheEntryIsLookedUpFromTheWordOnDisplay)
{
    insert();
    InspectorView &inspector = open();
    lookUp("grammar");
    ASSERT_TRUE(shows(inspector.entryView()));
    // The view's token keeps its comma, but the lookup made from a click drops it.
    const auto word = inspector.entryView()->wordRect("apposition,");
    ASSERT_TRUE(word);
    QTest::mouseClick(inspector.entryView(), Qt::LeftButton, {}, word->center());
    EXPECT_EQ(rig.model->picked(), std::optional<std::string>("apposition"));
    const auto &lookups = rig.model->record()->lookups;
    ASSERT_EQ(lookups.size(), 2u);
    // Lookups are stored newest first, and each records the word on display when it was made.
    EXPECT_EQ(lookups[0].word, "apposition");
    EXPECT_EQ(lookups[0].from, std::optional<std::string>("grammar"));

    // The history lists the new word under the one it came from, highlighted.
    const auto &rows = inspector.history()->rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->word(), "grammar");
    EXPECT_EQ(rows[1]->word(), "apposition");
    // The child row sits under its parent at depth 1, and only the word on display is highlighted.
    EXPECT_EQ(rows[1]->depth(), 1);
    EXPECT_TRUE(rows[1]->onDisplay());
    EXPECT_FALSE(rows[0]->onDisplay());
    EXPECT_EQ(rows[1]->toolTip(), "Opened from the definition of \u201Cgrammar\u201D");
}

TEST_F(Inspector, AHistoryClickShowsTheWordAgainWithoutRecordingIt)
{
    insert();
    InspectorView &inspector = open();
    lookUp("grammar");
    lookUp("syntax");
    const std::size_t logged = rig.library->lookupLog().size();
    const auto lookups = rig.model->record()->lookups;
    ASSERT_EQ(inspector.history()->rows().size(), 2u);
    // Rows are newest first at the top level, so "grammar" comes after "syntax".
    HistoryRow *grammar = inspector.history()->rows()[1];
    ASSERT_EQ(grammar->word(), "grammar");
    QTest::mouseClick(grammar, Qt::LeftButton);
    EXPECT_EQ(rig.model->picked(), std::optional<std::string>("grammar"));
    // Neither the library log nor the record's lookups change when a word is reshown from history.
    EXPECT_EQ(rig.library->lookupLog().size(), logged);
    EXPECT_EQ(rig.model->record()->lookups, lookups);
    EXPECT_TRUE(inspector.history()->rows()[1]->onDisplay());
}

TEST_F(Inspector, HistoryDatesFollowTheDateAcrossMidnight)
{
    insert();
    InspectorView &inspector = open();
    lookUp("grammar"); // Friday 20 December 2019, just after midnight (UTC)
    ASSERT_EQ(inspector.history()->rows().size(), 1u);
    EXPECT_EQ(inspector.history()->rows()[0]->dateText(), "today");
    rig.clock += 24h;
    // The row's text is reworked only when dayChanged is emitted; moving the clock alone is not
    // enough.
    emit rig.model->dayChanged();
    ASSERT_EQ(inspector.history()->rows().size(), 1u);
    EXPECT_EQ(inspector.history()->rows()[0]->dateText(), "Dec 20");
}

TEST_F(Inspector, HistoryShowsTheFirstEightyWordsOfTheDiscOnly)
{
    InspectorView &inspector = open();
    // With no disc the word is shown but not recorded, so the history stays hidden.
    lookUp("grammar"); // no disc: shown, not recorded
    EXPECT_FALSE(shows(inspector.history()));
    insert();
    // Builds distinct words from two letters, such as i=27 giving "wbb".
    const auto word = [](int i) { return QString("w") + QChar('a' + i / 26) + QChar('a' + i % 26); };
    for (int i = 0; i < 120; ++i)
        lookUp(word(i));
    // Of 120 lookups only 80 rows are kept, and the newest comes first.
    ASSERT_EQ(inspector.history()->rows().size(), 80u);
    EXPECT_EQ(QString::fromStdString(inspector.history()->rows().front()->word()), word(119));
    EXPECT_TRUE(shows(inspector.history()));
}

TEST_F(Inspector, AWordNoDictionaryHasPointsToTheWebsites)
{
    rig.unknownWords.insert("zzxq");
    InspectorView &inspector = open();
    lookUp("zzxq");
    EXPECT_TRUE(shows(inspector.notFound()));
    EXPECT_FALSE(shows(inspector.entryView()));
    EXPECT_EQ(inspector.notFound()->text(),
              "Not in the dictionaries turned on in the Dictionary app. Try one of the websites above.");
}

TEST_F(Inspector, TheDictionaryMenuAppearsWithTwoDictionaries)
{
    // A single dictionary hides the menu. Two dictionaries show it, with "All dictionaries" plus
    // one item each, three in all.
    EXPECT_FALSE(shows(open({"GCIDE"}).dictionaryMenu()));
    InspectorView &inspector = open({"GCIDE", "WordNet"});
    ASSERT_TRUE(shows(inspector.dictionaryMenu()));
    EXPECT_EQ(inspector.dictionaryMenu()->text(), "All dictionaries");
    const QList<QAction *> items = inspector.dictionaryMenu()->menu()->actions();
    ASSERT_EQ(items.size(), 3);
    // items[2] is the second dictionary; choosing it sets the model's name and the button's text.
    items[2]->trigger();
    EXPECT_EQ(rig.model->dictionaryName(), "WordNet");
    EXPECT_EQ(inspector.dictionaryMenu()->text(), "WordNet");
}

// The dictionaries may be found only after the window is up: the menu is decided again when
// they settle, and while it is hidden it keeps no room under it.
TEST_F(Inspector, TheDictionaryMenuIsDecidedAgainWhenTheDictionariesSettle)
{
    // No dictionary is chosen, so the menu's text reads "All dictionaries".
    rig.model->setDictionaryName("");
    std::optional<QStringList> known;
    int asked = 0;
    view = std::make_unique<InspectorView>(*rig.model, [&] {
        ++asked;
        // Returns nullopt until the test sets the names, as though the dictionaries had not
        // settled yet.
        return known;
    });
    view->resize(708, 1400);
    view->show();
    QTest::qWait(0);
    InspectorView &inspector = *view;
    QWidget *content = inspector.prompt()->parentWidget();
    EXPECT_GE(asked, 1);
    EXPECT_FALSE(shows(inspector.dictionaryMenu()));
    // While the menu is hidden, the prompt sits at the top with no room kept above it.
    EXPECT_EQ(inspector.prompt()->y(), 0);

    known = QStringList{"GCIDE", "WordNet"};
    inspector.refreshDictionaries();
    // The layout is activated by hand so that geometry updates without running the event loop.
    content->layout()->activate();
    ASSERT_TRUE(shows(inspector.dictionaryMenu()));
    EXPECT_EQ(inspector.dictionaryMenu()->text(), "All dictionaries");
    EXPECT_EQ(inspector.dictionaryMenu()->menu()->actions().size(), 3);
    const int menuBottom =
        inspector.dictionaryMenu()->mapTo(content, QPoint(0, inspector.dictionaryMenu()->height())).y();
    // The prompt sits 14 pixels below the menu's bottom, both measured in the content widget's
    // coordinates.
    EXPECT_EQ(inspector.prompt()->y(), menuBottom + 14);
}

} // namespace
} // namespace harkwell
