/*
 * Formats diagnostic lines and appends them to a log file. cutForLog bounds outside values by
 * bytes without splitting a character. escapeForLog makes each message exactly one line. traceTo
 * adds a UTC timestamp and appends the line, opening and closing the file on every call, so no
 * descriptor is kept between calls. trace resolves the log path once and then goes through
 * traceTo.
 */
#include "common/Trace.h"

#include "common/Paths.h"
#include "common/Utf8.h"

#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace harkwell {

std::string cutForLog(std::string_view text, std::size_t bytes)
{
    const std::string_view kept = cutUtf8(text, bytes);
    // The ellipsis is added only when something was actually cut, so a text that fits comes back
    // unchanged.
    return std::string(kept) + (kept.size() < text.size() ? "…" : "");
}

std::string escapeForLog(std::string_view message)
{
    std::string out;
    out.reserve(message.size());
    for (const char c : message) {
        const auto byte = static_cast<unsigned char>(c);
        // `continue` here moves on to the next byte of the loop, skipping the generic check below.
        switch (c) {
        case '\n':
            out += "\\n";
            continue;
        case '\r':
            out += "\\r";
            continue;
        case '\t':
            out += "\\t";
            continue;
        case '\\':
            out += "\\\\";
            continue;
        default:
            break;
        }
        // Bytes at or above 0x80 pass through unchanged, so UTF-8 text stays readable. Only ASCII
        // control bytes and DEL are escaped. For example, byte 0x1b becomes the four characters
        // \x1b, which fit `escaped` with its terminator.
        if (byte < 0x20 || byte == 0x7f) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

static std::string utcTimestamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    // The timestamp is 20 characters, e.g. 2024-01-02T03:04:05Z, well within the buffer.
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

void traceTo(const std::filesystem::path &file, std::string_view message)
{
    const std::string line = utcTimestamp() + " " + escapeForLog(message) + "\n";
    // O_APPEND makes each write land at the current end, so lines from several threads never
    // overwrite each other, and an existing log is never truncated.
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    // The whole line goes in a single write call. A failed or short write is ignored, like a
    // failed open.
    [[maybe_unused]] const auto written = ::write(fd, line.data(), line.size());
    ::close(fd);
}

void trace(std::string_view message)
{
    // The path is worked out on the first call only. The C++ rules make this initialisation
    // thread-safe.
    static const std::filesystem::path file = paths::stateDir() / "Harkwell.log";
    traceTo(file, message);
}

} // namespace harkwell
