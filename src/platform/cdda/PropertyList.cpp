/*
 * Converts between libplist's node trees and the Plist value tree. Parsing first checks the bytes
 * with withinPlistBounds, then lets libplist build its tree and copies it into Plist values
 * through a depth-counted recursion. Writing builds a fresh libplist tree from a Plist and
 * serializes it as XML or binary. libplist's nodes and the strings and iterators it hands out are
 * held by unique_ptr with plist_free or free, so each is released when its scope ends, early
 * returns included.
 */
#include "platform/cdda/PropertyList.h"

#include "platform/cdda/PropertyListBounds.h"

#include <plist/plist.h>

#include <cstdlib>
#include <memory>

namespace harkwell::cdda {

namespace {

struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistHandle = std::unique_ptr<void, PlistFree>;

struct CFree {
    void operator()(void *p) const { std::free(p); }
};

// The tree as our own values; nothing past kPlistMaxDepth, which withinPlistBounds has already
// kept out, so that no file the scan misjudges can run this recursion off the stack. Arrays are
// walked with an iterator: libplist finds an item by its index by counting from the front.
std::optional<Plist> fromNode(plist_t node, int depth)
{
    if (depth > kPlistMaxDepth)
        return std::nullopt;
    Plist out;
    switch (plist_get_node_type(node)) {
    case PLIST_DICT: {
        out.kind = Plist::Kind::Dictionary;
        plist_dict_iter rawIter = nullptr;
        plist_dict_new_iter(node, &rawIter);
        // Held before the loop so the iterator is freed even when a child fails and the function
        // returns early.
        const std::unique_ptr<void, CFree> iter(rawIter);
        for (;;) {
            char *rawKey = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, rawIter, &rawKey, &value);
            // Wrapped before the end test so the key is freed on the last call too.
            const std::unique_ptr<char, CFree> key(rawKey);
            // A null value marks the end of the dictionary.
            if (!value)
                break;
            auto item = fromNode(value, depth + 1);
            // One child past the depth limit fails the whole tree.
            if (!item)
                return std::nullopt;
            out.entries.emplace_back(key ? key.get() : "", std::move(*item));
        }
        break;
    }
    case PLIST_ARRAY: {
        out.kind = Plist::Kind::Array;
        out.items.reserve(plist_array_get_size(node));
        plist_array_iter rawIter = nullptr;
        plist_array_new_iter(node, &rawIter);
        const std::unique_ptr<void, CFree> iter(rawIter);
        for (;;) {
            plist_t value = nullptr;
            plist_array_next_item(node, rawIter, &value);
            if (!value)
                break;
            auto item = fromNode(value, depth + 1);
            if (!item)
                return std::nullopt;
            out.items.push_back(std::move(*item));
        }
        break;
    }
    case PLIST_STRING: {
        out.kind = Plist::Kind::Text;
        char *raw = nullptr;
        plist_get_string_val(node, &raw);
        const std::unique_ptr<char, CFree> text(raw);
        out.text = text ? text.get() : "";
        break;
    }
    case PLIST_UINT: {
        // libplist keeps every integer in this node kind; negative ones arrive in two's
        // complement.
        out.kind = Plist::Kind::Integer;
        std::uint64_t value = 0;
        plist_get_uint_val(node, &value);
        // Reverses the two's complement storage, so a stored 0xFFFFFFFFFFFFFFFF comes back as -1.
        out.integer = static_cast<std::int64_t>(value);
        break;
    }
    // Reals, booleans, data, dates and other kinds stay Other with their fields at defaults.
    default:
        break;
    }
    return out;
}

plist_t toNode(const Plist &plist)
{
    switch (plist.kind) {
    case Plist::Kind::Dictionary: {
        plist_t dict = plist_new_dict();
        for (const auto &[key, value] : plist.entries)
            plist_dict_set_item(dict, key.c_str(), toNode(value));
        return dict;
    }
    case Plist::Kind::Array: {
        plist_t array = plist_new_array();
        for (const auto &item : plist.items)
            plist_array_append_item(array, toNode(item));
        return array;
    }
    case Plist::Kind::Text:
        return plist_new_string(plist.text.c_str());
    case Plist::Kind::Integer:
        // The same cast as in fromNode, so -1 is written as 0xFFFFFFFFFFFFFFFF and reads back as
        // -1.
        return plist_new_uint(static_cast<std::uint64_t>(plist.integer));
    case Plist::Kind::Other:
        // Other carries no value, so it is written as the real 0.5; a boolean or date read in
        // comes back out as this real.
        return plist_new_real(0.5);
    }
    // Reached only when kind holds a value outside the enumerators.
    return plist_new_real(0.5);
}

} // namespace

Plist::Plist() = default;

Plist Plist::ofInteger(std::int64_t value)
{
    Plist out;
    out.kind = Kind::Integer;
    out.integer = value;
    return out;
}

Plist Plist::ofText(std::string value)
{
    Plist out;
    out.kind = Kind::Text;
    out.text = std::move(value);
    return out;
}

Plist Plist::ofArray(std::vector<Plist> items)
{
    Plist out;
    out.kind = Kind::Array;
    out.items = std::move(items);
    return out;
}

Plist Plist::ofDictionary(std::vector<std::pair<std::string, Plist>> entries)
{
    Plist out;
    out.kind = Kind::Dictionary;
    out.entries = std::move(entries);
    return out;
}

const Plist *Plist::find(std::string_view key) const
{
    if (kind != Kind::Dictionary)
        return nullptr;
    // A linear search; when a key repeats, the first entry wins.
    for (const auto &[name, value] : entries) {
        if (name == key)
            return &value;
    }
    return nullptr;
}

std::optional<Plist> parsePropertyList(std::span<const char> bytes)
{
    // withinPlistBounds also caps the size at kPlistMaxBytes, so the 32-bit length passed to
    // libplist below cannot be truncated.
    if (bytes.empty() || !withinPlistBounds(bytes))
        return std::nullopt;
    plist_t raw = nullptr;
    plist_from_memory(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &raw);
    const PlistHandle root(raw);
    // libplist leaves the root null when the bytes are not a property list it can read.
    if (!root)
        return std::nullopt;
    // The root counts as depth 1, as it does in the bounds scan, so both stop at the same level.
    return fromNode(root.get(), 1);
}

std::string writePropertyList(const Plist &plist, PlistEncoding encoding)
{
    const PlistHandle root(toNode(plist));
    char *raw = nullptr;
    std::uint32_t length = 0;
    if (encoding == PlistEncoding::Xml)
        plist_to_xml(root.get(), &raw, &length);
    else
        plist_to_bin(root.get(), &raw, &length);
    const std::unique_ptr<char, CFree> bytes(raw);
    // The length is taken from libplist because binary output may hold NUL bytes; no buffer gives
    // an empty string.
    return bytes ? std::string(bytes.get(), length) : std::string();
}

} // namespace harkwell::cdda
