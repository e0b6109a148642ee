/*
 * Creates one private folder under the system temp directory with mkdtemp on the first call, and
 * returns that same path on every later call.
 */
#include "support/TempHome.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace harkwell::test {

std::filesystem::path tempHome()
{
    static const std::filesystem::path home = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "harkwell-test-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a temporary home");
        return std::filesystem::path(pattern);
    }();
    return home;
}

} // namespace harkwell::test
