/*
 * Moves a virtual clock by hand around a 60000 ms deadline and checks whether the due action or
 * the close comes first.
 */
#include "notifier/auto_close_timer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "platform/win32/message_clock.h"

namespace {

using namespace std::chrono_literals;
using velmora::win32::ScopedVirtualClock;

class AutoClose : public ::testing::Test {
protected:
    // Declared before the timer, so it is in place for Start and outlives the timer's thread.
    ScopedVirtualClock clock;
    std::atomic<int> due{0};
    std::promise<void> fired;
    AutoCloseTimer timer{60000ms, [this] {
                             // A second set_value would throw, so further calls are only counted.
                             if (due++ == 0) fired.set_value();
                         }};
};

TEST_F(AutoClose, TheDueActionRunsOnceWhenTheTimeIsUp) {
    timer.Start();
    clock.Advance(59999);
    clock.Advance(1);
    ASSERT_EQ(fired.get_future().wait_for(10s), std::future_status::ready);
    EXPECT_TRUE(timer.BeginClose());  // the close that follows is the automatic one
    timer.Join();
    EXPECT_EQ(due, 1);
}

TEST_F(AutoClose, AUsersCloseJustBeforeTheDeadlineWinsOverTheTimer) {
    timer.Start();
    clock.Advance(59999);
    EXPECT_FALSE(timer.BeginClose());
    // Passes the deadline after the close, to show that the action stays cancelled.
    clock.Advance(60000);
    timer.Join();
    EXPECT_EQ(due, 0);
}

TEST_F(AutoClose, ACloseBeforeTheStartLeavesNothingToWaitFor) {
    EXPECT_FALSE(timer.BeginClose());
    // The thread finds the closing mark already set and ends without waiting.
    timer.Start();
    clock.Advance(120000);
    timer.Join();
    EXPECT_EQ(due, 0);
}

}  // namespace
