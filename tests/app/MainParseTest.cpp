/*
 * Checks with a table of argument lists that Main::parse picks one Mode by a fixed precedence:
 * dicttest, then selftest, handovertest, speechtest, deckbench, deckdemo and makeicon, else
 * Application. Flags must match whole arguments. A flag that needs a value is ignored when it
 * comes last.
 */
#include "app/Main.h"

#include <gtest/gtest.h>

namespace harkwell {
namespace {

using namespace Main;

struct Case {
    const char *name;
    std::vector<std::string> arguments; // after the program's path
    Mode mode;
};

// Makes gtest print a failing case by its name instead of the struct's bytes.
void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

class FlagDispatch : public ::testing::TestWithParam<Case> {};

TEST_P(FlagDispatch, PicksTheFirstApplicableMode)
{
    // parse is given the program's path first, as argv would give it; each case lists only what
    // follows.
    std::vector<std::string> arguments{"/usr/bin/harkwell"};
    arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    EXPECT_EQ(parse(arguments), GetParam().mode);
}

INSTANTIATE_TEST_SUITE_P(
    Precedence, FlagDispatch,
    ::testing::Values(
        Case{"noArguments", {}, Application{}}, Case{"unknownFlag", {"--verbose"}, Application{}},
        Case{"dicttestLastIsIgnored", {"--dicttest"}, Application{}},
        Case{"dicttestLastFallsToNextFlag", {"--deckbench", "--dicttest"}, DeckBench{}},
        Case{"dicttestWordOnly", {"--dicttest", "apposition"}, DictTest{"apposition", ""}},
        Case{"dicttestWithDictionary", {"--dicttest", "run", "WordNet", "extra"}, DictTest{"run", "WordNet"}},
        Case{"dicttestTakesAFlagAsWord", {"--dicttest", "--selftest"}, DictTest{"--selftest", ""}},
        Case{"dicttestBeatsSelftest", {"--selftest", "--dicttest", "word"}, DictTest{"word", ""}},
        Case{"firstDicttestCounts", {"--dicttest", "a", "--dicttest", "b"}, DictTest{"a", "--dicttest"}},
        Case{"selftestBeatsHandover", {"--handovertest", "--selftest"}, SelfTest{}},
        Case{"handoverBeatsSpeech", {"--speechtest", "--handovertest"}, HandoverTest{}},
        Case{"speechBeatsDeckbench", {"--deckbench", "--speechtest"}, SpeechTest{}},
        Case{"deckbenchBeatsDeckdemo", {"--deckdemo", "--deckbench"}, DeckBench{}},
        Case{"deckdemoBeatsMakeicon", {"--makeicon", "x.png", "--deckdemo"}, DeckDemo{}},
        Case{"makeiconLastIsIgnored", {"--makeicon"}, Application{}},
        Case{"makeiconPlain", {"--makeicon", "icon.png"}, MakeIcon{"icon.png", false, 0, false}},
        Case{"makeiconEndedBeatsEmpty",
             {"--empty", "--makeicon", "i.png", "--ended"},
             MakeIcon{"i.png", false, 1, false}},
        Case{"makeiconEmptyPhoneBare",
             {"--makeicon", "i.png", "--phone", "--empty", "--bare"},
             MakeIcon{"i.png", true, 2, true}},
        Case{"makeiconTakesAFlagAsPath", {"--makeicon", "--phone"}, MakeIcon{"--phone", true, 0, false}},
        Case{"flagsAreWholeArguments", {"--selftest=1", "-selftest"}, Application{}}),
    [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

} // namespace
} // namespace harkwell
