#pragma once

// One transcribed word with the disc frames of its audio.

#include <QUuid>

#include <cstdint>
#include <string>

namespace harkwell {

struct Word {
    QUuid id;
    std::string text;       // UTF-8, with any punctuation attached
    std::int64_t start = 0; // frame from the start of the disc where the word begins
    std::int64_t end = 0;   // frame where it ends

    // A new word with a fresh identity.
    static Word make(std::string text, std::int64_t start, std::int64_t end)
    {
        return {QUuid::createUuid(), std::move(text), start, end};
    }

    bool operator==(const Word &) const = default;
};

} // namespace harkwell
