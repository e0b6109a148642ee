/*
 * Builds pretty-printed JSON into out_ as calls arrive. Every value goes through beginValue(),
 * which puts a comma and a newline before each element of a container but the first, and nothing
 * when the value follows a key on the same line. empty_ holds one flag per open container, so its
 * size is the indent depth. Closing a container that got values puts its bracket on a fresh line.
 */
#include "library/JsonWriter.h"

#include "common/Utf8.h"

#include <charconv>

namespace harkwell {

void JsonWriter::newline()
{
    out_ += '\n';
    out_.append(2 * empty_.size(), ' ');
}

void JsonWriter::beginValue()
{
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    // A value outside any container gets neither a comma nor a newline.
    if (empty_.empty())
        return;
    if (!empty_.back())
        out_ += ',';
    empty_.back() = false;
    newline();
}

void JsonWriter::openObject()
{
    beginValue();
    out_ += '{';
    empty_.push_back(true);
}

void JsonWriter::openArray()
{
    beginValue();
    out_ += '[';
    empty_.push_back(true);
}

void JsonWriter::closeObject()
{
    // Popping before newline() indents the closing bracket at the outer level: with one container
    // open, its '}' gets no blanks. A container that got nothing closes at once, as {} or [].
    const bool wasEmpty = empty_.back();
    empty_.pop_back();
    if (!wasEmpty)
        newline();
    out_ += '}';
}

void JsonWriter::closeArray()
{
    const bool wasEmpty = empty_.back();
    empty_.pop_back();
    if (!wasEmpty)
        newline();
    out_ += ']';
}

void JsonWriter::key(std::string_view name)
{
    beginValue();
    quoted(name);
    out_ += ": ";
    afterKey_ = true;
}

void JsonWriter::string(std::string_view text)
{
    beginValue();
    quoted(text);
}

void JsonWriter::quoted(std::string_view text)
{
    out_ += '"';
    std::size_t i = 0;
    while (i < text.size()) {
        // Copy a run of plain ASCII at once.
        std::size_t run = i;
        while (run < text.size()) {
            const auto c = static_cast<unsigned char>(text[run]);
            if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\')
                break;
            ++run;
        }
        out_.append(text.data() + i, run - i);
        i = run;
        if (i == text.size())
            break;
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            // A valid multi-byte sequence is copied whole. When the length comes back as 0, U+FFFD
            // is written and only that one byte is skipped, so the scan picks up again at the next
            // byte.
            const std::size_t length = utf8SequenceLength(text.substr(i));
            if (length == 0) {
                out_ += "\xEF\xBF\xBD";
                ++i;
            } else {
                out_.append(text.data() + i, length);
                i += length;
            }
            continue;
        }
        switch (c) {
        case '"':
            out_ += "\\\"";
            break;
        case '\\':
            out_ += "\\\\";
            break;
        case '\b':
            out_ += "\\b";
            break;
        case '\f':
            out_ += "\\f";
            break;
        case '\n':
            out_ += "\\n";
            break;
        case '\r':
            out_ += "\\r";
            break;
        case '\t':
            out_ += "\\t";
            break;
        default: {
            static constexpr char hex[] = "0123456789abcdef";
            out_ += "\\u00";
            out_ += hex[c >> 4];
            out_ += hex[c & 0x0f];
        }
        }
        ++i;
    }
    out_ += '"';
}

void JsonWriter::integer(std::int64_t value)
{
    beginValue();
    // 24 chars hold any int64 in decimal, which needs at most 19 digits and a minus sign.
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out_.append(text, result.ptr);
}

void JsonWriter::boolean(bool value)
{
    beginValue();
    out_ += value ? "true" : "false";
}

} // namespace harkwell
