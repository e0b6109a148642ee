/*
 * Pins the text that the dictionary test prints for a DictEntry. flat marks bold runs with
 * asterisks and example and label runs with underscores, keeping every space. printEntry writes
 * "nothing" for no entry and gives each element kind its own line form. printed captures
 * printEntry's output in a string.
 */
#include "diagnostics/DictTest.h"

#include <gtest/gtest.h>
#include <sstream>

namespace harkwell {
namespace {

using S = DictEntry::Style;

std::string printed(const std::optional<DictEntry> &entry)
{
    std::ostringstream out;
    printEntry(entry, out);
    return out.str();
}

TEST(DictPrintout, FlatMarksStylesAndKeepsBlanks)
{
    EXPECT_EQ(flat({}), "");
    EXPECT_EQ(flat({{"to ", S::plain}, {"run", S::bold}, {" fast ", S::plain}}), "to *run* fast ");
    // Each underscored run gets its own pair of marks, so two adjacent ones meet as a double
    // underscore.
    EXPECT_EQ(flat({{" a race ", S::example}, {"informal", S::label}}), "_ a race __informal_");
}

TEST(DictPrintout, NothingFound) { EXPECT_EQ(printed(std::nullopt), "nothing\n"); }

TEST(DictPrintout, EveryKindOfLine)
{
    const DictEntry::Runs runs{{"move ", S::plain}, {"fast", S::bold}};
    const DictEntry entry{"run",
                          {},
                          {DictEntry::Head{"Run", QString::fromUtf8("rən")}, DictEntry::Head{"RUN", {}},
                           DictEntry::Pos{{{"verb", S::label}}}, DictEntry::Sense{"2", runs},
                           DictEntry::Sense{"", runs}, DictEntry::Bullet{runs}, DictEntry::Label{" ORIGIN "},
                           DictEntry::Phrase{runs}, DictEntry::Text{runs, true}, DictEntry::Text{runs, false}}};
    // The entry's own word comes first as a HEAD line, with "-" for its empty pronunciation, ahead
    // of the listed heads. An empty sense number prints as " .", and the Text flag chooses between
    // an indented line (true) and a TEXT line (false).
    EXPECT_EQ(printed(entry), "HEAD run | -\n"
                              "HEAD Run | rən\n"
                              "HEAD RUN | -\n"
                              "POS  _verb_\n"
                              " 2.  move *fast*\n"
                              " .  move *fast*\n"
                              "    • move *fast*\n"
                              "LABEL  ORIGIN \n"
                              "PHRASE move *fast*\n"
                              "      move *fast*\n"
                              "TEXT move *fast*\n");
}

} // namespace
} // namespace harkwell
