#include "lookup/LookupPaneRules.h"
#include "lookup/WordAddress.h"

#include <gtest/gtest.h>

namespace harkwell {
namespace {

// Anything not a letter, mark or digit is escaped, including the hyphen and '%' itself. The
// snowman is a symbol, so its three UTF-8 bytes are escaped.
TEST(WordAddress, KeepsLettersMarksAndDigitsOfAnyScriptAndEscapesTheRest)
{
    const struct {
        const char *word;
        const char *encoded;
    } cases[] = {
        {"o'clock tea", "o%27clock%20tea"},
        {"café", "café"},
        {"naïve-2", "naïve%2D2"},
        {"e\u0301", "e\u0301"}, // a combining accent is a mark
        {"日本語", "日本語"},
        {"a/b?c&d#e", "a%2Fb%3Fc%26d%23e"},
        {"50%", "50%25"},
        {"☃", "%E2%98%83"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(percentEncodedWord(QString::fromUtf8(c.word)), QString::fromUtf8(c.encoded)) << c.word;
}

TEST(WordAddress, PutsTheWordWhereTheTemplateSaysOrGivesNothing)
{
    // Every {word} in the template is filled, not just the first.
    EXPECT_EQ(websiteAddressText("https://example.org/define/{word}", "o'clock tea"),
              "https://example.org/define/o%27clock%20tea");
    EXPECT_EQ(websiteAddressText("https://example.org/?q={word}&again={word}", "tea"),
              "https://example.org/?q=tea&again=tea");
    // The text form keeps letters such as é unescaped.
    EXPECT_TRUE(websiteAddressText("https://example.org/word/{word}", "café").endsWith("café"));

    const auto url = websiteAddress("https://example.org/word/{word}", "café");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->host(), "example.org");
    EXPECT_EQ(url->path(), "/word/café");
    // A space in the host, or a template that is nothing but the word, gives no address.
    EXPECT_FALSE(websiteAddress("https://exa mple.org/{word}", "tea"));
    EXPECT_FALSE(websiteAddress("{word}", "tea"));
}

TEST(WordAddress, TheDictionaryHandOffNamesTheHeadWord)
{
    // The word follows "d:" in the path. Fully encoded, its space becomes %20.
    EXPECT_EQ(dictionaryAddress("ice cream").toString(QUrl::FullyEncoded), "dict://localhost/d:ice%20cream");
    EXPECT_EQ(dictionaryAddress("café").toString(), "dict://localhost/d:café");
}

// A name of blanks and tabs disables Add. The address is trimmed and must be http or https with a
// host. Other schemes, a missing host and a space in the host all keep Add disabled.
TEST(LookupPaneRules, AddIsEnabledForANameAndAnAddressWithTheWord)
{
    const struct {
        const char *name;
        const char *address;
        bool enabled;
    } cases[] = {
        {"Wiktionary", "https://en.wiktionary.org/wiki/{word}", true},
        {"  \t ", "https://en.wiktionary.org/wiki/{word}", false},
        {"", "https://en.wiktionary.org/wiki/{word}", false},
        {"Wiktionary", "https://en.wiktionary.org/wiki/", false},
        {"Wiktionary", "https://", false},
        // The name's uniqueness is the model's to check; it refuses without a message.
        {"Dictionary", "https://example.org/{word}", true},
        {"\n", "https://example.org/{word}", true},
        {"Wiktionary", " \thttp://example.org/?q={word}\t", true},
        // Only web addresses the model accepts: any other keeps "Add" disabled.
        {"Wiktionary", "{word}", false},
        {"Wiktionary", "ftp://example.org/{word}", false},
        {"Wiktionary", "file:///usr/share/dict/{word}", false},
        {"Wiktionary", "javascript:alert('{word}')", false},
        {"Wiktionary", "dict://localhost/d:{word}", false},
        {"Wiktionary", "https:///{word}", false},
        {"Wiktionary", "https://exa mple.org/{word}", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(canAddWebsite(c.name, c.address), c.enabled) << c.name << " " << c.address;
}

TEST(LookupPaneRules, TabsAndTheChosenWebsite)
{
    const std::vector<WebSource> custom{{"Mine", "https://example.org/{word}"}};
    // The built-in tabs come first in fixed order, then each custom source in list order.
    EXPECT_EQ(sourceTabs(custom), (QStringList{"Dictionary", "Etymonline", "DuckDuckGo", "Mine"}));
    EXPECT_EQ(chosenWebsite("Mine", custom), custom[0]);
    // A built-in tab other than Dictionary gives its own WebSource.
    EXPECT_EQ(chosenWebsite("Etymonline", custom)->name, "Etymonline");
    EXPECT_FALSE(chosenWebsite("Dictionary", custom));
    EXPECT_FALSE(chosenWebsite("Removed", custom)); // the dictionary pane, whatever the id
}

TEST(LookupPaneRules, HistoryRowsIndentBelowTheFirstLevelAndSayWhereTheyCameFrom)
{
    // Depths 0 and 1 have no indent. Depth 3 gives 36.
    EXPECT_EQ(historyIndent(0), 0);
    EXPECT_EQ(historyIndent(1), 0);
    EXPECT_EQ(historyIndent(3), 36);
    // Depth 0 is a word looked up directly. Deeper rows name the word they came from in curly
    // quotes, and a missing source leaves the quotes empty.
    EXPECT_EQ(historyTooltip(0, std::string("tea")), "Show this word again");
    EXPECT_EQ(historyTooltip(2, std::string("tea")), "Opened from the definition of \u201Ctea\u201D");
    EXPECT_EQ(historyTooltip(1, std::nullopt), "Opened from the definition of \u201C\u201D");
}

} // namespace
} // namespace harkwell
