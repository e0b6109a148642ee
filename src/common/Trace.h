#pragma once

// The one diagnostic log: $XDG_STATE_HOME/Harkwell/Harkwell.log.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace harkwell {

// Appends "<UTC time> <message>\n" to the log. Safe from any thread: every line goes to the
// end of the file in one write. Errors are ignored.
void trace(std::string_view message);

// The same, into the given file (for tests).
void traceTo(const std::filesystem::path &file, std::string_view message);

// A value from outside (a phone's name, a requested path) as a log line carries it: at most
// `bytes` bytes, cut between characters, with "…" where it was cut. A peer cannot make a line
// of the log longer than the people reading it need.
std::string cutForLog(std::string_view text, std::size_t bytes);

// The message as it is written: control characters become escapes (\n, \t, \x1b, ...) so that
// no logged value can end the line early or forge another one.
std::string escapeForLog(std::string_view message);

} // namespace harkwell
