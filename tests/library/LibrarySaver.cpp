// The process the kill-loop test kills while it saves: it starts the library on the file named
// by its argument, as the program does at start, then over and over stores a counter one higher
// as the position of the disc "counter", saves, waits until the save is on the disk, and reports
// "saved N" on standard output.

#include "library/Library.h"

#include <iostream>

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    harkwell::Library library(argv[1]);
    const auto known = library.discs().find("counter");
    std::int64_t counter = known == library.discs().end() ? 0 : known->second.position;
    std::cout << "ready" << std::endl;
    for (;;) {
        ++counter;
        library.editDiscs([&](harkwell::Discs &discs) {
            auto &disc = discs["counter"];
            disc.id = "counter";
            disc.position = counter;
        });
        library.save();
        library.waitForSaves();
        std::cout << "saved " << counter << std::endl;
    }
}
