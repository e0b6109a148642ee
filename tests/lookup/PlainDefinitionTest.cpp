/*
 * Tests parsePlainDefinition, which splits text of the form "head | pronunciation | body" into a
 * head, an optional pronunciation and a list of items. Each item holds a marker, a number and
 * text. The markers are " " for plain text, "#" for a numbered sense, "•" for a bullet and "§" for
 * a heading in capitals. The second argument is the word used when the text gives no head.
 */
#include "lookup/PlainDefinition.h"

#include <gtest/gtest.h>

namespace harkwell {
namespace {

using Item = PlainDefinition::Item;

struct Case {
    const char *name;
    const char *text;
    PlainDefinition expected;
};

void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

class PlainCases : public ::testing::TestWithParam<Case> {};

TEST_P(PlainCases, Parse)
{
    // "word" is the head used whenever the text itself supplies none.
    EXPECT_EQ(parsePlainDefinition(QString::fromUtf8(GetParam().text), "word"), GetParam().expected);
}

// Only the first word before the first bar is the head. One bar leaves the whole text as the body,
// with no pronunciation. A one- or two-digit number starts a sense after a lower-case word, a
// semicolon or a closing parenthesis, when lower case or a bracket follows. It does not after a
// capital or a digit, or before a digit. Headings in capitals become "§" items, and an empty body
// gives no items.
INSTANTIATE_TEST_SUITE_P(
    PlainDefinition, PlainCases,
    ::testing::Values(
        Case{"headPronunciationAndBody",
             "therapy | ˈTHerəpē | noun treatment",
             {"therapy", QString::fromUtf8("ˈTHerəpē"), {{" ", "", "noun treatment"}}}},
        Case{"headIsTheFirstWordBeforeTheBar", "run 2 verb | rən | move", {"run", "rən", {{" ", "", "move"}}}},
        Case{"noHeadWordTakesTheArgument", " | p | body", {"word", "p", {{" ", "", "body"}}}},
        Case{"aSingleBarKeepsTheWholeText", "run | to move fast", {"word", {}, {{" ", "", "run | to move fast"}}}},
        Case{"numberAfterSemicolonBeforeLowerCase",
             "h | p | noun 1 a try; 2 a race",
             {"h", "p", {{" ", "", "noun"}, {"#", "1", "a try;"}, {"#", "2", "a race"}}}},
        Case{"numberAfterParenthesisBeforeBracket",
             "h | p | (informal) 3 [as adj.] fast",
             {"h", "p", {{" ", "", "(informal)"}, {"#", "3", "[as adj.] fast"}}}},
        Case{"numberAfterACapitalIsNoSense", "h | p | vitamin B 2 daily", {"h", "p", {{" ", "", "vitamin B 2 daily"}}}},
        Case{"numberAfterADigitIsNoSense", "h | p | in 1 2 steps", {"h", "p", {{" ", "", "in 1 2 steps"}}}},
        Case{"numberBeforeADigitIsNoSense", "h | p | up; 2 3rd", {"h", "p", {{" ", "", "up; 2 3rd"}}}},
        Case{"threeDigitsAreNoSense", "h | p | up; 100 times", {"h", "p", {{" ", "", "up; 100 times"}}}},
        Case{"bullets",
             "h | p | go • go fast • go far",
             {"h",
              "p",
              {{" ", "", "go"}, {QString::fromUtf8("•"), "", "go fast"}, {QString::fromUtf8("•"), "", "go far"}}}},
        Case{"originHeading",
             "h | p | move fast. ORIGIN Old English rinnan.",
             {"h",
              "p",
              {{" ", "", "move fast."}, {QString::fromUtf8("§"), "", "ORIGIN"}, {" ", "", "Old English rinnan."}}}},
        Case{"phrasalVerbsHeading",
             "h | p | a. PHRASAL VERBS run out",
             {"h", "p", {{" ", "", "a."}, {QString::fromUtf8("§"), "", "PHRASAL VERBS"}, {" ", "", "run out"}}}},
        Case{"emptyBody", "h | p | ", {"h", "p", {}}}),
    [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

} // namespace
} // namespace harkwell
