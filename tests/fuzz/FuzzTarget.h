#pragma once

// The form of a fuzz target: one file tests/fuzz/<Name>Fuzz.cpp that holds
//
//     HARKWELL_FUZZ_TARGET
//     {
//         ... read `input` as the program reads outside bytes ...
//         fuzz::check(property, "what must hold");
//     }
//
// and its seed inputs, with every input that once failed, in tests/fixtures/fuzz/<name>/, the
// file's name in lower-case words joined by "-" (DictReplyFuzz.cpp: dict-reply). The body must
// not crash, hang or use more memory than a reader may on any input, and reports a broken
// property through fuzz::check. `make fuzz` runs each target under libFuzzer for a short time;
// the unit test program test_fuzz runs every target over its folder.

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace harkwell::fuzz {

using Input = std::span<const std::uint8_t>;

struct Target {
    std::string name; // the folder of its inputs under tests/fixtures/fuzz
    void (*run)(Input input);
};

// "tests/fuzz/DictReplyFuzz.cpp" gives "dict-reply".
inline std::string nameOf(std::string_view sourceFile)
{
    auto stem = sourceFile.substr(sourceFile.find_last_of('/') + 1);
    stem = stem.substr(0, stem.find("Fuzz.cpp"));
    std::string name;
    for (const char c : stem) {
        if (c >= 'A' && c <= 'Z') {
            if (!name.empty())
                name += '-';
            name += static_cast<char>(c - 'A' + 'a');
        } else {
            name += c;
        }
    }
    return name;
}

inline std::vector<Target> &targets()
{
    static std::vector<Target> all;
    return all;
}

struct Registration {
    Registration(std::string_view sourceFile, void (*run)(Input)) { targets().push_back({nameOf(sourceFile), run}); }
};

// A property that an input broke: thrown, so that libFuzzer stops on it as on a crash and a test
// reports it as a failure.
struct Broken : std::logic_error {
    using std::logic_error::logic_error;
};

inline void check(bool holds, const char *property)
{
    if (!holds)
        throw Broken(property);
}

inline std::string_view text(Input input) { return {reinterpret_cast<const char *>(input.data()), input.size()}; }

} // namespace harkwell::fuzz

// One target a file: the function has internal linkage, so every file can use the same name.
#define HARKWELL_FUZZ_TARGET                                                                                           \
    static void fuzzOne([[maybe_unused]] ::harkwell::fuzz::Input input);                                               \
    static const ::harkwell::fuzz::Registration fuzzRegistration{__FILE__, fuzzOne};                                   \
    static void fuzzOne([[maybe_unused]] ::harkwell::fuzz::Input input)
