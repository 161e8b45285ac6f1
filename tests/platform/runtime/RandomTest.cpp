/*
 * Pins a pseudo-random generator to a known sequence, checks that its values repeat and stay in
 * range, and shows that its state belongs to the calling thread.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/runtime/Random.h"

namespace {

std::vector<int> Draw(int count)
{
    std::vector<int> values;
    for (int i = 0; i < count; ++i)
        values.push_back(qvx_rand());
    return values;
}

TEST(Random, SeedOneGivesTheClassicSequence)
{
    qvx_srand(1);
    EXPECT_EQ(Draw(5), (std::vector<int>{41, 18467, 6334, 26500, 19169}));
}

TEST(Random, ReseedingRepeatsTheSequenceAndValuesStayInRange)
{
    qvx_srand(0xDEADBEEF);
    const std::vector<int> first = Draw(1000);
    qvx_srand(0xDEADBEEF);
    EXPECT_EQ(Draw(1000), first);
    for (int v : first) {
        EXPECT_GE(v, 0);
        EXPECT_LE(v, QVX_RAND_MAX);
    }
}

TEST(Random, EachThreadHasItsOwnStateStartingFromSeedOne)
{
    // Leaves this thread on a seed other than one, so a worker that shared or inherited the state
    // could not produce 41 and 18467.
    qvx_srand(777);
    const int mainNext = [] {
        qvx_srand(777);
        return qvx_rand();
    }();
    // The lambda ran on this thread and used up one number, so the seed is set again to make the
    // next draw equal mainNext.
    qvx_srand(777);
    std::vector<int> other;
    std::thread worker([&] { other = Draw(2); });
    worker.join();
    EXPECT_EQ(other, (std::vector<int>{41, 18467})) << "a new thread starts from seed 1";
    EXPECT_EQ(qvx_rand(), mainNext) << "the worker did not disturb this thread";
}

} // namespace
