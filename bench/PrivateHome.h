#pragma once

// A benchmark's own home, so that a run touches none of the user's files.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace harkwell::bench {

// A new folder under the temporary folder, made on the first call, which also points the data,
// cache, state and config folders of the environment into it: call it at the start of main(),
// before anything reads them. The folder is removed when the program ends.
inline const std::filesystem::path &privateHome()
{
    struct Home {
        std::filesystem::path path;
        Home()
        {
            std::string pattern = (std::filesystem::temp_directory_path() / "harkwell-bench-XXXXXX").string();
            if (!::mkdtemp(pattern.data()))
                std::abort();
            path = pattern;
            for (const char *name : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME"}) {
                std::filesystem::create_directories(path / name);
                ::setenv(name, (path / name).c_str(), 1);
            }
        }
        ~Home()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
        Home(const Home &) = delete;
        Home &operator=(const Home &) = delete;
    };
    static const Home home;
    return home.path;
}

} // namespace harkwell::bench
