#include "platform/partners/common/process_end.h"

#include <gtest/gtest.h>

#include <thread>

#include "testing/child_process.h"

namespace velmora::partners {
namespace {

TEST(ProcessEnd, ReturnsWhenTheProcessEndsOrAtOnceWhenItIsGone) {
    velmora::testing::ChildProcess sleeper("sleep", {"60"});
    std::thread killer([&] { sleeper.Kill(); });
    EXPECT_TRUE(WaitForProcessEnd(sleeper.pid()));
    killer.join();
    sleeper.Wait();
    EXPECT_TRUE(WaitForProcessEnd(sleeper.pid()));  // reaped: gone
}

TEST(ProcessEnd, AWaitCanBeCancelledWhileTheProcessRuns) {
    velmora::testing::ChildProcess sleeper("sleep", {"60"});
    std::atomic<bool> cancel{false};
    std::thread canceller([&] { cancel = true; });
    EXPECT_FALSE(WaitForProcessEnd(sleeper.pid(), &cancel));
    canceller.join();
    EXPECT_TRUE(velmora::testing::ProcessAlive(sleeper.pid()));
}

}  // namespace
}  // namespace velmora::partners
