#include "platform/speech/SpeechDecoder.h"
#include "platform/speech/SpeechModels.h"
#include "platform/speech/TextRecognizer.h"
#include "platform/speech/WordAligner.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace harkwell::speech {
namespace {

namespace fs = std::filesystem;

// A copy of the installed PocketSphinx model in which one file is damaged as `damage` says.
fs::path damagedSphinxModel(const std::string &name, const std::function<void(const fs::path &)> &damage)
{
    const fs::path installed = *modelFolder("en_US");
    const fs::path copy = test::tempHome() / "damaged" / name / "en-us";
    fs::create_directories(copy.parent_path());
    fs::copy(installed, copy, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    damage(copy);
    return copy;
}

void overwrite(const fs::path &file, const std::string &text) { std::ofstream(file, std::ios::trunc) << text; }

void truncate(const fs::path &file, double keep)
{
    fs::resize_file(file, static_cast<std::uintmax_t>(static_cast<double>(fs::file_size(file)) * keep));
}

// The engine ends the whole process on model files it cannot parse; a damaged folder must only
// fail to open, and the folder is not taken for a model again until it changes.
TEST(DamagedModels, APocketSphinxModelThatDoesNotParseFailsToOpenInsteadOfEndingTheProgram)
{
    const struct {
        const char *name;
        std::function<void(const fs::path &)> damage;
    } cases[] = {
        {"model definition", [](const fs::path &m) { overwrite(m / "en-us" / "mdef", "garbage\n"); }},
        {"feature parameters", [](const fs::path &m) { overwrite(m / "en-us" / "feat.params", "-nfilt banana\n"); }},
        {"means cut short", [](const fs::path &m) { truncate(m / "en-us" / "means", 0.5); }},
    };
    for (const auto &c : cases) {
        const fs::path folder = damagedSphinxModel(c.name, c.damage);
        EXPECT_EQ(openDecoder(folder), nullptr) << c.name;
        EXPECT_EQ(openAligner(folder), nullptr) << c.name;
    }
    // The installed model still opens, also after the damaged ones were refused.
    EXPECT_NE(openAligner(*modelFolder("en_US")), nullptr);
}

TEST(DamagedModels, DamagedRecogniserWeightsGiveAnErrorNotAnEnd)
{
    const fs::path installed = *whisperFolder("en_US");
    const struct {
        const char *name;
        std::function<void(const fs::path &)> damage;
    } cases[] = {
        {"weights cut short", [](const fs::path &m) { truncate(m / "model.bin", 0.3); }},
        {"weights replaced", [](const fs::path &m) { overwrite(m / "model.bin", "not a model"); }},
        {"vocabulary empty", [](const fs::path &m) { overwrite(m / "vocabulary.txt", ""); }},
    };
    for (const auto &c : cases) {
        const fs::path copy = test::tempHome() / "weights" / c.name / "whisper-tiny.en";
        fs::create_directories(copy);
        for (const char *file : {"model.bin", "config.json", "vocabulary.txt"})
            fs::copy_file(installed / file, copy / file, fs::copy_options::overwrite_existing);
        c.damage(copy);
        const OpenedRecognizer opened = openWhisper(copy);
        EXPECT_EQ(opened.recognizer, nullptr) << c.name;
        EXPECT_FALSE(opened.error.empty()) << c.name;
    }
}

} // namespace
} // namespace harkwell::speech
