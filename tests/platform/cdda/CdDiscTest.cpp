#include "platform/cdda/CdDisc.h"

#include "fixtures/DiscFixtures.h"
#include "fixtures/HostileInputs.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace harkwell::cdda {
namespace {

TEST(CdDisc, TwoThreadsThatMakeLibcdioComplainAtOnceBothCarryOn)
{
    // Images whose data is not a whole number of sectors: libcdio warns on every open (below
    // the level that reaches our log, but through its log all the same).
    std::vector<std::filesystem::path> sheets;
    for (const char *name : {"first", "second"}) {
        const auto dir = test::tempHome() / "uneven" / name;
        fixtures::writeFile(dir / "image.cue", fixtures::storedInput("cue-sheet/two-tracks.cue"));
        fixtures::writeFile(dir / "image.bin", std::string(40 * 2352 + 100, '\0'));
        sheets.push_back(dir / "image.cue");
    }
    constexpr int kOpens = 5'000;
    std::atomic<int> read{0};
    const auto openOften = [&](const std::filesystem::path &sheet) {
        for (int i = 0; i < kOpens; ++i) {
            const auto toc = readToc(sheet);
            if (toc && toc->leadoutLsn == 40)
                read.fetch_add(1);
        }
    };
    std::thread first(openOften, sheets[0]);
    std::thread second(openOften, sheets[1]);
    first.join();
    second.join();
    EXPECT_EQ(read.load(), 2 * kOpens);
}

} // namespace
} // namespace harkwell::cdda
