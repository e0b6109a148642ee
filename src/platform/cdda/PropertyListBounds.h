#pragma once

// How large a property list may be before libplist is given it. libplist's XML reader builds a
// tree of any depth and frees it recursively, and its binary reader reads an object once for
// every reference to it, so a file of a few hundred bytes can overflow the stack or fill the
// memory. A disc's table of contents is a few kilobytes, six levels deep, with a few thousand
// values: these bounds are far above any real one.

#include <cstddef>
#include <span>

namespace harkwell::cdda {

inline constexpr std::size_t kPlistMaxBytes = 1 << 20;
inline constexpr int kPlistMaxDepth = 32;
inline constexpr std::size_t kPlistMaxValues = 100'000;
// The text and data bytes of all values, an object counted once for every reference to it.
inline constexpr std::size_t kPlistMaxTextBytes = 8 << 20;

// True when reading the bytes stays within the bounds. Reads the file the way libplist does,
// without building anything; a file that libplist would refuse anyway may be refused here too.
// A binary list that references one array or dictionary twice is refused: no writer shares
// them, and sharing is how a small file expands without end. So is a NUL inside a text, on
// which libplist fails an assertion and ends the program.
bool withinPlistBounds(std::span<const char> bytes);

} // namespace harkwell::cdda
