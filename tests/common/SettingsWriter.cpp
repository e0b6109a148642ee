// The process the settings test lets end right after a change: it stores every "key=value"
// argument in the settings and returns at once.

#include "common/Settings.h"

#include <string>
#include <string_view>

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        const auto equals = argument.find('=');
        if (equals == std::string_view::npos)
            return 2;
        const std::string key(argument.substr(0, equals));
        harkwell::settings::Store().setValue(key.c_str(), QString::fromUtf8(argument.substr(equals + 1)));
    }
    return 0;
}
