#pragma once

// The check a .cue sheet passes before libcdio reads it. libcdio takes the first track's number
// as given and indexes its tables by number, so a sheet that starts at track 98 or counts past
// 99 makes it write beyond them.

#include <cstddef>
#include <string_view>

namespace harkwell::cdda {

// A sheet is at most this long; real ones are a few kilobytes.
inline constexpr std::size_t kCueMaxBytes = 1 << 20;

// True when every TRACK line, as libcdio splits the sheet into lines and words, carries a
// number, the first is 1 and each is greater than the one before, up to 99.
bool cueTracksInOrder(std::string_view sheet);

} // namespace harkwell::cdda
