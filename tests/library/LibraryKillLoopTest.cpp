#include "fixtures/LibraryFixtures.h"
#include "library/AtomicFile.h"
#include "library/Library.h"
#include "support/TempHome.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

namespace harkwell {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> temporaries(const fs::path &folder)
{
    std::vector<fs::path> found;
    for (const auto &entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().find(".tmp-") != std::string::npos)
            found.push_back(entry.path());
    }
    return found;
}

// A process saving in a loop is killed at random moments: every time the library reads back
// whole and holds at least the last save that had reached the disk, and the next start leaves no
// temporary file behind.
TEST(LibraryKillLoop, AKillWhileSavingLosesAndDamagesNothing)
{
    const fs::path folder = test::tempHome() / "kill-loop";
    fs::create_directories(folder);
    const fs::path file = folder / "library.json";
    // A few megabytes, so that a kill often lands in the middle of writing the file.
    const LibraryStore years = fixtures::yearsOfListening(300, 365);
    ASSERT_TRUE(replaceFileAtomically(file, encodeLibrary(years.discs, years.listened, years.lookupLog)));

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::int64_t lastSaved = 0;
    for (int kill = 0; kill < 20; ++kill) {
        QProcess saver;
        saver.start(HARKWELL_LIBRARY_SAVER, {QString::fromStdString(file.string())});
        ASSERT_TRUE(saver.waitForStarted(30'000));
        QByteArray output;
        while (!output.contains("ready\n")) {
            ASSERT_TRUE(saver.waitForReadyRead(60'000)) << "the saver did not start";
            output += saver.readAllStandardOutput();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % 400));
        saver.kill();
        ASSERT_TRUE(saver.waitForFinished(30'000));
        output += saver.readAllStandardOutput();
        for (const QByteArray &line : output.split('\n')) {
            if (line.startsWith("saved "))
                lastSaved = std::max<std::int64_t>(lastSaved, line.mid(6).toLongLong());
        }

        std::string bytes;
        ASSERT_TRUE(readWholeFile(file, bytes));
        const auto stored = decodeLibrary(bytes);
        ASSERT_TRUE(stored) << "kill " << kill << ": the file no longer reads";
        // The save after the last one reported may have reached the disk before the kill; the
        // next saver counts on from whichever it finds.
        const auto counter = stored->discs.find("counter");
        const std::int64_t onDisk = counter == stored->discs.end() ? 0 : counter->second.position;
        EXPECT_TRUE(onDisk == lastSaved || onDisk == lastSaved + 1)
            << "kill " << kill << ": " << onDisk << " after save " << lastSaved;
        EXPECT_EQ(stored->discs.size(), years.discs.size() + (onDisk > 0 ? 1 : 0)) << "kill " << kill;
        lastSaved = onDisk;

        const Library next(file);
        EXPECT_EQ(next.discs().size(), stored->discs.size());
        EXPECT_TRUE(temporaries(folder).empty()) << "kill " << kill;
    }
    EXPECT_GT(lastSaved, 0) << "no save was ever reported";
}

} // namespace
} // namespace harkwell
