/*
 * Exercises the hook manager, window subclassing, the message loop and the critical section on
 * test windows with injected input. Handlers write to logs or counters, and the expected contents
 * prove which handlers ran and in what order. SendMessageW reaches the handlers directly, whereas
 * injected input and posted messages wait until a loop or PumpPending fetches them. The hook
 * manager is one shared instance, so its tests uninstall their hook before they end.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "foundation/crit_section.h"
#include "foundation/hook_manager.h"
#include "foundation/msg_loop.h"
#include "foundation/window_subclass.h"
#include "platform/win32/test_window.h"
#include "platform/win32/win32.h"

namespace {

using velmora::win32::InjectKey;
using velmora::win32::InjectMouseButton;
using velmora::win32::MouseButton;
using velmora::win32::testing::CreateTestWindow;
using velmora::win32::testing::Procedure;
using velmora::win32::testing::PumpPending;

TEST(HookManager, KeyboardCallbacksSeePressesAndReleasesAndTheKeyStillArrives) {
    auto& manager = HookManager::Instance();
    manager.Install(WH_KEYBOARD_LL);
    HHOOK installed = manager.HookHandle();
    manager.Install(WH_KEYBOARD_LL);  // once only
    EXPECT_EQ(manager.HookHandle(), installed);
    ASSERT_NE(installed, nullptr);

    // Keyboard callbacks live until the process ends, so they share ownership of what they fill.
    auto log = std::make_shared<std::vector<std::string>>();
    auto& seen = *log;
    manager.AddKeyboardCallback([log](DWORD vk, DWORD, DWORD flags, DWORD, ULONG_PTR) {
        // Bit 0x80 of the low-level keyboard flags (LLKHF_UP) marks a release.
        log->push_back("first " + std::to_string(vk) + ((flags & 0x80) ? " up" : " down"));
    });
    manager.AddKeyboardCallback([log](DWORD vk, DWORD, DWORD flags, DWORD, ULONG_PTR) {
        log->push_back("second " + std::to_string(vk) + ((flags & 0x80) ? " up" : " down"));
    });
    // Counts what reaches the window, to show that the callbacks watch the keys without swallowing
    // them.
    int keys_at_window = 0;
    Procedure procedure = [&](HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) -> LRESULT {
        if (message == WM_KEYDOWN || message == WM_KEYUP) ++keys_at_window;
        return DefWindowProcW(hwnd, message, wparam, lparam);
    };
    HWND hwnd = CreateTestWindow(&procedure, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    // Keyboard input goes to the window with the focus, so this has to precede the injection.
    SetFocus(hwnd);
    InjectKey(VK_ESCAPE, true);
    InjectKey(VK_ESCAPE, false);
    PumpPending();
    // 27 is VK_ESCAPE. Both callbacks see the press, in the order they were added, before either
    // sees the release.
    EXPECT_EQ(seen, (std::vector<std::string>{"first 27 down", "second 27 down", "first 27 up", "second 27 up"}));
    EXPECT_EQ(keys_at_window, 2);

    // The call-window-procedure hook replaces the keyboard hook.
    manager.Install(WH_CALLWNDPROC);
    EXPECT_EQ(manager.HookType(), WH_CALLWNDPROC);
    // Fails because Install has already removed the old hook, which makes its handle invalid.
    EXPECT_FALSE(UnhookWindowsHookEx(installed));
    seen.clear();
    InjectKey(VK_ESCAPE, true);
    // The callbacks are still registered, but no keyboard hook is left to call them.
    EXPECT_TRUE(seen.empty());
    manager.Uninstall();
    EXPECT_EQ(manager.HookType(), HookManager::kNoHook);
    // Releases the key pressed above and drains the queue while the window still exists, so a
    // later test starts without a held key.
    InjectKey(VK_ESCAPE, false);
    PumpPending();
    DestroyWindow(hwnd);
}

TEST(HookManager, MessageAndWindowCallbacksGetLParamBeforeWParamAndMayRemoveThemselves) {
    auto& manager = HookManager::Instance();
    manager.Install(WH_CALLWNDPROC);
    Procedure plain;
    HWND hwnd = CreateTestWindow(&plain);
    std::vector<std::string> seen;
    manager.SetMessageCallback(WM_USER, [&](HWND, UINT, LPARAM lparam, WPARAM wparam) {
        seen.push_back("message " + std::to_string(lparam) + "," + std::to_string(wparam));
        // The manager has to keep the function alive until it returns, although its entry is
        // already gone.
        manager.RemoveMessageCallback(WM_USER);  // removes itself while it runs
    });
    manager.SetWindowCallback(hwnd, [&](HWND, UINT message, LPARAM, WPARAM) {
        // A window callback receives the window's other messages as well, hence the filter.
        if (message == WM_USER) seen.push_back("window");
    });
    SendMessageW(hwnd, WM_USER, 1, 2);
    SendMessageW(hwnd, WM_USER, 1, 2);
    // The send passes wparam 1 and lparam 2, logged as "2,1". The second send finds only the
    // window callback, since the other one removed itself.
    EXPECT_EQ(seen, (std::vector<std::string>{"message 2,1", "window", "window"}));
    // Returns the number of callbacks removed. The callback refers to locals of this test, so it
    // must not stay in the shared manager.
    EXPECT_EQ(manager.RemoveWindowCallback(hwnd), 1u);
    EXPECT_EQ(manager.RemoveWindowCallback(hwnd), 0u);
    manager.Uninstall();
    DestroyWindow(hwnd);
}

// Points to the log of the running test; the tests that use LoggingHook set it before they hook a
// window.
std::vector<std::string>* g_log = nullptr;

// Logs WM_USER before and after the window's own procedure and answers the before step with a
// result chosen by the test. An optional action lets a test interfere from inside the handler.
class LoggingHook : public CqHookWndProc {
public:
    LoggingHook(std::string name, LRESULT before_result) : name_(std::move(name)), before_result_(before_result) {}
    LRESULT BeforeWndProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override {
        // Nonzero lets the message go on; 0 would keep it from the window's own procedure.
        if (message != WM_USER) return 1;
        g_log->push_back(name_ + " before");
        // Runs after the log entry, so the entry exists even when the action unhooks this object.
        if (on_before) on_before(hwnd);
        (void)wparam;
        (void)lparam;
        return before_result_;
    }
    LRESULT AfterWndProc(HWND, UINT message, WPARAM, LPARAM) override {
        if (message == WM_USER) g_log->push_back(name_ + " after");
        return 1;
    }
    std::function<void(HWND)> on_before;

private:
    std::string name_;
    LRESULT before_result_;
};

TEST(WindowSubclass, ABeforeHandlerReturningZeroSwallowsTheMessageButEveryAfterHandlerRuns) {
    std::vector<std::string> log;
    g_log = &log;
    Procedure own = [&](HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) -> LRESULT {
        // The comma logs first and then returns 42, a result that identifies the window's own
        // procedure.
        if (message == WM_USER) return log.push_back("own"), 42;
        return DefWindowProcW(hwnd, message, wparam, lparam);
    };
    HWND hwnd = CreateTestWindow(&own);
    // Kept to prove below that the last Unhook restores the original procedure.
    const LONG_PTR own_proc = GetWindowLongPtrW(hwnd, GWLP_WNDPROC);
    // Objects in one array, so their address order is known.
    LoggingHook hooks[2] = {LoggingHook("low", 0), LoggingHook("high", 1)};
    EXPECT_EQ(hooks[0].Hook(hwnd), 0);
    EXPECT_EQ(hooks[1].Hook(hwnd), 0);
    EXPECT_EQ(hooks[1].Hook(hwnd), -1);  // already hooking

    // "low" answers 0, so neither "high before" nor the window's own procedure runs, and 0 is the
    // result. Both after handlers are still called.
    EXPECT_EQ(SendMessageW(hwnd, WM_USER, 0, 0), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"low before", "low after", "high after"}));

    hooks[0].Unhook();
    log.clear();
    // With "low" gone the remaining before handler returns 1, so the message reaches the window's
    // procedure and its 42 comes back.
    EXPECT_EQ(SendMessageW(hwnd, WM_USER, 0, 0), 42);
    EXPECT_EQ(log, (std::vector<std::string>{"high before", "own", "high after"}));
    hooks[1].Unhook();
    EXPECT_EQ(GetWindowLongPtrW(hwnd, GWLP_WNDPROC), own_proc);
    DestroyWindow(hwnd);
    LoggingHook late("late", 1);
    EXPECT_EQ(late.Hook(hwnd), -1);  // a destroyed window
}

TEST(WindowSubclass, UnhookingDuringTheHandlersInANestedLoopIsSafe) {
    std::vector<std::string> log;
    g_log = &log;
    Procedure own = [&](HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) -> LRESULT {
        if (message == WM_USER) return log.push_back("own"), 7;
        return DefWindowProcW(hwnd, message, wparam, lparam);
    };
    HWND hwnd = CreateTestWindow(&own);
    const LONG_PTR own_proc = GetWindowLongPtrW(hwnd, GWLP_WNDPROC);
    // Both before results are 1, so any handler missing from the log is missing because of the
    // unhooking and not because the message was swallowed.
    LoggingHook hooks[2] = {LoggingHook("first", 1), LoggingHook("second", 1)};
    for (int i = 0; i < 2; ++i) hooks[i].Hook(hwnd);
    // The first handler runs a nested loop; a message in that loop unhooks both objects, and the
    // outer call must go on without calling the unhooked second object.
    hooks[0].on_before = [&](HWND window) {
        hooks[0].on_before = nullptr;
        // Posted and not sent, so it stays queued until the nested loop fetches it. The different
        // number keeps it out of the WM_USER log.
        PostMessageW(window, WM_USER + 1, 0, 0);
        CMsgLoop loop;
        loop.Run([&](MSG* msg, bool* running) {
            if (msg->message == WM_USER + 1) {
                hooks[1].Unhook();
                hooks[0].Unhook();
                *running = false;
                return true;
            }
            return false;
        });
    };
    EXPECT_EQ(SendMessageW(hwnd, WM_USER, 0, 0), 7);
    // Neither "second before" nor an after entry appears, since both objects were unhooked when
    // the outer call resumed. The window's own procedure still runs and supplies the 7.
    EXPECT_EQ(log, (std::vector<std::string>{"first before", "own"}));
    EXPECT_EQ(GetWindowLongPtrW(hwnd, GWLP_WNDPROC), own_proc);
    DestroyWindow(hwnd);
}

TEST(WindowSubclass, FunctionHooksStopAfterHandlersAtTheFirstZero) {
    std::vector<std::string> log;
    Procedure own = [&](HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) -> LRESULT {
        if (message == WM_USER) return log.push_back("own"), 5;
        return DefWindowProcW(hwnd, message, wparam, lparam);
    };
    HWND hwnd = CreateTestWindow(&own);
    WndProcHook hooks[2];
    auto before = [&](std::string name, LRESULT result) {
        // Name and result are captured by value because they are parameters that end with this
        // call, while the handler runs later.
        return [&log, name, result](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
            if (message == WM_USER) log.push_back(name);
            return message == WM_USER ? result : 1;
        };
    };
    EXPECT_EQ(hooks[0].Hook(hwnd, before("b0", 1), before("a0", 0)), 0);
    EXPECT_EQ(hooks[1].Hook(hwnd, before("b1", 9), before("a1", 1)), 0);
    // Refused because the object is already in use; the log below shows that b1 and a1 stay in
    // place.
    EXPECT_EQ(hooks[1].Hook(hwnd, before("x", 1), before("y", 1)), -1);
    WndProcHook incomplete;
    // Both functions are required, so a missing after-function is refused.
    EXPECT_EQ(incomplete.Hook(hwnd, before("x", 1), nullptr), -1);
    // The 1 from b0 passes the message on, while the 9 from b1 ends it there: the window's
    // procedure is skipped and 9 is returned. Among the after-functions the 0 from a0 stops the
    // round before a1.
    EXPECT_EQ(SendMessageW(hwnd, WM_USER, 0, 0), 9);  // answered by the second before-function
    EXPECT_EQ(log, (std::vector<std::string>{"b0", "b1", "a0"}));
    hooks[0].Unhook();
    hooks[1].Unhook();
    DestroyWindow(hwnd);
}

TEST(MsgLoop, FilterStopsTheLoopAfterAMessageAndQuitEndsItWithZero) {
    Procedure plain;
    // Visible and placed in the corner of the screen so that the clicks injected at 10,10 land on
    // it.
    HWND hwnd = CreateTestWindow(&plain, WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, RECT{0, 0, 100, 100});
    // Clears the messages left from creating the window, so the loop below meets only those the
    // test queues.
    PumpPending();
    int dispatched_ups = 0;
    Procedure counting = [&](HWND h, UINT message, WPARAM wparam, LPARAM lparam) -> LRESULT {
        if (message == WM_LBUTTONUP) ++dispatched_ups;
        return DefWindowProcW(h, message, wparam, lparam);
    };
    // The test window takes its Procedure from GWLP_USERDATA, so storing another pointer swaps the
    // handler in place.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&counting));
    InjectMouseButton(MouseButton::kLeft, true, POINT{10, 10});
    InjectMouseButton(MouseButton::kLeft, false, POINT{10, 10});
    PostMessageW(hwnd, WM_USER, 0, 0);  // after the stop: must stay queued
    CMsgLoop loop;
    int result = loop.Run([](MSG* msg, bool* running) {
        // Clearing the flag ends the loop only after the current message. Returning false leaves
        // that message to be dispatched, which is why one button-up is counted.
        if (msg->message == WM_LBUTTONUP) *running = false;
        return false;
    });
    EXPECT_NE(result, 0);
    EXPECT_FALSE(loop.IsRunning());
    EXPECT_EQ(dispatched_ups, 1);
    MSG msg;
    // PM_NOREMOVE only looks, so WM_USER is still queued for the next run.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_USER);

    // WM_QUIT is handed out only when no posted message is waiting, so the next run handles the
    // leftover WM_USER first. The exit code 4 is not passed on: Run returns 0, unlike the nonzero
    // result of a stop by the filter.
    PostQuitMessage(4);
    EXPECT_EQ(loop.Run(nullptr), 0);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));  // consumed
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&plain));
    DestroyWindow(hwnd);
}

TEST(CritSection, LeaveFromAnotherThreadLeavesItOwned) {
    CCritSection section;
    section.Init();
    section.Enter();
    section.Enter();  // recursive
    std::thread([&] {
        section.Leave();  // not the owner: nothing
        // Tried on a second thread because the owner could enter again, and the result would then
        // prove nothing.
        EXPECT_FALSE(section.TryEnter());
    }).join();
    // Two entries need two leaves; after only one the section would still be owned and the next
    // thread's TryEnter would fail.
    section.Leave();
    section.Leave();
    std::thread([&] {
        EXPECT_TRUE(section.TryEnter());
        section.Leave();
    }).join();
    section.Delete();
}

}  // namespace
