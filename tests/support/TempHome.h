#pragma once

#include <filesystem>

namespace harkwell::test {

// The private home of one test process: the XDG data, cache, state, config and runtime
// folders all point below it, so no test reads or writes the user's own files.
std::filesystem::path tempHome();

} // namespace harkwell::test
