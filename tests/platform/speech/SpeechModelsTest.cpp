/*
 * Checks modelFolder, which maps a locale string to a model folder under a root only when the
 * files created here are all present.
 */
#include "platform/speech/SpeechModels.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <fstream>

namespace harkwell::speech {
namespace {

// Creates the parent folders first, then writes one byte so that the file exists.
void touch(const std::filesystem::path &file)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << "x";
}

TEST(ModelFolder, MapsLocalesToInstalledModels)
{
    const auto root = test::tempHome() / "models";
    touch(root / "en-us" / "en-us" / "mdef");
    touch(root / "en-us" / "en-us.lm.bin");
    touch(root / "en-us" / "cmudict-en-us.dict");
    // A folder without its language model is not an installed model.
    touch(root / "fr-fr" / "fr-fr" / "mdef");
    touch(root / "fr-fr" / "cmudict-fr-fr.dict");

    // Underscore, hyphen, bare language and a codeset suffix all resolve to en-us; fr-fr lacks its
    // language model, and paths containing ".." are refused even when they lead back to en-us.
    const struct {
        const char *locale;
        bool found;
    } cases[] = {
        {"en_US", true},  {"en-US", true}, {"en", true},        {"en_US.UTF-8", true},     {"fr_FR", false},
        {"de_DE", false}, {"", false},     {"../en-us", false}, {"en-us/../en-us", false},
    };
    for (const auto &c : cases) {
        const auto folder = modelFolder(c.locale, root);
        EXPECT_EQ(folder.has_value(), c.found) << c.locale;
        if (folder) {
            EXPECT_EQ(*folder, root / "en-us") << c.locale;
        }
    }
}

} // namespace
} // namespace harkwell::speech
