#include "platform/audio/AudioOutput.h"

#include "common/Paths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <sstream>
#include <unistd.h>

namespace harkwell {
namespace {

std::string textOf(const std::filesystem::path &file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs `work` with standard error going to a file, and gives what was written there.
std::string standardErrorOf(const std::function<void()> &work)
{
    const auto file = paths::stateDir() / "stderr.txt";
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    const int capture = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ::dup2(capture, STDERR_FILENO);
    ::close(capture);
    work();
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    return textOf(file);
}

std::vector<std::string> linesWith(const std::string &text, const std::string &word)
{
    std::vector<std::string> found;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.find(word) != std::string::npos)
            found.push_back(line);
    }
    return found;
}

// Listing the devices and opening the output with no sound server to reach: ALSA and JACK find
// plenty to complain about, none of it on standard error, and each probe makes one line of the log.
TEST(DeviceMessagesLive, AlsaAndJackGoToTheLogOneLinePerProbe)
{
    setenv("PULSE_SERVER", "unix:/nonexistent/harkwell/native", 1);
    const std::string errors = standardErrorOf([] {
        const auto output = audio::makeDefaultOutput();
        output->start();
    });
    unsetenv("PULSE_SERVER");
    EXPECT_TRUE(linesWith(errors, "ALSA").empty()) << errors;
    EXPECT_TRUE(linesWith(errors, "JACK").empty() && linesWith(errors, "jack").empty()) << errors;
    const auto logged = linesWith(textOf(paths::stateDir() / "Harkwell.log"), "ALSA");
    ASSERT_FALSE(logged.empty());
    for (const auto &line : logged)
        EXPECT_NE(line.find("audio: listing the output devices: "), std::string::npos) << line;
}

} // namespace
} // namespace harkwell
