/*
 * Tests how the app model looks words up and keeps them. It covers which text is shown and which
 * key is stored, how repeats and their links are kept without loops, which sessions count lookups,
 * and how chains are built for the loaded disc. It also covers how a dictionary change defines the
 * picked word again and how the listener's websites are added and removed. Each click moves the
 * rig's clock a second on, so lookups get distinct, ordered dates. Lookups of a loaded disc go on
 * its record, newest first, and into the library's lookup log.
 */
#include "ModelFakes.h"

#include "lookup/WebSource.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace harkwell {
namespace {

using namespace std::chrono_literals;
using test::ModelRig;
using test::testDisc;

constexpr const char *kDisc = "bbbbbbbbbbbbbbbbbbbb";

// The listener's websites start empty for every test (the settings file lives for the process).
struct NoCustomSources {
    // Saved rather than removed, so the key holds an empty array.
    NoCustomSources() { WebSource::saveCustom({}); }
};

class Lookups : public ::testing::Test {
protected:
    void insert() { rig.insert(testDisc(3, 600, "Lectures", kDisc)); }
    // A click is never typed in and never a revisit; the source word is optional.
    void click(const QString &word, std::optional<QString> from = std::nullopt)
    {
        rig.clock += 1s;
        rig.model->lookUp(word, false, from, false);
    }
    // The disc's lookups as "word<from" (or "word") texts, newest first.
    std::vector<std::string> links() const
    {
        std::vector<std::string> out;
        for (const Lookup &l : rig.model->record()->lookups)
            out.push_back(l.word + (l.from ? "<" + *l.from : ""));
        return out;
    }

    // Declared before the rig because members are built in declaration order, so the list is empty
    // before the rig's model is built.
    NoCustomSources cleared;
    ModelRig rig;
};

struct Shown {
    const char *word;
    bool typedIn;
    const char *picked;
    const char *key;
};

TEST_F(Lookups, ClickedWordsAreCleanedTypedOnesOnlyTrimmed)
{
    insert();
    // A clicked word loses its punctuation, while a typed one only loses outer whitespace; the
    // stored key is the shown word in lower case.
    for (const Shown &c : {Shown{"Ephemeral,", false, "Ephemeral", "ephemeral"},
                           Shown{"  Ephemeral,\n", true, "Ephemeral,", "ephemeral,"}}) {
        SCOPED_TRACE(c.word);
        rig.model->lookUp(c.word, c.typedIn, std::nullopt, false);
        EXPECT_EQ(rig.model->picked(), std::optional<std::string>(c.picked));
        ASSERT_TRUE(rig.model->entry());
        EXPECT_EQ(rig.model->entry()->head, c.picked);
        EXPECT_EQ(rig.model->record()->lookups.front().word, c.key);
        EXPECT_EQ(rig.library->lookupLog().back().word, c.key);
    }
}

TEST_F(Lookups, AnEmptyWordChangesNothing)
{
    insert();
    rig.model->lookUp("cat", true, std::nullopt, false);
    // Blank typed text and an empty click leave the picked word and the log as they were.
    rig.model->lookUp(" \n", true, std::nullopt, false);
    rig.model->lookUp("", false, std::nullopt, false);
    EXPECT_EQ(rig.model->picked(), std::optional<std::string>("cat"));
    EXPECT_EQ(rig.library->lookupLog().size(), 1u);
}

TEST_F(Lookups, ARepeatMovesToTheFrontWithItsNewDateAndLink)
{
    insert();
    click("Word");
    click("other");
    // Typed in another case with a link: the old entry for word goes, a lower-case entry linked
    // from other comes first, and the log gains a third event.
    rig.model->lookUp("WORD", true, QString("Other"), false);
    const auto &lookups = rig.model->record()->lookups;
    EXPECT_EQ(links(), (std::vector<std::string>{"word<other", "other"}));
    EXPECT_EQ(lookups.front().date, rig.clock);
    ASSERT_EQ(rig.library->lookupLog().size(), 3u);
    EXPECT_EQ(rig.library->lookupLog().back(), (LookupEvent{"word", kDisc, rig.clock}));

    // Saved at once: a second library reads the same lookups from the file.
    rig.library->waitForSaves();
    const Library reread(rig.library->path());
    EXPECT_EQ(reread.discs().at(kDisc).lookups, lookups);
    EXPECT_EQ(reread.lookupLog(), rig.library->lookupLog());
}

TEST_F(Lookups, ALinkThatWouldCloseALoopKeepsTheOldOne)
{
    insert();
    click("b");
    click("a", "B");
    click("a", "a"); // its own entry: keeps the link it had
    click("b", "a"); // a leads back to b: b keeps no link
    click("new", "new");
    EXPECT_EQ(links(), (std::vector<std::string>{"new", "b", "a<b"}));
}

TEST_F(Lookups, OnlySessionsOpenNowCountLookups)
{
    insert();
    click("before"); // no session open yet
    rig.model->send(Handover::MacPlay{});
    ASSERT_TRUE(rig.model->sessionID());
    click("during");
    click("again");
    const DiscRecord &record = *rig.model->record();
    ASSERT_EQ(record.sessions.size(), 1u);
    // The lookup made before play counts in the disc's list but not in the session opened later.
    EXPECT_EQ(record.sessions[0].lookups, 2);
    EXPECT_EQ(record.lookups.size(), 3u);
}

TEST_F(Lookups, WithoutADiscOrWhenRevisitingNothingIsRecorded)
{
    click("alone");
    EXPECT_EQ(rig.model->picked(), std::optional<std::string>("alone"));
    EXPECT_TRUE(rig.model->entry());
    EXPECT_TRUE(rig.library->lookupLog().empty());
    // With no disc, nothing is logged and the library file is never written.
    EXPECT_FALSE(std::filesystem::exists(rig.library->path()));

    insert();
    click("kept");
    // The last argument marks a revisit: the word is shown trimmed, but no lookup or link is
    // recorded.
    rig.model->lookUp("  Alone\n", false, QString("kept"), true);
    EXPECT_EQ(rig.model->picked(), std::optional<std::string>("Alone"));
    EXPECT_EQ(links(), (std::vector<std::string>{"kept"}));
    EXPECT_EQ(rig.library->lookupLog().size(), 1u);
}

TEST_F(Lookups, ChainsOfTheLoadedDisc)
{
    EXPECT_TRUE(rig.model->lookupChains().empty());
    insert();
    click("root");
    click("x", "root");
    click("y", "x");
    rig.clock -= 1s; // z gets the same date as y: list order (newest first) decides
    click("z", "x");
    click("first");
    click("second", "first");
    click("first", "second"); // closes no loop: keeps no link, so second hangs below it
    std::vector<std::pair<std::string, int>> chains;
    for (const auto &[lookup, depth] : rig.model->lookupChains())
        chains.emplace_back(lookup.word, depth);
    // Each root is followed by its descendants, one level deeper than their parent, and roots come
    // newest first. z has the same date as y and comes before it by list order.
    EXPECT_EQ(chains, (std::vector<std::pair<std::string, int>>{
                          {"first", 0}, {"second", 1}, {"root", 0}, {"x", 1}, {"z", 2}, {"y", 2}}));
}

TEST_F(Lookups, ChangingTheDictionaryDefinesThePickedWordAgain)
{
    QSignalSpy nameChanged(rig.model.get(), &AppModel::dictionaryNameChanged);
    QSignalSpy entryChanged(rig.model.get(), &AppModel::entryChanged);
    rig.model->setDictionaryName("Oxford"); // nothing picked: no lookup
    // With nothing picked, a new dictionary asks for no definition.
    EXPECT_TRUE(rig.definitions.empty());

    click("cat");
    EXPECT_EQ(rig.definitions.back(), (std::pair<QString, QString>("cat", "Oxford")));
    // Setting the same name again looks the word up again but signals no name change, and the same
    // entry signals no entry change.
    rig.model->setDictionaryName("Oxford");
    EXPECT_EQ(rig.definitions.size(), 2u);
    EXPECT_EQ(nameChanged.count(), 1);
    EXPECT_EQ(entryChanged.count(), 1); // the same entry again is no change

    rig.model->setDictionaryName("Webster");
    EXPECT_FALSE(rig.model->entry());
    EXPECT_EQ(entryChanged.count(), 2);
}

struct NewSite {
    const char *name;
    const char *urlTemplate;
    bool added;
};

TEST_F(Lookups, AddedWebsitesPassTheirChecksAndAreShown)
{
    const QString builtIn = WebSource::builtIn().front().name;
    // A new name is trimmed and added. A repeated name, a template without {word}, a scheme other
    // than https, an empty name and the name Dictionary, which the dictionary itself uses as its
    // id, are each refused.
    for (const NewSite &c :
         {NewSite{" Wiki\t", "https://en.wikipedia.org/wiki/{word}", true},
          NewSite{"Wiki", "https://other.example/{word}", false},
          NewSite{"NoWord", "https://example.org/search", false},
          NewSite{"Dictionary", "https://example.org/{word}", false}, NewSite{"Local", "file:///tmp/{word}", false},
          NewSite{"Script", "javascript:alert('{word}')", false}, NewSite{"", "https://example.org/{word}", false}}) {
        SCOPED_TRACE(c.name);
        const auto before = rig.model->customSources();
        rig.model->addSource(c.name, c.urlTemplate);
        EXPECT_EQ(rig.model->customSources().size(), before.size() + (c.added ? 1 : 0));
    }
    // A built-in site's name is refused as well.
    rig.model->addSource(builtIn, "https://example.org/{word}");
    const std::vector<WebSource> expected{{"Wiki", "https://en.wikipedia.org/wiki/{word}"}};
    EXPECT_EQ(rig.model->customSources(), expected);
    // The site just added becomes the shown one, and the list is saved at once.
    EXPECT_EQ(rig.model->sourceID(), "Wiki");
    EXPECT_EQ(WebSource::loadCustom(), expected);
}

TEST_F(Lookups, RemovingTheShownWebsiteShowsTheDictionary)
{
    rig.model->addSource("One", "https://one.example/{word}");
    rig.model->addSource("Two", "https://two.example/{word}");
    rig.model->removeSource("One");
    // Removing a site that is not shown keeps the shown one.
    EXPECT_EQ(rig.model->sourceID(), "Two");
    rig.model->removeSource(WebSource::builtIn().front().name); // not removable: no change
    rig.model->removeSource("Two");
    // Removing the shown site falls back to the dictionary.
    EXPECT_EQ(rig.model->sourceID(), "Dictionary");
    EXPECT_TRUE(rig.model->customSources().empty());
    EXPECT_TRUE(WebSource::loadCustom().empty());
}

} // namespace
} // namespace harkwell
