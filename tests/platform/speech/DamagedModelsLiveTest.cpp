#include "platform/speech/SpeechDecoder.h"
#include "platform/speech/SpeechModels.h"
#include "platform/speech/TextRecognizer.h"
#include "platform/speech/WordAligner.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// A model file that is not a regular file would keep the check waiting for ever (a FIFO blocks
// its reader until a writer comes), and every later check with it: such a folder is refused at
// once.
TEST(DamagedModels, AModelFileThatIsAFifoIsRefusedWithoutWaiting)
{
    const fs::path folder = damagedSphinxModel("fifo", [](const fs::path &m) {
        fs::remove(m / "en-us" / "noisedict");
        ASSERT_EQ(mkfifo((m / "en-us" / "noisedict").c_str(), 0600), 0);
    });
    auto opened = std::async(std::launch::async, [&] { return openAligner(folder) != nullptr; });
    const bool answered = opened.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    EXPECT_TRUE(answered) << "the check waits on the FIFO";
    if (!answered) {
        // Lets the reader of the FIFO go, so that the test can end.
        const int writer = open((folder / "en-us" / "noisedict").c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            close(writer);
    }
    EXPECT_FALSE(opened.get());
    // Other checks are not held up by it.
    EXPECT_NE(openAligner(*modelFolder("en_US")), nullptr);
}

// A verdict is kept only while the files are the ones it was given for: a file rewritten in
// place, with its old size and its old time of change put back, is checked again.
TEST(DamagedModels, AFileRewrittenInPlaceWithItsOldSizeAndTimeIsCheckedAgain)
{
    const fs::path folder = damagedSphinxModel("rewritten", [](const fs::path &) {});
    ASSERT_NE(openAligner(folder), nullptr);

    const fs::path mdef = folder / "en-us" / "mdef";
    struct stat before {};
    ASSERT_EQ(stat(mdef.c_str(), &before), 0);
    {
        std::fstream file(mdef, std::ios::in | std::ios::out | std::ios::binary);
        file << std::string(static_cast<std::size_t>(before.st_size), '#');
    }
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, mdef.c_str(), times, 0), 0);
    ASSERT_EQ(fs::file_size(mdef), static_cast<std::uintmax_t>(before.st_size));

    EXPECT_EQ(openAligner(folder), nullptr);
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
