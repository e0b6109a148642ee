#include "platform/cdda/PropertyList.h"
#include "platform/cdda/PropertyListBounds.h"

#include "fixtures/DiscFixtures.h"
#include "fixtures/HostileInputs.h"

#include <gtest/gtest.h>

namespace harkwell::cdda {
namespace {

std::optional<Plist> parse(const std::string &bytes) { return parsePropertyList(bytes); }

// Each of these made the reader overflow the stack, take minutes, fill the memory or fail an
// assertion inside libplist.
TEST(PropertyList, FilesThatWouldBreakTheReaderAreRefused)
{
    const struct {
        const char *name;
        std::string bytes;
    } cases[] = {
        {"arrays nested 40,000 deep", fixtures::nestedArraysXml(40'000)},
        {"arrays nested 140,000 deep, never closed", fixtures::nestedArraysXml(140'000, false)},
        {"nested one level deeper than allowed", fixtures::nestedArraysXml(kPlistMaxDepth + 1)},
        {"an array of 200,000 values", fixtures::binaryArrayPlist(200'000)},
        // 40 arrays, each referring 14 times to the next: 14^40 values once expanded.
        {"arrays shared between references", fixtures::storedInput("toc-plist/shared-arrays.bplist")},
        {"a NUL inside an XML text", std::string("<plist><string>a\0b</string></plist>", 35)},
        {"a NUL inside a binary UTF-16 text", fixtures::storedInput("toc-plist/utf16-text-with-nul.bplist")},
        {"larger than a table may be", "<plist><string>" + std::string(kPlistMaxBytes, 'x') + "</string></plist>"},
    };
    for (const auto &c : cases) {
        EXPECT_FALSE(withinPlistBounds(c.bytes)) << c.name;
        EXPECT_FALSE(parse(c.bytes)) << c.name;
    }
}

TEST(PropertyList, ListsWithinTheBoundsReadWhole)
{
    const auto deepest = parse(fixtures::nestedArraysXml(kPlistMaxDepth));
    ASSERT_TRUE(deepest);
    int depth = 1;
    for (const Plist *node = &*deepest; !node->items.empty(); node = &node->items.front())
        ++depth;
    EXPECT_EQ(depth, kPlistMaxDepth);

    const auto large = parse(fixtures::binaryArrayPlist(90'000));
    ASSERT_TRUE(large);
    ASSERT_EQ(large->items.size(), 90'000u);
    EXPECT_EQ(large->items.back().integer, 7);

    // Writers share equal keys and numbers between references; only shared containers are refused.
    const auto toc = fixtures::tocPlist({{{0, 15000, 30000}, 45000}});
    const auto binary = parse(writePropertyList(toc, PlistEncoding::Binary));
    ASSERT_TRUE(binary);
    EXPECT_EQ(binary->find("Sessions")->items[0].find("Track Array")->items.size(), 3u);
}

} // namespace
} // namespace harkwell::cdda
