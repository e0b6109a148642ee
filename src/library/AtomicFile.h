#pragma once

// Whole-file replacement that survives a crash or a power loss at any moment: the reader finds
// either the old file or the new one, complete.

#include <filesystem>
#include <string_view>

namespace harkwell {

// Writes the bytes to a new file beside `file`, flushes it to the disk, renames it over `file`
// and flushes the folder. Returns false (and leaves `file` as it was, with no stray temporary
// file) when any step fails.
bool replaceFileAtomically(const std::filesystem::path &file, std::string_view bytes);

// Removes what replaceFileAtomically() left beside `file` when it was cut short (a crash, a
// kill, a power loss): the temporary files of that name. Only while no replace of `file` runs.
void removeLeftoverTemporaries(const std::filesystem::path &file);

// Reads a whole file; false when it cannot be opened or read.
bool readWholeFile(const std::filesystem::path &file, std::string &bytes);

} // namespace harkwell
