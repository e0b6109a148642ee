// Every fuzz target over its seed inputs and every input that once failed, in
// tests/fixtures/fuzz/<target>/: a regression test of each fault the fuzzers found, run in every
// test build, the sanitizer build of CI included.

#include "FuzzTarget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace harkwell::fuzz {
namespace {

std::vector<std::string> targetNames()
{
    std::vector<std::string> names;
    for (const auto &target : targets())
        names.emplace_back(target.name);
    return names;
}

class FuzzInputs : public ::testing::TestWithParam<std::string> {};

TEST_P(FuzzInputs, TheTargetHoldsOnEveryStoredInput)
{
    const auto &all = targets();
    const auto target = std::find_if(all.begin(), all.end(), [&](const Target &t) { return t.name == GetParam(); });
    ASSERT_NE(target, all.end());
    const auto folder = std::filesystem::path(HARKWELL_SOURCE_DIR) / "tests/fixtures/fuzz" / GetParam();
    std::vector<std::filesystem::path> inputs;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        inputs.push_back(entry.path());
    std::sort(inputs.begin(), inputs.end());
    ASSERT_FALSE(inputs.empty()) << "no seed inputs in " << folder;
    for (const auto &file : inputs) {
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        try {
            target->run({reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size()});
        } catch (const Broken &broken) {
            ADD_FAILURE() << file.filename() << ": " << broken.what();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzInputs, ::testing::ValuesIn(targetNames()), [](const auto &info) {
    std::string name = info.param;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
});

} // namespace
} // namespace harkwell::fuzz
