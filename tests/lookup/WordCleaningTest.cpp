#include "lookup/MacDictionary.h"

#include <gtest/gtest.h>

namespace harkwell {
namespace {

TEST(WordCleaning, Table)
{
    const std::pair<const char *, const char *> cases[] = {
        // punctuation and case
        {"Therapy,", "Therapy"},
        {"word.", "word"},
        {"\u201cTherapy\u2019s\u201d", "Therapy"},
        {"(aside)", "aside"},
        {"re-enter!", "re-enter"},
        {"caf\u00e9;", "caf\u00e9"},
        // possessives and contractions
        {"lecturer's", "lecturer"},
        {"LECTURER'S", "LECTURER"},
        {"it's", "it"},
        {"students'", "students"},
        {"James\u2019s,", "James"},
        // ordinals from the table, in lower case
        {"1st", "first"},
        {"1st,", "first"},
        {"12th", "twelfth"},
        {"3RD", "third"},
        {"13th", "th"},
        // whole numbers spelled out
        {"12", "twelve"},
        {"007", "seven"},
        {"1984.", "one thousand nine hundred eighty-four"},
        {"1000000000000", "one trillion"},
        // no integers: everything but letters goes
        {"3.5", ""},
        {"10:30", ""},
        {"92233720368547758070", ""},
        {"\u0663", ""},
        // nothing left
        {"", ""},
        {"...", ""},
        {"\u2014", ""},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(MacDictionary::clean(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

} // namespace
} // namespace harkwell
