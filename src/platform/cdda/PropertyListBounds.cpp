#include "platform/cdda/PropertyListBounds.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace harkwell::cdda {

namespace {

// ---- XML -------------------------------------------------------------------------------------
//
// The scan walks the text with the same steps as libplist's XML reader (its tag, comment,
// declaration and text rules, quotes included), so that it reaches the same depth at the same
// place, and it stops where that reader stops.

class XmlScan {
public:
    explicit XmlScan(std::span<const char> bytes) : pos_(bytes.data()), end_(bytes.data() + bytes.size()) {}

    bool withinBounds();

private:
    enum class Step { Go, Stop, Refuse };

    bool at(std::string_view text) const
    {
        return static_cast<std::size_t>(end_ - pos_) >= text.size() && std::memcmp(pos_, text.data(), text.size()) == 0;
    }
    void skipBlanks()
    {
        while (pos_ < end_ && (*pos_ == ' ' || *pos_ == '\t' || *pos_ == '\r' || *pos_ == '\n'))
            ++pos_;
    }
    void findChar(char c, bool skipQuotes);
    void findText(std::string_view text, bool skipQuotes);
    void findAny(std::string_view chars, bool skipQuotes);
    // Past the closing quote of a quoted run that starts at pos_; false when it has none.
    bool skipQuoted();

    Step special();
    Step tag();
    bool textContent(std::string_view tagName);
    Step addValue(const std::string &name, bool empty);

    const char *pos_;
    const char *end_;
    std::vector<std::string> path_;    // the open plist, dict and array tags, to match closing tags
    std::vector<std::string> parents_; // the containers from the root to the one values go into
    bool haveRoot_ = false;
    bool haveContent_ = false;
    bool keyPending_ = false;
    std::size_t values_ = 0;
};

void XmlScan::findChar(char c, bool skipQuotes)
{
    while (pos_ < end_ && *pos_ != c) {
        if (skipQuotes && c != '"' && *pos_ == '"' && !skipQuoted())
            return;
        ++pos_;
    }
}

bool XmlScan::skipQuoted()
{
    ++pos_;
    findChar('"', false);
    return pos_ < end_;
}

void XmlScan::findText(std::string_view text, bool skipQuotes)
{
    while (end_ - pos_ > static_cast<std::ptrdiff_t>(text.size())) {
        if (at(text))
            break;
        if (skipQuotes && *pos_ == '"' && !skipQuoted())
            return;
        ++pos_;
    }
}

void XmlScan::findAny(std::string_view chars, bool skipQuotes)
{
    while (pos_ < end_) {
        if (skipQuotes && *pos_ == '"' && !skipQuoted())
            return;
        if (chars.find(*pos_) != std::string_view::npos)
            return;
        ++pos_;
    }
}

// "<?...?>", "<!-- -->" and "<!DOCTYPE ...>" between values; pos_ is after the "<".
XmlScan::Step XmlScan::special()
{
    if (*pos_ == '?') {
        findText("?>", true);
        if (pos_ > end_ - 2 || !at("?>"))
            return Step::Stop;
        pos_ += 2;
        return Step::Go;
    }
    if (end_ - pos_ > 3 && at("!--")) {
        pos_ += 3;
        findText("-->", false);
        if (pos_ > end_ - 3 || !at("-->"))
            return Step::Stop;
        pos_ += 3;
        return Step::Go;
    }
    if (end_ - pos_ > 8 && at("!DOCTYPE")) {
        pos_ += 8;
        bool internalSubset = false;
        while (pos_ < end_) {
            findAny(" \t\r\n[>", true);
            if (pos_ >= end_)
                return Step::Stop;
            if (*pos_ == '[') {
                internalSubset = true;
                break;
            }
            if (*pos_ == '>') {
                ++pos_;
                break;
            }
            skipBlanks();
        }
        if (internalSubset) {
            findText("]>", true);
            if (pos_ > end_ - 2 || !at("]>"))
                return Step::Stop;
            pos_ += 2;
        }
        return Step::Go;
    }
    return Step::Stop;
}

// The text of a value up to its closing tag, with comments and CDATA sections inside.
bool XmlScan::textContent(std::string_view tagName)
{
    for (;;) {
        findChar('<', false);
        if (pos_ >= end_)
            return false;
        ++pos_;
        if (pos_ >= end_)
            return false;
        if (*pos_ == '/')
            break;
        if (*pos_ != '!')
            return false;
        ++pos_;
        if (pos_ >= end_ - 1)
            return false;
        if (at("--")) {
            pos_ += 2;
            findText("-->", false);
            if (pos_ > end_ - 3 || !at("-->"))
                return false;
            pos_ += 3;
        } else if (*pos_ == '[') {
            ++pos_;
            if (pos_ >= end_ - 8 || !at("CDATA["))
                return false;
            pos_ += 6;
            findText("]]>", false);
            if (pos_ > end_ - 3 || !at("]]>"))
                return false;
            pos_ += 3;
        } else {
            return false;
        }
    }
    ++pos_;
    if (pos_ >= end_ - static_cast<std::ptrdiff_t>(tagName.size()) || !at(tagName))
        return false;
    pos_ += tagName.size();
    skipBlanks();
    if (pos_ >= end_ || *pos_ != '>')
        return false;
    ++pos_;
    return true;
}

// A value of the given tag; a value inside a dictionary needs the key read before it.
XmlScan::Step XmlScan::addValue(const std::string &name, bool empty)
{
    const bool container = name == "dict" || name == "array";
    if (++values_ > kPlistMaxValues)
        return Step::Refuse;
    if (!haveRoot_) {
        haveRoot_ = true;
        if (!container)
            return Step::Stop; // a lone value is the whole list
        parents_.push_back(name);
        if (!empty)
            path_.push_back(name);
        return Step::Go;
    }
    if (parents_.back() == "dict" && !keyPending_)
        return Step::Stop;
    keyPending_ = false;
    if (parents_.size() + 1 > static_cast<std::size_t>(kPlistMaxDepth))
        return Step::Refuse;
    if (container && !empty) {
        path_.push_back(name);
        parents_.push_back(name);
    }
    return Step::Go;
}

// A tag between values; pos_ is after the "<".
XmlScan::Step XmlScan::tag()
{
    const char *start = pos_;
    findAny(" \r\n\t<>", false);
    if (pos_ >= end_)
        return Step::Stop;
    const auto tagLength = static_cast<std::size_t>(pos_ - start);
    std::string name(start, tagLength);
    if (*pos_ != '>')
        findAny("<>", true);
    if (pos_ >= end_ || *pos_ != '>')
        return Step::Stop;
    bool empty = false;
    if (pos_[-1] == '/') {
        const auto slash = static_cast<std::size_t>(pos_ - start - 1);
        if (slash < name.size())
            name.resize(slash);
        empty = true;
    }
    ++pos_;

    if (name == "plist") {
        haveContent_ = false;
        if ((path_.empty() && haveRoot_) || empty)
            return Step::Stop;
        path_.emplace_back("plist");
        return Step::Go;
    }
    if (name == "/plist") {
        if (!haveContent_ || path_.empty() || path_.back() != "plist")
            return Step::Stop;
        path_.pop_back();
        return Step::Go;
    }
    haveContent_ = true;
    if (name == "dict" || name == "array")
        return addValue(name, empty);
    if (name == "integer" || name == "real" || name == "true" || name == "false" || name == "string" || name == "key" ||
        name == "data" || name == "date") {
        if (!empty && !textContent(name))
            return Step::Stop;
        if (name == "key" && !empty && !keyPending_ && !parents_.empty() && parents_.back() == "dict") {
            keyPending_ = true;
            return Step::Go;
        }
        return addValue(name, empty);
    }
    if (!name.empty() && name[0] == '/') {
        keyPending_ = false;
        if (path_.empty() || path_.back() != name.substr(1))
            return Step::Stop;
        path_.pop_back();
        parents_.pop_back();
        return parents_.empty() ? Step::Stop : Step::Go;
    }
    return Step::Stop;
}

bool XmlScan::withinBounds()
{
    for (;;) {
        skipBlanks();
        if (pos_ >= end_ || *pos_ != '<')
            return true;
        ++pos_;
        if (pos_ >= end_)
            return true;
        const Step step = (*pos_ == '?' || *pos_ == '!') ? special() : tag();
        if (step == Step::Refuse)
            return false;
        if (step == Step::Stop)
            return true;
    }
}

// ---- binary ----------------------------------------------------------------------------------
//
// A binary list is a table of objects; arrays and dictionaries hold indexes of other objects.
// The walk follows every reference as libplist does, counting what it would build.

class BinaryScan {
public:
    explicit BinaryScan(std::span<const char> bytes) : bytes_(bytes) {}

    bool withinBounds();

private:
    // The big-endian number of `size` bytes at `at`; libplist reads only the last 8 of a longer one.
    std::uint64_t number(std::uint64_t at, std::uint64_t size) const
    {
        if (size > 8) {
            at += size - 8;
            size = 8;
        }
        std::uint64_t value = 0;
        for (std::uint64_t i = 0; i < size; ++i)
            value = (value << 8) | static_cast<unsigned char>(bytes_[at + i]);
        return value;
    }
    bool readTrailer();
    bool visit(std::uint64_t index, int depth);

    std::span<const char> bytes_;
    std::uint64_t offsetSize_ = 0;
    std::uint64_t refSize_ = 0;
    std::uint64_t objectCount_ = 0;
    std::uint64_t root_ = 0;
    std::uint64_t table_ = 0; // where the offset table starts; objects lie before it
    std::vector<std::pair<std::uint64_t, int>> pending_;
    std::vector<bool> containerSeen_;
    std::size_t values_ = 1;
    std::size_t textBytes_ = 0;
};

constexpr std::uint64_t kHeaderBytes = 8;   // "bplist00"
constexpr std::uint64_t kTrailerBytes = 32; // sizes, object count, root, table offset

bool BinaryScan::readTrailer()
{
    const std::uint64_t size = bytes_.size();
    if (size < kHeaderBytes + 2 + kTrailerBytes)
        return false;
    const std::uint64_t trailer = size - kTrailerBytes;
    offsetSize_ = static_cast<unsigned char>(bytes_[trailer + 6]);
    refSize_ = static_cast<unsigned char>(bytes_[trailer + 7]);
    objectCount_ = number(trailer + 8, 8);
    root_ = number(trailer + 16, 8);
    table_ = number(trailer + 24, 8);
    if (objectCount_ == 0 || offsetSize_ == 0 || refSize_ == 0 || root_ >= objectCount_)
        return false;
    if (table_ < kHeaderBytes || table_ >= trailer)
        return false;
    // The offset table lies between table_ and the trailer.
    return objectCount_ <= (trailer - table_) / offsetSize_;
}

bool BinaryScan::visit(std::uint64_t index, int depth)
{
    if (depth > kPlistMaxDepth)
        return false;
    const std::uint64_t at = number(table_ + index * offsetSize_, offsetSize_);
    if (at < kHeaderBytes || at >= table_)
        return false;
    const auto marker = static_cast<unsigned char>(bytes_[at]);
    const unsigned type = marker >> 4;
    std::uint64_t count = marker & 0x0f;
    std::uint64_t body = at + 1;
    const bool sized = type == 0x4 || type == 0x5 || type == 0x6 || type == 0xa || type == 0xc || type == 0xd;
    if (sized && count == 0x0f) {
        // The count follows as an integer object.
        if (body >= table_ || (static_cast<unsigned char>(bytes_[body]) >> 4) != 0x1)
            return false;
        const std::uint64_t countBytes = std::uint64_t{1} << (static_cast<unsigned char>(bytes_[body]) & 0x0f);
        ++body;
        if (countBytes > table_ - body)
            return false;
        count = number(body, countBytes);
        body += countBytes;
    }
    switch (type) {
    case 0x4: // data
    case 0x5: // ASCII text
        if (count > kPlistMaxTextBytes)
            return false;
        textBytes_ += static_cast<std::size_t>(count);
        return textBytes_ <= kPlistMaxTextBytes;
    case 0x6: // UTF-16 text, converted into a buffer of 4 bytes a unit
    {
        if (count > kPlistMaxTextBytes || count > (table_ - body) / 2)
            return false;
        textBytes_ += static_cast<std::size_t>(count * 4);
        // A NUL inside a text trips an assertion in libplist when the text is read.
        for (std::uint64_t i = 0; i < count; ++i) {
            if (number(body + 2 * i, 2) == 0)
                return false;
        }
        return textBytes_ <= kPlistMaxTextBytes;
    }
    case 0xa: // array
    case 0xc: // set, read as an array
    case 0xd: // dictionary: the keys' references, then the values'
    {
        if (containerSeen_[index])
            return false;
        containerSeen_[index] = true;
        const std::uint64_t refs = type == 0xd ? count * 2 : count;
        if (count > kPlistMaxValues || refs > (table_ - body) / refSize_)
            return false;
        values_ += static_cast<std::size_t>(refs);
        if (values_ > kPlistMaxValues)
            return false;
        for (std::uint64_t i = 0; i < refs; ++i) {
            const std::uint64_t child = number(body + i * refSize_, refSize_);
            if (child >= objectCount_)
                return false;
            pending_.emplace_back(child, depth + 1);
        }
        return true;
    }
    default: // numbers, dates, booleans, ids: a few bytes each
        return true;
    }
}

bool BinaryScan::withinBounds()
{
    if (!readTrailer())
        return false;
    containerSeen_.assign(static_cast<std::size_t>(objectCount_), false);
    pending_.emplace_back(root_, 1);
    while (!pending_.empty()) {
        const auto [index, depth] = pending_.back();
        pending_.pop_back();
        if (!visit(index, depth))
            return false;
    }
    return true;
}

} // namespace

bool withinPlistBounds(std::span<const char> bytes)
{
    if (bytes.size() > kPlistMaxBytes)
        return false;
    constexpr std::string_view binaryMagic = "bplist00";
    if (bytes.size() >= binaryMagic.size() && std::string_view(bytes.data(), binaryMagic.size()) == binaryMagic)
        return BinaryScan(bytes).withinBounds();
    // XML has no NUL character; libplist keeps one in a text and then fails an assertion on it.
    if (std::memchr(bytes.data(), '\0', bytes.size()))
        return false;
    return XmlScan(bytes).withinBounds();
}

} // namespace harkwell::cdda
