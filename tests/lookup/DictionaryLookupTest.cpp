/*
 * Tests DictionaryLookup against the in-memory fake service: which dictionary answers, how the
 * head word is chosen, how records whose heads match are merged, when the plain-text definition
 * answers instead, and when dictionary names are fetched and kept. The fixture sets up three
 * dictionaries in order, Oxford, Webster and one with no name. Several tests read service.calls to
 * prove how often the service was asked, or that it was not asked at all.
 */
#include "lookup/DictionaryLookup.h"
#include "FakeDictionaryService.h"

#include <gtest/gtest.h>

namespace harkwell {
namespace {

using test::FakeDictionary;
using test::FakeDictionaryService;
using S = DictEntry::Style;

// A record with a head, a pronunciation and one sense.
QString rec(const char *head, const char *pron, const char *sense)
{
    // The pronunciation sits between bars inside its span. The expected entries hold it without
    // the bars and blanks.
    return QStringLiteral(R"(<e><span class="hg"><span class="hw">%1</span><span class="prx">| %2 |</span></span>)"
                          R"(<span class="se2"><span class="sn ty_label">1</span>%3</span></e>)")
        .arg(QString::fromUtf8(head), QString::fromUtf8(pron), QString::fromUtf8(sense));
}

// The line that the sense part of a rec record reads back as: sense "1" holding one plain run.
DictEntry::Line sense(const char *text) { return DictEntry::Sense{"1", {{QString::fromUtf8(text), S::plain}}}; }

class Lookup : public ::testing::Test {
protected:
    void SetUp() override
    {
        FakeDictionary oxford{"ox", "Oxford", {}, {}};
        oxford.records["run"] = {rec("run", "rən", "move fast")};
        // Oxford has no record for "ran", only plain text whose head is "run". That head is what
        // leads the lookup to Oxford's "run" record.
        oxford.plain["ran"] = "run | rən | past of run";
        oxford.plain["polish"] = "polish | ˈpäliSH | make shiny";
        // Both "polish" and "Polish" match the word in some case and are merged. "polishing" does
        // not match and is left out.
        oxford.records["polish"] = {rec("polish", "ˈpäliSH", "make shiny"), rec("polishing", "x", "the act"),
                                    rec("Polish", "ˈpōliSH", "of Poland")};
        // Neither head equals "poles", so every record found is used, with the first record's head
        // leading.
        oxford.records["poles"] = {rec("pole", "pōl", "a post"), rec("Pole", "pōl", "a person from Poland")};
        FakeDictionary webster{"web", "Webster", {}, {}};
        webster.records["run"] = {rec("run", "rʌn", "go quickly")};
        webster.records["ran"] = {rec("ran", "ræn", "a skein")};
        webster.records["lexicon"] = {rec("lexicon", "ˈleksəˌkän", "a word list")};
        webster.plain["lexicon"] = "lexicon | ˈleksəˌkän | a word list";
        // With no name, this dictionary is left out of names(), yet it is still searched for plain
        // text.
        FakeDictionary nameless{"anon", {}, {}, {}};
        service.dictionaries = {oxford, webster, nameless};
    }
    FakeDictionaryService service;
    // Declared after service, so service is already built when lookup is constructed from it,
    // since members are initialised in declaration order.
    DictionaryLookup lookup{service};
};

TEST_F(Lookup, AnEmptyWordCallsNothing)
{
    // An empty word gives nothing before any service method is called.
    EXPECT_EQ(lookup.define("", ""), std::nullopt);
    EXPECT_EQ(service.calls, 0);
}

TEST_F(Lookup, TheFirstDictionaryInOrderWins)
{
    // Webster also has "run", but Oxford comes first, so only Oxford's record makes the entry.
    EXPECT_EQ(lookup.define("run", ""), (DictEntry{"run", QString::fromUtf8("rən"), {sense("move fast")}}));
}

TEST_F(Lookup, AChosenDictionaryIsSearchedAlone)
{
    EXPECT_EQ(lookup.define("run", "Webster"), (DictEntry{"run", QString::fromUtf8("rʌn"), {sense("go quickly")}}));
    // Naming the first dictionary gives the same entry as searching all of them.
    EXPECT_EQ(lookup.define("run", "Oxford"), lookup.define("run", ""));
}

TEST_F(Lookup, AnUnknownNameSearchesEveryDictionary)
{
    EXPECT_EQ(lookup.define("lexicon", "Nope"), lookup.define("lexicon", ""));
    // The name "Nope" matches no dictionary, so Webster, the only one with "lexicon", still
    // answers.
    EXPECT_EQ(lookup.define("lexicon", "Nope")->head, "lexicon");
}

TEST_F(Lookup, ThePlainHeadOfTheFirstDictionaryBeatsTheWordInALaterOne)
{
    // "ran" has no record in Oxford, but Oxford's plain text names its head "run".
    EXPECT_EQ(lookup.define("ran", ""), (DictEntry{"run", QString::fromUtf8("rən"), {sense("move fast")}}));
    // Searched alone, Webster knows "ran" itself.
    EXPECT_EQ(lookup.define("ran", "Webster")->head, "ran");
}

TEST_F(Lookup, HeadsMatchingInAnyCaseAreMergedAndOthersLeftOut)
{
    // After the first record's sense, the second matching record adds a Head line with its own
    // spelling and pronunciation, then its own sense.
    EXPECT_EQ(lookup.define("polish", ""),
              (DictEntry{
                  "polish",
                  QString::fromUtf8("ˈpäliSH"),
                  {sense("make shiny"), DictEntry::Head{"Polish", QString::fromUtf8("ˈpōliSH")}, sense("of Poland")}}));
}

TEST_F(Lookup, WithoutAMatchingHeadEveryRecordIsUsed)
{
    EXPECT_EQ(lookup.define("poles", ""),
              (DictEntry{"pole",
                         QString::fromUtf8("pōl"),
                         {sense("a post"), DictEntry::Head{"Pole", QString::fromUtf8("pōl")},
                          sense("a person from Poland")}}));
}

TEST_F(Lookup, RecordsThatFailAreSkipped)
{
    auto &oxford = service.dictionaries[0];
    // None of these yields an entry. The first has no data, the second's markup never closes, the
    // third holds a lone surrogate, and the last has an empty head. The answer still comes through
    // the plain text's head "run".
    oxford.records["ran"] = {"no data", "<e><span class=\"hw\">broken", QStringLiteral("<e>") + QChar(0xD800) + "</e>",
                             rec("", "x", "headless")};
    EXPECT_EQ(lookup.define("ran", "Oxford")->head, "run");
}

TEST_F(Lookup, ThePlainTextAnswersWhenNoRecordDoes)
{
    // The plain body is split into lines: "noun" as text, numbered senses keeping their
    // punctuation, a bullet after "•", the ORIGIN heading as a label, then the text that follows
    // it.
    service.dictionaries[0].plain["zest"] =
        "zest | zest | noun 1 great enthusiasm; 2 the peel • lemon zest ORIGIN French.";
    EXPECT_EQ(
        lookup.define("zest", ""),
        (DictEntry{"zest",
                   "zest",
                   {DictEntry::Text{{{"noun", S::plain}}, false},
                    DictEntry::Sense{"1", {{"great enthusiasm;", S::plain}}},
                    DictEntry::Sense{"2", {{"the peel", S::plain}}}, DictEntry::Bullet{{{"lemon zest", S::plain}}},
                    DictEntry::Label{"ORIGIN"}, DictEntry::Text{{{"French.", S::plain}}, false}}}));
}

TEST_F(Lookup, APlainTextWithOneBarKeepsTheWord)
{
    // Only the nameless third dictionary knows "Zest", so a dictionary with no name can still
    // answer.
    service.dictionaries[2].plain["Zest"] = "zest | keen enjoyment";
    const auto entry = lookup.define("Zest", "");
    ASSERT_TRUE(entry);
    // With one bar there is no separate head or pronunciation, so the searched word "Zest" stays
    // as the head.
    EXPECT_EQ(entry->head, "Zest");
    EXPECT_EQ(entry->pronunciation, std::nullopt);
}

TEST_F(Lookup, AWordFoundNowhereGivesNothing) { EXPECT_EQ(lookup.define("zzxqj", ""), std::nullopt); }

TEST_F(Lookup, WithoutActiveDictionariesOnlyThePlainTextAnswers)
{
    // activeDictionaries now fails. The fake's textDefinition with no dictionary still searches
    // every one, so Webster's plain "lexicon" answers with just its body as a text line.
    service.answersActive = false;
    const auto entry = lookup.define("lexicon", "");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->lines, (std::vector<DictEntry::Line>{DictEntry::Text{{{"a word list", S::plain}}, false}}));
}

TEST_F(Lookup, NamesLeaveOutNamelessDictionariesAndAreReadOnce)
{
    EXPECT_EQ(lookup.names(), (QStringList{"Oxford", "Webster"}));
    // Names are read once. A later rename in the service is not seen, and no further call is made.
    const int calls = service.calls;
    service.dictionaries[0].name = "Changed";
    EXPECT_EQ(lookup.names(), (QStringList{"Oxford", "Webster"}));
    EXPECT_EQ(service.calls, calls);
}

// A server still loading its databases has not answered the first call: its dictionaries are
// asked for again on later calls, and kept only once every server has answered.
TEST_F(Lookup, TheDictionariesAreKeptOnlyOnceEveryServerHasAnswered)
{
    service.answersActive = false;
    service.settled = false;
    // The service neither lists dictionaries nor has settled, so there are no names yet.
    EXPECT_TRUE(lookup.names().isEmpty());

    service.answersActive = true;
    // Once the list comes back, names and lookups work, even before the servers have settled.
    EXPECT_EQ(lookup.names(), (QStringList{"Oxford", "Webster"}));
    EXPECT_EQ(lookup.define("run", "Webster"), (DictEntry{"run", QString::fromUtf8("rʌn"), {sense("go quickly")}}));

    service.settled = true;
    // The first call after settling is the one that keeps the list.
    lookup.names();
    service.dictionaries[0].name = "Changed";
    EXPECT_EQ(lookup.settledNames(), (QStringList{"Oxford", "Webster"}));
    EXPECT_EQ(lookup.names(), (QStringList{"Oxford", "Webster"})) << "kept from then on";
}

// The inspector's menu asks while the servers may still be starting: until they have settled
// it is told nothing, and the service (busy starting them) is not asked at all.
TEST_F(Lookup, SettledNamesWaitForNoServer)
{
    service.settled = false;
    const int calls = service.calls;
    // Unsettled, settledNames answers nothing and makes no call to the service.
    EXPECT_EQ(lookup.settledNames(), std::nullopt);
    EXPECT_EQ(service.calls, calls);

    service.settled = true;
    EXPECT_EQ(lookup.settledNames(), (QStringList{"Oxford", "Webster"}));
}

} // namespace
} // namespace harkwell
