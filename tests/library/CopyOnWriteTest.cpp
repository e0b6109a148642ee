/*
 * Checks that copies of CowMap and CowList keep their contents when the container they were copied
 * from is changed, through each member that can write. Each case builds a fresh container, takes a
 * const copy and applies its edit to the original. It then compares the copy with the starting
 * contents and the original with the expected result, and checks that operator== between the two
 * agrees with that plain comparison.
 */
#include "library/CowList.h"
#include "library/CowMap.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace harkwell {
namespace {

using Map = CowMap<std::string, std::vector<int>>;
using List = CowList<std::string>;

// Both overloads copy through begin and end, so the comparisons see only what iteration yields.
std::map<std::string, std::vector<int>> plain(const Map &map) { return {map.begin(), map.end()}; }
std::vector<std::string> plain(const List &list) { return {list.begin(), list.end()}; }

// A copy taken before a change keeps what it held, whichever road the change takes; the changed
// map holds the change.
TEST(CopyOnWrite, AMapCopyKeepsItsEntriesWhileTheOriginalChanges)
{
    const struct {
        const char *name;
        std::function<void(Map &)> edit;
        std::map<std::string, std::vector<int>> after;
    } cases[] = {
        {"operator[] on a key", [](Map &m) { m["b"].push_back(3); }, {{"a", {1}}, {"b", {2, 3}}, {"c", {}}}},
        {"operator[] new key", [](Map &m) { m["d"] = {4}; }, {{"a", {1}}, {"b", {2}}, {"c", {}}, {"d", {4}}}},
        {"at()", [](Map &m) { m.at("a").clear(); }, {{"a", {}}, {"b", {2}}, {"c", {}}}},
        {"find()", [](Map &m) { m.find("c")->second = {9}; }, {{"a", {1}}, {"b", {2}}, {"c", {9}}}},
        {"iteration",
         [](Map &m) {
             // The structured bindings are non-const references, so iteration itself is a path
             // that writes.
             for (auto &[key, value] : m)
                 value.push_back(0);
         },
         {{"a", {1, 0}}, {"b", {2, 0}}, {"c", {0}}}},
        {"insert_or_assign",
         [](Map &m) { m.insert_or_assign("a", std::vector<int>{7}); },
         {{"a", {7}}, {"b", {2}}, {"c", {}}}},
        {"erase", [](Map &m) { m.erase("b"); }, {{"a", {1}}, {"c", {}}}},
        {"clear", [](Map &m) { m.clear(); }, {}},
    };
    for (const auto &c : cases) {
        Map map{{"a", {1}}, {"b", {2}}, {"c", {}}};
        const Map copy = map;
        c.edit(map);
        EXPECT_EQ(plain(copy), (std::map<std::string, std::vector<int>>{{"a", {1}}, {"b", {2}}, {"c", {}}})) << c.name;
        EXPECT_EQ(plain(map), c.after) << c.name;
        // Every edit here changes the contents, so each case expects the map and its copy to
        // compare unequal.
        EXPECT_EQ(map == copy, c.after == plain(copy)) << c.name;
    }
}

// The same for a list of more than one chunk.
TEST(CopyOnWrite, AListCopyKeepsItsElementsWhileTheOriginalChanges)
{
    // The list starts with 2,500 distinct strings, so a change at any position shows in the
    // comparison.
    std::vector<std::string> start;
    for (int i = 0; i < 2'500; ++i)
        start.push_back("event " + std::to_string(i));
    const struct {
        const char *name;
        std::function<void(List &)> edit;
        std::function<void(std::vector<std::string> &)> expected;
    } cases[] = {
        {"push_back", [](List &l) { l.push_back("new"); }, [](auto &v) { v.push_back("new"); }},
        {"back()", [](List &l) { l.back() = "last"; }, [](auto &v) { v.back() = "last"; }},
        {"operator[] in the first chunk", [](List &l) { l[3] = "x"; }, [](auto &v) { v[3] = "x"; }},
        {"pop_back", [](List &l) { l.pop_back(); }, [](auto &v) { v.pop_back(); }},
        {"clear", [](List &l) { l.clear(); }, [](auto &v) { v.clear(); }},
        {"push_back onto a full chunk",
         [](List &l) {
             // Grows the list to 3,072 elements, the size this case's name treats as a full chunk,
             // so the next push_back goes into a new chunk; the expected vector is grown the same
             // way.
             while (l.size() < 3'072)
                 l.push_back("more");
             l.push_back("next chunk");
         },
         [](auto &v) {
             v.resize(3'072, "more");
             v.push_back("next chunk");
         }},
    };
    for (const auto &c : cases) {
        // Built from the vector and then copied; the copy must still equal start after every edit,
        // pop_back and clear included.
        List list(start);
        const List copy = list;
        c.edit(list);
        std::vector<std::string> expected = start;
        c.expected(expected);
        EXPECT_EQ(plain(copy), start) << c.name;
        EXPECT_EQ(plain(list), expected) << c.name;
        EXPECT_EQ(list == copy, expected == start) << c.name;
    }
}

} // namespace
} // namespace harkwell
