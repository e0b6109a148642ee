#include "platform/cdda/CueSheet.h"

#include <algorithm>
#include <charconv>

namespace harkwell::cdda {

namespace {

// libcdio reads a sheet with fgets into a buffer of this size: a longer line arrives in pieces,
// and each piece is read as a line of its own.
constexpr std::size_t kLineBuffer = 4096;

constexpr std::string_view kBlanks = " \t\n\r";

// The next blank-separated word of a line, as strtok gives it; empty at the end.
std::string_view nextWord(std::string_view &line)
{
    const auto start = line.find_first_not_of(kBlanks);
    if (start == std::string_view::npos) {
        line = {};
        return {};
    }
    line.remove_prefix(start);
    const auto end = std::min(line.find_first_of(kBlanks), line.size());
    const auto word = line.substr(0, end);
    line.remove_prefix(end);
    return word;
}

// A track number as sscanf's "%d" reads it: an optional sign, then digits; what follows is
// ignored. Nothing when no digit comes first or the value is out of 1 to 99.
int trackNumber(std::string_view word)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < word.size() && (word[i] == '+' || word[i] == '-'))
        negative = word[i++] == '-';
    int value = 0;
    const auto [end, error] = std::from_chars(word.data() + i, word.data() + word.size(), value);
    if (error != std::errc() || end == word.data() + i || negative)
        return 0;
    return value <= 99 ? value : 0;
}

} // namespace

bool cueTracksInOrder(std::string_view sheet)
{
    if (sheet.size() > kCueMaxBytes)
        return false;
    int last = 0;
    while (!sheet.empty()) {
        // One fgets piece: up to and including a line end, at most kLineBuffer - 1 bytes.
        auto take = std::min(sheet.find('\n'), sheet.size() - 1) + 1;
        take = std::min(take, kLineBuffer - 1);
        std::string_view line = sheet.substr(0, take);
        sheet.remove_prefix(take);
        // strtok sees the piece as a C string.
        line = line.substr(0, line.find('\0'));
        if (nextWord(line) != "TRACK")
            continue;
        const int number = trackNumber(nextWord(line));
        if (number == 0 || (last == 0 ? number != 1 : number <= last))
            return false;
        last = number;
    }
    return true;
}

} // namespace harkwell::cdda
