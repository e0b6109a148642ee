/*
 * Checks two cue-sheet readers against what libcdio makes of a sheet: cueTracksInOrder, which
 * accepts a sheet only when its track numbers start at one and rise, and cueImageFiles, which
 * lists the other files libcdio opens for a sheet. Several cases build a line of exactly 4,095
 * bytes, so that a keyword falls at the start of libcdio's next piece of reading.
 */
#include "platform/cdda/CueSheet.h"

#include "fixtures/HostileInputs.h"

#include <gtest/gtest.h>

namespace harkwell::cdda {
namespace {

// Builds a sheet from one FILE line and, for each text given, a TRACK line of that text with an
// INDEX 01 at 00:00:00; the text goes in unchecked, so "-1" or "one" make bad track lines.
std::string sheet(std::initializer_list<const char *> tracks)
{
    std::string text = "FILE \"image.bin\" BINARY\n";
    for (const char *track : tracks)
        text += std::string("  TRACK ") + track + " AUDIO\n    INDEX 01 00:00:00\n";
    return text;
}

TEST(CueSheet, TrackNumbersStartAtOneAndRise)
{
    // A sheet passes when its first track is 1, each later one is higher than the one before and
    // none is past 99, or when it has no tracks; only upper-case TRACK counts, and tabs and CR LF
    // are taken as blanks.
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
    // "REM " plus 4,091 x's is 4,095 bytes, so the TRACK 01 after it begins a piece of its own and
    // repeats track 01, which fails; 4,000 x's keep the line within one piece and pass. A sheet
    // with kCueMaxBytes newlines after its track is over the limit and fails whatever it holds.
    for (const auto &c : cases)
        EXPECT_EQ(cueTracksInOrder(c.text), c.inOrder) << c.name;
}

TEST(CueSheet, TheFilesLibcdioOpensBesidesTheSheet)
{
    using Files = std::vector<std::filesystem::path>;
    // The data file is the sheet's own path with .cue swapped for .bin in the same case, only for
    // an all-lower or all-upper .cue, and a relative sheet gives relative paths. Each CDTEXTFILE
    // name is taken beside the sheet unless absolute; quoted names keep their spaces, words after
    // the name are ignored, and an empty name, a longer word or a lower-case keyword adds nothing.
    const struct {
        const char *name;
        std::filesystem::path cue;
        std::string text;
        Files files;
    } cases[] = {
        // The data file is named after the sheet, whatever its FILE line says.
        {"the data file", "/d/disc.cue", "FILE \"other.bin\" BINARY\n", {"/d/disc.bin"}},
        {"upper case", "/d/DISC.CUE", "", {"/d/DISC.BIN"}},
        {"a name libcdio does not take for a sheet", "/d/disc.Cue", "", {}},
        {"a sheet in the working folder", "disc.cue", "CDTEXTFILE \"t.cdt\"\n", {"disc.bin", "t.cdt"}},
        {"CD-TEXT files, quoted or not, beside the sheet or absolute",
         "/d/a.cue",
         "CDTEXTFILE \"my text.cdt\"\r\nCDTEXTFILE plain.cdt\n  CDTEXTFILE\t\"/elsewhere/t.cdt\" trailing\n",
         {"/d/a.bin", "/d/my text.cdt", "/d/plain.cdt", "/elsewhere/t.cdt"}},
        // libcdio skips no space before the name: a second blank becomes the name.
        {"two blanks before the quote", "/d/a.cue", "CDTEXTFILE  \"t.cdt\"\n", {"/d/a.bin", "/d/ "}},
        {"no name, or a word that only starts like the keyword",
         "/d/a.cue",
         "CDTEXTFILE\nCDTEXTFILE \"\"\nCDTEXTFILES x\ncdtextfile x\n",
         {"/d/a.bin"}},
        {"a keyword hidden in the rest of a long line",
         "/d/a.cue",
         "REM " + std::string(4095 - 4, 'x') + "CDTEXTFILE \"t.cdt\"\n",
         {"/d/a.bin", "/d/t.cdt"}},
    };
    // In the long-line case here, CDTEXTFILE at the start of the next 4,095-byte piece is read as
    // a line of its own, so t.cdt is listed beside the sheet.
    for (const auto &c : cases)
        EXPECT_EQ(cueImageFiles(c.cue, c.text), c.files) << c.name;
}

} // namespace
} // namespace harkwell::cdda
