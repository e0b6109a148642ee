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

// Calls `line` with each line of the sheet as libcdio reads it: pieces of at most
// kLineBuffer - 1 bytes that end after a line end, each cut at a NUL as strtok sees it.
template <class Line> void forEachLine(std::string_view sheet, Line line)
{
    while (!sheet.empty()) {
        auto take = std::min(sheet.find('\n'), sheet.size() - 1) + 1;
        take = std::min(take, kLineBuffer - 1);
        const std::string_view piece = sheet.substr(0, take);
        sheet.remove_prefix(take);
        line(piece.substr(0, piece.find('\0')));
    }
}

} // namespace

bool cueTracksInOrder(std::string_view sheet)
{
    if (sheet.size() > kCueMaxBytes)
        return false;
    int last = 0;
    bool inOrder = true;
    forEachLine(sheet, [&](std::string_view line) {
        if (!inOrder || nextWord(line) != "TRACK")
            return;
        const int number = trackNumber(nextWord(line));
        inOrder = number != 0 && (last == 0 ? number == 1 : number > last);
        last = number;
    });
    return inOrder;
}

std::vector<std::filesystem::path> cueImageFiles(const std::filesystem::path &cue, std::string_view sheet)
{
    std::vector<std::filesystem::path> files;
    const std::string name = cue.filename().string();
    if (name.ends_with("cue"))
        files.push_back(cue.parent_path() / (name.substr(0, name.size() - 3) + "bin"));
    else if (name.ends_with("CUE"))
        files.push_back(cue.parent_path() / (name.substr(0, name.size() - 3) + "BIN"));
    forEachLine(sheet, [&](std::string_view line) {
        if (nextWord(line) != "CDTEXTFILE" || line.empty())
            return;
        // The name is the rest of the line after the blank that ends the keyword, up to a quote
        // or a line end, with quotes, tabs and line ends before it skipped (but not spaces).
        constexpr std::string_view kNameEnds = "\"\t\n\r";
        line.remove_prefix(1);
        const auto start = line.find_first_not_of(kNameEnds);
        if (start == std::string_view::npos)
            return;
        const auto field = line.substr(start, line.find_first_of(kNameEnds, start) - start);
        files.push_back(cue.parent_path() / std::filesystem::path(std::string(field)));
    });
    return files;
}

} // namespace harkwell::cdda
