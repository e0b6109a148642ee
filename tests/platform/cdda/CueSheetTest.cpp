#include "platform/cdda/CueSheet.h"

#include "fixtures/HostileInputs.h"

#include <gtest/gtest.h>

namespace harkwell::cdda {
namespace {

std::string sheet(std::initializer_list<const char *> tracks)
{
    std::string text = "FILE \"image.bin\" BINARY\n";
    for (const char *track : tracks)
        text += std::string("  TRACK ") + track + " AUDIO\n    INDEX 01 00:00:00\n";
    return text;
}

TEST(CueSheet, TrackNumbersStartAtOneAndRise)
{
    const struct {
        const char *name;
        std::string text;
        bool inOrder;
    } cases[] = {
        {"01, 02, 03", sheet({"01", "02", "03"}), true},
        {"1, 3: a gap is allowed", sheet({"1", "3"}), true},
        {"up to 99", sheet({"01", "99"}), true},
        {"no tracks at all", "REM nothing\n", true},
        {"a lower-case word is not a track line", "track 98 AUDIO\n" + sheet({"01"}), true},
        {"first 98", fixtures::storedInput("cue-sheet/first-track-98.cue"), false},
        {"first 2", sheet({"02", "03"}), false},
        {"repeated", sheet({"01", "01"}), false},
        {"falling", sheet({"01", "03", "02"}), false},
        {"past 99", sheet({"01", "100"}), false},
        {"negative", sheet({"-1"}), false},
        {"not a number", sheet({"one"}), false},
        {"no number", "FILE \"image.bin\" BINARY\nTRACK\n", false},
        {"blanks and CR LF", "FILE \"image.bin\" BINARY\r\n\t TRACK\t01 AUDIO\r\n TRACK 05\tAUDIO\r\n", true},
        // libcdio reads a sheet in pieces of 4,095 bytes: the rest of a longer line is read as a
        // line of its own.
        {"a track hidden in the rest of a long line",
         sheet({"01"}) + "REM " + std::string(4095 - 4, 'x') + "TRACK 01 AUDIO\n", false},
        {"a long line that ends before the next piece", sheet({"01"}) + "REM " + std::string(4000, 'x') + "\n", true},
        {"larger than a sheet may be", sheet({"01"}) + std::string(kCueMaxBytes, '\n'), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(cueTracksInOrder(c.text), c.inOrder) << c.name;
}

} // namespace
} // namespace harkwell::cdda
