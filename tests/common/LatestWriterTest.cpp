#include "common/LatestWriter.h"

#include <gtest/gtest.h>

#include <future>
#include <vector>

namespace harkwell {
namespace {

struct Job {
    int number = 0;
    std::vector<int> merged; // the numbers of the jobs this one took over from
};

// While one job is being written, the jobs handed in meanwhile replace each other: only the
// newest is written next, and it carries what the merge kept of those it replaced. Everything
// handed in is written before the writer is gone.
TEST(LatestWriter, WritesOnlyTheNewestOfTheJobsThatWaited)
{
    std::promise<void> firstStarted;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::vector<Job> written; // on the writer's thread until wait() returns
    {
        LatestWriter<Job> writer(
            "test-writer",
            [&](Job &job) {
                if (job.number == 1) {
                    firstStarted.set_value();
                    released.wait();
                }
                written.push_back(job);
            },
            [](const Job &waiting, Job &newer) {
                newer.merged = waiting.merged;
                newer.merged.push_back(waiting.number);
            });
        writer.hand({1, {}});
        firstStarted.get_future().wait();
        for (int number = 2; number <= 4; ++number)
            writer.hand({number, {}});
        release.set_value();
        writer.wait();
        ASSERT_EQ(written.size(), 2u);
        EXPECT_EQ(written[0].number, 1);
        EXPECT_EQ(written[1].number, 4);
        EXPECT_EQ(written[1].merged, (std::vector<int>{2, 3}));

        writer.hand({5, {}});
    }
    ASSERT_EQ(written.size(), 3u) << "the last job is written before the writer is gone";
    EXPECT_EQ(written[2].number, 5);
}

} // namespace
} // namespace harkwell
