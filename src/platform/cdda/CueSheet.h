#pragma once

// What a .cue sheet is checked for before libcdio reads it. libcdio takes the first track's
// number as given and indexes its tables by number, so a sheet that starts at track 98 or counts
// past 99 makes it write beyond them; and it opens the sheet's other files itself, where a FIFO
// keeps it waiting for ever.

#include <cstddef>
#include <filesystem>
#include <string_view>
#include <vector>

namespace harkwell::cdda {

// A sheet is at most this long; real ones are a few kilobytes.
inline constexpr std::size_t kCueMaxBytes = 1 << 20;

// True when every TRACK line, as libcdio splits the sheet into lines and words, carries a
// number, the first is 1 and each is greater than the one before, up to 99.
bool cueTracksInOrder(std::string_view sheet);

// The files besides the sheet that libcdio opens for it: the data file, named as the sheet with
// "bin" for its last three letters "cue" ("BIN" for "CUE"; libcdio takes no other name for a
// sheet), and the file of each CDTEXTFILE line, relative to the sheet's folder.
std::vector<std::filesystem::path> cueImageFiles(const std::filesystem::path &cue, std::string_view sheet);

} // namespace harkwell::cdda
