#pragma once

// Property lists (XML or binary) as a plain tree of values, read and written through libplist.
// Only the value kinds a table of contents uses are kept apart; every other kind is Other.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace harkwell::cdda {

struct Plist {
    enum class Kind { Dictionary, Array, Text, Integer, Other };

    Kind kind = Kind::Other;
    std::int64_t integer = 0;
    std::string text;
    std::vector<std::pair<std::string, Plist>> entries; // Dictionary, in stored order
    std::vector<Plist> items;                           // Array

    // Defined where the type is complete: clang cannot write this constructor inside the class,
    // where std::pair<std::string, Plist> is not yet complete.
    Plist();

    static Plist ofInteger(std::int64_t value);
    static Plist ofText(std::string value);
    static Plist ofArray(std::vector<Plist> items);
    static Plist ofDictionary(std::vector<std::pair<std::string, Plist>> entries);

    // The value stored under key in a dictionary; nullptr when absent or not a dictionary.
    const Plist *find(std::string_view key) const;
};

// Parses a property list in any encoding libplist knows; nothing when it is not one, or when it
// is larger, deeper or fuller than withinPlistBounds allows.
std::optional<Plist> parsePropertyList(std::span<const char> bytes);

enum class PlistEncoding { Xml, Binary };
std::string writePropertyList(const Plist &plist, PlistEncoding encoding);

} // namespace harkwell::cdda
