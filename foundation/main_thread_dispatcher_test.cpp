/*
 * Checks how work posted through a CMgrMainThreadTask reaches the UI thread. The window procedure
 * set up here passes each task message to RunMainThreadTask, which finds the owner by id, takes
 * the record from it and runs it. The dispatcher is shared by the whole process, so every test
 * begins without a target window, sets one if it needs it, and TearDown clears it again. The cases
 * differ in the posting thread, in whether a target exists, and in whether the owner still holds
 * the record when its message arrives.
 */
#include "foundation/main_thread_dispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "foundation/main_thread_task.h"
#include "platform/win32/test_window.h"
#include "platform/win32/win32.h"

namespace {

using velmora::win32::testing::CreateTestWindow;
using velmora::win32::testing::Procedure;
using velmora::win32::testing::PumpPending;

// The UI side of these tests: a main window that runs dispatched records, on the test's thread
// (the dispatcher's main thread, since the first test to use it runs here).
class DispatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        MainThreadDispatcher::Instance();
        procedure_ = [](HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) -> LRESULT {
            if (message == WM_MAIN_THREAD_TASK) {
                // A worker blocked in SendMessageW goes on once this procedure returns, thus after
                // the record has run.
                MainThreadDispatcher::Instance().RunMainThreadTask(hwnd, message, wparam, lparam);
                return 0;
            }
            return DefWindowProcW(hwnd, message, wparam, lparam);
        };
        window_ = CreateTestWindow(&procedure_);
        ui_thread_ = GetCurrentThreadId();
    }
    void TearDown() override {
        // Drains messages left over for owners already gone. The target is cleared before the
        // window dies, so that no later post goes to a dead handle.
        PumpPending();
        MainThreadDispatcher::Instance().SetTargetWindow(nullptr);
        DestroyWindow(window_);
    }
    void SetTarget() {
        // The order matters: FlushQueuedTasks returns at once while there is no target.
        MainThreadDispatcher::Instance().SetTargetWindow(window_);
        MainThreadDispatcher::Instance().FlushQueuedTasks();
    }
    // Pumps the UI thread until the condition holds (the workers post meanwhile).
    template <typename Condition>
    void PumpUntil(Condition condition) {
        MSG msg;
        while (!condition()) {
            // PeekMessageW, unlike GetMessageW, does not wait for a message, and the condition may
            // turn true without one arriving. It also delivers messages sent from other threads,
            // even when it returns false, which is how synchronous posts get run here.
            if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                DispatchMessageW(&msg);
            } else {
                std::this_thread::yield();
            }
        }
    }

    Procedure procedure_;
    HWND window_ = nullptr;
    DWORD ui_thread_ = 0;
};

TEST_F(DispatchTest, AsynchronousPostFromAWorkerRunsLaterOnTheUiThread) {
    SetTarget();
    CMgrMainThreadTask owner;
    std::atomic<DWORD> ran_on{0};
    UINT id = 0;
    std::thread worker([&] {
        id = owner.PostTask([&](UINT, WPARAM, LPARAM) { return static_cast<int>(ran_on = GetCurrentThreadId()); }, 0, 0,
                            0, false);
    });
    worker.join();  // returned without the UI thread running anything
    EXPECT_EQ(ran_on.load(), 0u);
    EXPECT_TRUE(owner.IsPending(id));
    PumpPending();
    EXPECT_EQ(ran_on.load(), ui_thread_);
    EXPECT_FALSE(owner.IsPending(id));
    EXPECT_EQ(owner.PendingCount(), 0u);
}

TEST_F(DispatchTest, RecordLeavesPendingOnlyAfterItHasRun) {
    // The second pass posts synchronously on the main thread without a target, so the record runs
    // inside PostTask itself. Both paths call FinishRun after the work, which is why the owner
    // still counts one record while it runs.
    for (bool withTarget : {true, false}) {
        if (withTarget) SetTarget();  // posted and run from the message; else run at once
        CMgrMainThreadTask owner;
        std::size_t pendingWhileRunning = 0;
        const UINT id = owner.PostTask(
            [&](UINT, WPARAM, LPARAM) { return static_cast<int>(pendingWhileRunning = owner.PendingCount()); }, 0, 0, 0,
            !withTarget);
        PumpPending();
        EXPECT_EQ(pendingWhileRunning, 1u) << withTarget;
        EXPECT_FALSE(owner.IsPending(id)) << withTarget;
        EXPECT_EQ(owner.PendingCount(), 0u) << withTarget;
        MainThreadDispatcher::Instance().SetTargetWindow(nullptr);
    }
}

TEST_F(DispatchTest, SynchronousPostFromAWorkerReturnsAfterTheWorkRan) {
    SetTarget();
    CMgrMainThreadTask owner;
    std::atomic<bool> ran{false};
    std::atomic<bool> returned{false};
    std::atomic<bool> ran_before_return{false};
    std::thread worker([&] {
        owner.PostTask(
            [&](UINT, WPARAM, LPARAM) {
                ran = true;
                return 0;
            },
            0, 0, 0, true);
        ran_before_return = ran.load();
        returned = true;
    });
    // This thread has to pump: joining first would deadlock, as the worker waits in SendMessageW
    // for this thread to handle the message.
    PumpUntil([&] { return returned.load(); });
    worker.join();
    EXPECT_TRUE(ran_before_return);
}

TEST_F(DispatchTest, PostsBeforeTheTargetExistsWaitAndRunOnceAfterwards) {
    std::vector<int> ran;
    auto living = std::make_unique<CMgrMainThreadTask>();
    auto doomed = std::make_unique<CMgrMainThreadTask>();
    std::thread worker([&] {
        living->PostTask([&](UINT, WPARAM, LPARAM) { return ran.emplace_back(1), 0; }, 0, 0, 0, false);
        living->PostTask([&](UINT, WPARAM, LPARAM) { return ran.emplace_back(2), 0; }, 0, 0, 0, false);
        doomed->PostTask([&](UINT, WPARAM, LPARAM) { return ran.emplace_back(3), 0; }, 0, 0, 0, false);
    });
    worker.join();
    PumpPending();
    EXPECT_TRUE(ran.empty());
    doomed.reset();  // runs its record once, here
    EXPECT_EQ(ran, (std::vector<int>{3}));
    SetTarget();
    PumpPending();
    // Flushing goes by owner id, then task id, so 1 comes before 2. The entry of the destroyed
    // owner is still queued, but its owner is no longer registered, so 3 does not run again.
    EXPECT_EQ(ran, (std::vector<int>{3, 1, 2}));
}

TEST_F(DispatchTest, SynchronousPostOnTheUiThreadWithoutTargetRunsAtOnce) {
    CMgrMainThreadTask owner;
    int ran = 0;
    owner.PostTask([&](UINT, WPARAM, LPARAM) { return ++ran; }, 0, 0, 0, true);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(owner.PendingCount(), 0u);
}

TEST_F(DispatchTest, SynchronousPostFromAWorkerWithoutTargetWaitsForIt) {
    CMgrMainThreadTask owner;
    std::atomic<DWORD> ran_on{0};
    std::atomic<bool> returned{false};
    std::thread worker([&] {
        owner.PostTask([&](UINT, WPARAM, LPARAM) { return static_cast<int>(ran_on = GetCurrentThreadId()); }, 0, 0, 0,
                       true);
        returned = true;
    });
    PumpPending();
    // Holds even if the worker has not started yet, since it cannot get past PostTask before a
    // target is set.
    EXPECT_FALSE(returned.load());
    // No flush is needed: a synchronous post from a worker is not queued but waits on target_set_,
    // which SetTargetWindow notifies.
    MainThreadDispatcher::Instance().SetTargetWindow(window_);
    PumpUntil([&] { return returned.load(); });
    worker.join();
    EXPECT_EQ(ran_on.load(), ui_thread_);
}

TEST_F(DispatchTest, DestroyingAnOwnerRunsItsPendingRecordsInIdOrder) {
    SetTarget();
    std::vector<int> ran;
    {
        CMgrMainThreadTask owner;
        owner.PostTask([&](UINT message, WPARAM, LPARAM) { return ran.emplace_back(static_cast<int>(message)), 0; }, 7,
                       0, 0, false);
        owner.PostTask([&](UINT message, WPARAM, LPARAM) { return ran.emplace_back(static_cast<int>(message)), 0; }, 8,
                       0, 0, false);
    }
    EXPECT_EQ(ran, (std::vector<int>{7, 8}));
    PumpPending();  // the two messages arrive for an owner that is gone: nothing runs again
    EXPECT_EQ(ran, (std::vector<int>{7, 8}));
}

TEST_F(DispatchTest, CancelledAndClearedRecordsAreNeverReadWhenTheirMessageArrives) {
    SetTarget();
    CMgrMainThreadTask owner;
    int ran = 0;
    UINT cancelled = owner.PostTask([&](UINT, WPARAM, LPARAM) { return ++ran; }, 0, 0, 0, false);
    owner.PostTask([&](UINT, WPARAM, LPARAM) { return ++ran; }, 0, 0, 0, false);
    EXPECT_EQ(owner.CancelTask(cancelled), 0);
    EXPECT_EQ(owner.PendingCount(), 1u);
    owner.Clear();  // frees both records while their messages are on the way
    // The messages still carry the old addresses. RunMainThreadTask has them compared with the
    // owner's table, where nothing matches, so nothing is run.
    PumpPending();
    EXPECT_EQ(ran, 0);
}

TEST_F(DispatchTest, MessagesForAnotherWindowAreIgnored) {
    SetTarget();
    CMgrMainThreadTask owner;
    int ran = 0;
    owner.PostTask([&](UINT, WPARAM, LPARAM) { return ++ran; }, 0, 0, 0, false);
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_MAIN_THREAD_TASK, WM_MAIN_THREAD_TASK, PM_REMOVE));
    Procedure other_procedure;
    HWND other = CreateTestWindow(&other_procedure);
    // The window check comes before BeginRun, so the owner keeps the record for the right window.
    MainThreadDispatcher::Instance().RunMainThreadTask(other, msg.message, msg.wParam, msg.lParam);
    EXPECT_EQ(ran, 0);
    DispatchMessageW(&msg);
    EXPECT_EQ(ran, 1);
    DestroyWindow(other);
}

TEST_F(DispatchTest, IdsOfPostsAndOwnersAlwaysIncrease) {
    SetTarget();
    CMgrMainThreadTask first;
    UINT previous = first.GetId();
    for (int i = 0; i < 5; ++i) {
        UINT id = first.PostTask([](UINT, WPARAM, LPARAM) { return 0; }, 0, 0, 0, false);
        // Post ids and owner ids are compared with each other, so both must come from one rising
        // sequence.
        EXPECT_GT(id, previous);
        CMgrMainThreadTask between;
        EXPECT_GT(between.GetId(), id);
        previous = between.GetId();
    }
}

TEST_F(DispatchTest, RecordsOfAnOwnerWhoseObjectIsGoneAreDroppedNotRun) {
    // The usual shape: a client object owns its task owner and posts work that touches the client.
    struct Client {
        std::vector<int> values;
        std::shared_ptr<CMgrMainThreadTask> tasks = std::make_shared<CMgrMainThreadTask>();
    };
    SetTarget();
    velmora::win32::ScopedDebugCapture capture;
    auto client = std::make_shared<Client>();
    // The guard must not keep the client alive: the client holds tasks, so the two would own each
    // other and reset would free neither.
    client->tasks->SetLifetimeGuard(client);
    // The work captures a raw pointer, since a shared one would keep the client alive through its
    // own record.
    Client* raw = client.get();
    client->tasks->PostTask([raw](UINT, WPARAM, LPARAM) { return raw->values.push_back(1), 0; }, 0, 0, 0, false);
    client.reset();  // the owner's destructor must not touch the freed client
    PumpPending();
    EXPECT_NE(capture.Joined().find(L"dropped"), std::wstring::npos);
}

TEST_F(DispatchTest, OwnersDestroyedOnWorkersWhileTheUiThreadRunsRecords) {
    SetTarget();
    std::atomic<int> ran{0};
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int i = 0; i < 300; ++i) {
            CMgrMainThreadTask owner;
            owner.PostTask([&](UINT, WPARAM, LPARAM) { return ++ran; }, 0, 0, 0, false);
            owner.PostTask([&](UINT, WPARAM, LPARAM) { return ++ran; }, 0, 0, 0, false);
        }
        done = true;
    });
    PumpUntil([&] { return done.load(); });
    worker.join();
    PumpPending();
    // 300 rounds of two posts make 600. A record is taken either by its owner's destructor on the
    // worker or by the message on this thread; one already taken here has finished before
    // PumpUntil returns, as it runs inside DispatchMessageW.
    EXPECT_EQ(ran.load(), 600);  // each record ran exactly once, on one side or the other
}

}  // namespace
