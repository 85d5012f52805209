/*
 * Exercises the message queue with real windows and threads: posting order, sends between threads,
 * peeking, quitting, nested loops, and sends to threads that are busy or gone. Window procedures
 * are lambdas that record or answer what they receive, and the expectations follow from those
 * records. UiThread supplies a second pumping thread where a test needs one, while other tests
 * start bare threads that hold back from pumping. Atomics carry the handshakes between threads,
 * and plain variables shared across threads are read only after a join. Tests with timeouts or
 * timers run under ScopedVirtualClock, so time passes there when a test advances it.
 */
#include "platform/win32/message_loop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/test_window.h"
#include "platform/win32/win32.h"

namespace velmora::win32 {
namespace {

using testing::CreateTestWindow;
using testing::Procedure;
using testing::PumpPending;

constexpr UINT kWorkerMessage = WM_APP + 1;
constexpr UINT kDone = WM_APP + 2;

TEST(MessageQueue, PostsFromManyWorkersArriveCompleteAndInOrderPerSender) {
    constexpr int kWorkers = 8;
    constexpr int kPerWorker = 2000;
    std::map<WPARAM, std::vector<LPARAM>> received;
    int done = 0;
    // Runs on the thread that dispatches, which is the test's own, so received and done need no
    // lock although eight workers are posting.
    Procedure procedure = [&](HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) -> LRESULT {
        if (message == kWorkerMessage) received[wparam].push_back(lparam);
        // A worker posts kDone after its last value. If each sender's order is kept, the eighth
        // kDone therefore comes after all 16000 values, and quitting here loses none.
        if (message == kDone && ++done == kWorkers) PostQuitMessage(0);
        return DefWindowProcW(hwnd, message, wparam, lparam);
    };
    HWND hwnd = CreateTestWindow(&procedure);
    ASSERT_NE(hwnd, nullptr);

    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        // w is captured by value because the loop changes it while the workers are already
        // running; it becomes the wparam that keys the received map.
        workers.emplace_back([hwnd, w] {
            for (int i = 0; i < kPerWorker; ++i) ASSERT_TRUE(PostMessageW(hwnd, kWorkerMessage, w, i));
            PostMessageW(hwnd, kDone, 0, 0);
        });
    }
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    for (auto& worker : workers) worker.join();

    ASSERT_EQ(received.size(), static_cast<std::size_t>(kWorkers));
    for (auto& [worker, values] : received) {
        ASSERT_EQ(values.size(), static_cast<std::size_t>(kPerWorker)) << "worker " << worker;
        // Value i has to sit at position i, which catches a swapped pair that the size check alone
        // would let through.
        for (int i = 0; i < kPerWorker; ++i) ASSERT_EQ(values[i], i) << "worker " << worker;
    }
    DestroyWindow(hwnd);
}

// A UI thread of its own: creates a window with the given procedure and pumps until WM_QUIT.
class UiThread {
public:
    // Returns only once the window exists, so hwnd() and thread_id() are valid as soon as the
    // object is built.
    explicit UiThread(Procedure procedure) : procedure_(std::move(procedure)) {
        thread_ = std::thread([this] {
            hwnd_ = CreateTestWindow(&procedure_);
            thread_id_ = GetCurrentThreadId();
            // Stored last: this makes the plain writes to hwnd_ and thread_id_ visible to the
            // constructor, which waits on ready_ before anyone reads them.
            ready_.store(true);
            MSG msg;
            while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
            // Has to happen on this thread, since a window can be destroyed only by the thread
            // that created it.
            DestroyWindow(hwnd_);
        });
        while (!ready_.load()) std::this_thread::yield();
    }
    // WM_QUIT goes to the thread's queue and ends its loop. The join then keeps procedure_, whose
    // address the window was created with, alive until the thread has destroyed the window.
    ~UiThread() {
        PostThreadMessageW(thread_id_, WM_QUIT, 0, 0);
        PostMessageW(hwnd_, WM_NULL, 0, 0);
        thread_.join();
    }
    HWND hwnd() const { return hwnd_; }
    DWORD thread_id() const { return thread_id_; }

private:
    Procedure procedure_;
    std::atomic<bool> ready_{false};
    HWND hwnd_ = nullptr;
    DWORD thread_id_ = 0;
    std::thread thread_;
};

TEST(MessageQueue, SendAcrossThreadsRunsOnTheTargetThreadAndReturnsItsResult) {
    std::atomic<DWORD> handler_thread{0};
    UiThread ui([&](HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) -> LRESULT {
        if (message == kWorkerMessage) {
            handler_thread = GetCurrentThreadId();
            // True only while a send from another thread is being handled; the same question on
            // the sending thread, after the reply, has to give false.
            EXPECT_TRUE(InSendMessage());
            return static_cast<LRESULT>(wparam * 2 + lparam);
        }
        return DefWindowProcW(hwnd, message, wparam, lparam);
    });
    // The handler computes 20 * 2 + 2 = 42, so both parameters and the result must cross the
    // threads intact.
    EXPECT_EQ(SendMessageW(ui.hwnd(), kWorkerMessage, 20, 2), 42);
    EXPECT_EQ(handler_thread.load(), ui.thread_id());
    EXPECT_FALSE(InSendMessage());
}

TEST(MessageQueue, TwoThreadsSendingToEachOtherDoNotDeadlock) {
    // Each handler sends to the other thread's window while that thread is itself waiting for a
    // reply: both keep serving incoming sends while they wait.
    std::atomic<HWND> first_window{nullptr};
    std::atomic<HWND> second_window{nullptr};
    // Takes the address of the other window's variable, not its value, because neither window
    // exists yet when the procedures are made. The handle is loaded at the moment of sending.
    auto make = [](std::atomic<HWND>* other, LRESULT own) {
        return [other, own](HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) -> LRESULT {
            if (message == kWorkerMessage) return SendMessageW(other->load(), kDone, 0, 0) + own;
            if (message == kDone) return own * 100;
            return DefWindowProcW(hwnd, message, wparam, lparam);
        };
    };
    UiThread first(make(&second_window, 1));
    UiThread second(make(&first_window, 2));
    // Both handles must be set before the first kWorkerMessage, or a handler would send to a null
    // window.
    first_window = first.hwnd();
    second_window = second.hwnd();

    std::atomic<LRESULT> from_first{0};
    std::atomic<LRESULT> from_second{0};
    // Two senders start together in each round, so that both handlers can be inside their nested
    // send at the same time; repeating gives that overlap more chances to occur.
    for (int round = 0; round < 20; ++round) {
        std::thread a([&] { from_first = SendMessageW(first.hwnd(), kWorkerMessage, 0, 0); });
        std::thread b([&] { from_second = SendMessageW(second.hwnd(), kWorkerMessage, 0, 0); });
        a.join();
        b.join();
        // The first handler gets 2 * 100 from the second window and adds its own 1, giving 201;
        // the second gets 1 * 100 and adds 2, giving 102.
        ASSERT_EQ(from_first.load(), 201);
        ASSERT_EQ(from_second.load(), 102);
    }
}

TEST(MessageQueue, SendToAWindowWhoseHandlerSendsBackToTheSender) {
    Procedure local = [](HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) -> LRESULT {
        if (message == kDone) return 7;
        return DefWindowProcW(hwnd, message, wparam, lparam);
    };
    // Belongs to the test thread, which will not be pumping but blocked in SendMessageW when the
    // message for this window arrives.
    HWND mine = CreateTestWindow(&local);
    UiThread ui([mine](HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) -> LRESULT {
        if (message == kWorkerMessage) return SendMessageW(mine, kDone, 0, 0) * 6;
        return DefWindowProcW(hwnd, message, wparam, lparam);
    });
    // While waiting here, this thread has to run its own procedure for kDone, which answers 7; the
    // other handler multiplies that by 6. If incoming sends were not served during the wait,
    // neither side could finish.
    EXPECT_EQ(SendMessageW(ui.hwnd(), kWorkerMessage, 0, 0), 42);
    DestroyWindow(mine);
}

TEST(MessageQueue, MessagesToUnknownOrDestroyedWindowsFail) {
    Procedure procedure;
    HWND hwnd = CreateTestWindow(&procedure);
    ASSERT_TRUE(DestroyWindow(hwnd));
    // One handle was valid until just now and the other was not obtained from any window; both
    // must be refused in the same way.
    for (HWND bad : {hwnd, reinterpret_cast<HWND>(0x7777770)}) {
        // Cleared on each pass, so the code checked below comes from this post and not from the
        // pass before.
        SetLastError(0);
        EXPECT_FALSE(PostMessageW(bad, WM_USER, 0, 0));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
        EXPECT_EQ(SendMessageW(bad, WM_USER, 0, 0), 0);
        EXPECT_FALSE(IsWindow(bad));
        EXPECT_FALSE(DestroyWindow(bad));
    }
    MSG msg;
    // A filter naming a dead window is an error, reported as -1 and not as the 0 that would look
    // like WM_QUIT.
    EXPECT_EQ(GetMessageW(&msg, hwnd, 0, 0), -1);
    EXPECT_FALSE(PostThreadMessageW(0x7fffffff, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_THREAD_ID);
}

TEST(MessageQueue, PeekHonoursRemoveFlagAndFilters) {
    Procedure procedure;
    HWND first = CreateTestWindow(&procedure);
    HWND second = CreateTestWindow(&procedure);
    // Empties the queue first, so that nothing left from creating the windows can come before the
    // three messages posted next.
    PumpPending();
    PostMessageW(first, WM_USER + 1, 0, 0);
    PostMessageW(second, WM_USER + 2, 0, 0);
    PostThreadMessageW(GetCurrentThreadId(), WM_USER + 3, 0, 0);

    MSG msg;
    // PM_NOREMOVE leaves the message queued, which the later peek for WM_USER + 1 proves by still
    // finding it.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_USER + 1u);
    // The window filter must pass over the older message for the first window without dropping it.
    ASSERT_TRUE(PeekMessageW(&msg, second, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 2u);
    // A window of -1 selects only messages posted to the thread itself, which carry a null hwnd.
    ASSERT_TRUE(PeekMessageW(&msg, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 3u);
    EXPECT_EQ(msg.hwnd, nullptr);
    // WM_USER + 2 and + 3 are already removed and + 1 lies below the range, so nothing matches
    // although the queue is not empty.
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_USER + 2, WM_USER + 5, PM_REMOVE));
    // Both filter ends are inclusive: the remaining message equals the upper one.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_USER, WM_USER + 1, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, first);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    DestroyWindow(first);
    DestroyWindow(second);
}

TEST(MessageQueue, QuitComesAfterPostedMessagesAndCarriesTheExitCode) {
    Procedure procedure;
    HWND hwnd = CreateTestWindow(&procedure);
    PumpPending();
    // Called before the post, yet reported after it: a quit request waits until the posted
    // messages have been taken.
    PostQuitMessage(3);
    PostMessageW(hwnd, WM_USER, 0, 0);
    MSG msg;
    EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), TRUE);
    EXPECT_EQ(msg.message, WM_USER);
    EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), FALSE);
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
    // GetMessageW has used up the quit request, so it must not be reported a second time.
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    DestroyWindow(hwnd);
}

TEST(MessageQueue, NestedLoopInsideAHandlerDeliversPostedMessagesAndTimers) {
    ScopedVirtualClock clock;
    std::vector<std::string> seen;
    Procedure procedure = [&](HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) -> LRESULT {
        switch (message) {
            case WM_USER: {
                seen.push_back("enter");
                // Due after 50 ms of virtual time, which pass only when the handler for WM_USER +
                // 1 advances the clock; "posted" therefore has to precede "timer".
                SetTimer(hwnd, 9, 50, nullptr);
                PostMessageW(hwnd, WM_USER + 1, 0, 0);
                MSG msg;
                bool running = true;
                while (running && GetMessageW(&msg, nullptr, 0, 0) > 0) {
                    // Clears the flag before dispatching, so the stopping message still reaches
                    // the procedure and records "stop" before the loop ends and "leave" follows.
                    if (msg.message == WM_USER + 2) running = false;
                    DispatchMessageW(&msg);
                }
                seen.push_back("leave");
                return 0;
            }
            case WM_USER + 1:
                seen.push_back("posted");
                clock.Advance(50);
                return 0;
            case WM_TIMER:
                seen.push_back("timer");
                // wparam holds the timer's id, 9 here. Without the kill the timer would stay
                // active and could fire again.
                KillTimer(hwnd, wparam);
                PostMessageW(hwnd, WM_USER + 2, 0, 0);
                return 0;
            case WM_USER + 2: seen.push_back("stop"); return 0;
        }
        return DefWindowProcW(hwnd, message, wparam, lparam);
    };
    HWND hwnd = CreateTestWindow(&procedure);
    PostMessageW(hwnd, WM_USER, 0, 0);
    PumpPending();
    EXPECT_EQ(seen, (std::vector<std::string>{"enter", "posted", "timer", "stop", "leave"}));
    DestroyWindow(hwnd);
}

TEST(MessageQueue, SendToAThreadThatEndsUnansweredReturnsZero) {
    std::atomic<HWND> hwnd{nullptr};
    std::atomic<bool> go{false};
    Procedure procedure;
    std::thread owner([&] {
        hwnd = CreateTestWindow(&procedure);
        while (!go) std::this_thread::yield();
        // Ends without pumping: pending sends must be answered, not left hanging.
    });
    while (!hwnd.load()) std::this_thread::yield();
    // Nothing orders this send against the owner's end. It may be waiting when the thread ends or
    // find the window already gone, and the result is 0 in both cases.
    std::thread sender([&] { EXPECT_EQ(SendMessageW(hwnd.load(), WM_USER, 0, 0), 0); });
    go = true;
    owner.join();
    sender.join();
    // The owner never destroyed its window, so the end of the thread has to do it.
    EXPECT_FALSE(IsWindow(hwnd.load()));
}

TEST(MessageQueue, SendMessageTimeoutGivesUpOnABusyThread) {
    ScopedVirtualClock clock;
    std::atomic<bool> release{false};
    std::atomic<HWND> hwnd{nullptr};
    Procedure procedure;
    std::thread busy([&] {
        hwnd = CreateTestWindow(&procedure);
        while (!release) std::this_thread::yield();
        // Pumps only after the sender has given up, so the thread goes through its queue once the
        // abandoned send has no one waiting for it.
        PumpPending();
    });
    while (!hwnd.load()) std::this_thread::yield();
    // Time runs until the sender has given up, however late it starts waiting.
    std::thread advancer([&] {
        while (!release) {
            clock.Advance(10);
            std::this_thread::yield();
        }
    });
    DWORD_PTR result = 99;
    // The busy thread pumps only after release, which is set further down, so no reply can come
    // before the 100 ms run out.
    EXPECT_FALSE(SendMessageTimeoutW(hwnd.load(), WM_USER, 0, 0, SMTO_NORMAL, 100, &result));
    EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
    // Stops both helper threads; set after GetLastError is read, and needed before the joins,
    // which would otherwise wait forever.
    release = true;
    advancer.join();
    busy.join();
}

// A window's thread that waits for the sender without pumping or moving the clock (a destructor
// joining its worker while the worker reports to the window) is given up on in real time.
TEST(MessageQueue, ABoundedSendToAThreadThatJoinsTheSenderEndsUnderAVirtualClock) {
    ScopedVirtualClock clock;
    Procedure procedure;
    const HWND hwnd = CreateTestWindow(&procedure);
    // Starts as true, so only a send that really reports failure can satisfy the check. The join
    // makes the plain variable readable here.
    bool delivered = true;
    std::thread sender([&] { delivered = SendMessageTimeoutW(hwnd, WM_USER, 0, 0, SMTO_NORMAL, 100, nullptr); });
    sender.join();
    EXPECT_FALSE(delivered);
    DestroyWindow(hwnd);
}

TEST(MessageQueue, ABoundedCopyDataSendLeavesTheHandlerItsOwnCopyOfTheBlock) {
    ScopedVirtualClock clock;
    std::atomic<bool> started{false};
    std::atomic<bool> sender_gave_up{false};
    std::atomic<HWND> hwnd{nullptr};
    std::string seen;
    Procedure procedure = [&](HWND window, UINT message, WPARAM wparam, LPARAM lparam) -> LRESULT {
        if (message == WM_COPYDATA) {
            started = true;
            while (!sender_gave_up) std::this_thread::yield();
            const auto* block = reinterpret_cast<const COPYDATASTRUCT*>(lparam);
            seen.assign(static_cast<const char*>(block->lpData), block->cbData);
            return TRUE;
        }
        return DefWindowProcW(window, message, wparam, lparam);
    };
    std::thread receiver([&] {
        hwnd = CreateTestWindow(&procedure);
        while (!started) PumpPending();
    });
    while (!hwnd.load()) std::this_thread::yield();
    // Leaves the clock still until the handler has started; otherwise the 100 ms could expire
    // before delivery and no handler would ever read the block.
    std::thread advancer([&] {
        while (!started) std::this_thread::yield();
        while (!sender_gave_up) {
            clock.Advance(10);
            std::this_thread::yield();
        }
    });
    {
        auto text = std::make_unique<std::string>("status: ready");
        // The size is the text's 13 characters without a terminator, which is why the handler
        // builds its string from pointer and length.
        COPYDATASTRUCT block{7, static_cast<DWORD>(text->size()), text->data()};
        EXPECT_FALSE(SendMessageTimeoutW(hwnd.load(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&block), SMTO_NORMAL,
                                         100, nullptr));
        // Overwrites the sender's text, which is then freed at the end of this scope. A handler
        // reading through the original pointer could not see "status: ready".
        text->assign(text->size(), 'X');
    }
    sender_gave_up = true;
    advancer.join();
    receiver.join();
    EXPECT_EQ(seen, "status: ready");
}

}  // namespace
}  // namespace velmora::win32
