/*
 * Tests the lookup history rules and the check on a new web source. lookupLink chooses which
 * earlier word a new lookup is linked from, walking "from" links so that no loop is made.
 * lookupChains orders lookups into trees with depths for display. checkedSource trims a new
 * source, refuses names already taken, templates without {word} and addresses that are not http or
 * https with a host, and gives a SourceDraft when it accepts.
 */
#include "lookup/LookupRules.h"

#include "common/Time.h"

#include <gtest/gtest.h>

namespace harkwell {
namespace {

// Holds the word, date and source link the rules read from each lookup.
struct Looked {
    std::string word;
    TimePoint date;
    std::optional<std::string> from;
    bool operator==(const Looked &) const = default;
};

// Time points measured in seconds from a default-constructed TimePoint, so only their order
// matters.
TimePoint at(int seconds) { return TimePoint{} + std::chrono::seconds(seconds); }

// Keeps just word and depth, so results compare without dates or links.
std::vector<std::pair<std::string, int>> wordsOf(const std::vector<std::pair<Looked, int>> &chains)
{
    std::vector<std::pair<std::string, int>> out;
    for (const auto &[lookup, depth] : chains)
        out.emplace_back(lookup.word, depth);
    return out;
}

TEST(LookupLink, KeepsTheWordItCameFrom)
{
    const std::vector<Looked> lookups{{"a", at(2), "b"}, {"b", at(1), std::nullopt}};
    // The source "A" matches the stored "a" in any case, and the link keeps the stored spelling.
    EXPECT_EQ(lookupLink(lookups, "c", std::string("A")), "a");
    EXPECT_EQ(lookupLink(lookups, "c", std::nullopt), std::nullopt);
    // Looking up b again from a's entry would loop (a came from b): b keeps its own link.
    EXPECT_EQ(lookupLink(lookups, "b", std::string("a")), std::nullopt);
    // A word clicked in its own entry keeps what it had, or nothing when it is new.
    EXPECT_EQ(lookupLink(lookups, "a", std::string("A")), "b");
    // A word with no record, clicked in its own entry, gets no link.
    EXPECT_EQ(lookupLink(lookups, "new", std::string("new")), std::nullopt);
}

TEST(LookupLink, LooksOnlyFiftyWordsDownTheChain)
{
    // w0 <- w1 <- ... <- w59: w(i) came from w(i-1).
    std::vector<Looked> lookups;
    // Listed newest first, from w59 down to w0, with w0 the only lookup that has no source.
    for (int i = 59; i >= 0; --i)
        lookups.push_back(
            {"w" + std::to_string(i), at(i), i ? std::optional("w" + std::to_string(i - 1)) : std::nullopt});
    // From w59 the walk compares w59 .. w10 with the key: w10 is caught, w9 is not.
    EXPECT_EQ(lookupLink(lookups, "w10", std::string("w59")), "w9");
    // w9 is beyond the walk, so no loop is seen and the link goes to w59.
    EXPECT_EQ(lookupLink(lookups, "w9", std::string("w59")), "w59");
}

TEST(LookupChains, RootsNewestFirstChildrenOldestFirst)
{
    // "orphan" is newer than "root", but its source "gone" is not in the list. It is still listed
    // at depth 0, after the trees of true roots.
    const std::vector<Looked> lookups{
        {"late", at(9), std::nullopt}, {"c2", at(8), "root"},         {"c1", at(5), "root"},
        {"grand", at(6), "c1"},        {"root", at(1), std::nullopt}, {"orphan", at(3), "gone"},
    };
    EXPECT_EQ(wordsOf(lookupChains(lookups)),
              (std::vector<std::pair<std::string, int>>{
                  {"late", 0}, {"root", 0}, {"c1", 1}, {"grand", 2}, {"c2", 1}, {"orphan", 0}}));
}

TEST(LookupChains, EqualDatesKeepListOrder)
{
    // z is older than x and y, so it comes first among r's children. x and y share a date and keep
    // their list order.
    const std::vector<Looked> lookups{
        {"x", at(5), "r"}, {"y", at(5), "r"}, {"z", at(4), "r"}, {"r", at(1), std::nullopt}};
    EXPECT_EQ(wordsOf(lookupChains(lookups)),
              (std::vector<std::pair<std::string, int>>{{"r", 0}, {"z", 1}, {"x", 1}, {"y", 1}}));
}

TEST(LookupChains, ListsALoopOnceAfterTheRoots)
{
    // p and q come from each other, so neither is a root. The loop is listed from p once, with
    // leaf and q as its children oldest first, and p is not repeated under q.
    const std::vector<Looked> lookups{
        {"p", at(4), "q"}, {"root", at(3), std::nullopt}, {"q", at(2), "p"}, {"leaf", at(1), "p"}};
    EXPECT_EQ(wordsOf(lookupChains(lookups)),
              (std::vector<std::pair<std::string, int>>{{"root", 0}, {"p", 0}, {"leaf", 1}, {"q", 1}}));
}

struct SourceCase {
    const char *name;
    QString sourceName;
    QString urlTemplate;
    std::optional<SourceDraft> expected;
};
void PrintTo(const SourceCase &c, std::ostream *os) { *os << c.name; }

class NewSources : public ::testing::TestWithParam<SourceCase> {};

TEST_P(NewSources, PassOnlyTheirChecks)
{
    const SourceCase &c = GetParam();
    // The names given as taken are "Wikipedia" and "Mine". "Dictionary" is refused even though it
    // is not in this list.
    EXPECT_EQ(checkedSource(c.sourceName, c.urlTemplate, {"Wikipedia", "Mine"}), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NewSources,
    ::testing::Values(SourceCase{"trimmed", " \tEtym \t", "\thttps://e.example/?q={word} ",
                                 SourceDraft{"Etym", "https://e.example/?q={word}"}},
                      SourceCase{"plainHttp", "Old", "http://old.example/{word}",
                                 SourceDraft{"Old", "http://old.example/{word}"}},
                      SourceCase{"noWordMark", "Etym", "https://e.example/?q=", std::nullopt},
                      SourceCase{"dictionaryName", "Dictionary", "https://e.example/{word}", std::nullopt},
                      SourceCase{"builtInName", "Wikipedia", "https://e.example/{word}", std::nullopt},
                      SourceCase{"customName", "Mine", "https://e.example/{word}", std::nullopt},
                      SourceCase{"emptyName", "  ", "https://e.example/{word}", std::nullopt},
                      SourceCase{"fileAddress", "Local", "file:///home/{word}", std::nullopt},
                      SourceCase{"scriptAddress", "Evil", "javascript:alert('{word}')", std::nullopt},
                      SourceCase{"noHost", "Odd", "https:///{word}", std::nullopt}));

} // namespace
} // namespace harkwell
