#pragma once

// A streaming writer of pretty-printed JSON (two blanks per level, one member per line),
// straight from our records into one string, without building a document first: the library
// is saved every few seconds while something plays. The caller gives object members in the
// order they are to appear.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace harkwell {

class JsonWriter {
public:
    void openObject();
    void closeObject();
    void openArray();
    void closeArray();
    void key(std::string_view name);
    void string(std::string_view text); // invalid UTF-8 is written as U+FFFD
    void integer(std::int64_t value);
    void boolean(bool value);

    std::string take() { return std::move(out_); }
    void reserve(std::size_t bytes) { out_.reserve(bytes); }

private:
    void beginValue();
    void quoted(std::string_view text);
    void newline();

    std::string out_;
    std::vector<bool> empty_; // per open container: nothing written in it yet
    bool afterKey_ = false;
};

} // namespace harkwell
