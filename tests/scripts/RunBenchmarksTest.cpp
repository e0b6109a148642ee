// The loop behind `make bench`, run on a made-up build folder.

#include "support/TempHome.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace harkwell {
namespace {

namespace fs = std::filesystem;

// A benchmark program: a script that leaves its name in the run log and ends with `status`.
void writeProgram(const fs::path &path, const fs::path &log, int status)
{
    std::ofstream(path) << "#!/bin/sh\necho " << path.filename().string() << " >> '" << log.string() << "'\nexit "
                        << status << "\n";
    fs::permissions(path, fs::perms::owner_all);
}

struct BenchRun {
    int status = -1;
    std::string out;
    std::string log;
};

BenchRun runBenchmarks(const fs::path &dir, const fs::path &log)
{
    QProcess process;
    process.start(QStringLiteral("bash"), {QStringLiteral(HARKWELL_SOURCE_DIR "/scripts/run-benchmarks"),
                                           QString::fromStdString(dir.string())});
    BenchRun run;
    if (!process.waitForFinished(30'000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.status = process.exitCode();
    run.out = process.readAllStandardOutput().toStdString();
    std::ifstream in(log);
    run.log.assign(std::istreambuf_iterator<char>(in), {});
    return run;
}

// The build puts folders beside the programs that match their pattern (each program's
// bench_*_autogen), and a benchmark that fails stops the run.
TEST(RunBenchmarks, RunsEveryProgramAndNothingElseAndStopsAtAFailure)
{
    const struct {
        const char *name;
        int secondStatus;
        int status;
        const char *log;
    } cases[] = {
        {"all pass", 0, 0, "bench_A\nbench_B\nbench_C\n"},
        {"the second fails", 3, 1, "bench_A\nbench_B\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = test::tempHome() / "bench" / c.name;
        const fs::path log = dir.parent_path() / (std::string(c.name) + ".log");
        fs::create_directories(dir / "bench_A_autogen" / "include");
        fs::create_directories(dir / "bench_B_autogen");
        fs::create_directories(dir / "CMakeFiles");
        std::ofstream(dir / "bench_notes.txt") << "not a program\n";
        writeProgram(dir / "bench_A", log, 0);
        writeProgram(dir / "bench_B", log, c.secondStatus);
        writeProgram(dir / "bench_C", log, 0);

        const BenchRun run = runBenchmarks(dir, log);
        EXPECT_EQ(run.status, c.status) << run.out;
        EXPECT_EQ(run.log, c.log);
        EXPECT_EQ(run.out.find("autogen"), std::string::npos) << run.out;
    }
}

} // namespace
} // namespace harkwell
