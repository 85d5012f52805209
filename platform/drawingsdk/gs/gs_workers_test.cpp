#include "platform/drawingsdk/gs/gs_workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

TEST(GsWorkers, EveryPartRunsOnceTheFirstOnTheCallerAlsoFromSeveralCallersAndInsideParts) {
    for (const unsigned threads : {1u, 2u, 8u, 40u})
        for (const std::size_t parts : {1u, 3u, 8u, 100u}) {
            std::vector<std::atomic<int>> runs(parts);
            std::thread::id firstRanOn;
            odgsRunParts(parts, threads, [&](std::size_t i) {
                ++runs[i];
                if (i == 0) firstRanOn = std::this_thread::get_id();
            });
            for (std::size_t i = 0; i < parts; ++i)
                ASSERT_EQ(runs[i], 1) << threads << " threads, " << parts << " parts";
            EXPECT_EQ(firstRanOn, std::this_thread::get_id());
        }
    // callers on several threads at once, each part running a job of its own
    std::vector<std::atomic<int>> runs(4 * 6 * 5);
    std::vector<std::thread> callers;
    for (int c = 0; c < 4; ++c)
        callers.emplace_back([&, c] {
            for (int round = 0; round < 20; ++round)
                odgsRunParts(6, 4, [&](std::size_t i) {
                    odgsRunParts(5, 3, [&](std::size_t k) { ++runs[(c * 6 + i) * 5 + k]; });
                });
        });
    for (auto& caller : callers) caller.join();
    for (const auto& n : runs) EXPECT_EQ(n, 20);
}

TEST(GsWorkers, AFailingPartReachesTheCallerAfterTheOthersRan) {
    for (const unsigned threads : {1u, 4u}) {
        std::atomic<int> ran{0};
        EXPECT_THROW(odgsRunParts(10, threads,
                                  [&](std::size_t i) {
                                      ++ran;
                                      if (i == 2) throw std::runtime_error("part 2");
                                  }),
                     std::runtime_error);
        EXPECT_EQ(ran, 10);
    }
}

}  // namespace
