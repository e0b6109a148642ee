// A disc folder's .TOC.plist, XML or binary. Besides reading it without harm, the target checks
// that the scan which guards libplist judges as libplist reads: whatever it lets through, libplist
// builds within the bounds.

#include "FuzzTarget.h"

#include "disc/DiscFormat.h"
#include "platform/cdda/PropertyList.h"
#include "platform/cdda/PropertyListBounds.h"

#include <plist/plist.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace harkwell;

namespace {

// What sizeOf counts in a tree libplist built, in the units the scan's limits use: the deepest
// level with the root at 1, every node including containers, and the bytes of strings, data and
// dictionary keys.
struct Size {
    int depth = 0;
    std::size_t values = 0;
    std::size_t textBytes = 0;
};

// The size of the tree libplist built, without recursion.
Size sizeOf(plist_t root)
{
    Size size;
    // Each entry pairs a node with its level; the root starts at 1, so a lone string gives depth
    // 1, values 1 and its length in textBytes.
    std::vector<std::pair<plist_t, int>> pending{{root, 1}};
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        ++size.values;
        size.depth = std::max(size.depth, depth);
        // The pointer getters fill this with the node's byte count; nodes of any other type add
        // nothing to textBytes.
        std::uint64_t length = 0;
        switch (plist_get_node_type(node)) {
        case PLIST_STRING:
            plist_get_string_ptr(node, &length);
            size.textBytes += length;
            break;
        case PLIST_DATA:
            plist_get_data_ptr(node, &length);
            size.textBytes += length;
            break;
        case PLIST_ARRAY: {
            plist_array_iter iter = nullptr;
            // libplist allocates the iterator; it is released with std::free once the items run
            // out.
            plist_array_new_iter(node, &iter);
            for (;;) {
                plist_t item = nullptr;
                plist_array_next_item(node, iter, &item);
                // A null item is how the iterator reports the end of the array.
                if (!item)
                    break;
                pending.emplace_back(item, depth + 1);
            }
            std::free(iter);
            break;
        }
        case PLIST_DICT: {
            plist_dict_iter iter = nullptr;
            plist_dict_new_iter(node, &iter);
            for (;;) {
                char *key = nullptr;
                plist_t value = nullptr;
                plist_dict_next_item(node, iter, &key, &value);
                if (!value)
                    break;
                // Dictionary keys count as text too; each key comes back as an allocated copy,
                // freed once it is measured.
                size.textBytes += std::strlen(key);
                std::free(key);
                pending.emplace_back(value, depth + 1);
            }
            std::free(iter);
            break;
        }
        default:
            break;
        }
    }
    return size;
}

} // namespace

// Our own reader runs on every input, and tocParts on whatever it accepts. Only inputs that the
// bounds scan passes and that are at least 8 bytes long reach libplist, which must then accept
// exactly when our reader did, and whose tree must stay within each limit.
HARKWELL_FUZZ_TARGET
{
    const std::span bytes(reinterpret_cast<const char *>(input.data()), input.size());
    const auto plist = cdda::parsePropertyList(bytes);
    if (plist)
        disc::tocParts(*plist);
    if (!cdda::withinPlistBounds(bytes) || bytes.size() < 8)
        return;
    plist_t raw = nullptr;
    plist_from_memory(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &raw);
    fuzz::check(plist.has_value() == (raw != nullptr), "what libplist reads within the bounds is read whole");
    if (!raw)
        return;
    const Size size = sizeOf(raw);
    plist_free(raw);
    fuzz::check(size.depth <= cdda::kPlistMaxDepth, "libplist built no deeper than the scan allowed");
    fuzz::check(size.values <= cdda::kPlistMaxValues, "libplist built no more values than the scan allowed");
    fuzz::check(size.textBytes <= cdda::kPlistMaxTextBytes, "libplist built no more text than the scan allowed");
}
