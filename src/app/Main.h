#pragma once

// The process entry: a diagnostic flag on the command line runs that mode instead of the
// application.

#include <string>
#include <variant>
#include <vector>

namespace harkwell::Main {

struct DictTest {
    std::string word;
    std::string dictionary; // "" = all dictionaries
    bool operator==(const DictTest &) const = default;
};
struct SelfTest {
    bool operator==(const SelfTest &) const = default;
};
struct HandoverTest {
    bool operator==(const HandoverTest &) const = default;
};
struct SpeechTest {
    bool operator==(const SpeechTest &) const = default;
};
struct DeckBench {
    bool operator==(const DeckBench &) const = default;
};
struct DeckDemo {
    bool operator==(const DeckDemo &) const = default;
};
struct MakeIcon {
    std::string path;
    bool phone = false;
    int state = 0; // 0 playing deck, 1 end of the disc, 2 no disc
    bool bare = false;
    bool operator==(const MakeIcon &) const = default;
};
struct Application {
    bool operator==(const Application &) const = default;
};

using Mode = std::variant<DictTest, SelfTest, HandoverTest, SpeechTest, DeckBench, DeckDemo, MakeIcon, Application>;

// The mode the arguments ask for (argument 0 is the program's path). A flag is one whole
// argument; the first rule that applies wins, in the order of the alternatives above.
Mode parse(const std::vector<std::string> &arguments);

// Parses and runs. Returns the exit status where the mode returns at all.
int main(int argc, char **argv);

} // namespace harkwell::Main
