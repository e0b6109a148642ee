/*
 * Tests entryTokens, which cuts styled runs into clickable tokens at white space. Pieces of runs
 * that touch with no white space between them form one token, each piece keeping its own style.
 * tokenText joins a token's pieces back into the text to look up.
 */
#include "lookup/EntryTokens.h"

#include <gtest/gtest.h>

namespace harkwell {
namespace {

using Style = DictEntry::Style;
using Run = DictEntry::Run;

TEST(EntryTokens, CutAtWhiteSpaceAndJoinRunsThatTouch)
{
    const struct {
        const char *name;
        DictEntry::Runs runs;
        std::vector<EntryToken> tokens;
    } cases[] = {
        {"a bold word and the plain comma after it are one token",
         {{"in ", Style::plain}, {"apposition", Style::bold}, {", to", Style::plain}},
         {{{"in", Style::plain}}, {{"apposition", Style::bold}, {",", Style::plain}}, {{"to", Style::plain}}}},
        {"white space at the ends of runs and runs of white space make no empty token",
         {{"  one ", Style::plain}, {"   ", Style::example}, {" two", Style::label}, {"\t", Style::plain}},
         {{{"one", Style::plain}}, {{"two", Style::label}}}},
        {"a run of white space closes the token before it",
         {{"a", Style::plain}, {" ", Style::plain}, {"b", Style::bold}},
         {{{"a", Style::plain}}, {{"b", Style::bold}}}},
        {"line breaks of every kind split like a space",
         {{"first\nsecond\r\nthird\u2028fourth", Style::plain}},
         {{{"first", Style::plain}},
          {{"second", Style::plain}},
          {{"third", Style::plain}},
          {{"fourth", Style::plain}}}},
        {"no runs, or white space only", {{"\n \u00A0", Style::plain}}, {}},
    };
    // The Unicode line separator and the no-break space count as white space here, as do \r\n,
    // tabs and blanks.
    for (const auto &c : cases)
        EXPECT_EQ(entryTokens(c.runs), c.tokens) << c.name;
}

TEST(EntryTokens, AClickLooksUpThePiecesJoined)
{
    // Styles are dropped when joining, so the bold word and the plain comma give one string.
    EXPECT_EQ(tokenText({{"apposition", Style::bold}, {",", Style::plain}}), "apposition,");
}

} // namespace
} // namespace harkwell
