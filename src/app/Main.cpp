/*
 * Turns the command line into one Mode and runs it. parse checks the diagnostic flags in a fixed
 * order and falls back to the application. main dispatches on the variant, and only the dictionary
 * test and the application return a status of their own.
 */
#include "app/Main.h"

#include "app/Application.h"
#include "app/OlderInstances.h"
#include "common/Overloaded.h"
#include "diagnostics/DeckBench.h"
#include "diagnostics/DeckDemo.h"
#include "diagnostics/DictTest.h"
#include "diagnostics/HandoverTest.h"
#include "diagnostics/MakeIcon.h"
#include "diagnostics/SelfTest.h"
#include "diagnostics/SpeechTest.h"

#include <algorithm>

namespace harkwell::Main {

namespace {

// Only a whole argument matches: "--selftest=1" does not, and argument 0 is searched as well.
bool has(const std::vector<std::string> &arguments, const char *flag)
{
    return std::find(arguments.begin(), arguments.end(), flag) != arguments.end();
}

// The arguments after the first occurrence of `flag`, or nothing when the flag is absent.
std::vector<std::string> after(const std::vector<std::string> &arguments, const char *flag)
{
    const auto it = std::find(arguments.begin(), arguments.end(), flag);
    if (it == arguments.end())
        return {};
    return {it + 1, arguments.end()};
}

} // namespace

Mode parse(const std::vector<std::string> &arguments)
{
    // With no word after --dicttest, parsing goes on to the later flags. Given "app --dicttest cat
    // --selftest", the word is "cat", the dictionary is "--selftest", and the self test does not
    // run.
    if (const auto rest = after(arguments, "--dicttest"); !rest.empty())
        return DictTest{rest[0], rest.size() > 1 ? rest[1] : std::string()};
    if (has(arguments, "--selftest"))
        return SelfTest{};
    if (has(arguments, "--handovertest"))
        return HandoverTest{};
    if (has(arguments, "--speechtest"))
        return SpeechTest{};
    if (has(arguments, "--deckbench"))
        return DeckBench{};
    if (has(arguments, "--deckdemo"))
        return DeckDemo{};
    if (const auto rest = after(arguments, "--makeicon"); !rest.empty()) {
        // When both are given, --ended wins over --empty.
        const int state = has(arguments, "--ended") ? 1 : has(arguments, "--empty") ? 2 : 0;
        // The path is whatever follows --makeicon, while the other flags may stand anywhere,
        // before it too.
        return MakeIcon{rest[0], has(arguments, "--phone"), state, has(arguments, "--bare")};
    }
    return Application{};
}

int main(int argc, char **argv)
{
    const Mode mode = parse(std::vector<std::string>(argv, argv + argc));
    return std::visit(Overloaded{
                          [](const DictTest &test) -> int { return dictTest(test.word, test.dictionary); },
                          [&](const SelfTest &) -> int { selfTest(argc, argv); },
                          [](const HandoverTest &) -> int { handoverTest(); },
                          [&](const SpeechTest &) -> int { speechTest(argc, argv); },
                          [](const DeckBench &) -> int { deckBench(); },
                          [&](const DeckDemo &) -> int { deckDemo(argc, argv); },
                          [](const MakeIcon &icon) -> int { makeIcon(icon.path, icon.phone, icon.state, icon.bare); },
                          [&](const Application &) -> int {
                              // Only the application replaces older instances; diagnostic modes
                              // run beside them.
                              replaceOlderInstances();
                              return runApplication(argc, argv);
                          },
                      },
                      mode);
}

} // namespace harkwell::Main
