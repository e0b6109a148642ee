#pragma once

// Opening files that come from outside the program, such as a disc's track files or an image's
// sheet: only regular files, and never waiting as open() and read() of a FIFO do for a writer.

#include "common/UniqueFd.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace harkwell {

// A descriptor for reading the file, blocking as usual; holding -1 when it cannot be opened or is
// not a regular file (a FIFO, a socket, a device node, a folder). Symbolic links are followed.
UniqueFd openRegularFile(const std::filesystem::path &file);

// The first maxBytes of the regular file (all of a shorter one); nothing when it cannot be
// opened or read, or is not a regular file.
std::optional<std::string> readRegularFile(const std::filesystem::path &file, std::size_t maxBytes);

} // namespace harkwell
