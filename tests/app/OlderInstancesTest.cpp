#include "app/OlderInstances.h"

#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace harkwell {
namespace {

// A child process, killed and reaped when the test ends however it ends.
class Child {
public:
    explicit Child(std::vector<std::string> args)
    {
        std::vector<char *> argv;
        for (auto &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (::posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
    }
    ~Child()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
};

class OlderInstances : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        program = std::filesystem::path(dir.path().toStdString()) / "listener";
        std::filesystem::copy_file("/bin/sleep", program);
    }
    std::vector<pid_t> found() const { return sameProgramProcesses("/proc", program, ::getuid(), ::getpid()); }

    QTemporaryDir dir;
    std::filesystem::path program;
};

TEST_F(OlderInstances, CopiesThatEndInTimeAreNeverForcedOthersAre)
{
    Child polite({program.string(), "60"});
    // Ignoring SIGTERM survives the exec, so this copy stays deaf to the request.
    Child deaf({"/bin/bash", "-c", "trap '' TERM; exec '" + program.string() + "' 60"});
    Child other({"/bin/sleep", "60"}); // another program: left alone
    ASSERT_TRUE(polite.pid() > 0 && deaf.pid() > 0 && other.pid() > 0);
    std::vector<pid_t> both{polite.pid(), deaf.pid()};
    std::sort(both.begin(), both.end());
    ASSERT_TRUE(QTest::qWaitFor([&] { return found() == both; }, 10'000));

    EXPECT_EQ(endProcesses({polite.pid()}), std::vector<pid_t>{});
    EXPECT_EQ(endProcesses({deaf.pid()}, std::chrono::milliseconds(500)), std::vector<pid_t>{deaf.pid()});
    int status = 0;
    ASSERT_EQ(::waitpid(deaf.pid(), &status, 0), deaf.pid());
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_TRUE(found().empty());
    EXPECT_EQ(::kill(other.pid(), 0), 0);
}

TEST_F(OlderInstances, OwnProcessAndOtherUsersAreLeftOut)
{
    Child copy({program.string(), "60"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return found() == std::vector<pid_t>{copy.pid()}; }, 10'000));
    EXPECT_TRUE(sameProgramProcesses("/proc", program, ::getuid(), copy.pid()).empty());
    EXPECT_TRUE(sameProgramProcesses("/proc", program, ::getuid() + 1, ::getpid()).empty());
}

// A rebuild replaces the executable's file under a running copy: the kernel then names the old
// file "<path> (deleted)". That copy is still this program; a replaced program elsewhere is not.
TEST_F(OlderInstances, CopiesOfAReplacedExecutableAreFound)
{
    const std::filesystem::path elsewhere = program.parent_path() / "other";
    std::filesystem::copy_file("/bin/sleep", elsewhere);
    Child copy({program.string(), "60"});
    Child stranger({elsewhere.string(), "60"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return found() == std::vector<pid_t>{copy.pid()}; }, 10'000));

    for (const auto &path : {program, elsewhere}) {
        std::filesystem::remove(path);
        std::filesystem::copy_file("/bin/sleep", path);
    }
    EXPECT_EQ(found(), std::vector<pid_t>{copy.pid()});
}

} // namespace
} // namespace harkwell
