#include "library/JsonWriter.h"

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

// The length of the valid UTF-8 sequence at the start of `text`, or 0 when it is not one
// (overlong forms, surrogates and code points beyond U+10FFFF included).
static std::size_t utf8Length(std::string_view text)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const auto continuation = [&](std::size_t i) { return i < text.size() && (byte(i) & 0xC0) == 0x80; };
    const unsigned char lead = byte(0);
    if (lead >= 0xC2 && lead <= 0xDF)
        return continuation(1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (!continuation(1) || !continuation(2))
            return 0;
        if ((lead == 0xE0 && byte(1) < 0xA0) || (lead == 0xED && byte(1) > 0x9F))
            return 0;
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (!continuation(1) || !continuation(2) || !continuation(3))
            return 0;
        if ((lead == 0xF0 && byte(1) < 0x90) || (lead == 0xF4 && byte(1) > 0x8F))
            return 0;
        return 4;
    }
    return 0;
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
            const std::size_t length = utf8Length(text.substr(i));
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
